#pragma once
// FileExporter writes Word documents: one of descriptives for a list of variables, and a series
// "stats_part_{k}.docx" of test results, at most max_stats_per_file analyses each; and the test
// results as one HTML page or PDF file.
//
// Figures are placed at 300 pixels per inch of their width on the page, their text at the size
// it has on screen. Both exports run on a worker thread of the caller and never throw: they return a status text
// for the caller to show. Figures are rendered to PNG files by a pool of image writers
// (image_worker_count()), inserted and deleted again: each export (each chunk of a results
// export) writes into a folder of its own inside the temporary image directory and removes it
// when done or failed, so exports may run at once and leave no files behind. The caller's
// application object must exist, as painting needs its fonts.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/descriptive_entry.h"
#include "export/page_setup.h"
#include "analysis/statanalysis.h"

namespace morvane {

class ImageFolder;

// Receives the progress tokens (1 per finished step) from the calling worker and from the image
// writers at the same time, so it must be safe to call from several threads (the progress
// queue's put). Two tokens are posted per record or analysis: after its image step (also when
// it has no figure) and after its part of the document.
using ProgressPost = std::function<void(int token)>;

// Analyses start..end-1 of a series written in parts, built when their document is written:
// an export of millions of quick results holds two documents' analyses at most. Must give
// end - start analyses. The export calls it in order, one call at a time, on a thread of its
// own while it writes the document before.
using AnalysisPart = std::function<std::vector<StatAnalysisPtr>(size_t start, size_t end)>;

// The most results one page takes. An HTML page is written as it goes, but past this many
// figures (about 160 KB each) it is more than a browser opens. A PDF is laid out by Qt whole,
// every figure decoded in memory at once (about 7 MB each), so it takes fewer, to stay within
// 2 GB. More results go into the results documents, 100 to a document.
inline constexpr uint64_t kMaxHtmlPageResults = 10000;
inline constexpr uint64_t kMaxPdfPageResults = 250;

class FileExporter {
 public:
  // `type` names the format: "docx" (in any case) is the one written; with any other, both exports
  // fail with a status text naming it. The temporary image directory is created when missing (a
  // failure shows in the export that needs it); by default "temp_images" in the user's cache
  // folder, never the working directory.
  explicit FileExporter(std::string_view type = "docx", std::filesystem::path temp_dir = default_temp_dir());

  static std::filesystem::path default_temp_dir();

  // Returns "Document saved as {output_file}" or "Error Saving file: {failure}".
  std::string export_descriptive_data(const std::vector<DescriptiveEntry>& entries_data, const ProgressPost& queue,
                                      const std::string& output_file = "descriptives.docx",
                                      const std::vector<std::string>& preparation_lines = {}) const;

  // Writes "{output_folder}/stats_part_{k}.docx" for the k-th chunk of the analyses, k counted
  // from `first_part` (part_numbering.h), and sets the image_path of every analysis with a
  // figure to its (deleted) image file, cleared for the others; the calling worker sets them,
  // never the image writers. Returns "Documents saved in '{output_folder}'" (followed by " as
  // stats_part_{first}.docx[ to stats_part_{last}.docx]" when the numbering does not start at
  // 1) or "Error Saving files: {failure}"; documents of earlier chunks stay.
  std::string export_statistics_to_docx(const std::vector<StatAnalysisPtr>& stats, const ProgressPost& queue,
                                        const std::string& output_folder = "quick_stats",
                                        size_t max_stats_per_file = 100, size_t first_part = 1) const;
  // The same documents of `count` analyses that `part` builds one document at a time, the
  // first one opening with `preface` (the false discovery paragraph of the whole series,
  // which the caller counts without the analyses: false_discovery.h). Only the analyses of
  // the document being written and of the next one are held.
  std::string export_statistics_in_parts(size_t count, const AnalysisPart& part,
                                         const std::optional<std::string>& preface, const ProgressPost& queue,
                                         const std::string& output_folder = "quick_stats",
                                         size_t max_stats_per_file = 100, size_t first_part = 1) const;

  // One file of all the analyses with the content of the results documents, figures inline:
  // an HTML page, or a PDF that Qt prints from the same page. Two progress tokens per
  // analysis, as above. Return "Document saved as {output_file}" or "Error Saving file:
  // {failure}". They write whatever the exporter's type.
  std::string export_statistics_to_html(const std::vector<StatAnalysisPtr>& stats, const ProgressPost& queue,
                                        const std::string& output_file) const;
  std::string export_statistics_to_pdf(const std::vector<StatAnalysisPtr>& stats, const ProgressPost& queue,
                                       const std::string& output_file) const;
  // The HTML page of `count` analyses that `part` builds max_stats_per_part at a time, opening
  // with `preface`: the page is written to the file as it goes, so it holds one part's
  // analyses and figures at a time. A failure leaves no page (nor a part of one) behind. The
  // PDF has no such form: Qt lays out and prints the whole page at once.
  std::string export_statistics_to_html(size_t count, const AnalysisPart& part,
                                        const std::optional<std::string>& preface, const ProgressPost& queue,
                                        const std::string& output_file, size_t max_stats_per_part = 100) const;

  const std::filesystem::path& temp_dir() const { return temp_dir_; }

  // The paper and language of the documents: the system locale's, the paper as the user chose
  // it in the settings (global_settings::get_report_paper()), unless set here.
  void set_page_setup(PageSetup setup) { page_setup_ = std::move(setup); }
  const PageSetup& page_setup() const { return page_setup_; }

 private:
  void require_known_type() const;
  void write_descriptive_images(const std::vector<DescriptiveEntry>& entries, const ImageFolder& folder,
                                std::vector<std::string>& paths, const ProgressPost& queue) const;
  // Each analysis's figure as PNG bytes for print, rendered by the pool; one token each.
  std::vector<std::optional<std::string>> print_images(const std::vector<StatAnalysisPtr>& stats,
                                                       const ProgressPost& queue) const;
  // `preface` opens the document (the first one of a series).
  void write_chunk(const std::vector<StatAnalysisPtr>& chunk, const std::string& path, const ProgressPost& queue,
                   const std::optional<std::string>& preface) const;

  std::string type_;
  std::filesystem::path temp_dir_;
  PageSetup page_setup_;
};

}  // namespace morvane
