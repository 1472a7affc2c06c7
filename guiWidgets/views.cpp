#include "guiWidgets/views.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/style.h"

namespace morvane {
namespace {

QWidget* content_frame(QWidget* parent, const QString& accessible_name) {
  auto* frame = new QWidget(parent);
  KelvorStyle::set_style(frame, QStringLiteral("content_frame.TFrame"));
  frame->setAccessibleName(accessible_name);
  return frame;
}

}  // namespace

// Stand-in until the card view joins: says how far the descriptives are.
DescriptivesViewHandle make_descriptives_view(QWidget* parent, std::vector<StatvarPtr> vars, const FontTable& setting,
                                              QProgressBar*) {
  QWidget* frame = content_frame(parent, QStringLiteral("Data Summary - variables"));
  auto* layout = new QVBoxLayout(frame);
  auto* label = new QLabel(frame);
  label->setFont(to_qfont(setting.at("title_font")));
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  QPointer<QLabel> guard(label);
  auto show = [guard](const std::vector<StatvarPtr>& list) {
    if (!guard) return;
    guard->setText(QStringLiteral("%1 variables described").arg(list.size()));
    guard->setAccessibleName(guard->text());
  };
  show(vars);
  return {frame, show, [] {}, [] {}};
}

// The quick statistics view arrives later: an empty frame until then.
QstatsViewHandle make_qstats_view(QWidget* parent, std::vector<StatAnalysisPtr>, const FontTable&, QProgressBar*) {
  QWidget* frame = content_frame(parent, QStringLiteral("Quick Statistics"));
  auto none = [] {};
  auto list = [](std::vector<StatAnalysisPtr>) {};
  return {frame, none, list, list, none, none, none};
}

// The custom statistics view arrives later: an empty frame until then.
CstatsViewHandle make_cstats_view(QWidget* parent, std::vector<StatvarPtr>, std::vector<StatAnalysisPtr>*,
                                  const FontTable&, QProgressBar*) {
  QWidget* frame = content_frame(parent, QStringLiteral("Custom Statistics"));
  auto none = [] {};
  return {frame, none, [](std::vector<StatvarPtr>) {}, [](std::vector<StatAnalysisPtr>*) {}, none, none};
}

}  // namespace morvane
