/*
 * Writes a command's reports and results pages through FileExporter and the export workers. Each
 * export function readies the GUI application, shows a progress line for the length of the work,
 * and passes the resulting status text through checked, which turns a failure text into a
 * CliError. The document exports also use a temporary image folder, removed when they end; the
 * page export first checks the path's ending and the number of results.
 */
#include "cli/report_files.h"

#include <unistd.h>

#include <QFileInfo>
#include <fmt/format.h>
#include <filesystem>

#include "cli/command.h"
#include "cli/progress_line.h"
#include "export/export_workers.h"
#include "plots/render/render.h"

namespace morvane::cli {

namespace {

// Failure is told from success only by how the status text starts. Each caller passes the wording
// its exporter uses, "file:" or "files:", and the two must stay in step, or a failure would be
// returned as a success.
std::string checked(std::string status, std::string_view failure_prefix) {
  if (status.rfind(failure_prefix, 0) == 0) throw CliError("Export", status);
  return status;
}

// A private image folder, so that commands running side by side never share image files.
class ImageFolder {
 public:
  // The process id separates commands, not objects: two of these in one process would share a
  // path, and the first destroyed would delete the other's images.
  ImageFolder()
      : path_(std::filesystem::temp_directory_path() / ("morvane-images-" + std::to_string(getpid()))) {}
  ~ImageFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ImageFolder(const ImageFolder&) = delete;
  ImageFolder& operator=(const ImageFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// An exporter writing its images into `images`, on the setup's paper.
FileExporter exporter_for(const std::filesystem::path& images, const PageSetup& setup) {
  FileExporter exporter("docx", images);
  exporter.set_page_setup(setup);
  return exporter;
}

}  // namespace

PageSetup report_page_setup(const Args& args) {
  PageSetup setup = page_setup_for(QLocale::system());
  if (const auto name = option(args, "--paper"); !name.empty()) {
    const auto paper = paper_named(name);
    if (!paper) throw UsageError("--paper must be A4 or Letter, not '" + name + "'");
    setup.paper = *paper;
  }
  return setup;
}

std::string export_descriptives_report(const std::vector<StatvarPtr>& variables, const std::string& path,
                                       const PageSetup& setup, const std::vector<std::string>& preparation_lines) {
  render::ensure_gui_application();
  // Must outlive the worker call, which writes into it; it is removed on return and also when
  // checked throws.
  const ImageFolder images;
  // The line's maximum is two steps for each variable: 10 variables make 20.
  ProgressLine progress("Exporting Descriptives", 2 * static_cast<long>(variables.size()));
  return checked(export_descriptives_worker(exporter_for(images.path(), setup), descriptive_entries(variables), path,
                                            progress.control(), preparation_lines),
                 "Error Saving file:");
}

std::string export_results_reports(size_t count, const AnalysisPart& part, const std::optional<std::string>& preface,
                                   const std::string& dir, const PageSetup& setup) {
  std::error_code error;
  // A folder that already exists is no error here; only a real failure sets the code.
  std::filesystem::create_directories(dir, error);
  if (error) throw CliError("Export", "cannot create the folder " + dir + ": " + error.message());
  render::ensure_gui_application();
  const ImageFolder images;
  ProgressLine progress("Exporting Statistics", 2 * static_cast<long>(count));
  return checked(export_results_worker(exporter_for(images.path(), setup), count, part, preface, dir, progress.control()),
                 "Error Saving files:");
}

bool results_page_is_pdf(const std::string& path) {
  // The ending is compared in lower case, so "Results.PDF" counts as a PDF. A path without a dot
  // has an empty suffix and is refused.
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  if (suffix != "pdf" && suffix != "html" && suffix != "htm")
    throw UsageError("the results page '" + path + "' must end in .html, .htm or .pdf");
  return suffix == "pdf";
}

void check_results_page_size(uint64_t count, const std::string& path) {
  const bool pdf = results_page_is_pdf(path);
  const uint64_t most = pdf ? kMaxPdfPageResults : kMaxHtmlPageResults;
  // A count equal to the limit still fits.
  if (count <= most) return;
  throw UsageError(fmt::format(
      "the results page '{}' would hold up to {} results, and {} holds at most {}: write them with --export DIR "
      "(100 to a document), or test fewer pairs with --variables or --max-pairs",
      path, count, pdf ? "a PDF" : "an HTML page", most));
}

std::string export_results_page(size_t count, const AnalysisPart& part, const std::optional<std::string>& preface,
                                const std::string& path, const PageSetup& setup) {
  // Ending and size are checked before the GUI starts or part builds an analysis, so a refused
  // page costs no work.
  const bool pdf = results_page_is_pdf(path);
  check_results_page_size(count, path);
  render::ensure_gui_application();
  ProgressLine progress("Exporting Statistics", 2 * static_cast<long>(count));
  FileExporter exporter("docx");
  exporter.set_page_setup(setup);
  const WorkerControl control = progress.control();
  // The copied control still points to the queue inside progress, so progress has to live until
  // the export returns.
  const auto post = [control](int token) { control.post(token); };
  // Qt prints the PDF from the whole page, so it takes every analysis at once.
  return checked(pdf ? exporter.export_statistics_to_pdf(part(0, count), post, path)
                     : exporter.export_statistics_to_html(count, part, preface, post, path),
                 "Error Saving file:");
}

}  // namespace morvane::cli
