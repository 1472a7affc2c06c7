#pragma once
// What the plot editor's panels need from the editor: the edited copy of the figure, the
// type box's text, one way to apply a change (recorded for undo, then the preview repaints),
// the colour chooser and the application-wide wheel binding of the scrolling lists.

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plots/figure.h"

class QScrollArea;

namespace morvane {

// The pie's values when its label list was first built, and which slices are shown.
struct PieState {
  std::vector<double> first_values;
  std::vector<bool> shown;
  bool known = false;
};

class PlotEditContext {
 public:
  virtual ~PlotEditContext() = default;
  virtual const Figure& figure() const = 0;
  virtual std::string type_label() const = 0;
  virtual PieState& pie_state() = 0;
  // Runs `edit` on the copy, records the state before it for undo when the copy changed and
  // repaints the preview. A throwing edit keeps what it did so far, skips the repaint and
  // gives false.
  virtual bool apply(const std::function<void(Figure&)>& edit) = 0;
  virtual void refresh_preview() = 0;
  // The colour chooser titled "Choose a color"; nothing when cancelled.
  virtual std::optional<QColor> choose_color(const QColor& initial) = 0;
  // Takes the wheel for the whole editor to scroll `area`, or gives it back.
  virtual void bind_wheel(QScrollArea* area) = 0;
  virtual void unbind_wheel(QScrollArea* area) = 0;
};

}  // namespace morvane
