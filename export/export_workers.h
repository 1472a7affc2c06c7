#pragma once
// The export workers of the three views: the exporter run with a worker's progress queue
// (two tokens per variable or analysis, as the exporter posts them) and stop request. An
// export is written whole or not at all: a stop requested before it starts skips it.

#include <optional>
#include <string>
#include <vector>

#include "analysis/progress.h"
#include "analysis/statanalysis.h"
#include "export/exporter.h"

namespace morvane {

inline constexpr const char* kExportStopped = "Export stopped";

// The exporter's status text, or kExportStopped.
std::string export_descriptives_worker(const FileExporter& exporter, const std::vector<DescriptiveEntry>& entries,
                                       const std::string& output_file, const WorkerControl& control,
                                       const std::vector<std::string>& preparation_lines = {});
// The documents go on after those already in the folder (part_numbering.h), so an earlier
// export is never overwritten.
std::string export_results_worker(const FileExporter& exporter, const std::vector<StatAnalysisPtr>& analyses,
                                  const std::string& output_folder, const WorkerControl& control);
// The same for `count` analyses built one document at a time (FileExporter::export_statistics_in_parts).
std::string export_results_worker(const FileExporter& exporter, size_t count, const AnalysisPart& part,
                                  const std::optional<std::string>& preface, const std::string& output_folder,
                                  const WorkerControl& control);

}  // namespace morvane
