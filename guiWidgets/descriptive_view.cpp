/*
 * Shows a table's variables four at a time as cards in a two by two grid, under a bar with search,
 * type filters and export. all_vars_ holds the table's variables, display_vars_ those that pass
 * the filters, and show_index_ positions in display_vars_, so the index must be recomputed
 * whenever that list changes. A new page goes through draw_content, whose timer gathers a burst of
 * requests into one load_cards, and through update_nav_label, which also places the label and sets
 * the scrollbar. An export runs as a job in export_; while it exists the cards offer no changes.
 */
#include "guiWidgets/descriptive_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <fstream>

#include "app/log.h"
#include "data/prep/missing_codes.h"
#include "desktop/style.h"
#include "data/loader_error.h"
#include "export/descriptive_entry.h"
#include "export/export_workers.h"
#include "export/exporter.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/variable_card.h"
#include "guiWidgets/widget_kit.h"
#include "session/session.h"

namespace morvane {

namespace {

// The scrollbar works on fractions of its trough; Qt's on integers of this resolution.
constexpr int RESOLUTION = 100000;

}  // namespace

// The widgets are built first, because the label, scrollbar and cards are used as soon as the
// variables are set. An empty list stops after the label says so; update_vars starts the drawing
// when variables arrive.
DescriptiveContentFrameWidget::DescriptiveContentFrameWidget(QWidget* parent, std::vector<StatvarPtr> vars,
                                                             const std::map<std::string, FontSpec>& setting,
                                                             QProgressBar* progressbar)
    : QWidget(parent), setting_(setting), progressbar_(progressbar) {
  wheel_binding_ = new ViewWheel(this, [this](int units, QPoint at) { return wheel(units, at); });
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget(this);
  build_filter_bar(bar);
  layout->addWidget(bar);
  auto* content = new QWidget(this);
  build_content(content);
  layout->addWidget(content, 1);

  // Single shot with 50 ms: draw_content starts it and load_cards runs once when it ends.
  draw_timer_ = new QTimer(this);
  draw_timer_->setSingleShot(true);
  draw_timer_->setInterval(50);
  connect(draw_timer_, &QTimer::timeout, this, &DescriptiveContentFrameWidget::load_cards);

  // Keyboard paging, for those who do not use the wheel.
  auto* next = new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { page_forward(); });
  auto* previous = new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { page_backward(); });
  // The keys work while the focus is in this view or one of its children, such as the search
  // field, and leave other parts of the window alone.
  next->setContext(Qt::WidgetWithChildrenShortcut);
  previous->setContext(Qt::WidgetWithChildrenShortcut);

  bind_scroll_wheel();
  all_vars_ = std::move(vars);
  display_vars_ = all_vars_;
  update_nav_label();
  if (all_vars_.empty()) return;
  init_show_index();
  update_nav_label();
  draw_content();
  // The rows have their real width only after the window has been laid out, so the halves are set
  // a little later. The second half is the remainder, so 1001 pixels split into 500 and 501.
  // setSizes emits no splitterMoved, hence the explicit redraw. With this view as context the
  // timer is dropped if the view is deleted first.
  QTimer::singleShot(100, this, [this] {
    for (QSplitter* row : rows_) {
      const int half = row->width() / 2;
      row->setSizes({half, row->width() - half});
    }
    redraw_cards();
  });
}

// The wheel binding's callback uses this view and its cards, so it is unbound before they are
// destroyed.
DescriptiveContentFrameWidget::~DescriptiveContentFrameWidget() {
  unbind_scroll();
}

// The old session's connections are cut first, so setting a session again does not make a card
// react twice. A null session only detaches the view.
void DescriptiveContentFrameWidget::set_session(Session* session) {
  if (session_) disconnect(session_, nullptr, this, nullptr);
  session_ = session;
  if (!session_) return;
  // The cards offer no change while a worker reads the variables.
  connect(session_, &Session::readingChanged, this, [this] { enable_card_actions(); });
  enable_card_actions();
  // A change or its undo: the card showing the variable shows it anew.
  connect(session_, &Session::variableChanged, this, [this](const StatvarPtr& variable) {
    for (auto* card : cards_)
      if (card && card->variable() == variable) card->load_variable(variable);
  });
}

// The one place that decides whether the cards may change variables: neither an export of this
// view nor a reader of the session may be active. Call it after export_ or the session's reading
// state has changed, since it looks at the current values.
void DescriptiveContentFrameWidget::enable_card_actions() {
  const bool enabled = !export_ && !(session_ && session_->reading());
  for (auto* card : cards_)
    if (card) card->set_actions_enabled(enabled);
}

// A handler in confirm_ replaces the message box. The accepting button carries the title as its
// text; Cancel or closing the box returns false.
bool DescriptiveContentFrameWidget::confirm(const QString& title, const QString& question) {
  if (confirm_) return confirm_(title, question);
  QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Cancel, window());
  QPushButton* yes = box.addButton(title, QMessageBox::AcceptRole);
  box.setDefaultButton(yes);
  box.exec();
  return box.clickedButton() == yes;
}

void DescriptiveContentFrameWidget::build_filter_bar(QWidget* bar) {
  KelvorStyle::set_style(bar, QStringLiteral("search_frame.TFrame"));
  bar->setMinimumWidth(1);  // its buttons wrap to a second line instead of widening the window
  // The navigation label sits between the filters and the export buttons (place_nav_label
  // wraps them onto further lines where the window is narrow).
  auto* lines = new QVBoxLayout(bar);
  lines->setContentsMargins(2, 2, 2, 2);
  lines->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  bar_row_ = row;
  bar_second_row_ = new QHBoxLayout;
  bar_third_row_ = new QHBoxLayout;
  lines->addLayout(row);
  lines->addLayout(bar_second_row_);
  lines->addLayout(bar_third_row_);
  const QFont italic = to_qfont(setting_.at("text_font_italic"));

  const SearchField search = labelled_search_field(bar, italic, QStringLiteral("variable name"));
  search_ = search.edit;
  row->addWidget(search.label);
  // Filters on each change of the text, so there is no separate start of a search.
  connect(search_, &QLineEdit::textChanged, this, &DescriptiveContentFrameWidget::apply_search);
  row->addWidget(search_);

  // A button's place in filters_ equals its entry in TYPE_FILTERS; select_filter relies on this to
  // mark the chosen button. The first, which lets every type through, starts selected.
  for (size_t i = 0; i < descview::TYPE_FILTERS.size(); ++i) {
    auto* button = new QPushButton(QString::fromLatin1(descview::TYPE_FILTERS[i].label), bar);
    button->setAccessibleName(button->text());
    KelvorStyle::set_style(button, i == 0 ? QStringLiteral("nav_selected.TButton")
                                          : QStringLiteral("nav_not_selected.TButton"));
    connect(button, &QPushButton::clicked, this, [this, i] { select_filter(static_cast<int>(i)); });
    filters_.push_back(button);
    row->addWidget(button);
  }

  nav_label_ = new QLabel(bar);
  nav_label_->setFont(italic);
  nav_label_->setStyleSheet(QStringLiteral("background-color: #F5EBD4;"));
  row->addWidget(nav_label_, 1);

  export_displayed_ = new QPushButton(QStringLiteral("Export displayed descriptives"), bar);
  export_all_ = new QPushButton(QStringLiteral("Export all descriptives"), bar);
  for (auto* button : {export_displayed_, export_all_}) {
    button->setAccessibleName(button->text());
    KelvorStyle::set_style(button, QStringLiteral("nav_not_selected.TButton"));
    row->addWidget(button);
  }
  // place_nav_label inserts its widgets before the last item of a line, so each line needs this
  // stretch as its end, also the two that start empty.
  for (QHBoxLayout* line : {row, bar_second_row_, bar_third_row_}) line->addStretch();
  connect(export_displayed_, &QPushButton::clicked, this, [this] { export_descriptives(true); });
  connect(export_all_, &QPushButton::clicked, this, [this] { export_descriptives(false); });
}

// Builds two horizontal splitters inside a vertical one, and the scrollbar beside them.
void DescriptiveContentFrameWidget::build_content(QWidget* content) {
  KelvorStyle::set_style(content, QStringLiteral("content_frame.TFrame"));
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const QString sash = QStringLiteral("QSplitter::handle { background-color: #F5EBD4; }");
  vertical_ = new QSplitter(Qt::Vertical, content);
  for (size_t r = 0; r < rows_.size(); ++r) {
    rows_[r] = new QSplitter(Qt::Horizontal, vertical_);
    for (size_t c = 0; c < 2; ++c) {
      auto* card = new DescriptiveVariableWidget(rows_[r], this);
      connect(card, &DescriptiveVariableWidget::figureClicked, this, &DescriptiveContentFrameWidget::figureClicked);
      rows_[r]->addWidget(card);
      rows_[r]->setStretchFactor(static_cast<int>(c), 1);
      // Row by row: 0 and 1 on top, 2 and 3 below, the same order as the entries of show_index_.
      cards_[r * 2 + c] = card;
    }
    vertical_->addWidget(rows_[r]);
    vertical_->setStretchFactor(static_cast<int>(r), 1);
  }
  for (QSplitter* splitter : splitters()) {
    splitter->setHandleWidth(3);
    splitter->setStyleSheet(sash);
    splitter->setChildrenCollapsible(false);
    // Cards resize when the sash is released, so a drag does not render at every step.
    splitter->setOpaqueResize(false);
    connect(splitter, &QSplitter::splitterMoved, this, [this] { redraw_cards(); });
  }
  row->addWidget(vertical_, 1);

  scrollbar_ = new QScrollBar(Qt::Vertical, content);
  scrollbar_->setAccessibleName(QStringLiteral("Pages of variables"));
  KelvorStyle::set_style(scrollbar_, QStringLiteral("Custom.Vertical.TScrollbar"));
  // Without tracking the value stays put during a drag, while sliderMoved still reports the
  // position. The page therefore changes on release and not at each step.
  scrollbar_->setTracking(false);
  connect(scrollbar_, &QScrollBar::sliderMoved, this, &DescriptiveContentFrameWidget::on_slider_moved);
  connect(scrollbar_, &QScrollBar::sliderReleased, this, &DescriptiveContentFrameWidget::on_slider_released);
  connect(scrollbar_, &QScrollBar::actionTriggered, this, &DescriptiveContentFrameWidget::on_scrollbar_action);
  row->addWidget(scrollbar_);
  update_scrollbar();
}

QPushButton* DescriptiveContentFrameWidget::filter_button(const QString& label) const {
  for (auto* button : filters_)
    if (button->text() == label) return button;
  return nullptr;
}

bool DescriptiveContentFrameWidget::draw_pending() const { return draw_timer_->isActive(); }

// Does a waiting draw now, for callers that need the cards up to date at once. The timer is
// stopped first so the cards are not loaded a second time.
void DescriptiveContentFrameWidget::flush_draw() {
  if (!draw_timer_->isActive()) return;
  draw_timer_->stop();
  load_cards();
}

// Reads the index and the list as they are when the timer ends, so of several changes only the
// last is drawn. A card without a position, or with one beyond the list, is cleared.
void DescriptiveContentFrameWidget::load_cards() {
  for (size_t i = 0; i < cards_.size(); ++i) {
    const auto& pos = show_index_[i];
    if (pos && *pos < display_vars_.size())
      cards_[i]->load_variable(display_vars_[*pos]);
    else
      cards_[i]->clear_variable();
  }
}

void DescriptiveContentFrameWidget::init_show_index() {
  show_index_ = descview::init_show_index(display_vars_.size());
}

// An unchanged index does nothing, so paging on at the last page or back at the first does not
// draw the cards again. Where the list itself has changed this shortcut would leave old variables
// on the cards; rebuild_display therefore does not use it.
void DescriptiveContentFrameWidget::set_show_index(const descview::ShowIndex& index) {
  if (index == show_index_) return;
  show_index_ = index;
  draw_content();
  update_nav_label();
}

void DescriptiveContentFrameWidget::page_forward() {
  set_show_index(descview::page_forward(show_index_, display_vars_.size()));
}

void DescriptiveContentFrameWidget::page_backward() {
  set_show_index(descview::page_backward(show_index_, display_vars_.size()));
}

// A running timer is not started anew: the wait counts from the first request, so steady scrolling
// still draws along the way.
void DescriptiveContentFrameWidget::draw_content() {
  // Several pages in quick succession draw once.
  if (!draw_timer_->isActive()) draw_timer_->start();
}

// The text decides how much room the label needs, so its line is chosen again after each change.
void DescriptiveContentFrameWidget::update_nav_label() {
  nav_label_->setText(descview::nav_label_text(show_index_, display_vars_.size(), search_pattern_,
                                               category_selected_label_));
  nav_label_->setAccessibleName(nav_label_->text());
  place_nav_label();
  update_scrollbar();
}

// Where the window is too narrow for one line, the navigation label moves to a second line,
// and where that is still not enough the export buttons follow it, so the bar never makes
// the window wider than the screen.
void DescriptiveContentFrameWidget::place_nav_label() {
  auto width_of = [](std::initializer_list<QWidget*> widgets) {
    int sum = 0;
    for (QWidget* w : widgets) sum += w->sizeHint().width() + 4;
    return sum;
  };
  int filters = 0;
  // Counts what stays on the first line: the search field, its label and the filter buttons. The
  // stretch at the end has no widget and is passed over.
  for (int i = 0; i < bar_row_->count(); ++i)
    if (QWidget* w = bar_row_->itemAt(i)->widget(); w && w != nav_label_ && w != export_displayed_ && w != export_all_)
      filters += w->sizeHint().width() + 4;
  const int exports = width_of({export_displayed_, export_all_});
  const int label = nav_label_->fontMetrics().horizontalAdvance(nav_label_->text()) + 16;
  const int room = width() - 16;  // the bar's margins and a little slack for the styles' padding
  // With filters 700, label 300 and exports 400 wide, a room of 1400 holds all on one line. At
  // 1200 only the label moves to the second line, at 1000 the exports join it there, and at 650
  // the label goes on to the third.
  const bool label_first = filters + label + exports <= room;
  const bool exports_first = label_first || filters + exports <= room;
  // Third line for the label when the exports fill the second.
  const bool label_with_exports = exports_first || label + exports <= room;
  auto row_of = [this](QWidget* w) { return bar_row_->indexOf(w) >= 0 ? 0 : bar_second_row_->indexOf(w) >= 0 ? 1 : 2; };
  const int label_row = label_first ? 0 : label_with_exports ? 1 : 2;
  const int export_row = exports_first ? 0 : 1;
  // This runs on each resize and label change; leaving the layout alone when the lines already fit
  // avoids needless rearranging.
  if (row_of(nav_label_) == label_row && row_of(export_all_) == export_row) return;

  const std::array<QHBoxLayout*, 3> rows{bar_row_, bar_second_row_, bar_third_row_};
  // Removing a widget from a line that does not hold it does nothing, so its present line need not
  // be known. The label is put back first and so stands before the exports when they share a line.
  for (QWidget* w : {static_cast<QWidget*>(nav_label_), static_cast<QWidget*>(export_displayed_),
                     static_cast<QWidget*>(export_all_)})
    for (QHBoxLayout* row : rows) row->removeWidget(w);
  // Each line ends in a stretch, so a line without the label keeps its buttons at their size.
  auto append = [](QHBoxLayout* row, QWidget* w, int stretch) { row->insertWidget(row->count() - 1, w, stretch); };
  append(rows[label_row], nav_label_, 1);
  append(rows[export_row], export_displayed_, 0);
  append(rows[export_row], export_all_, 0);
}

void DescriptiveContentFrameWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place_nav_label();
}

void DescriptiveContentFrameWidget::update_scrollbar() {
  if (!scrollbar_) return;
  // Makes on_slider_moved ignore signals that the setters below may raise, which would otherwise
  // pass for a drag by the user.
  updating_scrollbar_ = true;
  const size_t n = display_vars_.size();
  int length = RESOLUTION;
  int value = 0;
  // Up to four variables fit on one page: the length stays at the full resolution, the range
  // becomes 0 to 0 and there is nothing to drag.
  if (n > descview::CARDS && show_index_[0]) {
    const auto thumb = descview::page_thumb(show_index_, n);
    length = std::min(RESOLUTION, static_cast<int>(std::lround((thumb.last - thumb.first) * RESOLUTION)));
    // The thumb's travel covers the pages: at the bottom it shows the last page, also where
    // n + n mod 4 is not a multiple of 4 and that page starts beyond four steps' reach.
    const double last_first = static_cast<double>(descview::last_page_start(n)) * descview::page_step(n);
    const int travel = RESOLUTION - length;
    // With 9 variables at position 4 the thumb is 0.4 long, so length is 40000 and travel 60000.
    // The last page starts at 0.8, so the value is 0.4 / 0.8 * 60000 = 30000, half way down.
    value = last_first > 0 ? static_cast<int>(std::lround(std::min(1.0, thumb.first / last_first) * travel)) : 0;
  }
  // The range comes before the value, because the scrollbar limits a value to the range it has at
  // that moment.
  scrollbar_->setRange(0, RESOLUTION - length);
  scrollbar_->setPageStep(length);
  scrollbar_->setSingleStep(std::max(1, length));
  scrollbar_->setValue(value);
  scrollbar_->setSliderPosition(value);
  updating_scrollbar_ = false;
}

// Reverses the scaling of update_scrollbar and only notes the result; the cards wait for the
// release. With 9 variables a value of 45000 out of 60000 gives 0.75 * 0.8 = 0.6, which
// release_position turns into position 4.
void DescriptiveContentFrameWidget::on_slider_moved(int value) {
  if (updating_scrollbar_ || !show_index_[0]) return;
  const size_t n = display_vars_.size();
  const int travel = scrollbar_->maximum();
  const double last_first = static_cast<double>(descview::last_page_start(n)) * descview::page_step(n);
  const double p = travel > 0 ? static_cast<double>(value) / travel * last_first : 0.0;
  scrolled_distance_ = descview::drag_thumb(p, n).first;
  dragged_ = true;
}

void DescriptiveContentFrameWidget::on_slider_released() {
  // Only a drag moves the cards: a click on the thumb keeps the page shown.
  if (dragged_ && show_index_[0]) {
    const size_t n = display_vars_.size();
    set_show_index(descview::show_from(descview::release_position(scrolled_distance_, n), n));
  }
  // Cleared so that a later click without movement is not taken for a drag. The thumb then jumps
  // from where it was dropped to the place of the page shown.
  scrolled_distance_ = 0.0;
  dragged_ = false;
  update_scrollbar();
}

// Arrow and trough clicks both move one whole page, whatever step the scrollbar itself would take.
void DescriptiveContentFrameWidget::on_scrollbar_action(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
      page_forward();
      break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
      page_backward();
      break;
    default:
      return;  // drags are handled on release
  }
  // Qt has already moved the slider position but not yet the value when it reports an action.
  // Setting the position here replaces Qt's step with the place of the page, also when the page
  // did not change.
  update_scrollbar();
}

void DescriptiveContentFrameWidget::redraw_cards() {
  for (auto* card : cards_) card->redraw();
}

// Draws even if the index comes out the same: positions 0 to 3 may now stand for other variables.
// The list must be filtered first, as the index and the label are computed from its length.
void DescriptiveContentFrameWidget::rebuild_display() {
  display_vars_ = descview::filter_variables(all_vars_, category_selected_type_, search_pattern_);
  init_show_index();
  update_nav_label();
  draw_content();
}

void DescriptiveContentFrameWidget::apply_search(const QString& text) {
  search_pattern_ = text;
  rebuild_display();
  search_->setFocus();
}

// The index refers to TYPE_FILTERS, and at() throws for one outside it. The search text stays in
// force beside the new type.
void DescriptiveContentFrameWidget::select_filter(int filter) {
  const auto& chosen = descview::TYPE_FILTERS.at(static_cast<size_t>(filter));
  category_selected_label_ = QString::fromLatin1(chosen.label);
  category_selected_type_ = chosen.type;
  for (size_t i = 0; i < filters_.size(); ++i)
    KelvorStyle::set_style(filters_[i], static_cast<int>(i) == filter ? QStringLiteral("nav_selected.TButton")
                                                                     : QStringLiteral("nav_not_selected.TButton"));
  rebuild_display();
}

void DescriptiveContentFrameWidget::update_vars(std::vector<StatvarPtr> new_vars) {
  if (new_vars.empty()) {
    // A new table starts empty: what the cards showed belongs to the previous one.
    all_vars_.clear();
    display_vars_.clear();
    show_index_ = {};
    update_nav_label();
    draw_content();
    return;
  }
  // The type filter and search stay applied, so the buttons and the cards agree.
  auto shown = descview::filter_variables(new_vars, category_selected_type_, search_pattern_);
  // While the list only grows behind it, the page shown stays (filling its empty cards);
  // any other list starts at the first page.
  bool grows = shown.size() >= display_vars_.size();
  // Compares the objects one by one: the old list must be the beginning of the new one. A variable
  // replaced by a new object of the same name counts as a different list.
  for (size_t i = 0; grows && i < display_vars_.size(); ++i) grows = shown[i] == display_vars_[i];
  all_vars_ = std::move(new_vars);
  display_vars_ = std::move(shown);
  if (!grows || !show_index_[0]) {
    init_show_index();
    update_nav_label();
    draw_content();
    return;
  }
  // Keeps card 1 where it is and fills the cards after it. With 6 variables the page at 4 shows
  // two cards; when the list grows to 8 the other two appear without a page change.
  const auto index = descview::show_from(show_index_[0], display_vars_.size());
  if (index != show_index_)
    set_show_index(index);
  else
    update_nav_label();
}

void DescriptiveContentFrameWidget::bind_scroll_wheel() { wheel_binding_->bind(); }

void DescriptiveContentFrameWidget::unbind_scroll() { wheel_binding_->unbind(); }

// Over a card's table that has its scroll bar set, the wheel moves the table's lines; elsewhere it
// turns the page. At the end of such a table the event is still used up, so the page does not turn
// by surprise.
bool DescriptiveContentFrameWidget::wheel(int units, const QPoint& point) {
  for (auto* card : cards_) {
    QTreeWidget* table = card->stats_table();
    if (!table || !card->descriptive_scroll_bar_set()) continue;
    const QWidget* viewport = table->viewport();
    // The point is in screen coordinates, so the table's viewport is mapped to them before the
    // test.
    if (QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()).contains(point)) {
      QScrollBar* lines = table->verticalScrollBar();
      lines->setValue(lines->value() + units);
      return true;
    }
  }
  if (units > 0)
    page_forward();
  else
    page_backward();
  return true;
}

// Returns an empty path when the dialog is cancelled, which export_descriptives takes as a silent
// stop. A name typed without an extension gets docx.
QString DescriptiveContentFrameWidget::ask_docx_path(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Export descriptives"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("docx"));
  dialog.setNameFilters({QStringLiteral("DOCX (*.docx)"), QStringLiteral("All files (*)")});
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

// The document's header states the missing-value codes beside the cards' lines: its
// descriptives count the coded cells missing.
std::vector<std::string> DescriptiveContentFrameWidget::document_lines() const {
  // Works on a copy, so the codes line is not added to preparation_lines_ again with each export.
  // Without a session, or without codes, only the preparation lines are returned.
  std::vector<std::string> lines = preparation_lines_;
  if (session_)
    if (const auto codes = prep::missing_codes_line(session_->state().preparation.missing_codes)) lines.push_back(*codes);
  return lines;
}

void DescriptiveContentFrameWidget::export_descriptives(bool displayed) {
  if (export_) return;  // one export at a time; its buttons are disabled meanwhile
  try {
    // Displayed means every variable that passes the filters, on all pages, not just the four on
    // the cards.
    std::vector<StatvarPtr> vars = displayed ? display_vars_ : all_vars_;
    if (vars.empty()) {
      new CustomMessageWindow(window(), QStringLiteral("Export to file"), QStringLiteral("There are no variables to export."),
                              QStringLiteral("WARNING"));
      return;
    }
    const QString path = ask_save_path_ ? ask_save_path_(this) : ask_docx_path(this);
    if (path.isEmpty()) return;
    {
      // Creates or empties the file before any work starts, so a path that cannot be written is
      // reported at once. The block closes the stream again before the job writes to the file.
      std::ofstream created(path.toStdString(), std::ios::binary | std::ios::trunc);
      if (!created)
        throw LoaderError("Export to file", "The file " + path.toStdString() + " cannot be written.");
    }
    export_progress_ = {};
    // One step per variable. The size is taken here because the list is moved into the job below.
    export_progress_.maximum = static_cast<long>(vars.size());
    if (progressbar_) {
      progressbar_->setRange(0, static_cast<int>(export_progress_.maximum));
      progressbar_->setValue(0);
      KelvorStyle::set_progress_text(QStringLiteral("Export Descriptive Data"));
      progressbar_->show();
    }
    export_all_->setEnabled(false);
    export_displayed_->setEnabled(false);
    export_ = std::make_unique<ExportJob>(
        this,
        [vars = std::move(vars), file = path.toStdString(), lines = document_lines()](const WorkerControl& control) {
          return export_descriptives_worker(FileExporter("docx"), descriptive_entries(vars), file, control, lines);
        },
        "Error Saving file: ", [this](long tokens) { show_export_progress(tokens); },
        [this](const QString& status) { finish_export(status); }, session_);  // it reads the variables themselves
    // Has to follow the assignment to export_, which enable_card_actions checks.
    enable_card_actions();
  } catch (const LoaderError& error) {
    new CustomMessageWindow(window(), QString::fromStdString(error.title()), QString::fromStdString(error.message()));
  } catch (const std::exception& error) {
    new CustomMessageWindow(window(), QStringLiteral("Export to file"), QString::fromUtf8(error.what()));
  }
}

// With 5 variables the fifth token sets the bar back to 0 and changes its text; the next tokens
// fill it again, and shown() holds it at 5 if more arrive.
void DescriptiveContentFrameWidget::show_export_progress(long tokens) {
  if (export_progress_.add(static_cast<int>(tokens))) KelvorStyle::set_progress_text(QStringLiteral("Saving Document"));
  if (progressbar_) progressbar_->setValue(static_cast<int>(export_progress_.shown()));
}

void DescriptiveContentFrameWidget::finish_export(const QString& status) {
  // The job goes first: enable_card_actions below would keep the cards disabled while export_ is
  // set, and export_descriptives would refuse to start.
  export_.reset();
  if (progressbar_) {
    progressbar_->hide();
    KelvorStyle::set_progress_text({});
  }
  export_all_->setEnabled(true);
  export_displayed_->setEnabled(true);
  enable_card_actions();
  log::info("descriptive_view", status.toStdString());
  // A failed export says so with the error symbol rather than the check mark.
  const QString kind = status.startsWith(QLatin1String("Error")) ? QStringLiteral("ERROR") : QStringLiteral("INFO");
  new CustomMessageWindow(window(), QStringLiteral("Export to file"), status, kind);
  // Sent last, when the buttons are enabled again, so a receiver can start the next export right
  // away.
  emit exportFinished(status);
}

}  // namespace morvane
