#pragma once
// Switching an owner's figure to a sibling type: the labels a figure may change to, and the
// rebuild of a figure from the data its owner keeps. Everything edited on the old figure is
// lost; only the size carries over.

#include <optional>
#include <string>
#include <vector>

#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "plots/figure.h"

namespace morvane {

// The labels offered for a figure whose type label is `label`, in offering order: its family,
// or only the label itself when it has no siblings.
std::vector<std::string> plot_type_family(const std::string& label);

// The figure of type `label` built afresh from the owner's data, or nothing when no rule
// rebuilds that label for this kind of owner. A builder failure (or an analysis lacking
// what the builder needs) throws std::exception and changes nothing.
std::optional<TypedFigure> rebuild_figure(const Statvar& owner, const std::string& label, FigureSize size);
std::optional<TypedFigure> rebuild_figure(const StatAnalysis& owner, const std::string& label, FigureSize size);

// The half-widths of the whiskers, one per group statistics row in row order.
enum class WhiskerKind { Ci95, StdDev, StdErr };
std::vector<double> whisker_values(const GroupStatisticsRows& rows, WhiskerKind kind);

}  // namespace morvane
