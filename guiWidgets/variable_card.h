#pragma once
// DescriptiveVariableWidget: one variable in the descriptives view. Its title (and the
// variable label from a statistics package file, if any), its summary table, buttons to
// change its type or remove its outliers, and its descriptive figure, which opens the plot
// editor when clicked.

#include <QFrame>
#include <QLabel>
#include <vector>

#include "analysis/statvar.h"

class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace morvane {

class DescriptiveContentFrameWidget;
class FigureView;

// A one-line label that shows "…" where its text does not fit, instead of widening its
// parent; text() keeps the whole text.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class DescriptiveVariableWidget : public QFrame {
  Q_OBJECT

 public:
  DescriptiveVariableWidget(QWidget* parent, DescriptiveContentFrameWidget* parent_cf);

  void load_variable(StatvarPtr variable);
  void clear_variable();
  // Renders the figure again if the card's size changed since it was last drawn.
  void redraw();

  const StatvarPtr& variable() const { return variable_; }
  // The title as set by the shortening rule.
  QString title_text() const;
  QString subtitle_text() const;
  // The line that says why the variable has its type ("Identifier: every value is
  // different"), or an empty text while none is shown.
  QString reason_text() const;
  // The active filter and weight lines, one after the other, or an empty text without either.
  QString preparation_text() const;
  // The summary table, or nothing while no variable is shown.
  QTreeWidget* stats_table() const;
  // Whether the summary table shows its own scrollbar: the view's wheel handling reads it.
  bool descriptive_scroll_bar_set() const;
  // The action buttons, top to bottom.
  std::vector<QPushButton*> action_buttons() const;
  FigureView* figure_view() const { return figure_; }
  int current_width() const { return current_width_; }
  int current_height() const { return current_height_; }
  // Changing the variable is refused while an export reads it.
  void set_actions_enabled(bool enabled);

  // The click on the figure: opens the plot editor unless one is open already.
  void open_plot_editor();

 signals:
  // The figure was clicked while no editor window is open (the editor opens right after).
  void figureClicked(const StatvarPtr& variable);
  // The card changed its variable (type or outliers).
  void variableChanged(const StatvarPtr& variable);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void update_title();
  void update_preparation_line();
  void fill_table();
  void size_columns();
  void fit_summary_width();
  void build_buttons();
  void drop_buttons();
  void show_figure();
  void change_type(const std::string& new_type);
  void remove_outliers();

  DescriptiveContentFrameWidget* parent_cf_ = nullptr;
  StatvarPtr variable_;
  ElidedLabel* title_ = nullptr;
  ElidedLabel* subtitle_ = nullptr;
  ElidedLabel* reason_ = nullptr;
  ElidedLabel* preparation_ = nullptr;
  QTreeWidget* table_ = nullptr;
  QWidget* actions_ = nullptr;
  QVBoxLayout* actions_layout_ = nullptr;
  std::vector<QPushButton*> buttons_;
  FigureView* figure_ = nullptr;
  int current_width_ = 1;
  int current_height_ = 1;
  bool actions_enabled_ = true;
};

}  // namespace morvane
