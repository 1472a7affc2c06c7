#pragma once
// CstatsCard: how the custom statistics view shows one analysis until it shares the result
// card of the quick statistics view: the test and its variables, the result text, the
// figure and the report, and "Remove Statistic".

#include <QWidget>

#include "analysis/statanalysis.h"
#include "app/gui_settings.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace morvane {

class CstatsContentFrameWidget;
class FigureView;

class CstatsCard : public QWidget {
  Q_OBJECT

 public:
  CstatsCard(CstatsContentFrameWidget* owner, const FontTable& setting);

  void load_variable(const StatAnalysisPtr& stat);
  void clear();
  const StatAnalysisPtr& stat() const { return stat_; }

  QLabel* title() const { return title_; }
  QTextEdit* result_text() const { return result_; }
  QTextEdit* report_text() const { return report_; }
  FigureView* figure() const { return figure_; }
  QPushButton* remove_button() const { return remove_; }

  // "Remove Statistic": drops the shown analysis from the view's list and redraws the view.
  void remove_statistic();

 private:
  CstatsContentFrameWidget* owner_;
  StatAnalysisPtr stat_;
  QLabel* title_ = nullptr;
  QTextEdit* result_ = nullptr;
  QTextEdit* report_ = nullptr;
  FigureView* figure_ = nullptr;
  QPushButton* remove_ = nullptr;
};

}  // namespace morvane
