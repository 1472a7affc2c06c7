#pragma once
// The fitted Kaplan-Meier curves of an analysis as JSON, as its `kmf_dict` field keeps them:
// one object per curve under the curve's label, in the order of the fit.
//
//   {"{label}": {"timeline": [...], "survival": [...], "lower": [...], "upper": [...],
//                "event_table": {"removed": [...], "observed": [...], "censored": [...],
//                                "entrance": [...], "at_risk": [...]}}, ...}

#include <nlohmann/json.hpp>

#include "stats/statistical_functions/survival_analysis.h"

namespace morvane {

nlohmann::ordered_json kmf_dict_from_curves(const FittedCurves& curves);

// The inverse; throws nlohmann::json::exception for a document of another shape.
FittedCurves curves_from_kmf_dict(const nlohmann::ordered_json& kmf_dict);

}  // namespace morvane
