/*
 * Entry points for running an export under a worker's control. Each gives up with kExportStopped
 * when a stop was already requested, and otherwise hands the work to the exporter, wires its
 * progress to the control and returns its result text unchanged.
 */
#include "export/export_workers.h"

#include "export/part_numbering.h"

namespace morvane {
namespace {

// The callback holds a reference, so the control must outlive every use of it.
ProgressPost poster(const WorkerControl& control) {
  return [&control](int token) { control.post(token); };
}

}  // namespace

std::string export_descriptives_worker(const FileExporter& exporter, const std::vector<DescriptiveEntry>& entries,
                                       const std::string& output_file, const WorkerControl& control,
                                       const std::vector<std::string>& preparation_lines) {
  // Checked before the exporter is called, so a stop at this point starts no export.
  if (control.stop_requested()) return kExportStopped;
  return exporter.export_descriptive_data(entries, poster(control), output_file, preparation_lines);
}

std::string export_results_worker(const FileExporter& exporter, const std::vector<StatAnalysisPtr>& analyses,
                                  const std::string& output_folder, const WorkerControl& control) {
  // Comes before the search for the next free part, which looks at the output folder.
  if (control.stop_requested()) return kExportStopped;
  return exporter.export_statistics_to_docx(analyses, poster(control), output_folder, 100,
                                            next_free_part(output_folder));
}

std::string export_results_worker(const FileExporter& exporter, size_t count, const AnalysisPart& part,
                                  const std::optional<std::string>& preface, const std::string& output_folder,
                                  const WorkerControl& control) {
  if (control.stop_requested()) return kExportStopped;
  return exporter.export_statistics_in_parts(count, part, preface, poster(control), output_folder, 100,
                                             next_free_part(output_folder));
}

}  // namespace morvane
