/*
 * Shows one statistical analysis as a card: a title row with buttons, a left column of texts and
 * tables, and on the right a figure above a report. The constructor builds the empty widgets,
 * load_variable() fills them from an analysis and clear_variable() empties them again. Sizes
 * arrive later than content: the left column is refitted when its viewport resizes, and the figure
 * is drawn once on_resize_finished() has recorded the size of the right pane. The buttons act on
 * stat_, and removing or running again goes through the owner, which may be null.
 */
#include "guiWidgets/result_card.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <algorithm>

#include "analysis/false_discovery.h"
#include "analysis/test_catalogue.h"
#include "app/global_settings.h"
#include "app/log.h"
#include "app/platform.h"
#include "desktop/style.h"
#include "export/html_blocks.h"
#include "export/html_report.h"
#include "export/table_cells.h"
#include "guiWidgets/browser_opener.h"
#include "guiWidgets/copy_actions.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/figure_view.h"
#include "guiWidgets/plot_editor.h"
#include "guiWidgets/result_card_parts.h"
#include "plots/render/html_page.h"

namespace morvane {

namespace {

// The explore page lives in the user's cache folder, never in the working directory.
QString default_explore_path() {
  // The file name is fixed, so cards that keep this default share one page file.
  return QString::fromStdString((std::filesystem::path(get_user_cache_dir()) / "explore_plot.html").string());
}

const QColor EVEN_ROW(0xF5, 0xEB, 0xD4);
const QColor ODD_ROW(0xFF, 0xFF, 0xFF);
const QColor SIGNIFICANT_ROW(0xa3, 0xd9, 0xb1);

const QString PAIRWISE_TEXT = QStringLiteral(
    "The pairwise table displays p-values for comparisons between individual groups, indicating the strength of "
    "evidence for differences between them. A p-value below 0.05 suggests a statistically significant difference, "
    "meaning the groups are likely different in their characteristics or patterns.");

// A font of the table as a rule of the widget's own, which wins over the theme's sheet.
QString font_rule(const FontSpec& spec) {
  // Weight and slant are looked up separately, so a spec that lists both gets both. One that lists
  // neither still writes "normal", which overrides a bold or italic rule of the theme.
  auto has = [&](const char* s) { return std::find(spec.styles.begin(), spec.styles.end(), s) != spec.styles.end(); };
  return QStringLiteral("font-family: \"%1\"; font-size: %2pt; font-weight: %3; font-style: %4;")
      .arg(QString::fromStdString(spec.family))
      .arg(spec.size)
      .arg(has("bold") ? "bold" : "normal")
      .arg(has("italic") ? "italic" : "normal");
}

// The rows of a contingency table are not tested for significance, so they keep the plain
// alternating colours.
bool highlights(StatisticResultsWidget::TableKind kind) {
  return kind != StatisticResultsWidget::TableKind::contingency;
}

}  // namespace

// The fonts are read with at(), here and in the methods that fill the card, so a key missing from
// the settings map throws instead of falling back to a default font. The card starts with its
// buttons disabled and the figure and the stale row hidden.
StatisticResultsWidget::StatisticResultsWidget(StatisticResultsOwner* owner, QWidget* parent,
                                               const std::map<std::string, FontSpec>& setting)
    : QFrame(parent), owner_(owner), setting_(setting), explore_path_(default_explore_path()) {
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  setAccessibleName(QStringLiteral("Statistic result"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(2);

  auto* title_row = new QWidget(this);
  KelvorStyle::set_style(title_row, QStringLiteral("figure_frame.TFrame"));
  auto* title_layout = new QHBoxLayout(title_row);
  title_layout->setContentsMargins(2, 2, 2, 2);
  title_ = new QTextEdit(title_row);
  title_->setReadOnly(true);
  title_->setFrameShape(QFrame::NoFrame);
  title_->setLineWrapMode(QTextEdit::WidgetWidth);
  title_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  title_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  title_->setFont(to_qfont(setting_.at("title_font")));
  title_->setStyleSheet(QStringLiteral("QTextEdit { background-color: #F5EBD4; border: none; }"));
  title_->setAccessibleName(QStringLiteral("Result title"));
  title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The title's height depends on how its text wraps, so eventFilter() works it out again when the
  // width changes.
  title_->installEventFilter(this);
  title_layout->addWidget(title_, 1);
  copy_all_ = new QPushButton(QStringLiteral("Copy all"), title_row);
  explore_ = new QPushButton(QStringLiteral("Explore in Browser"), title_row);
  remove_ = new QPushButton(QStringLiteral("Remove Statistic"), title_row);
  for (auto* button : {copy_all_, explore_, remove_}) {
    KelvorStyle::set_style(button, QStringLiteral("nav_not_selected.TButton"));
    button->setAccessibleName(button->text());
    // Nothing is loaded yet; load_variable() enables the buttons that the analysis can serve.
    button->setEnabled(false);
    title_layout->addWidget(button, 0, Qt::AlignTop);
  }
  explore_->setToolTip(QStringLiteral("Open the figure as an interactive page in your web browser"));
  copy_all_->setToolTip(QStringLiteral("Copy the texts, tables and figure of this result, to paste into a document"));
  connect(copy_all_, &QPushButton::clicked, this, &StatisticResultsWidget::copy_all);
  connect(explore_, &QPushButton::clicked, this, &StatisticResultsWidget::open_explore_window);
  connect(remove_, &QPushButton::clicked, this, &StatisticResultsWidget::remove_this_statistic);
  outer->addWidget(title_row);

  stale_row_ = new QWidget(this);
  auto* stale_layout = new QHBoxLayout(stale_row_);
  stale_layout->setContentsMargins(4, 0, 4, 0);
  auto* stale_text = new QLabel(QStringLiteral("out of date – run again"), stale_row_);
  stale_text->setFont(to_qfont(setting_.at("text_font_italic")));
  KelvorStyle::set_style(stale_text, QStringLiteral("simple.TLabel"));
  run_again_ = new QPushButton(QStringLiteral("Run Again"), stale_row_);
  KelvorStyle::set_style(run_again_, QStringLiteral("nav_not_selected.TButton"));
  run_again_->setAccessibleName(run_again_->text());
  stale_layout->addWidget(stale_text);
  stale_layout->addWidget(run_again_);
  stale_layout->addStretch(1);
  stale_row_->hide();
  // stat_ is read at the click, not when the connection is made, so the button follows whichever
  // analysis is loaded by then.
  connect(run_again_, &QPushButton::clicked, this, [this] {
    if (stat_ && owner_) owner_->run_again(stat_);
  });
  outer->addWidget(stale_row_);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setHandleWidth(3);
  splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #F5EBD4; }"));
  splitter_->setChildrenCollapsible(false);
  // The figure renders once the sash is let go, not at every step of the drag.
  splitter_->setOpaqueResize(false);
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { on_resize_finished(); });
  outer->addWidget(splitter_, 1);

  auto* left = new QWidget(splitter_);
  KelvorStyle::set_style(left, QStringLiteral("blue_frame.TFrame"));
  auto* left_outer = new QVBoxLayout(left);
  left_outer->setContentsMargins(1, 1, 1, 1);
  descriptive_canvas_ = new QScrollArea(left);
  descriptive_canvas_->setWidgetResizable(true);
  descriptive_canvas_->setFrameShape(QFrame::NoFrame);
  // With no sideways scrolling in the column, its contents must fit the viewport. That is why the
  // blocks and tables take their widths from left_width().
  descriptive_canvas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  descriptive_canvas_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  descriptive_canvas_->setAccessibleName(QStringLiteral("Result details"));
  descriptive_canvas_->setStyleSheet(QStringLiteral("QScrollArea { background-color: #F5EBD4; }"));
  KelvorStyle::set_style(descriptive_canvas_->verticalScrollBar(), QStringLiteral("Custom.Vertical.TScrollbar"));
  descriptive_frame_ = new QWidget;
  KelvorStyle::set_style(descriptive_frame_, QStringLiteral("descriptive_frame.TFrame"));
  left_layout_ = new QVBoxLayout(descriptive_frame_);
  left_layout_->setContentsMargins(4, 4, 4, 4);
  left_layout_->setSpacing(6);
  // This stretch must stay the last item: it pushes the contents to the top, new widgets go in at
  // count() - 1, just before it, and clear_left_column() leaves it in place.
  left_layout_->addStretch(1);
  descriptive_canvas_->setWidget(descriptive_frame_);
  // The viewport is watched, not the scroll area, because it also narrows when the vertical scroll
  // bar appears, and the widths depend on that.
  descriptive_canvas_->viewport()->installEventFilter(this);
  left_outer->addWidget(descriptive_canvas_);
  splitter_->addWidget(left);

  auto* right = new QWidget(splitter_);
  KelvorStyle::set_style(right, QStringLiteral("blue_frame.TFrame"));
  auto* right_outer = new QVBoxLayout(right);
  right_outer->setContentsMargins(1, 1, 1, 1);
  content_ = new QWidget(right);
  KelvorStyle::set_style(content_, QStringLiteral("content_frame.TFrame"));
  auto* content_layout = new QVBoxLayout(content_);
  content_layout->setContentsMargins(0, 0, 0, 0);
  figure_area_ = new QWidget(content_);
  KelvorStyle::set_style(figure_area_, QStringLiteral("figure_frame.TFrame"));
  figure_area_->setMinimumSize(10, 10);
  auto* figure_layout = new QVBoxLayout(figure_area_);
  figure_layout->setContentsMargins(0, 0, 0, 0);
  // The stretch above the figure takes the spare height, which keeps the figure at the bottom of
  // its area, next to the report.
  figure_layout->addStretch(1);
  figure_ = new FigureView(figure_area_);
  // The layout may not resize the figure; place_figure() sets its size from the pane.
  figure_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  figure_->hide();
  figure_layout->addWidget(figure_, 0, Qt::AlignHCenter | Qt::AlignBottom);
  connect(figure_, &FigureView::clicked, this, &StatisticResultsWidget::open_plot_editor);
  // The pointer leads into the analysis held by stat_, so it must not be kept after another one is
  // loaded. Null means there is no figure to copy.
  make_figure_copyable(figure_, [this]() -> const Figure* { return stat_ && stat_->figure ? &*stat_->figure : nullptr; });
  content_layout->addWidget(figure_area_, 1);

  report_frame_ = new QGroupBox(QStringLiteral("Report"), content_);
  KelvorStyle::set_style(report_frame_, QStringLiteral("PlotEditor.TLabelframe"));
  auto* report_layout = new QGridLayout(report_frame_);
  report_layout->setContentsMargins(4, 4, 4, 4);
  report_ = new QPlainTextEdit(report_frame_);
  report_->setReadOnly(true);
  report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  report_->setFont(to_qfont(setting_.at("text_font")));
  report_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  report_->setAccessibleName(QStringLiteral("Report"));
  make_text_copyable(report_);
  KelvorStyle::set_style(report_->verticalScrollBar(), QStringLiteral("Custom.Vertical.TScrollbar"));
  report_layout->addWidget(report_, 0, 0);
  content_layout->addWidget(report_frame_, 1);
  content_->installEventFilter(this);
  right_outer->addWidget(content_);
  splitter_->addWidget(right);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 1);

  // A size of 1 marks a pane whose real size is not known yet, and draw_figure() refuses to draw
  // while either value is 1.
  current_width_ = content_->testAttribute(Qt::WA_WState_Created) ? content_->width() : 1;
  current_height_ = content_->testAttribute(Qt::WA_WState_Created) ? content_->height() : 1;
  // The splitter has no final width while the constructor runs, so the halves are set a little
  // later. The second pane takes the remainder: a width of 801 gives 400 and 401. With this as the
  // timer's context, the call is dropped if the card is deleted first.
  QTimer::singleShot(50, this, [this] {
    const int half = splitter_->width() / 2;
    splitter_->setSizes({half, splitter_->width() - half});
  });
}

// Also false while the card itself is hidden, since a widget counts as visible only when its
// ancestors are.
bool StatisticResultsWidget::descriptive_scroll_bar_set() const {
  return descriptive_canvas_->verticalScrollBar()->isVisible();
}

int StatisticResultsWidget::left_width() const { return std::max(1, descriptive_canvas_->viewport()->width()); }

// Writes the title as alternating plain and bold runs. With a bold range of start 5 and length 3,
// characters 0 to 4 go in plain, 5 to 7 bold, and the next run starts at 8. The ranges must come
// in ascending order and must not overlap, or text would be repeated.
void StatisticResultsWidget::update_title_label(const QString& text, const QStringList& bold_phrases) {
  title_->clear();
  QTextCursor cursor(title_->document());
  QTextCharFormat plain;
  plain.setFont(to_qfont(setting_.at("title_font")));
  QTextCharFormat bold;
  bold.setFont(to_qfont(setting_.at("title_font_bold")));
  int position = 0;
  for (const auto& [start, length] : result_card::bold_ranges(text, bold_phrases)) {
    cursor.insertText(text.mid(position, start - position), plain);
    cursor.insertText(text.mid(start, length), bold);
    position = start + length;
  }
  cursor.insertText(text.mid(position), plain);
  title_->setAccessibleDescription(text);
  // As tall as its wrapped lines, so a long title is never cut.
  title_->document()->setTextWidth(title_->viewport()->width());
  title_->setFixedHeight(static_cast<int>(title_->document()->size().height()) + 2 * title_->frameWidth() + 2);
}

// Empties the column before a rebuild. The raw pointers are dropped first, because the widgets
// they name are deleted below and size_tables() and size_blocks() would otherwise reach them at
// the next resize. Trees inside a group box go with the box, their parent.
void StatisticResultsWidget::clear_left_column() {
  tables_.clear();
  explanation_ = result_ = q_line_ = pairwise_description_ = nullptr;
  // The one item left over is the closing stretch. takeAt() hands over the layout item but not its
  // widget, so the two are deleted separately.
  while (left_layout_->count() > 1) {
    QLayoutItem* item = left_layout_->takeAt(0);
    if (QWidget* w = item->widget()) delete w;
    delete item;
  }
}

void StatisticResultsWidget::add_heading(const QString& text) {
  auto* heading = new QLabel(text, descriptive_frame_);
  KelvorStyle::set_style(heading, QStringLiteral("green.TLabel"));
  // The rule sits on the label itself because a font given by the theme's sheet would win over
  // setFont().
  heading->setStyleSheet(font_rule(setting_.at("text_font_italic_bold")));
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  left_layout_->insertWidget(left_layout_->count() - 1, heading);
}

QLabel* StatisticResultsWidget::add_block(const QString& text) {
  auto* block = new QLabel(text, descriptive_frame_);
  block->setWordWrap(true);
  block->setAlignment(Qt::AlignCenter);
  block->setMargin(4);
  // The font is the widget's own, not a style-sheet rule, so the wrapped height is measured in
  // the font the text is painted in.
  block->setStyleSheet(QStringLiteral("QLabel { background-color: #F5EBD4; border: 1px solid #002b4c; }"));
  block->setFont(to_qfont(setting_.at("text_font_italic")));
  // Comes after the font, margin and border are set, since the wrapped height depends on all
  // three. A viewport of 400 gives a block of 385, and a very narrow one still gives 40.
  // size_blocks() uses the same formula and has to stay in step.
  fit_block(block, std::max(40, left_width() - 15));
  left_layout_->insertWidget(left_layout_->count() - 1, block, 0, Qt::AlignHCenter);
  return block;
}

// Fills a tree from the table and records it in tables_, but gives it no size: size_tables() must
// run once the tables are in place. A null row_label_column means that the table has no column of
// row labels to name.
QTreeWidget* StatisticResultsWidget::add_table(TableKind kind, const QString& title, const DataTable& table,
                                               const char* row_label_column, QWidget* parent, QVBoxLayout* layout) {
  auto* tree = new QTreeWidget(parent);
  KelvorStyle::set_style(tree, QStringLiteral("Desc.Treeview"));
  tree->setRootIsDecorated(false);
  tree->setItemsExpandable(false);
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::NoSelection);
  tree->setFocusPolicy(Qt::TabFocus);
  // No vertical bar is needed, because size_tables() makes the tree tall enough for all its rows.
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionsMovable(false);
  tree->header()->setDefaultAlignment(Qt::AlignCenter);
  tree->setAccessibleName(title);
  // Contingency tables show their numbers exactly, the other kinds show them rounded.
  const morvane::ShownTable shown = shown_table(table, row_label_column ? std::optional<std::string>(row_label_column) : std::nullopt,
                                       kind == TableKind::contingency ? Numbers::Exact : Numbers::Rounded);
  QStringList headings;
  for (const auto& h : shown.headers) headings << QString::fromStdString(h);
  tree->setColumnCount(static_cast<int>(headings.size()));
  tree->setHeaderLabels(headings);
  QList<QTreeWidgetItem*> items;
  for (size_t r = 0; r < shown.rows.size(); ++r) {
    QStringList cells;
    for (const auto& cell : shown.rows[r]) cells << QString::fromStdString(cell);
    auto* item = new QTreeWidgetItem(cells);
    // Significance is judged on the source table, not on the shown texts, by the same row index.
    // This relies on shown_table() keeping the rows in order.
    const bool significant = highlights(kind) && result_card::significant_row(table, r);
    // Significance wins over the striping. Otherwise rows 0, 2, 4 take the even colour and rows 1,
    // 3, 5 the odd one.
    const QColor& background = significant ? SIGNIFICANT_ROW : r % 2 == 0 ? EVEN_ROW : ODD_ROW;
    for (int c = 0; c < cells.size(); ++c) {
      item->setBackground(c, background);
      item->setTextAlignment(c, Qt::AlignCenter);
      item->setToolTip(c, cells[c]);
    }
    // Column 0 carries the verdict as data too, so it can be read without comparing colours.
    item->setData(0, Qt::UserRole, significant);
    items.append(item);
  }
  tree->addTopLevelItems(items);
  make_table_copyable(tree);
  // The left column ends in its stretch, so the tree goes before that; a group's layout has none,
  // so there the tree goes last.
  layout->insertWidget(layout == left_layout_ ? layout->count() - 1 : layout->count(), tree, 0, Qt::AlignHCenter);
  tables_.push_back({kind, title, tree});
  return tree;
}

// Gives each recorded tree a fixed width and height from its contents and the width of the column.
// It runs at the end of a rebuild and again when the left viewport resizes, so it works only from
// the current texts and fonts and can be repeated freely.
void StatisticResultsWidget::size_tables() {
  const int available = left_width() - 12;
  const QFontMetrics heading_metrics(to_qfont(setting_.at("text_font_bold")));
  const QFontMetrics header_metrics(to_qfont(setting_.at("text_font_italic")));
  for (const auto& shown : tables_) {
    QTreeWidget* tree = shown.tree;
    const int columns = tree->columnCount();
    // Also keeps the division below from dividing by zero.
    if (columns == 0) continue;
    const int share = std::max(1, available / columns);
    const QFontMetrics cells(tree->font());
    int total = 0;
    for (int c = 0; c < columns; ++c) {
      // Every column is as wide as its heading (in the bold font and in the italic one the
      // header paints with) and its cells, so no text is cut; where the columns need more
      // than the column's width, the table scrolls sideways. Summary and pairwise tables
      // take no more; the contingency and ANOVA tables spread over an equal share each.
      const QString text = tree->headerItem()->text(c);
      int wanted = std::max(heading_metrics.horizontalAdvance(text), header_metrics.horizontalAdvance(text));
      for (int r = 0; r < tree->topLevelItemCount(); ++r)
        wanted = std::max(wanted, cells.horizontalAdvance(tree->topLevelItem(r)->text(c)));
      // With a viewport of 400, 388 is available, and four columns share 97 each. A column whose
      // widest text is 60 wants 76: a contingency or ANOVA table widens it to 97, while a summary
      // or pairwise table leaves it at 76.
      int width = wanted + 16;
      if (shown.kind == TableKind::contingency || shown.kind == TableKind::anova) width = std::max({width, 50, share});
      tree->setColumnWidth(c, width);
      total += width;
    }
    const int frame = 2 * tree->frameWidth();
    // The frame counts towards the width. Columns of 500 with a frame of 2 need 502; with 388
    // available the tree is 388 wide and scrolls sideways.
    const int shown_width = std::min(total + frame, std::max(60, available));
    tree->setFixedWidth(shown_width);
    const int rows = tree->topLevelItemCount();
    // Uniform row heights let the first row stand for the others. Without rows the fallback only
    // avoids asking for a row that does not exist, as the product below is 0 anyway.
    const int row_height = rows > 0 ? tree->sizeHintForRow(0) : cells.height() + 4;
    const bool scrolls = total + frame > shown_width;
    // Room for the horizontal bar is added to the height, or the bar would cover the last row,
    // which cannot be scrolled into view.
    const int scrollbar = scrolls ? tree->horizontalScrollBar()->sizeHint().height() : 0;
    tree->setFixedHeight(tree->header()->sizeHint().height() + rows * row_height + frame + scrollbar + 2);
  }
}

// Refits the two framed blocks, whose width is fixed and so does not follow the column. The result
// and q-value labels are not listed because the layout stretches them itself. A pointer is null
// when its block is not shown.
void StatisticResultsWidget::size_blocks() {
  const int width = std::max(40, left_width() - 15);
  for (QLabel* block : {explanation_, pairwise_description_})
    if (block) fit_block(block, width);
}

// A centred item of a box layout gets its size hint's height, not the height its wrapped text
// needs at its width: the block is given both.
void StatisticResultsWidget::fit_block(QLabel* block, int width) {
  block->setFixedWidth(width);
  block->setFixedHeight(block->heightForWidth(width));
}

// Rebuilds the whole column from stat_, which must not be null. The order of the steps is the
// order on screen, because each one inserts just before the closing stretch.
void StatisticResultsWidget::build_left_column() {
  clear_left_column();
  const StatAnalysis& a = *stat_;
  // A missing or unlisted test name gives an empty block rather than none, so explanation_ can be
  // used without a check below.
  const auto explanation = TEST_EXPLANATION.find(a.test.value_or(""));
  explanation_ = add_block(explanation == TEST_EXPLANATION.end() ? QString()
                                                                  : QString::fromStdString(explanation->second));
  explanation_->setAccessibleName(QStringLiteral("Explanation of the test"));
  make_text_copyable(explanation_);

  result_ = new QLabel(QString::fromStdString(texts_with_verdict(a).result_text), descriptive_frame_);
  result_->setWordWrap(true);
  // Plain text keeps a sign such as < in the result from being read as markup.
  result_->setTextFormat(Qt::PlainText);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  result_->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(font_rule(setting_.at("result_text_font"))));
  result_->setAccessibleName(QStringLiteral("Result"));
  result_->setAccessibleDescription(result_->text());
  make_text_copyable(result_);
  left_layout_->insertWidget(left_layout_->count() - 1, result_);

  // A quick analysis says whether its result survives the adjustment for the many tests run.
  if (const auto line = q_value_line(a)) {
    // Without a line to show, q_line_ keeps the null that clear_left_column() gave it.
    q_line_ = new QLabel(QString::fromStdString(*line), descriptive_frame_);
    q_line_->setWordWrap(true);
    q_line_->setTextFormat(Qt::PlainText);
    q_line_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    q_line_->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(font_rule(setting_.at("text_font"))));
    q_line_->setAccessibleName(q_line_->text());
    make_text_copyable(q_line_);
    left_layout_->insertWidget(left_layout_->count() - 1, q_line_);
  }

  if (a.summary_table) {
    add_heading(QStringLiteral("Summary"));
    add_table(TableKind::summary, QStringLiteral("Summary"), *a.summary_table, nullptr,
              descriptive_frame_, left_layout_);
  }
  if (a.contingency_table) {
    add_heading(QStringLiteral("Contingency Table"));
    add_table(TableKind::contingency, QStringLiteral("Contingency Table"), with_sums(*a.contingency_table), "Group",
              descriptive_frame_, left_layout_);
  }
  // The rounding writes through stat_ into the analysis itself, so other holders of the pointer
  // see it as well: 0.04567 becomes 0.046. NaN needs its own test because it compares unequal even
  // to itself and would otherwise be written at each load.
  if (a.anova_analysis) {
    // Later exports see the values as shown here. Rounded cell by cell and only where a value
    // changes: an export running on a worker may be reading this very table.
    for (auto& row : stat_->anova_analysis->rows)
      for (Value& cell : row)
        if (double* x = std::get_if<double>(&cell); x && round_3_decimals(*x) != *x && !std::isnan(*x))
          *x = round_3_decimals(*x);
    add_heading(QStringLiteral("ANOVA analysis"));
    add_table(TableKind::anova, QStringLiteral("ANOVA analysis"), *stat_->anova_analysis, "Source",
              descriptive_frame_, left_layout_);
  }
  // Pairwise comparisons appear only when the overall test is significant; an unset sig_p counts
  // as not significant.
  if (a.pairwise_table && a.sig_p.value_or(false)) {
    add_heading(QString::fromStdString(a.pairwise_test.value_or("Pairwise comparisons")));
    pairwise_description_ = add_block(PAIRWISE_TEXT);
    pairwise_description_->setAccessibleName(QStringLiteral("About the pairwise table"));
    // Puts one pairwise table into a titled box of its own. The box goes into the left column and
    // the tree into the box, so deleting the box removes both.
    auto add_group = [&](const std::string& label, const DataTable& table) {
      const QString title = QStringLiteral("Category: %1").arg(QString::fromStdString(label));
      auto* group = new QGroupBox(title, descriptive_frame_);
      KelvorStyle::set_style(group, QStringLiteral("PlotEditor.TLabelframe"));
      group->setAccessibleName(title);
      auto* group_layout = new QVBoxLayout(group);
      group_layout->setContentsMargins(4, 4, 4, 4);
      left_layout_->insertWidget(left_layout_->count() - 1, group);
      add_table(TableKind::pairwise, title, table, nullptr, group, group_layout);
    };
    // The variant holds either a single table, titled with the name of v1 if there is one, or a
    // list of labelled tables that each get a box.
    if (const auto* one = std::get_if<DataTable>(&*a.pairwise_table)) {
      add_group(a.v1 ? a.v1->name : std::string(), *one);
    } else {
      for (const auto& [label, table] : std::get<std::vector<std::pair<std::string, DataTable>>>(*a.pairwise_table))
        add_group(label, table);
    }
  }
  // Done last, when the trees are all filled and recorded in tables_.
  size_tables();
}

// Puts an analysis on the card in place of the previous one; null clears the card. stat_ is set
// before anything else because the helpers called below read it, not the argument.
void StatisticResultsWidget::load_variable(const StatAnalysisPtr& stat) {
  if (!stat) {
    clear_variable();
    return;
  }
  stat_ = stat;
  current_stat_ = stat;
  // Painting is held back until the new contents are complete, so a half-filled card is not shown.
  setUpdatesEnabled(false);
  const auto title = result_card::result_title(*stat_);
  update_title_label(title.text, title.bold);
  build_left_column();
  descriptive_canvas_->verticalScrollBar()->setValue(0);
  figure_->clear_figure();
  figure_->hide();
  // On a card already laid out the figure is drawn here, because the timer below does nothing when
  // the pane's size has not changed. On a new card this call returns without drawing and the
  // timer's call draws it.
  if (stat_->figure) draw_figure();
  show_report();
  remove_->setEnabled(owner_ != nullptr);
  // Copying needs a named test and both variables.
  copy_all_->setEnabled(stat_->test.has_value() && stat_->v1 && stat_->v2);
  explore_->setEnabled(static_cast<bool>(stat_->figure));
  // Without an owner there is nobody to ask or to run the analysis again, so the row stays hidden.
  stale_row_->setVisible(owner_ && owner_->is_stale(*stat_));
  run_again_->setEnabled(true);
  // A screen reader hears which result a button acts on, not only what it does.
  const QString& which = title.text;
  remove_->setAccessibleName(QStringLiteral("Remove Statistic: %1").arg(which));
  explore_->setAccessibleName(QStringLiteral("Explore in Browser: %1").arg(which));
  setUpdatesEnabled(true);
  // Once the new content is laid out the figure takes the size of its pane.
  QTimer::singleShot(50, this, [this] { on_resize_finished(); });
}

// Returns the card to its empty state. The recorded pane size is kept, since it describes the card
// and not the analysis, so the next figure can be drawn at once.
void StatisticResultsWidget::clear_variable() {
  stat_.reset();
  current_stat_.reset();
  title_->clear();
  title_->setAccessibleDescription({});
  clear_left_column();
  figure_->clear_figure();
  figure_->hide();
  report_->clear();
  remove_->setEnabled(false);
  copy_all_->setEnabled(false);
  explore_->setEnabled(false);
  stale_row_->hide();
  // No result is loaded any more, so the accessible names go back to the plain button texts.
  remove_->setAccessibleName(remove_->text());
  explore_->setAccessibleName(explore_->text());
}

void StatisticResultsWidget::show_report() {
  report_->setPlainText(QString::fromStdString(texts_with_verdict(*stat_).report_text));
  // A long report is shown from its beginning.
  report_->moveCursor(QTextCursor::Start);
}

// Sizes the figure as a share of the recorded pane: 600 by 800 gives 510 by 440. Neither side
// falls below 60, so a tiny pane still gets a figure that can be seen.
void StatisticResultsWidget::place_figure() {
  const int width = static_cast<int>(0.85 * current_width_), height = static_cast<int>(0.55 * current_height_);
  figure_->setFixedSize(std::max(60, width), std::max(60, height));
  // The area keeps the figure's height; its width is left free so the sash can still move
  // the panes (the figure follows on release).
  figure_area_->setMinimumSize(10, figure_->height());
}

// While a plot editor is open anywhere, figures open nothing. Saved or not, the card draws
// the analysis's figure again once the editor is gone.
void StatisticResultsWidget::open_plot_editor() {
  if (!current_stat_ || !current_stat_->figure || global_settings::is_editor_window_open()) return;
  // The local copy keeps the analysis alive and unchanged for the editor, even if a receiver of
  // the signal loads another one into this card.
  const StatAnalysisPtr stat = current_stat_;
  emit figureClicked(stat);
  // The card may be deleted or given another analysis while the editor is open. The callback
  // therefore redraws only if the card still exists and still shows the analysis that was edited.
  QPointer<StatisticResultsWidget> card(this);
  morvane::open_plot_editor(
      this, stat,
      [card, stat] {
        if (card && card->stat_ == stat) card->draw_figure();
      },
      owner_ ? owner_->session() : nullptr);
}

void StatisticResultsWidget::draw_figure() {
  if (!stat_ || !stat_->figure) return;
  // Before the card is laid out its share of the pane is not known, and a figure at its own
  // size (one made for a larger screen, or by the command line) would hold the window open
  // beyond the screen: it is drawn once the card has its size (on_resize_finished).
  if (current_width_ == 1 || current_height_ == 1) {
    figure_->hide();
    return;
  }
  // Counts completed passes only; calls that returned above are not included.
  ++figure_draws_;
  place_figure();
  const QString kind = stat_->fig_type ? QString::fromStdString(*stat_->fig_type) : QStringLiteral("Figure");
  figure_->set_figure(*stat_->figure, QStringLiteral("%1 of %2; opens the plot editor")
                                           .arg(kind, result_card::display_test_name(stat_->test.value_or(""))));
  figure_->show();
}

// Records the pane's new size and redraws. A window drag can queue many timers that end here: the
// first to see the settled size draws, and the rest find it unchanged and return.
void StatisticResultsWidget::on_resize_finished() {
  if (content_->width() == current_width_ && content_->height() == current_height_) return;
  current_width_ = content_->width();
  current_height_ = content_->height();
  if (stat_ && stat_->figure) draw_figure();
}

// Reacts to resizes of the three watched widgets and then passes the event on, so their own
// handling still takes place.
bool StatisticResultsWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == descriptive_canvas_->viewport()) {
      size_blocks();
      size_tables();
    } else if (watched == content_) {
      // A window resize lands like a sash release: the figure follows once it settles.
      QTimer::singleShot(50, this, [this] { on_resize_finished(); });
    } else if (watched == title_) {
      title_->document()->setTextWidth(title_->viewport()->width());
      // Setting the height can send another resize event. It ends there: the same width wraps to
      // the same height, and setting an equal height changes nothing.
      title_->setFixedHeight(static_cast<int>(title_->document()->size().height()) + 2 * title_->frameWidth() + 2);
    }
  }
  return QFrame::eventFilter(watched, event);
}

void StatisticResultsWidget::remove_this_statistic() {
  if (!stat_ || !owner_) return;
  // This copy keeps the analysis valid for the signal even if the owner's call empties the card.
  // The signal goes out after the removal and before the owner redraws, so receivers find the
  // analysis already gone from the owner.
  const StatAnalysisPtr removed = stat_;
  owner_->remove_statistic(removed);
  emit statisticRemoved(removed);
  owner_->update_stats_content();
  owner_->draw_content();
}

// Puts the result on the clipboard as HTML and as plain text, both made from one outline so that
// they agree. The enabled state is checked again for calls that do not come from a click.
void StatisticResultsWidget::copy_all() {
  if (!stat_ || !copy_all_->isEnabled()) return;
  // A figure that exists but is not on screen is left out of the outline and of the HTML alike.
  const bool with_figure = stat_->figure && figure_->isVisible();
  const auto outline = result_outline(*stat_, with_figure);
  std::optional<ReportFigure> shown_figure;
  if (with_figure) {
    // The picture is made at the size shown on the card. toStdString() copies the bytes, so they
    // outlive the temporary MIME object, and its explicit length keeps zero bytes inside the PNG.
    const std::string png = figure_mime(*stat_->figure, figure_->size())->data(QStringLiteral("image/png")).toStdString();
    shown_figure = ReportFigure{html::png_data_url(png), docx::png_size(png)};
  }
  // The clipboard takes ownership of the MIME data, hence the release().
  QGuiApplication::clipboard()->setMimeData(html_mime(outline_html(outline, shown_figure), outline_text(outline)).release());
}

void StatisticResultsWidget::open_explore_window() {
  if (!stat_ || !stat_->figure) return;
  // The page gets its own copy, so its fixed size and range slider do not end up in the analysis
  // or on the card.
  Figure page = *stat_->figure;
  page["layout"]["width"] = 1600;
  page["layout"]["height"] = 800;
  page["layout"]["xaxis"]["rangeslider"]["visible"] = true;
  const QString path = QFileInfo(explore_path_).absoluteFilePath();
  try {
    // With an error code the call does not throw, and a folder that already exists is no error. An
    // exception from writing the page is logged and shown to the user below.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path(), ec);
    render::write_html_page(page, path.toStdString());
  } catch (const std::exception& error) {
    log::error("result_card", std::string("Explore page: ") + error.what());
    new CustomMessageWindow(window(), QStringLiteral("Explore in Browser"), QString::fromUtf8(error.what()));
    return;
  }
  // When open_url_ is set it replaces the browser, and it receives the plain file path, not a URL.
  if (open_url_) {
    open_url_(path);
    return;
  }
  // The callback may run after the window has closed, so it checks the guarded pointer before
  // showing a message. The path is captured by value for the same reason.
  QPointer<QWidget> window_guard(window());
  open_in_browser(QUrl::fromLocalFile(path), [window_guard, path] {
    if (window_guard)
      new CustomMessageWindow(window_guard, QStringLiteral("Explore in Browser"),
                              QStringLiteral("No web browser could be opened for the interactive page. It is saved at\n%1\n"
                                             "Open that file in a web browser.").arg(path));
  });
}

}  // namespace morvane
