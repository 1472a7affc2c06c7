#include "export/exporter.h"

#include <fmt/format.h>

#include <QCoreApplication>
#include <cctype>
#include <mutex>
#include <stdexcept>

#include "analysis/false_discovery.h"
#include "app/log.h"
#include "export/descriptives_document.h"
#include "export/image_folder.h"
#include "export/image_pool.h"
#include "export/results_document.h"
#include "plots/render/render.h"

namespace morvane {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogComponent = "exporter";

void post(const ProgressPost& queue) {
  if (queue) queue(1);
}

void render_png(const Figure& figure, const fs::path& path, double scale) {
  // Fonts belong to the application object, which only the program's main thread may create.
  if (!QCoreApplication::instance()) throw std::runtime_error("figures cannot be drawn before the application starts");
  render::render_to_file(figure, path.string(), scale);
}

// Two exports of the same analyses may finish at once; their workers take turns in setting
// image_path.
std::mutex& image_path_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void remove_file(const std::string& path) {
  std::error_code ignored;  // a file that is gone already is what we want
  fs::remove(path, ignored);
}

std::string failure_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

FileExporter::FileExporter(std::string_view type, fs::path temp_dir)
    : type_(type), temp_dir_(std::move(temp_dir)) {
  std::error_code ignored;  // a failure shows in the export that needs the directory
  fs::create_directories(temp_dir_, ignored);
}

void FileExporter::require_known_type() const {
  if (lower(type_) != "docx")
    throw std::invalid_argument("cannot write the format '" + type_ + "': the exporter writes docx documents");
}

void FileExporter::write_descriptive_images(const std::vector<DescriptiveEntry>& entries, const ImageFolder& folder,
                                            std::vector<std::string>& paths, const ProgressPost& queue) const {
  paths.assign(entries.size(), {});
  // Each task writes its own file and its own element of `paths`.
  run_on_pool(entries.size(), image_worker_count(), [&](size_t i) {
    if (entries[i].desc_figure) {
      const fs::path path = folder.file(fmt::format("desc_{}.png", i));
      render_png(*entries[i].desc_figure, path, 1.0);
      paths[i] = path.string();
    }
    post(queue);
  });
}

std::string FileExporter::export_descriptive_data(const std::vector<DescriptiveEntry>& entries_data,
                                                  const ProgressPost& queue, const std::string& output_file) const {
  try {
    require_known_type();
    const ImageFolder folder(temp_dir_);
    std::vector<std::string> images;
    write_descriptive_images(entries_data, folder, images, queue);
    docx::Document document = new_descriptives_document();
    for (size_t i = 0; i < entries_data.size(); ++i) {
      const bool has_image = !images[i].empty();
      add_descriptive_entry(document, entries_data[i], has_image ? std::optional(images[i]) : std::nullopt);
      if (has_image) remove_file(images[i]);
      post(queue);
    }
    document.save(output_file);
    return "Document saved as " + output_file;
  } catch (...) {
    const std::string failure = failure_text(std::current_exception());
    log::error(kLogComponent, failure);
    return "Error Saving file: " + failure;
  }
}

void FileExporter::write_chunk(const std::vector<StatAnalysisPtr>& chunk, const std::string& path,
                               const ProgressPost& queue, const std::optional<std::string>& preface) const {
  const ImageFolder folder(temp_dir_);
  // The pool only reads the analyses; each task writes its own file and element of `images`.
  std::vector<std::optional<std::string>> images(chunk.size());
  run_on_pool(chunk.size(), image_worker_count(), [&](size_t i) {
    if (const auto& figure = chunk[i]->figure) {
      const fs::path image = folder.file(fmt::format("plot_{}.png", i));
      render_png(*figure, image, 2.0);
      images[i] = image.string();
    }
    post(queue);
  });
  {
    // A path left by an earlier export points at a deleted file, like these will.
    const std::lock_guard lock(image_path_mutex());
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i]->image_path = images[i];
  }
  docx::Document document;
  if (preface) document.add_paragraph(*preface, docx::Alignment::Left);
  for (size_t i = 0; i < chunk.size(); ++i) {
    add_analysis_results(document, *chunk[i], images[i]);
    post(queue);
  }
  document.save(path);
}

std::string FileExporter::export_statistics_to_docx(const std::vector<StatAnalysisPtr>& stats,
                                                    const ProgressPost& queue, const std::string& output_folder,
                                                    size_t max_stats_per_file) const {
  const auto slice = [&](size_t start, size_t end) {
    return std::vector<StatAnalysisPtr>(stats.begin() + static_cast<std::ptrdiff_t>(start),
                                        stats.begin() + static_cast<std::ptrdiff_t>(end));
  };
  return export_statistics_in_parts(stats.size(), slice, false_discovery_summary(stats), queue, output_folder,
                                    max_stats_per_file);
}

std::string FileExporter::export_statistics_in_parts(size_t count, const AnalysisPart& part,
                                                     const std::optional<std::string>& summary,
                                                     const ProgressPost& queue, const std::string& output_folder,
                                                     size_t max_stats_per_file) const {
  try {
    require_known_type();
    if (max_stats_per_file == 0) throw std::invalid_argument("at least one analysis must fit in a document");
    for (size_t start = 0, k = 1; start < count; start += max_stats_per_file, ++k) {
      const std::vector<StatAnalysisPtr> chunk = part(start, std::min(count, start + max_stats_per_file));
      write_chunk(chunk, (fs::path(output_folder) / fmt::format("stats_part_{}.docx", k)).string(), queue,
                  k == 1 ? summary : std::nullopt);
    }
    return "Documents saved in '" + output_folder + "'";
  } catch (...) {
    const std::string failure = failure_text(std::current_exception());
    log::error(kLogComponent, failure);
    return "Error Saving files: " + failure;
  }
}

}  // namespace morvane
