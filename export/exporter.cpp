/*
 * Turns analyses or descriptive entries into Word documents, an HTML page or a PDF, and reports
 * the outcome as a status string built from whatever exception ended the work. Drawing runs first
 * on a pool of tasks, each filling its own slot of a vector sized beforehand; the calling thread
 * then joins text and figures in list order. Word exports pass figures through PNG files in a
 * temporary folder, while HTML and PDF keep the PNG bytes in memory. Long series arrive through an
 * AnalysisPart callback in slices, so the results documents and the HTML page need not hold all
 * analyses at once.
 */
#include "export/exporter.h"
#include "export/part_numbering.h"
#include "app/platform.h"

#include <fmt/format.h>

#include <QCoreApplication>
#include <cctype>
#include <fstream>
#include <future>
#include <mutex>
#include <stdexcept>

#include "analysis/false_discovery.h"
#include "app/global_settings.h"
#include "app/log.h"
#include "export/descriptives_document.h"
#include "export/html_blocks.h"
#include "export/html_report.h"
#include "export/image_folder.h"
#include "export/image_pool.h"
#include "export/print_figure.h"
#include "export/results_document.h"
#include "plots/render/image_writers.h"

namespace morvane {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogComponent = "exporter";

// Calling an empty std::function throws std::bad_function_call, so the test lets a caller pass no
// queue at all.
void post(const ProgressPost& queue) {
  if (queue) queue(1);
}

void render_png(const Figure& figure, const fs::path& path, double width_inches) {
  // Fonts belong to the application object, which only the program's main thread may create.
  if (!QCoreApplication::instance()) throw std::runtime_error("figures cannot be drawn before the application starts");
  write_print_png(figure, width_inches, path.string());
}

// Two exports of the same analyses may finish at once; their workers take turns in setting
// image_path.
std::mutex& image_path_mutex() {
  // A function-local static is initialised once, on first use, even when two exporting threads
  // arrive together.
  static std::mutex mutex;
  return mutex;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, which a plain char holds for non-ASCII bytes
  // where char is signed; hence the cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void remove_file(const std::string& path) {
  std::error_code ignored;  // a file that is gone already is what we want
  fs::remove(path, ignored);
}

std::string failure_text(std::exception_ptr failure) {
  try {
    // An exception_ptr reveals its type only when rethrown, so the failure is thrown again here
    // and sorted by the handlers below. Something not derived from std::exception has no text to
    // give.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// The locale's paper and language, the paper overridden where the user chose one.
PageSetup chosen_page_setup() {
  PageSetup setup = page_setup_for(QLocale::system());
  const global_settings::ReportPaper chosen = global_settings::get_report_paper();
  // Any other setting matches neither test and leaves the locale's paper in place; the language is
  // never overridden.
  if (chosen == global_settings::ReportPaper::A4) setup.paper = Paper::A4;
  if (chosen == global_settings::ReportPaper::Letter) setup.paper = Paper::Letter;
  return setup;
}

// Runs `write` and says how it went: "Document saved as {output_file}", or the logged failure
// as "Error Saving file: {failure}".
template <class Write>
std::string saved_document(const std::string& output_file, const Write& write) {
  // `write` signals failure only by throwing; returning normally counts as saved. The exception
  // ends here, so callers see nothing but the text.
  try {
    write();
    return "Document saved as " + output_file;
  } catch (...) {
    const std::string failure = failure_text(std::current_exception());
    log::error(kLogComponent, failure);
    return "Error Saving file: " + failure;
  }
}

// A whole list handed out in parts.
AnalysisPart slices_of(const std::vector<StatAnalysisPtr>& stats) {
  // The returned function refers to `stats` rather than copying it, so the list must outlive it.
  // Both callers use it up within their own call. A slice copies the pointers, not the analyses.
  return [&stats](size_t start, size_t end) {
    return std::vector<StatAnalysisPtr>(stats.begin() + static_cast<std::ptrdiff_t>(start),
                                        stats.begin() + static_cast<std::ptrdiff_t>(end));
  };
}

// Analyses start..end-1 from `part`, refused when it gives others than asked for.
std::vector<StatAnalysisPtr> built_part(const AnalysisPart& part, size_t start, size_t end) {
  // Checked before anything indexes the slice. Messages count from 1 while `start` counts from 0:
  // for start 100 and end 200 they speak of analyses 101 to 200, and a null at i = 2 is reported
  // as analysis 103.
  std::vector<StatAnalysisPtr> analyses = part(start, end);
  if (analyses.size() != end - start)
    throw std::logic_error(fmt::format("analyses {} to {} were asked for, {} came", start + 1, end, analyses.size()));
  for (size_t i = 0; i < analyses.size(); ++i)
    if (!analyses[i]) throw std::logic_error(fmt::format("analysis {} is missing", start + i + 1));
  return analyses;
}

}  // namespace

FileExporter::FileExporter(std::string_view type, fs::path temp_dir)
    : type_(type), temp_dir_(std::move(temp_dir)), page_setup_(chosen_page_setup()) {
  std::error_code ignored;  // a failure shows in the export that needs the directory
  fs::create_directories(temp_dir_, ignored);
}

// Called inside the exports' try blocks instead of the constructor, so an unknown format turns
// into a status text and not into an exception while the exporter is being built.
void FileExporter::require_known_type() const {
  if (lower(type_) != "docx")
    throw std::invalid_argument("cannot write the format '" + type_ + "': the exporter writes docx documents");
}

void FileExporter::write_descriptive_images(const std::vector<DescriptiveEntry>& entries, const ImageFolder& folder,
                                            std::vector<std::string>& paths, const ProgressPost& queue) const {
  // Sized before the pool starts, because growing the vector while tasks write to it would move
  // the elements under them. An element left empty tells export_descriptive_data that the entry
  // has no figure.
  paths.assign(entries.size(), {});
  // Each task writes its own file and its own element of `paths`.
  run_on_pool(entries.size(), image_worker_count(), [&](size_t i) {
    if (entries[i].desc_figure) {
      const fs::path path = folder.file(fmt::format("desc_{}.png", i));
      render_png(*entries[i].desc_figure, path, kDescriptivesFigureInches);
      paths[i] = path.string();
    }
    // Posted outside the figure test, so entries without a figure still count and the total stays
    // at two tokens per entry.
    post(queue);
  });
}

std::string FileExporter::export_descriptive_data(const std::vector<DescriptiveEntry>& entries_data,
                                                  const ProgressPost& queue, const std::string& output_file,
                                                  const std::vector<std::string>& preparation_lines) const {
  return saved_document(output_file, [&] {
    require_known_type();
    // Declared before the document work so that it lives until the lambda ends, whether by return
    // or by exception; the image paths point into it.
    const ImageFolder folder(temp_dir_);
    std::vector<std::string> images;
    write_descriptive_images(entries_data, folder, images, queue);
    docx::Document document = new_descriptives_document(page_setup_, preparation_lines);
    for (size_t i = 0; i < entries_data.size(); ++i) {
      const bool has_image = !images[i].empty();
      add_descriptive_entry(document, entries_data[i], has_image ? std::optional(images[i]) : std::nullopt);
      // Each image goes as soon as its entry has been added, so the folder shrinks while the
      // document grows.
      if (has_image) remove_file(images[i]);
      post(queue);
    }
    document.save(output_file);
  });
}

void FileExporter::write_chunk(const std::vector<StatAnalysisPtr>& chunk, const std::string& path,
                               const ProgressPost& queue, const std::optional<std::string>& preface) const {
  const ImageFolder folder(temp_dir_);
  // The pool only reads the analyses; each task writes its own file and element of `images`.
  std::vector<std::optional<std::string>> images(chunk.size());
  run_on_pool(chunk.size(), image_worker_count(), [&](size_t i) {
    if (const auto& figure = chunk[i]->figure) {
      const fs::path image = folder.file(fmt::format("plot_{}.png", i));
      render_png(*figure, image, kResultsFigureInches);
      // Elements without a figure stay nullopt, which later clears image_path for that analysis
      // and adds its results without an image.
      images[i] = image.string();
    }
    post(queue);
  });
  {
    // A path left by an earlier export points at a deleted file, like these will.
    const std::lock_guard lock(image_path_mutex());
    // Done by the calling thread after the pool has finished, since the analyses are shared with
    // the caller and perhaps with another export. The lock covers only these assignments, not the
    // slow drawing or saving.
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i]->image_path = images[i];
  }
  docx::Document document;
  apply_page_setup(document, page_setup_);
  if (preface) document.add_paragraph(*preface, docx::Alignment::Left);
  for (size_t i = 0; i < chunk.size(); ++i) {
    add_analysis_results(document, *chunk[i], images[i]);
    post(queue);
  }
  document.save(path);
}

std::filesystem::path FileExporter::default_temp_dir() { return fs::path(get_user_cache_dir()) / "temp_images"; }

std::string FileExporter::export_statistics_to_docx(const std::vector<StatAnalysisPtr>& stats,
                                                    const ProgressPost& queue, const std::string& output_folder,
                                                    size_t max_stats_per_file, size_t first_part) const {
  // The summary is taken over the whole list before it is cut up, as no single chunk could supply
  // it.
  return export_statistics_in_parts(stats.size(), slices_of(stats), false_discovery_summary(stats), queue,
                                    output_folder, max_stats_per_file, first_part);
}

std::string FileExporter::export_statistics_in_parts(size_t count, const AnalysisPart& part,
                                                     const std::optional<std::string>& preface,
                                                     const ProgressPost& queue, const std::string& output_folder,
                                                     size_t max_stats_per_file, size_t first_part) const {
  try {
    require_known_type();
    // With a step of zero the loop below would never advance.
    if (max_stats_per_file == 0) throw std::invalid_argument("at least one analysis must fit in a document");
    if (first_part == 0) throw std::invalid_argument("documents are numbered from 1");
    // The next document's analyses are built while this one is written, whose last step
    // (laying out and saving the document) runs on one thread; so two documents' analyses
    // are held at most.
    auto build = [&](size_t start) {
      // `start` and `end` are copied because the caller's loop moves on, while `part` is only
      // referred to. That holds on failure too: the destructor of a std::async future waits for
      // its thread, so `part` is not abandoned in mid-call. With count 250 and 100 per file, the
      // slice from 200 ends at min(250, 300) = 250.
      return std::async(std::launch::async, [&part, start, end = std::min(count, start + max_stats_per_file)] {
        return built_part(part, start, end);
      });
    };
    size_t k = first_part;
    std::future<std::vector<StatAnalysisPtr>> next;
    // With no analyses `next` stays without a result, but the loop is not entered either; the
    // export then reports success without writing a document.
    if (count > 0) next = build(0);
    for (size_t start = 0; start < count; start += max_stats_per_file, ++k) {
      // get() waits for the build, rethrows its exception here if it failed, and leaves `next`
      // free to take another. As the following build starts only afterwards, `part` is never
      // called twice at once.
      const std::vector<StatAnalysisPtr> chunk = next.get();
      if (start + max_stats_per_file < count) next = build(start + max_stats_per_file);
      write_chunk(chunk, (fs::path(output_folder) / part_file_name(k)).string(), queue,
                  start == 0 ? preface : std::nullopt);
    }
    std::string status = "Documents saved in '" + output_folder + "'";
    // k ends one past the last number used. With 250 analyses, 100 per file and first_part 4,
    // documents 4, 5 and 6 are written and k is 7, so the text names part 4 to part 6. When
    // nothing was written k still equals first_part and no names are added.
    if (first_part > 1 && k > first_part) {
      status += " as " + part_file_name(first_part);
      if (k - 1 > first_part) status += " to " + part_file_name(k - 1);
    }
    return status;
  } catch (...) {
    const std::string failure = failure_text(std::current_exception());
    log::error(kLogComponent, failure);
    return "Error Saving files: " + failure;
  }
}

std::vector<std::optional<std::string>> FileExporter::print_images(const std::vector<StatAnalysisPtr>& stats,
                                                                   const ProgressPost& queue) const {
  // Tested once before the pool starts; an empty list draws nothing and so needs no application
  // object.
  if (!stats.empty() && !QCoreApplication::instance())
    throw std::runtime_error("figures cannot be drawn before the application starts");
  std::vector<std::optional<std::string>> images(stats.size());
  run_on_pool(stats.size(), image_worker_count(), [&](size_t i) {
    if (const auto& figure = stats[i]->figure) {
      const PrintFigure print = print_figure(*figure, kResultsFigureInches);
      // The string serves as a byte container here, not as text; PNG data contains zero bytes.
      images[i] = render::png_bytes(print.figure, print.scale).toStdString();
    }
    post(queue);
  });
  return images;
}

std::string FileExporter::export_statistics_to_html(const std::vector<StatAnalysisPtr>& stats,
                                                    const ProgressPost& queue, const std::string& output_file) const {
  return export_statistics_to_html(stats.size(), slices_of(stats), false_discovery_summary(stats), queue,
                                   output_file);
}

std::string FileExporter::export_statistics_to_html(size_t count, const AnalysisPart& part,
                                                    const std::optional<std::string>& preface,
                                                    const ProgressPost& queue, const std::string& output_file,
                                                    size_t max_stats_per_part) const {
  return saved_document(output_file, [&] {
    if (max_stats_per_part == 0) throw std::invalid_argument("at least one analysis must fit in a part");
    // Written beside the page and renamed when whole, so a failure half way leaves no page
    // that looks finished.
    const fs::path partial = output_file + ".partial";
    try {
      // Binary mode keeps line ends as written instead of translating them on Windows.
      std::ofstream out(partial, std::ios::binary);
      if (!out) throw std::runtime_error("cannot write '" + output_file + "'");
      out << results_html_start(preface, page_setup_.language);
      for (size_t start = 0; start < count; start += max_stats_per_part) {
        const std::vector<StatAnalysisPtr> analyses = built_part(part, start, std::min(count, start + max_stats_per_part));
        const auto images = print_images(analyses, queue);
        for (size_t i = 0; i < analyses.size(); ++i) {
          // The size is read from the same bytes that are embedded, so the page's proportions
          // follow the image as drawn.
          const auto figure = images[i] ? std::optional(ReportFigure{html::png_data_url(*images[i]),
                                                                     docx::png_size(*images[i])})
                                        : std::nullopt;
          out << results_html_analysis(*analyses[i], figure);
        }
        // A stream records write errors without throwing. Testing after each part stops the export
        // before more analyses are built and drawn for a file that cannot be written.
        if (!out) throw std::runtime_error("cannot write '" + output_file + "'");
        for (size_t i = 0; i < analyses.size(); ++i) post(queue);
      }
      out << results_html_end();
      // Flushing brings out errors still hidden in the buffer while the page has only its partial
      // name.
      if (!out.flush()) throw std::runtime_error("cannot write '" + output_file + "'");
      // Closed before the rename because Windows does not normally rename a file that is open.
      out.close();
      fs::rename(partial, output_file);
    } catch (...) {
      // Unwinding has already destroyed `out` and closed the file, so it can be deleted here. The
      // rethrow then lets saved_document word the failure.
      remove_file(partial.string());
      throw;
    }
  });
}

std::string FileExporter::export_statistics_to_pdf(const std::vector<StatAnalysisPtr>& stats,
                                                   const ProgressPost& queue, const std::string& output_file) const {
  return saved_document(output_file, [&] {
    const auto images = print_images(stats, queue);
    // The same name goes into the page's image source and the resource list, which is how Qt
    // matches them; index 0 becomes figure-1.png.
    auto name = [](size_t i) { return fmt::format("figure-{}.png", i + 1); };
    std::vector<std::pair<std::string, std::string>> resources;
    for (size_t i = 0; i < images.size(); ++i)
      if (images[i]) resources.emplace_back(name(i), *images[i]);
    const std::string page = results_html_page(
        stats, false_discovery_summary(stats),
        [&](size_t i) {
          return images[i] ? std::optional(ReportFigure{name(i), docx::png_size(*images[i])}) : std::nullopt;
        },
        page_setup_.language);
    print_html_to_pdf(page, resources, page_setup_, output_file);
    // The page is printed in one call, so the second token of every analysis comes only after it
    // has succeeded.
    for (size_t i = 0; i < stats.size(); ++i) post(queue);
  });
}

}  // namespace morvane
