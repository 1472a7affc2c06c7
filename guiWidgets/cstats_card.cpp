/*
 * Shows one analysis as a title, result text, figure and report, and lets the user delete it.
 * load_variable fills every part from the record and clear empties them, so nothing of an earlier
 * analysis stays. stat_ remembers what is shown; remove_statistic looks it up in the owner's list,
 * erases it there and has the owner filter and draw again.
 */
#include "guiWidgets/cstats_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/style.h"
#include "guiWidgets/cstats_view.h"
#include "guiWidgets/figure_view.h"

namespace morvane {
namespace {

QFont font_of(const FontTable& table, const std::string& key) {
  // A key the settings lack falls back to the application's font for it.
  const auto it = table.find(key);
  return it == table.end() ? app_font(key) : to_qfont(it->second);
}

QString item_text(const AnalysisItem& item) {
  if (const auto* v = std::get_if<StatvarPtr>(&item)) return *v ? QString::fromStdString((*v)->name) : QString();
  if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&item)) {
    QStringList names;
    for (const auto& v : *list) names << QString::fromStdString(v->name);
    return names.join(QStringLiteral(", "));
  }
  // QString::number keeps six significant digits by default, so 0.1234567 reads 0.123457.
  return QString::number(std::get<double>(item));
}

QTextEdit* text_area(QWidget* parent, const QFont& font, const QString& name) {
  auto* t = new QTextEdit(parent);
  t->setReadOnly(true);
  t->setFont(font);
  t->setAccessibleName(name);
  return t;
}

}  // namespace

CstatsCard::CstatsCard(CstatsContentFrameWidget* owner, const FontTable& setting) : QWidget(owner), owner_(owner) {
  setAccessibleName(QStringLiteral("Statistic"));
  auto* layout = new QVBoxLayout(this);
  auto* title_row = new QWidget(this);
  KelvorStyle::set_style(title_row, QStringLiteral("figure_frame.TFrame"));
  auto* title_layout = new QHBoxLayout(title_row);
  title_ = new QLabel(title_row);
  title_->setFont(font_of(setting, "title_font_bold"));
  title_->setWordWrap(true);
  title_->setStyleSheet(QStringLiteral("background: %1;").arg(palette::CREAM));
  title_layout->addWidget(title_, 1);
  remove_ = new QPushButton(QStringLiteral("Remove Statistic"), title_row);
  KelvorStyle::set_style(remove_, QStringLiteral("nav_not_selected.TButton"));
  title_layout->addWidget(remove_);
  layout->addWidget(title_row);

  auto* split = new QSplitter(Qt::Horizontal, this);
  result_ = text_area(split, font_of(setting, "result_text_font"), QStringLiteral("Result"));
  auto* right = new QWidget(split);
  auto* right_layout = new QVBoxLayout(right);
  figure_ = new FigureView(right);
  figure_->setMinimumHeight(240);
  right_layout->addWidget(figure_, 3);
  report_ = text_area(right, font_of(setting, "text_font"), QStringLiteral("Report"));
  right_layout->addWidget(report_, 1);
  split->addWidget(result_);
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  connect(remove_, &QPushButton::clicked, this, &CstatsCard::remove_statistic);
}

void CstatsCard::load_variable(const StatAnalysisPtr& stat) {
  stat_ = stat;
  // clear() also resets stat_, so a null analysis leaves nothing for the remove button to act on.
  if (!stat) return clear();
  QStringList items;
  for (const auto& item : stat->statvars) items << item_text(item);
  // A test "T" on variable a and the list b, c gives "T: a / b, c".
  title_->setText(QString::fromStdString(stat->test.value_or("")) + QStringLiteral(": ") +
                  items.join(QStringLiteral(" / ")));
  // Set as plain text, so a "<" in a result is shown and not read as markup.
  result_->setPlainText(QString::fromStdString(stat->result_text));
  report_->setPlainText(QString::fromStdString(stat->report_text.value_or("")));
  // The figure takes its title from the label, which therefore has to be set first.
  if (stat->figure) figure_->set_figure(*stat->figure, title_->text());
  else figure_->clear_figure();
}

void CstatsCard::clear() {
  stat_.reset();
  title_->clear();
  result_->clear();
  report_->clear();
  figure_->clear_figure();
}

void CstatsCard::remove_statistic() {
  if (!stat_ || !owner_->all_stats_list()) return;
  auto& list = *owner_->all_stats_list();
  // Entries are compared by pointer, so another analysis with the same content stays. The owner
  // must filter again before it draws, or its shown list would still hold the erased entry.
  list.erase(std::remove(list.begin(), list.end(), stat_), list.end());
  owner_->update_stats_content();
  owner_->draw_content();
}

}  // namespace morvane
