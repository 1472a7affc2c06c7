#include "guiWidgets/views.h"

#include <QPointer>

#include "app/style.h"
#include "guiWidgets/cstats_view.h"
#include "guiWidgets/descriptive_view.h"

namespace morvane {
namespace {

QWidget* content_frame(QWidget* parent, const QString& accessible_name) {
  auto* frame = new QWidget(parent);
  KelvorStyle::set_style(frame, QStringLiteral("content_frame.TFrame"));
  frame->setAccessibleName(accessible_name);
  return frame;
}

}  // namespace

DescriptivesViewHandle make_descriptives_view(QWidget* parent, std::vector<StatvarPtr> vars, const FontTable& setting,
                                              QProgressBar* progressbar) {
  auto* view = new DescriptiveContentFrameWidget(parent, std::move(vars), setting, progressbar);
  QPointer<DescriptiveContentFrameWidget> guard(view);
  return {view,
          [guard](std::vector<StatvarPtr> list) {
            if (guard) guard->update_vars(std::move(list));
          },
          [guard] {
            if (guard) guard->bind_scroll_wheel();
          },
          [guard] {
            if (guard) guard->unbind_scroll();
          }};
}

// The quick statistics view arrives later: an empty frame until then.
QstatsViewHandle make_qstats_view(QWidget* parent, std::vector<StatAnalysisPtr>, const FontTable&, QProgressBar*) {
  QWidget* frame = content_frame(parent, QStringLiteral("Quick Statistics"));
  auto none = [] {};
  auto list = [](std::vector<StatAnalysisPtr>) {};
  return {frame, none, list, list, none, none, none};
}

CstatsViewHandle make_cstats_view(QWidget* parent, std::vector<StatvarPtr> vars, std::vector<StatAnalysisPtr>* stats,
                                  const FontTable& setting, QProgressBar* progressbar) {
  auto* view = new CstatsContentFrameWidget(parent, std::move(vars), stats, setting, progressbar);
  QPointer<CstatsContentFrameWidget> guard(view);
  return {view,
          [guard] {
            if (guard) guard->draw_content();
          },
          [guard](std::vector<StatvarPtr> list) {
            if (guard) guard->update_variables(std::move(list));
          },
          [guard](std::vector<StatAnalysisPtr>* list) {
            if (guard) guard->refresh_stats(list);
          },
          [guard] {
            if (guard) guard->bind_scroll_wheel();
          },
          [guard] {
            if (guard) guard->unbind_scroll();
          }};
}

}  // namespace morvane
