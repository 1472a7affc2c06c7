#pragma once
// The three views as the main window sees them. Each view is made by one function here, so
// the main window does not depend on how a view is built.

#include <QWidget>
#include <functional>
#include <vector>

#include "analysis/quick_results.h"
#include "analysis/statanalysis.h"
#include "analysis/statvar.h"

class QProgressBar;

namespace morvane {

class Session;

struct DescriptivesViewHandle {
  QWidget* widget = nullptr;
  // The variables and the filter and weight lines of the table they come from.
  std::function<void(std::vector<StatvarPtr>, std::vector<std::string>)> update_vars;
  std::function<void()> bind_scroll_wheel;
  std::function<void()> unbind_scroll;
};

struct QstatsViewHandle {
  QWidget* widget = nullptr;
  std::function<void()> draw_content;
  std::function<void(std::shared_ptr<QuickResults>)> init_stats;
  std::function<void()> refresh_stats;
  std::function<void()> results_grew;  // a running battery appended results
  std::function<void()> update_stats_content;
  std::function<void()> bind_scroll_wheel;
  std::function<void()> unbind_scroll;
};

struct CstatsViewHandle {
  QWidget* widget = nullptr;
  std::function<void()> draw_content;
  std::function<void(std::vector<StatvarPtr>)> update_variables;
  std::function<void()> refresh_stats;  // shows the session's list anew, the newest first
  std::function<void()> bind_scroll_wheel;
  std::function<void()> unbind_scroll;
};

// The descriptives and custom statistics views change the work through the session.
DescriptivesViewHandle make_descriptives_view(QWidget* parent, std::vector<StatvarPtr> vars, Session& session,
                                              const FontTable& setting, QProgressBar* progressbar);
QstatsViewHandle make_qstats_view(QWidget* parent, std::shared_ptr<QuickResults> results, const FontTable& setting,
                                  QProgressBar* progressbar);
CstatsViewHandle make_cstats_view(QWidget* parent, std::vector<StatvarPtr> vars, Session& session,
                                  const FontTable& setting, QProgressBar* progressbar);

}  // namespace morvane
