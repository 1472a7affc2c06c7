/*
 * Builds the three browsing views and hands each back as a struct of callables, so the caller can
 * drive a view without knowing its class. Each maker creates the widget under `parent`, puts a
 * QPointer on it and binds that pointer into the callables. Once the widget is destroyed the
 * QPointer reads null, and a late call does nothing. The handle's `widget` is a plain pointer and
 * does not turn null by itself.
 */
#include "guiWidgets/views.h"

#include <QPointer>
#include <functional>
#include <utility>

#include "guiWidgets/cstats_view.h"
#include "guiWidgets/descriptive_view.h"
#include "guiWidgets/qstats_view.h"

namespace morvane {

namespace {

// The handles call a view that may be gone (the window dropped it): nothing happens then.
template <class View, class... Args>
std::function<void(Args...)> guarded(QPointer<View> view, void (View::*method)(Args...)) {
  // The callable takes its arguments by value and moves them on, so forwarding a variable list
  // does not copy its elements again.
  return [view, method](Args... args) {
    if (view) (view.data()->*method)(std::move(args)...);
  };
}

}  // namespace

DescriptivesViewHandle make_descriptives_view(QWidget* parent, std::vector<StatvarPtr> vars, Session& session,
                                              const FontTable& setting, QProgressBar* progressbar) {
  auto* view = new DescriptiveContentFrameWidget(parent, std::move(vars), setting, progressbar);
  view->set_session(&session);
  QPointer<DescriptiveContentFrameWidget> guard(view);
  return {view,
          [guard](std::vector<StatvarPtr> list, std::vector<std::string> lines) {
            if (!guard) return;
            // The lines go in first, so update_vars already finds those of the new table.
            guard->set_preparation_lines(std::move(lines));
            guard->update_vars(std::move(list));
          },
          guarded(guard, &DescriptiveContentFrameWidget::bind_scroll_wheel),
          guarded(guard, &DescriptiveContentFrameWidget::unbind_scroll)};
}

QstatsViewHandle make_qstats_view(QWidget* parent, std::shared_ptr<QuickResults> results, const FontTable& setting,
                                  QProgressBar* progressbar) {
  auto* view = new QstatsContentFrameWidget(parent, std::move(results), setting, progressbar);
  QPointer<QstatsContentFrameWidget> guard(view);
  using View = QstatsContentFrameWidget;
  // Filled by position, in the order the struct declares. Several members share the type void(),
  // so swapped entries would compile and call the wrong method.
  return {view,
          guarded(guard, &View::draw_content),
          guarded(guard, &View::init_stats),
          guarded(guard, &View::refresh_stats),
          guarded(guard, &View::results_grew),
          [guard] {
            // Not made by guarded(), since one call runs two methods and the handle's version
            // takes no argument.
            if (!guard) return;
            guard->update_stats_content(false);
            // The finished run brings the q-values of analyses already on screen.
            guard->reload_if_stale();
          },
          guarded(guard, &View::bind_scroll_wheel),
          guarded(guard, &View::unbind_scroll)};
}

CstatsViewHandle make_cstats_view(QWidget* parent, std::vector<StatvarPtr> vars, Session& session,
                                  const FontTable& setting, QProgressBar* progressbar) {
  auto* view = new CstatsContentFrameWidget(parent, std::move(vars), session, setting, progressbar);
  QPointer<CstatsContentFrameWidget> guard(view);
  using View = CstatsContentFrameWidget;
  return {view,
          guarded(guard, &View::draw_content),
          guarded(guard, &View::update_variables),
          guarded(guard, &View::refresh_stats),
          guarded(guard, &View::bind_scroll_wheel),
          guarded(guard, &View::unbind_scroll)};
}

}  // namespace morvane
