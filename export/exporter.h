#pragma once
// FileExporter writes Word documents: one of descriptives for a list of variables, and a series
// "stats_part_{k}.docx" of test results, at most max_stats_per_file analyses each.
//
// Both exports run on a worker thread of the caller and never throw: they return a status text
// for the caller to show. Figures are rendered to PNG files by a pool of image writers
// (image_worker_count()), inserted and deleted again: each export (each chunk of a results
// export) writes into a folder of its own inside the temporary image directory and removes it
// when done or failed, so exports may run at once and leave no files behind. The caller's
// application object must exist, as painting needs its fonts.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "export/descriptive_entry.h"
#include "analysis/statanalysis.h"

namespace morvane {

class ImageFolder;

// Receives the progress tokens (1 per finished step) from the calling worker and from the image
// writers at the same time, so it must be safe to call from several threads (the progress
// queue's put). Two tokens are posted per record or analysis: after its image step (also when
// it has no figure) and after its part of the document.
using ProgressPost = std::function<void(int token)>;

class FileExporter {
 public:
  // `type` names the format: "docx" (in any case) is the one written; with any other, both exports
  // fail with a status text naming it. The temporary image directory is created when missing (a
  // failure shows in the export that needs it).
  explicit FileExporter(std::string_view type = "docx", std::filesystem::path temp_dir = "temp_images");

  // Returns "Document saved as {output_file}" or "Error Saving file: {failure}".
  std::string export_descriptive_data(const std::vector<DescriptiveEntry>& entries_data, const ProgressPost& queue,
                                      const std::string& output_file = "descriptives.docx") const;

  // Writes "{output_folder}/stats_part_{k}.docx" for the k-th chunk of the analyses and sets the
  // image_path of every analysis with a figure to its (deleted) image file, cleared for the
  // others; the calling worker sets them, never the image writers. Returns "Documents saved
  // in '{output_folder}'" or "Error Saving files: {failure}"; documents of earlier chunks stay.
  std::string export_statistics_to_docx(const std::vector<StatAnalysisPtr>& stats, const ProgressPost& queue,
                                        const std::string& output_folder = "quick_stats",
                                        size_t max_stats_per_file = 100) const;

  // The same for `count` analyses that `part(start, end)` builds one document at a time, so that
  // a series of thousands never holds them all; `summary` opens the first document.
  using AnalysisPart = std::function<std::vector<StatAnalysisPtr>(size_t start, size_t end)>;
  std::string export_statistics_in_parts(size_t count, const AnalysisPart& part,
                                         const std::optional<std::string>& summary, const ProgressPost& queue,
                                         const std::string& output_folder, size_t max_stats_per_file = 100) const;

  const std::filesystem::path& temp_dir() const { return temp_dir_; }

 private:
  void require_known_type() const;
  void write_descriptive_images(const std::vector<DescriptiveEntry>& entries, const ImageFolder& folder,
                                std::vector<std::string>& paths, const ProgressPost& queue) const;
  // `preface` opens the document (the first one of a series).
  void write_chunk(const std::vector<StatAnalysisPtr>& chunk, const std::string& path, const ProgressPost& queue,
                   const std::optional<std::string>& preface) const;

  std::string type_;
  std::filesystem::path temp_dir_;
};

}  // namespace morvane
