#include "guiWidgets/views.h"

#include <QPointer>

#include "guiWidgets/cstats_view.h"
#include "guiWidgets/descriptive_view.h"
#include "guiWidgets/qstats_view.h"

namespace morvane {

DescriptivesViewHandle make_descriptives_view(QWidget* parent, std::vector<StatvarPtr> vars, Session& session,
                                              const FontTable& setting, QProgressBar* progressbar) {
  auto* view = new DescriptiveContentFrameWidget(parent, std::move(vars), setting, progressbar);
  view->set_session(&session);
  QPointer<DescriptiveContentFrameWidget> guard(view);
  return {view,
          [guard](std::vector<StatvarPtr> list, std::vector<std::string> lines) {
            if (!guard) return;
            guard->set_preparation_lines(std::move(lines));
            guard->update_vars(std::move(list));
          },
          [guard] {
            if (guard) guard->bind_scroll_wheel();
          },
          [guard] {
            if (guard) guard->unbind_scroll();
          }};
}

QstatsViewHandle make_qstats_view(QWidget* parent, std::shared_ptr<QuickResults> results, const FontTable& setting,
                                  QProgressBar* progressbar) {
  auto* view = new QstatsContentFrameWidget(parent, std::move(results), setting, progressbar);
  QPointer<QstatsContentFrameWidget> guard(view);
  return {view,
          [guard] {
            if (guard) guard->draw_content();
          },
          [guard](std::shared_ptr<QuickResults> results) {
            if (guard) guard->init_stats(std::move(results));
          },
          [guard] {
            if (guard) guard->refresh_stats();
          },
          [guard] {
            if (guard) guard->results_grew();
          },
          [guard] {
            if (!guard) return;
            guard->update_stats_content(false);
            // The finished run brings the q-values of analyses already on screen.
            guard->reload_if_stale();
          },
          [guard] {
            if (guard) guard->bind_scroll_wheel();
          },
          [guard] {
            if (guard) guard->unbind_scroll();
          }};
}

CstatsViewHandle make_cstats_view(QWidget* parent, std::vector<StatvarPtr> vars, Session& session,
                                  const FontTable& setting, QProgressBar* progressbar) {
  auto* view = new CstatsContentFrameWidget(parent, std::move(vars), session, setting, progressbar);
  QPointer<CstatsContentFrameWidget> guard(view);
  return {view,
          [guard] {
            if (guard) guard->draw_content();
          },
          [guard](std::vector<StatvarPtr> list) {
            if (guard) guard->update_variables(std::move(list));
          },
          [guard] {
            if (guard) guard->refresh_stats();
          },
          [guard] {
            if (guard) guard->bind_scroll_wheel();
          },
          [guard] {
            if (guard) guard->unbind_scroll();
          }};
}

}  // namespace morvane
