#pragma once
// A figure is its description: traces under "data" and the layout under "layout", in the
// published plotly figure format. Key order is kept because the editor lists axes and
// traces in the order they were written.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace morvane {

using Figure = nlohmann::ordered_json;

// A figure with the label of the builder that made it; owners keep both together.
struct TypedFigure {
  Figure figure;
  std::string fig_type;
};

// Pixels chosen by the caller; an absent side is left to the renderer.
struct FigureSize {
  std::optional<int> width;
  std::optional<int> height;
};

}  // namespace morvane
