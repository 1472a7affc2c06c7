/*
 * Shows one variable as a card: a title, up to three note lines, a summary table, action buttons
 * and a figure. `load_variable` stores the variable and refills every part from it, and
 * `clear_variable` empties them again. Type changes and outlier removal go through the session
 * when the parent view has one, otherwise straight to the variable; the card then reloads and
 * emits `variableChanged`. Resizing fits the title and the summary area again from the stored
 * variable and the measured column widths.
 */
#include "guiWidgets/variable_card.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/global_settings.h"
#include "app/log.h"
#include "desktop/style.h"
#include "guiWidgets/copy_actions.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/desc_paging.h"
#include "guiWidgets/descriptive_view.h"
#include "session/session.h"
#include "guiWidgets/figure_view.h"
#include "guiWidgets/widget_kit.h"
#include "guiWidgets/plot_editor.h"

namespace morvane {

namespace {

const QColor EVEN_ROW(0xF5, 0xEB, 0xD4);
const QColor ODD_ROW(0xFF, 0xFF, 0xFF);

QString figure_description(const Statvar& var) {
  const QString kind = var.fig_type ? QString::fromStdString(*var.fig_type) : QStringLiteral("Figure");
  // Both values go in with one `arg` call, so a variable name that itself contains "%1" is left as
  // it is. A type "Histogram" and a name "age" give "Histogram of age".
  return QStringLiteral("%1 of %2").arg(kind, QString::fromStdString(var.name));
}

}  // namespace

// A plain label asks for the width of its text; 10 pixels let the layout shrink it and leave the
// cutting to `paintEvent`.
QSize ElidedLabel::minimumSizeHint() const {
  const QSize hint = QLabel::minimumSizeHint();
  return {10, hint.height()};
}

// Caps the wish, not the final width: a text of 350 pixels asks for 200, one of 80 asks for 80.
QSize ElidedLabel::sizeHint() const {
  const QSize hint = QLabel::sizeHint();
  return {std::min(hint.width(), 200), hint.height()};
}

// The text is shortened only while painting, so `text()` keeps the whole string. Since QLabel's
// own painting is bypassed, the style sheet's background and border have to be drawn here first.
void ElidedLabel::paintEvent(QPaintEvent*) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
  painter.setPen(palette().color(foregroundRole()));
  painter.setFont(font());
  painter.drawText(area, static_cast<int>(alignment()), shown);
}

// `parent_cf` may be null; the card then works without the view's fonts, preparation lines,
// session and confirmation question.
DescriptiveVariableWidget::DescriptiveVariableWidget(QWidget* parent, DescriptiveContentFrameWidget* parent_cf)
    : QFrame(parent), parent_cf_(parent_cf) {
  KelvorStyle::set_style(this, QStringLiteral("blue_frame.TFrame"));
  setMinimumSize(120, 120);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->setSpacing(0);

  title_ = new ElidedLabel(this);
  title_->setAlignment(Qt::AlignCenter);
  KelvorStyle::set_style(title_, QStringLiteral("green.TLabel"));
  // The horizontal size hint is ignored so that a long variable name cannot widen the card.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  outer->addWidget(title_);

  // Under the title, in the italic text font: the variable label of a statistics package
  // file, why the variable has its type where that needs saying, and the active filter and
  // weight.
  const auto add_note_line = [&] {
    auto* line = new ElidedLabel(this);
    line->setAlignment(Qt::AlignCenter);
    KelvorStyle::set_style(line, QStringLiteral("green.TLabel"));
    if (parent_cf_) {
      // The sheet's title font would win over setFont; a rule of the label's own wins over the sheet.
      const FontSpec& italic = parent_cf_->font_table().at("text_font_italic");
      line->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2pt; font-style: italic;")
                              .arg(QString::fromStdString(italic.family))
                              .arg(italic.size));
    }
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A hidden line takes no room in the layout, and the text accessors below report it as empty.
    line->hide();
    outer->addWidget(line);
    return line;
  };
  // The order of these calls is the order of the lines on the card.
  subtitle_ = add_note_line();
  reason_ = add_note_line();
  preparation_ = add_note_line();

  auto* content = new QWidget(this);
  KelvorStyle::set_style(content, QStringLiteral("content_frame.TFrame"));
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  outer->addWidget(content, 1);

  auto* summary = new QWidget(content);
  KelvorStyle::set_style(summary, QStringLiteral("descriptive_frame.TFrame"));
  auto* summary_layout = new QVBoxLayout(summary);
  summary_layout->setContentsMargins(0, 0, 0, 0);
  table_ = new QTreeWidget(summary);
  table_->setColumnCount(2);
  table_->setHeaderLabels({QStringLiteral("Statistic"), QStringLiteral("Value")});
  table_->setRootIsDecorated(false);
  table_->setItemsExpandable(false);
  table_->setUniformRowHeights(true);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table_->header()->setStretchLastSection(true);
  table_->header()->setSectionsMovable(false);
  KelvorStyle::set_style(table_, QStringLiteral("Desc.Treeview"));
  table_->hide();
  make_table_copyable(table_);
  summary_layout->addWidget(table_);

  actions_ = new QWidget(content);
  KelvorStyle::set_style(actions_, QStringLiteral("descriptive_frame.TFrame"));
  actions_layout_ = new QVBoxLayout(actions_);
  actions_layout_->setContentsMargins(0, 0, 0, 0);
  actions_layout_->setSpacing(2);

  figure_ = new FigureView(content);
  connect(figure_, &FigureView::clicked, this, &DescriptiveVariableWidget::open_plot_editor);
  // The figure is looked up when the callback runs, not now, because the card changes variables
  // during its life. Null means there is nothing to copy.
  make_figure_copyable(figure_, [this]() -> const Figure* {
    return variable_ && variable_->figure ? &*variable_->figure : nullptr;
  });

  // The summary sits above the buttons in the left column, and the figure spans both rows on the
  // right. Only the figure's column stretches, so it gets the width that the fixed summary leaves.
  grid->addWidget(summary, 0, 0);
  grid->addWidget(actions_, 1, 0, Qt::AlignBottom);
  grid->addWidget(figure_, 0, 1, 2, 1);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 0);
  grid->setColumnStretch(1, 1);
}

QString DescriptiveVariableWidget::title_text() const { return title_->text(); }
// `isHidden` tells whether the line itself was hidden; `isVisible` would also be false while the
// window is not on screen.
QString DescriptiveVariableWidget::subtitle_text() const { return subtitle_->isHidden() ? QString() : subtitle_->text(); }
QString DescriptiveVariableWidget::reason_text() const { return reason_->isHidden() ? QString() : reason_->text(); }

QString DescriptiveVariableWidget::preparation_text() const {
  return preparation_->isHidden() ? QString() : preparation_->text();
}
// The table widget exists from the start, but callers get null while no variable is loaded.
QTreeWidget* DescriptiveVariableWidget::stats_table() const { return variable_ ? table_ : nullptr; }

// A maximum above 0 means the rows do not all fit. `isVisible` makes this false as long as the
// card is not on screen.
bool DescriptiveVariableWidget::descriptive_scroll_bar_set() const {
  return variable_ && table_->isVisible() && table_->verticalScrollBar()->maximum() > 0;
}

std::vector<QPushButton*> DescriptiveVariableWidget::action_buttons() const { return buttons_; }

// Also called with the variable already shown, to refresh the card after a change. `variable_`
// must be set first, since the steps after it read it and most do so without a null check.
void DescriptiveVariableWidget::load_variable(StatvarPtr variable) {
  if (!variable) {
    clear_variable();
    return;
  }
  variable_ = std::move(variable);
  update_title();
  fill_table();
  build_buttons();
  show_figure();
}

void DescriptiveVariableWidget::clear_variable() {
  variable_.reset();
  title_->clear();
  // Accessible names are separate from the text; without this a screen reader would go on
  // announcing the former variable.
  title_->setAccessibleName({});
  subtitle_->clear();
  subtitle_->hide();
  reason_->clear();
  reason_->setAccessibleName({});
  reason_->hide();
  preparation_->clear();
  preparation_->setAccessibleName({});
  preparation_->hide();
  table_->clear();
  table_->hide();
  drop_buttons();
  figure_->clear_figure();
}

void DescriptiveVariableWidget::update_title() {
  if (!variable_) return;
  const QString name = QString::fromStdString(variable_->name);
  // Pixels per centimetre from the screen's logical resolution: 96 dpi gives 96 / 2.54, about
  // 37.8.
  const double px_per_cm = logicalDpiX() / 2.54;
  // Depends on the card's width, so `resizeEvent` calls this again; the tooltip and the accessible
  // name keep the full name.
  title_->setText(descview::shorten_title(name, width(), px_per_cm));
  title_->setAccessibleName(name);
  title_->setToolTip(name);
  if (variable_->label.empty()) {
    subtitle_->clear();
    subtitle_->hide();
  } else {
    subtitle_->setText(QString::fromStdString(variable_->label));
    subtitle_->setToolTip(subtitle_->text());
    subtitle_->show();
  }
  if (const auto reason = variable_->type_reason()) {
    reason_->setText(QString::fromStdString(*reason));
    reason_->setAccessibleName(reason_->text());
    reason_->setToolTip(reason_->text());
    reason_->show();
  } else {
    reason_->clear();
    reason_->setAccessibleName({});
    reason_->hide();
  }
  update_preparation_line();
}

// The lines come from the view, which has them from the prepared table that made the variables.
void DescriptiveVariableWidget::update_preparation_line() {
  QStringList lines;
  if (parent_cf_)
    for (const auto& line : parent_cf_->preparation_lines()) lines << QString::fromStdString(line);
  // One line on the card, joined by spaces, but one row per entry in the tooltip.
  preparation_->setText(lines.join(QLatin1Char(' ')));
  preparation_->setAccessibleName(preparation_->text());
  preparation_->setToolTip(lines.join(QLatin1Char('\n')));
  preparation_->setVisible(!lines.isEmpty());
}

// Needs a loaded variable. Painting is suspended while the rows are replaced, so the table is
// redrawn once and not in a half-filled state.
void DescriptiveVariableWidget::fill_table() {
  table_->setUpdatesEnabled(false);
  table_->clear();
  const auto rows = variable_->get_stats_labels();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* item = new QTreeWidgetItem({QString::fromStdString(rows[i].first), QString::fromStdString(rows[i].second)});
    const QColor& background = i % 2 == 0 ? EVEN_ROW : ODD_ROW;
    for (int column = 0; column < 2; ++column) {
      item->setBackground(column, background);
      item->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
      item->setToolTip(column, item->text(column));  // the whole text where a narrow card cuts it
    }
    items.append(item);
  }
  table_->addTopLevelItems(items);
  table_->setAccessibleName(QStringLiteral("Summary of %1").arg(QString::fromStdString(variable_->name)));
  // Has to follow the insertion, because the widths are measured from the items in the table.
  size_columns();
  table_->scrollToTop();
  table_->setUpdatesEnabled(true);
  table_->show();
}

void DescriptiveVariableWidget::size_columns() {
  // Measured in the fonts the table paints with: the text font for cells, the italic one
  // for the headings.
  const QFontMetrics cells = table_->fontMetrics();
  QFont heading_font = table_->header()->font();
  if (parent_cf_) heading_font = to_qfont(parent_cf_->font_table().at("text_font_italic"));
  const QFontMetrics headings(heading_font);
  int total = 0;
  for (int column = 0; column < 2; ++column) {
    std::vector<int> widths;
    widths.reserve(static_cast<size_t>(table_->topLevelItemCount()));
    for (int row = 0; row < table_->topLevelItemCount(); ++row)
      widths.push_back(cells.horizontalAdvance(table_->topLevelItem(row)->text(column)));
    // The wider of the two fonts counts, so the heading fits whichever one it is painted in.
    const int heading = std::max(headings.horizontalAdvance(table_->headerItem()->text(column)),
                                 cells.horizontalAdvance(table_->headerItem()->text(column)));
    const int width = descview::summary_column_width(heading, widths);
    table_->setColumnWidth(column, width);
    // Kept as a property so that `fit_summary_width` can start from the full label width at each
    // resize instead of from an already shortened one.
    if (column == 0) table_->setProperty("labelWidth", width);
    total += width;
  }
  // Room for the scroll bar is counted even when none is showing, plus the frame on both sides and
  // 4 pixels to spare.
  const int wanted = total + table_->verticalScrollBar()->sizeHint().width() + 2 * table_->frameWidth() + 4;
  table_->setProperty("wantedWidth", wanted);
  fit_summary_width();
}

// The summary area is as wide as its columns and scrollbar, at most three fifths of the card:
// a value cut off under the scrollbar is worse than a narrower figure. Where even that is too
// narrow the labels give way (shortened, whole in their tooltips), never the values.
void DescriptiveVariableWidget::fit_summary_width() {
  const int wanted = table_->property("wantedWidth").toInt();
  // No table has been measured yet, so there is nothing to fit.
  if (wanted <= 0) return;
  // With 300 wanted, a card 400 wide allows 240, so the area is 240; a card 600 wide allows 360
  // and the area stays 300. Below 200 the three fifths would fall under 120, which is the floor.
  const int area = std::min(wanted, std::max(120, width() * 3 / 5));
  table_->parentWidget()->setFixedWidth(area);
  const int label = table_->property("labelWidth").toInt();
  const int shortest = table_->fontMetrics().averageCharWidth() * 5;  // "Miss…" still reads
  // The label column gives up what the area lacks: a label of 140 with 300 wanted and 240 given
  // becomes 80. It stops at about five characters, or at its full width if that is less.
  table_->setColumnWidth(0, std::max(std::min(label, shortest), label - (wanted - area)));
}

// Rebuilt at each load, because the offered types depend on the variable's current type and the
// outlier button on whether it has any.
void DescriptiveVariableWidget::build_buttons() {
  drop_buttons();
  auto add = [&](const QString& text, auto handler) {
    auto* button = new QPushButton(text, actions_);
    KelvorStyle::set_style(button, QStringLiteral("nav_not_selected.TButton"));
    button->setAccessibleName(descview::accessible_action_name(text, QString::fromStdString(variable_->name)));
    // New buttons take over the current lock; otherwise a reload would enable them while actions
    // are disabled.
    button->setEnabled(actions_enabled_);
    connect(button, &QPushButton::clicked, this, handler);
    actions_layout_->addWidget(button);
    buttons_.push_back(button);
  };
  for (const auto& [text, type] : descview::type_change_buttons(variable_->type)) {
    // The handler runs long after the loop and its list are gone, so it needs a copy of its own.
    const std::string target = type;
    add(text, [this, target] { change_type(target); });
  }
  if (variable_->has_outliers) add(QStringLiteral("Remove Outliers"), [this] { remove_outliers(); });
}

void DescriptiveVariableWidget::drop_buttons() {
  // The clicked button may be among them: it goes once its click has been handled.
  for (auto* button : buttons_) {
    // Deletion waits for the event loop; hiding the button and taking it out of the layout keeps
    // it from showing beside its replacements.
    button->hide();
    actions_layout_->removeWidget(button);
    button->deleteLater();
  }
  // Emptied at once so that `set_actions_enabled` does not reach buttons that are about to be
  // deleted.
  buttons_.clear();
}

void DescriptiveVariableWidget::show_figure() {
  if (!variable_->figure) {
    figure_->clear_figure();
    return;
  }
  // A stored size of 1 counts as not yet measured and is replaced by the present size, so a
  // `redraw()` without a resize in between does nothing.
  if (current_width_ == 1) current_width_ = width();
  if (current_height_ == 1) current_height_ = height();
  figure_->set_figure(*variable_->figure, figure_description(*variable_));
}

// Repaints only when the size differs from the one last recorded. Without a figure the size is not
// recorded, so the difference is still there for a later call.
void DescriptiveVariableWidget::redraw() {
  if (width() == current_width_ && height() == current_height_) return;
  if (!variable_ || !variable_->figure) return;
  current_width_ = width();
  current_height_ = height();
  figure_->update();
}

// The column texts are not measured again here; only the title and the split between summary and
// figure depend on the card's width.
void DescriptiveVariableWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (!variable_) return;
  update_title();
  fit_summary_width();
}

// The flag is stored as well as applied, since later loads create new buttons. It also blocks the
// plot editor and the two change methods, not just the buttons.
void DescriptiveVariableWidget::set_actions_enabled(bool enabled) {
  actions_enabled_ = enabled;
  for (auto* button : buttons_) button->setEnabled(enabled);
}

void DescriptiveVariableWidget::open_plot_editor() {
  if (!variable_ || !variable_->figure || !actions_enabled_) return;
  // Only one editor may be open at a time; a click on a second figure is ignored.
  if (global_settings::is_editor_window_open()) return;
  emit figureClicked(variable_);
  // The card can be given another variable while the editor is open, so the callback holds the one
  // being edited.
  const StatvarPtr variable = variable_;
  // Saved or not, the card shows the variable's figure again once the editor is gone.
  QPointer<DescriptiveVariableWidget> card(this);
  // The namespace is needed: inside the class the plain name means this method, not the free
  // function.
  morvane::open_plot_editor(
      this, variable,
      [card, variable] {
        // `card` is null if the card was deleted meanwhile. A card that has moved on to another
        // variable is left alone.
        if (card && card->variable() == variable) card->load_variable(variable);
      },
      parent_cf_ ? parent_cf_->session() : nullptr);
}

void DescriptiveVariableWidget::change_type(const std::string& new_type) {
  if (!variable_ || !actions_enabled_) return;
  // A local copy keeps the variable alive and makes the reload and the signal below concern the
  // same one, even if the card's own pointer changes during the call.
  const StatvarPtr variable = variable_;
  try {
    if (Session* session = parent_cf_ ? parent_cf_->session() : nullptr) session->change_type(variable, new_type);
    else variable->change_type(new_type);
  } catch (const std::exception& error) {
    log::error("variable_card", "Changing " + variable->name + " to " + new_type + ": " + error.what());
    new CustomMessageWindow(window(), QStringLiteral("Change Type"),
                            QStringLiteral("An error occurred while trying to change the variable type. Make sure "
                                           "that the values in the variable allow the change."));
  }
  // Reached after a failure too, so the card shows the variable's actual state. Receivers of the
  // signal cannot take it as proof that the type changed.
  load_variable(variable);
  emit variableChanged(variable);
}

void DescriptiveVariableWidget::remove_outliers() {
  if (!variable_ || !actions_enabled_) return;
  const StatvarPtr variable = variable_;
  try {
    // Counted inside the `try`, so an error here gets the same message as a failed removal. The
    // count only words the question: 1 uses the singular, 3 gives "Remove 3 outliers from ...".
    const size_t count = variable->outlier_count();
    const QString question = count == 1 ? QStringLiteral("Remove 1 outlier from %1?").arg(q(variable->name))
                                        : QStringLiteral("Remove %1 outliers from %2?").arg(count).arg(q(variable->name));
    // Declining leaves without a reload or a signal. Without a parent view no question is asked
    // and the removal goes ahead.
    if (parent_cf_ && !parent_cf_->confirm(QStringLiteral("Remove Outliers"), question)) return;
    if (Session* session = parent_cf_ ? parent_cf_->session() : nullptr) session->remove_outliers(variable);
    else variable->delete_outliers();
  } catch (const std::exception& error) {
    log::error("variable_card", "Removing outliers of " + variable->name + ": " + error.what());
    // The reason says what to do instead (a weighted table holds cases, not its rows).
    new CustomMessageWindow(window(), QStringLiteral("Remove Outliers"),
                            QStringLiteral("The outliers of %1 were not removed: %2").arg(q(variable->name), q(error.what())));
  }
  // As after a type change, this runs whether the removal worked or threw; the reload also drops
  // the outlier button once `has_outliers` is false.
  load_variable(variable);
  emit variableChanged(variable);
}

}  // namespace morvane
