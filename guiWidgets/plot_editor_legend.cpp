/*
 * Shows the legend's settings as controls and turns changes to them into edits of the figure.
 * Values are read from the figure when the controls are filled; the handlers then pass a small
 * function to context_.apply, which hands it the figure to change. build_list throws away the rows
 * and creates them again, and each row's handlers keep the index it was built with. rows_
 * therefore has to run parallel to the traces or slices, and a change of order calls for a
 * rebuild.
 */
#include "guiWidgets/plot_editor_legend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include "desktop/style.h"
#include "guiWidgets/plot_editor_context.h"
#include "guiWidgets/plot_editor_edits.h"
#include "guiWidgets/plot_editor_widgets.h"
#include "plots/plot_designer.h"

namespace morvane {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

int char_width(const QWidget* w, int chars) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12; }

// The two decimals fix the text the box gives back: an opacity of 0.5 reads "0.50". The value is
// set before the caller connects valueChanged, so filling the box records no edit.
QDoubleSpinBox* opacity_box(QWidget* parent, double opacity, const QString& name) {
  auto* box = new QDoubleSpinBox(parent);
  box->setLocale(QLocale::c());  // the opacity goes into the colour text as typed
  box->setRange(0, 1);
  box->setSingleStep(0.1);
  box->setDecimals(2);
  box->setValue(opacity);
  box->setFixedWidth(char_width(box, 4) + 16);
  box->setAccessibleName(name);
  return box;
}

}  // namespace

// Lays out the title line above the label list and fills title and size; the list stays empty
// until build_list is called. Title and size are connected through editingFinished, which setText
// and setValue do not emit, so reload_title can fill them without writing back to the figure.
LegendPanel::LegendPanel(QWidget* parent, PlotEditContext& context) : QWidget(parent), context_(context) {
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->addWidget(new QLabel(QStringLiteral("Title:"), this), 0, 0);
  title_ = new QLineEdit(this);
  title_->setAccessibleName(QStringLiteral("Legend title"));
  grid->addWidget(title_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Size:"), this), 0, 2);
  size_ = new QSpinBox(this);
  size_->setRange(5, 80);
  size_->setAccessibleName(QStringLiteral("Legend title size"));
  grid->addWidget(size_, 0, 3);
  enable_ = new QCheckBox(QStringLiteral("Enable"), this);
  enable_->setAccessibleName(QStringLiteral("Enable legend"));
  KelvorStyle::set_style(enable_, QStringLiteral("PlotEditor.TCheckbutton"));
  grid->addWidget(enable_, 0, 4);
  grid->addWidget(new QLabel(QStringLiteral("Labels:"), this), 1, 0, 1, 5);
  list_ = new ScrollList(this, context_, QStringLiteral("Legend labels"));
  grid->addWidget(list_, 2, 0, 1, 5);
  grid->setColumnStretch(1, 1);

  connect(title_, &QLineEdit::editingFinished, this, &LegendPanel::apply_title);
  connect(size_, &QSpinBox::editingFinished, this, &LegendPanel::apply_title);
  connect(enable_, &QCheckBox::toggled, this, &LegendPanel::apply_title);
  reload_title();
}

void LegendPanel::reload_title() {
  const Figure& figure = context_.figure();
  title_->setText(qs(plot_edit::legend_title_text(figure)));
  size_->setValue(plot_edit::legend_title_size(figure));
}

// Writes tick, title and size together, whichever of the three changed, so the other two go in
// with the values their controls hold at that moment.
void LegendPanel::apply_title() {
  const bool enabled = enable_->isChecked();
  const std::string text = title_->text().toStdString();
  const int size = size_->value();
  context_.apply([&](Figure& f) { plot_edit::apply_legend(f, enabled, text, size); });
}

// Must run after anything that adds, removes or reorders traces, because the row handlers hold
// plain indices.
void LegendPanel::build_list() {
  list_->clear_rows();
  rows_.clear();
  const Figure& figure = context_.figure();
  const size_t traces = figure.contains("data") ? figure["data"].size() : 0;
  {
    // toggled is connected to apply_title, so ticking the box here unblocked would write the
    // legend into the figure. One trace leaves it unticked, two tick it.
    const QSignalBlocker quiet(enable_);  // the figure itself is not changed
    enable_->setChecked(traces > 1);
  }
  if (context_.type_label() == PlotTypes::CATEG_PIE) build_pie_rows();
  else build_trace_rows();
  list_->update_scrolling();
  // Measured again after 50 ms, when the event loop has had time to lay out the new rows. With
  // list_ as the context object the call is dropped if the list is destroyed first.
  QTimer::singleShot(50, list_, &ScrollList::update_scrolling);
}

void LegendPanel::build_pie_rows() {
  PieState& pie = context_.pie_state();
  const Figure& figure = context_.figure();
  // The first build for a pie keeps its values and marks each slice as shown. Later builds leave
  // that record alone, so a slice hidden since then still has its first value for being shown
  // again.
  if (!pie.known) {
    pie.first_values = plot_edit::pie_values(figure);
    pie.shown.assign(pie.first_values.size(), true);
    pie.known = true;
  }
  const auto labels = plot_edit::pie_labels(figure);
  for (size_t row = 0; row < labels.size(); ++row) add_pie_row(row, qs(labels[row]));
}

void LegendPanel::add_pie_row(size_t row, const QString& label) {
  auto* line = new QWidget(list_->rows());
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  Row controls;
  PieState& pie = context_.pie_state();
  controls.show = new QCheckBox(line);
  // A slice past the end of the recorded flags counts as shown; its toggle handler ignores it.
  controls.show->setChecked(row >= pie.shown.size() || pie.shown[row]);
  controls.show->setAccessibleName(QStringLiteral("Show %1").arg(label));
  KelvorStyle::set_style(controls.show, QStringLiteral("PlotEditor.TCheckbutton"));
  layout->addWidget(controls.show);
  controls.name = new QLineEdit(label, line);
  controls.name->setFixedWidth(char_width(controls.name, 25));
  controls.name->setAccessibleName(QStringLiteral("Label of slice %1").arg(row + 1));
  layout->addWidget(controls.name);
  // Without a colour the row has neither swatch nor opacity box, and both pointers stay null.
  if (const auto color = plot_edit::pie_slice_color(context_.figure(), row)) {
    controls.swatch = new ColorSwatch(line, qs(color->first), 5, QStringLiteral("Colour of %1").arg(label));
    layout->addWidget(controls.swatch);
    layout->addWidget(new QLabel(QStringLiteral("α:"), line));
    controls.opacity = opacity_box(line, color->second, QStringLiteral("Opacity of %1").arg(label));
    layout->addWidget(controls.opacity);
  }
  layout->addStretch(1);
  list_->rows()->layout()->addWidget(line);
  rows_.push_back(controls);

  connect(controls.show, &QCheckBox::toggled, this, [this, row](bool checked) {
    PieState& state = context_.pie_state();
    if (row >= state.shown.size()) return;
    std::vector<bool> shown = state.shown;
    shown[row] = checked;
    // The flags are part of the recorded state: set them before the edit is recorded.
    context_.apply([&](Figure& f) {
      state.shown = shown;
      plot_edit::set_pie_shown(f, state.first_values, shown);
    });
  });
  QLineEdit* name = controls.name;
  connect(name, &QLineEdit::editingFinished, this, [this, row, name] {
    const std::string text = name->text().toStdString();
    context_.apply([&](Figure& f) { plot_edit::rename_pie_slice(f, row, text); });
  });
  if (controls.swatch) {
    ColorSwatch* swatch = controls.swatch;
    connect(swatch, &ColorSwatch::clicked, this, [this, row, swatch] {
      if (const auto chosen = context_.choose_color(QColor(swatch->color()))) {
        // QColor::name() gives #rrggbb without alpha; the opacity is taken from its own box.
        swatch->set_color(chosen->name());
        apply_slice_color(row);
      } else {
        context_.refresh_preview();
      }
    });
    connect(controls.opacity, &QDoubleSpinBox::valueChanged, this, [this, row] { apply_slice_color(row); });
  }
}

// Reads swatch and opacity box back and joins them into one colour text, so a change to either
// keeps the other. The two are created together, so a swatch that exists implies an opacity box.
void LegendPanel::apply_slice_color(size_t row) {
  if (row >= rows_.size() || !rows_[row].swatch) return;
  const std::string hex = rows_[row].swatch->color().toStdString();
  const std::string opacity = rows_[row].opacity->text().toStdString();
  context_.apply([&](Figure& f) { plot_edit::set_pie_slice_color(f, row, plot_edit::rgba_text(hex, opacity)); });
}

void LegendPanel::build_trace_rows() {
  const Figure& figure = context_.figure();
  if (!figure.contains("data")) return;
  for (size_t trace = 0; trace < figure["data"].size(); ++trace) add_trace_row(trace);
}

void LegendPanel::add_trace_row(size_t trace) {
  // A reference into the figure, used while the row is being built. The handlers below capture the
  // index instead, since later edits may move or replace the trace.
  const Figure& t = context_.figure()["data"][trace];
  const QString name = qs(t.contains("name") && t["name"].is_string() ? t["name"].get<std::string>() : "");
  const QString who = name.isEmpty() ? QStringLiteral("trace %1").arg(trace + 1) : name;
  // Two lines per trace, so the row fits the settings column: show, name and order above;
  // colour, opacity and pattern below.
  auto* line = new QWidget(list_->rows());
  auto* rows = new QGridLayout(line);
  rows->setContentsMargins(0, 0, 0, 4);
  rows->setVerticalSpacing(1);
  auto* top = new QHBoxLayout;
  auto* layout = new QHBoxLayout;
  rows->addLayout(top, 0, 0);
  rows->addLayout(layout, 1, 0);
  Row controls;
  controls.show = new QCheckBox(QStringLiteral("Show"), line);
  controls.show->setChecked(true);
  controls.show->setAccessibleName(QStringLiteral("Show %1").arg(who));
  KelvorStyle::set_style(controls.show, QStringLiteral("PlotEditor.TCheckbutton"));
  top->addWidget(controls.show);
  controls.name = new QLineEdit(name, line);
  controls.name->setAccessibleName(QStringLiteral("Name of trace %1").arg(trace + 1));
  top->addWidget(controls.name, 1);
  list_->rows()->layout()->addWidget(line);

  connect(controls.show, &QCheckBox::toggled, this, [this, trace](bool checked) {
    context_.apply([&](Figure& f) { plot_edit::set_trace_visible(f, trace, checked); });
  });
  QLineEdit* edit = controls.name;
  connect(edit, &QLineEdit::editingFinished, this, [this, trace, edit] {
    const std::string text = edit->text().toStdString();
    context_.apply([&](Figure& f) { plot_edit::rename_trace(f, trace, text); });
  });

  const auto color = plot_edit::trace_color(t);
  if (!color) {
    // The entry is added even without colour controls, because apply_trace_color finds a row by
    // its trace index and a gap would shift the rows after it. Such a row also has no pattern box
    // and no move buttons.
    rows_.push_back(controls);
    return;
  }
  // Carried as an int to match the parameter of apply_trace_color, which casts it back to
  // ColorPlace.
  const int place = static_cast<int>(color->place);
  controls.swatch = new ColorSwatch(line, qs(color->hex), 3, QStringLiteral("Colour of %1").arg(who));
  // Indents the second line by the width of the Show box, so the swatch starts about where the
  // name field does.
  layout->addSpacing(controls.show->sizeHint().width());
  layout->addWidget(controls.swatch);
  layout->addWidget(new QLabel(QStringLiteral("α:"), line));
  controls.opacity = opacity_box(line, color->opacity, QStringLiteral("Opacity of %1").arg(who));
  layout->addWidget(controls.opacity);
  ColorSwatch* swatch = controls.swatch;
  connect(swatch, &ColorSwatch::clicked, this, [this, trace, place, swatch] {
    if (const auto chosen = context_.choose_color(QColor(swatch->color()))) {
      swatch->set_color(chosen->name());
      apply_trace_color(trace, place);
    }
  });
  connect(controls.opacity, &QDoubleSpinBox::valueChanged, this,
          [this, trace, place] { apply_trace_color(trace, place); });

  std::vector<std::string_view> patterns;
  int pattern_chars = 10;
  switch (plot_edit::pattern_kind(t)) {
    case plot_edit::PatternKind::Bar:
      patterns.assign(PLotDesigner::BAR_PATTERNS.begin(), PLotDesigner::BAR_PATTERNS.end());
      pattern_chars = 2;
      break;
    case plot_edit::PatternKind::Line:
      patterns.assign(PLotDesigner::LINE_PATTERNS.begin(), PLotDesigner::LINE_PATTERNS.end());
      break;
    case plot_edit::PatternKind::Dot:
      patterns.assign(PLotDesigner::DOT_PATTERNS.begin(), PLotDesigner::DOT_PATTERNS.end());
      break;
    case plot_edit::PatternKind::None: break;
  }
  if (!patterns.empty()) {
    layout->addWidget(new QLabel(QStringLiteral("Pattern:"), line));
    controls.pattern = new QComboBox(line);
    // A string_view need not end in a null character, so the length is passed along.
    for (auto p : patterns) controls.pattern->addItem(QString::fromUtf8(p.data(), static_cast<int>(p.size())));
    // No entry is selected at first: the box offers patterns to apply and does not show the
    // trace's present one.
    controls.pattern->setCurrentIndex(-1);
    controls.pattern->setMinimumWidth(char_width(controls.pattern, pattern_chars) + 20);
    controls.pattern->setAccessibleName(QStringLiteral("Pattern of %1").arg(who));
    layout->addWidget(controls.pattern);
    QComboBox* box = controls.pattern;
    // activated comes from a choice by the user, also when the same entry is picked again; setting
    // the index in code does not trigger it.
    connect(box, &QComboBox::activated, this, [this, trace, box] {
      const std::string pattern = box->currentText().toStdString();
      context_.apply([&](Figure& f) { plot_edit::set_trace_pattern(f, trace, pattern); });
    });
  }
  // -1 builds the up button and 1 the down button; the same number is the distance passed to move.
  for (int step : {-1, 1}) {
    auto* button = new QPushButton(step < 0 ? QStringLiteral("↑") : QStringLiteral("↓"), line);
    button->setFixedWidth(char_width(button, 2) + 8);
    KelvorStyle::set_style(button, QStringLiteral("nav_not_selected.TButton"));
    button->setAccessibleName(step < 0 ? QStringLiteral("Move %1 up").arg(who) : QStringLiteral("Move %1 down").arg(who));
    top->addWidget(button);
    (step < 0 ? controls.up : controls.down) = button;
    connect(button, &QPushButton::clicked, this, [this, trace, step] { move(trace, step); });
  }
  layout->addStretch(1);
  rows_.push_back(controls);
}

void LegendPanel::apply_trace_color(size_t trace, int place) {
  if (trace >= rows_.size() || !rows_[trace].swatch) return;
  const std::string hex = rows_[trace].swatch->color().toStdString();
  const std::string opacity = rows_[trace].opacity->text().toStdString();
  const auto where = static_cast<plot_edit::ColorPlace>(place);
  context_.apply([&](Figure& f) { plot_edit::set_trace_color(f, trace, where, plot_edit::rgba_text(hex, opacity)); });
}

void LegendPanel::move(size_t trace, int step) {
  const Figure& figure = context_.figure();
  // Signed arithmetic lets the first trace moved up give 0 - 1 = -1, which is refused; with 3
  // traces, index 2 moved down gives 3 and is refused too.
  const long other = static_cast<long>(trace) + step;
  if (other < 0 || other >= static_cast<long>(figure["data"].size())) return;
  context_.apply([&](Figure& f) { plot_edit::move_trace(f, trace, step); });
  // The pressed button sits in a row that goes away here; clear_rows uses deleteLater, so the
  // button outlives its own click handler. The new rows get the new indices.
  build_list();
}

}  // namespace morvane
