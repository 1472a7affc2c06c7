/*
 * Shows one row of controls for each axis of one letter that is in use and sends the user's
 * changes back to the edited figure. The rows are filled once from the figure, and their widget
 * pointers are kept in rows_ so that the controls can be read again later. Changes take two routes
 * through the context: row-wide fields are gathered from all rows by apply(), while a category
 * text or point colour is written alone by its own handler. After the figure changes from
 * elsewhere, rebuild() is needed before the controls show it.
 */
#include "guiWidgets/plot_editor_axes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "desktop/style.h"
#include "guiWidgets/plot_editor_context.h"
#include "guiWidgets/plot_editor_edits.h"
#include "guiWidgets/plot_editor_widgets.h"
#include "plots/plot_types.h"

namespace morvane {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
// The digit width comes from the widget's own font, with 12 pixels added: at 8 pixels a digit, 5
// characters give 5 * 8 + 12 = 52.
int char_width(const QWidget* w, int chars) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12; }

QCheckBox* check_box(QWidget* parent, const QString& text, const QString& name, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setChecked(checked);
  box->setAccessibleName(name);
  KelvorStyle::set_style(box, QStringLiteral("PlotEditor.TCheckbutton"));
  return box;
}

}  // namespace

// The context is held by reference and already read by rebuild() here, so it must have its figure
// ready at this point and must outlive the panel.
AxisPanel::AxisPanel(QWidget* parent, PlotEditContext& context, char letter)
    : QWidget(parent), context_(context), letter_(letter) {
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(4, 4, 4, 4);
  rebuild();
}

void AxisPanel::rebuild() {
  // takeAt() hands over the layout item but not the widget it shows, so the two are disposed of
  // separately.
  while (QLayoutItem* item = layout_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // deleteLater() waits for the event loop; hiding at once keeps the old row from showing
      // among the new ones until then.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // The old rows point to widgets now due for deletion, so they must go before apply() can read
  // them again.
  rows_.clear();
  for (const std::string& key : plot_edit::axes_in_use(context_.figure(), letter_)) add_row(key);
  if (rows_.empty()) layout_->addWidget(new QLabel(QStringLiteral("No axis in use."), this));
}

void AxisPanel::add_row(const std::string& key) {
  const std::string type = context_.type_label();
  const bool bare = type == PlotTypes::CATEG_PIE || type == PlotTypes::DESC_BOX;
  const plot_edit::AxisFields fields = plot_edit::read_axis(context_.figure(), key, bare);
  const QString axis = qs(key);
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 2, 0, 6);
  Row row;
  row.key = key;
  grid->addWidget(new QLabel(QStringLiteral("Label:"), box), 0, 0);
  row.label = new QLineEdit(qs(fields.label), box);
  row.label->setAccessibleName(QStringLiteral("Label of %1").arg(axis));
  grid->addWidget(row.label, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Size:"), box), 0, 2);
  row.size = new QSpinBox(box);
  row.size->setRange(5, 80);
  row.size->setValue(fields.size);
  row.size->setFixedWidth(char_width(row.size, 5) + 16);
  row.size->setAccessibleName(QStringLiteral("Label size of %1").arg(axis));
  grid->addWidget(row.size, 0, 3);
  row.enable = check_box(box, QStringLiteral("Enable"), QStringLiteral("Enable %1").arg(axis), true);
  grid->addWidget(row.enable, 0, 4);
  row.grid = check_box(box, QStringLiteral("Grid"), QStringLiteral("Grid of %1").arg(axis), fields.grid);
  grid->addWidget(row.grid, 0, 5);
  grid->setColumnStretch(1, 1);

  // Connected only after the starting values are set, so ticking a box while the row is being
  // filled does not call apply().
  connect(row.label, &QLineEdit::editingFinished, this, &AxisPanel::apply);
  connect(row.size, &QSpinBox::editingFinished, this, &AxisPanel::apply);
  connect(row.enable, &QCheckBox::toggled, this, &AxisPanel::apply);
  connect(row.grid, &QCheckBox::toggled, this, &AxisPanel::apply);

  // A bare type gets neither block, an axis without range fields gets its category list, and the
  // others get the range controls.
  if (!bare && !fields.has_range_fields) {
    grid->addWidget(new QLabel(QStringLiteral("Labels:"), box), 1, 0, 1, 6);
    auto* holder = new QWidget(box);
    grid->addWidget(holder, 2, 0, 1, 6);
    add_categories(row, holder);
  } else if (!bare) {
    // Two lines, so the row fits the settings column: Min and Max, then Step and LogScale.
    auto* line = new QWidget(box);
    auto* h = new QGridLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    // The created edit is stored through the reference into the row. Each entry takes two columns,
    // so Min fills 0 and 1 and Max 2 and 3; chopped(1) drops the colon, giving "Min xaxis2" as an
    // accessible name.
    const auto entry = [&](const QString& text, QLineEdit*& edit, int at_row, int at_column) {
      edit = new QLineEdit(line);
      edit->setFixedWidth(char_width(edit, 10));
      edit->setAccessibleName(QStringLiteral("%1 %2").arg(text.chopped(1), axis));
      auto* label = new QLabel(text, line);
      label->setBuddy(edit);
      h->addWidget(label, at_row, at_column);
      h->addWidget(edit, at_row, at_column + 1);
      connect(edit, &QLineEdit::editingFinished, this, &AxisPanel::apply);
    };
    entry(QStringLiteral("Min:"), row.min, 0, 0);
    entry(QStringLiteral("Max:"), row.max, 0, 2);
    entry(QStringLiteral("Step:"), row.step, 1, 0);
    row.log = check_box(line, QStringLiteral("LogScale"), QStringLiteral("LogScale of %1").arg(axis), false);
    h->addWidget(row.log, 1, 2, 1, 2);
    // Column 4 is empty and takes the spare width, which keeps the fields together on the left.
    h->setColumnStretch(4, 1);
    connect(row.log, &QCheckBox::toggled, this, &AxisPanel::apply);
    grid->addWidget(line, 1, 0, 1, 6);
  }
  layout_->addWidget(box);
  rows_.push_back(std::move(row));
}

void AxisPanel::add_categories(Row& row, QWidget* holder) {
  auto* v = new QVBoxLayout(holder);
  v->setContentsMargins(0, 0, 0, 0);
  auto* list = new ScrollList(holder, context_, QStringLiteral("Labels of %1").arg(qs(row.key)));
  v->addWidget(list);
  const auto categories = plot_edit::axis_categories(context_.figure(), row.key);
  const auto colors = plot_edit::single_trace_point_colors(context_.figure());
  // The handlers below run long after this call, when the caller's row has been moved from, so
  // they capture a copy of the key.
  const std::string key = row.key;
  for (size_t i = 0; i < categories.size(); ++i) {
    auto* line = new QWidget(list->rows());
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(qs(categories[i]), line);
    edit->setFixedWidth(char_width(edit, 20));
    edit->setAccessibleName(QStringLiteral("Tick text %1 of %2").arg(i + 1).arg(qs(key)));
    h->addWidget(edit);
    row.categories.push_back(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this, key, i, edit] {
      const std::string text = edit->text().toStdString();
      context_.apply([&](Figure& f) { plot_edit::set_tick_text(f, key, i, text); });
    });
    // Not every category needs a swatch: with 5 categories and 3 colours, only the first 3 can
    // have one. An empty colour is skipped too, so an index into swatches may differ from the
    // category index.
    if (i < colors.size() && !colors[i].empty()) {
      auto* swatch = new ColorSwatch(line, qs(colors[i]), 5, QStringLiteral("Colour of %1").arg(qs(categories[i])));
      h->addWidget(swatch);
      row.swatches.push_back(swatch);
      connect(swatch, &ColorSwatch::clicked, this, [this, i, swatch] {
        if (const auto chosen = context_.choose_color(QColor(swatch->color()))) {
          swatch->set_color(chosen->name());
          // name() gives "#rrggbb" without alpha, the form set_point_color() takes.
          const std::string hex = chosen->name().toStdString();
          context_.apply([&](Figure& f) { plot_edit::set_point_color(f, i, hex); });
        } else {
          context_.refresh_preview();
        }
      });
    }
    h->addStretch(1);
    list->rows()->layout()->addWidget(line);
  }
  list->update_scrolling();
}

// Sends all rows in a single edit, so one change in the panel is at most one undo step. Rows are
// applied in order, and a Min, Max or Step that is not a number stops there with the earlier rows
// already applied.
void AxisPanel::apply() {
  std::vector<plot_edit::AxisFields> fields;
  for (const Row& row : rows_) {
    plot_edit::AxisFields f;
    f.key = row.key;
    f.label = row.label->text().toStdString();
    f.size = row.size->value();
    f.enabled = row.enable->isChecked();
    f.grid = row.grid->isChecked();
    // Min, Max, Step and LogScale are created together, so a null min means that the row has none
    // of them.
    f.has_range_fields = row.min != nullptr;
    if (row.min) {
      f.min = row.min->text().toStdString();
      f.max = row.max->text().toStdString();
      f.step = row.step->text().toStdString();
      f.log = row.log->isChecked();
    }
    fields.push_back(std::move(f));
  }
  context_.apply([&](Figure& figure) { plot_edit::apply_axes(figure, fields); });
}

}  // namespace morvane
