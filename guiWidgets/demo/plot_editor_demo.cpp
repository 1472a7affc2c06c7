// Opens the plot editor on figures of the sample table, to look at it without the result
// cards: plot_editor_demo [FILE]. One button per figure (variables: a histogram and a pie;
// analyses of sex, group, score, age and smoker: stacked bars, mean bars with whiskers and a
// Kaplan-Meier figure); a label says what the last editor left in its owner.

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>
#include <map>
#include <string>

#include "analysis/statanalysis.h"
#include "analysis/test_catalogue.h"
#include "analysis/workers.h"
#include "app/gui_settings.h"
#include "desktop/style.h"
#include "data/fileloader.h"
#include "data/loader_error.h"
#include "guiWidgets/plot_editor.h"
#include "plots/plot_designer.h"

using namespace morvane;

namespace {

// Runs one test on the named variables, in the given order, and returns the analysis with its
// figure. Each name must be a key of vars, since at() throws std::out_of_range otherwise.
StatAnalysisPtr analysis(const std::map<std::string, StatvarPtr>& vars, const std::vector<std::string>& names,
                         const std::string& test, const std::string& fig_label = {}) {
  std::vector<AnalysisItem> items;
  for (const auto& name : names) items.emplace_back(vars.at(name));
  auto a = std::make_shared<StatAnalysis>(items);
  // An empty result counts as a failure, like false. The failure is only printed: the analysis is
  // still returned and gets its button.
  if (!a->run_specifc_test(test, 900, 0.6).value_or(false) || !a->figure)
    std::fprintf(stderr, "%s did not draw a figure\n", test.c_str());
  // Only whether fig_label is empty matters, not its text. The figure of the test is then replaced
  // by absolute stacked bars built from the contingency table; figure and fig_type change together
  // so that they describe the same plot.
  if (!fig_label.empty() && a->contingency_table) {
    auto built = PLotDesigner::stack_bar_plot_absolute(a->v1->name, std::get<StatvarPtr>(*a->v2)->name,
                                                       *a->contingency_table, {900, 540});
    a->figure = built.figure;
    a->fig_type = built.fig_type;
  }
  return a;
}

}  // namespace

// The table must have variables named score, city, sex, group, age and smoker, as the buttons look
// them up with at(). The analyses run while the window is built, not when a button is clicked.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string file = argc > 1 ? argv[1] : std::string(MORVANE_SAMPLE_TABLE);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  GUISettings::apply_screen_width(screen.width());
  KelvorStyle style(AppSettings::setting(), &app);
  Table table;
  try {
    table = FileLoader().load(file);
  } catch (const LoaderError& error) {
    std::fprintf(stderr, "%s: %s\n", error.title().c_str(), error.message().c_str());
    return 1;
  }
  std::map<std::string, StatvarPtr> vars;
  // Keyed by name for the lookups below; of two variables with the same name the later one stays.
  for (const auto& v : describe_variables(table, 400).variables) vars[v->name] = v;

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Morvane plot editor demo"));
  window.resize(screen.width() * 9 / 10, screen.height() * 9 / 10);
  auto* central = new QWidget;
  KelvorStyle::set_style(central, QStringLiteral("content_frame.TFrame"));
  auto* layout = new QVBoxLayout(central);
  auto* status = new QLabel(QStringLiteral("No editor closed yet"), central);

  // Takes a variable or an analysis, as both have a fig_type. The click handler captures button
  // and owner by value, because they are locals of this call and gone by the time of a click.
  const auto add = [&](const QString& text, auto owner) {
    auto* button = new QPushButton(text, central);
    KelvorStyle::set_style(button, QStringLiteral("nav_not_selected.TButton"));
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, button, [button, owner, status] {
      open_plot_editor(button, owner, [owner, status] {
        // Read when the editor closes, so the label shows the type the owner has then, or nothing
        // after "Closed:" if it has none.
        status->setText(QStringLiteral("Closed: %1").arg(QString::fromStdString(owner->fig_type.value_or(""))));
      });
    });
  };
  add(QStringLiteral("Histogram of score"), vars.at("score"));
  add(QStringLiteral("Bar plot of city"), vars.at("city"));
  add(QStringLiteral("Stacked bars of sex by group"), analysis(vars, {"sex", "group"}, TEST_CHISQUARE, "absolute"));
  add(QStringLiteral("Mean bars of score by sex"), analysis(vars, {"score", "sex"}, TEST_TTEST));
  add(QStringLiteral("Kaplan-Meier of age by smoker"), analysis(vars, {"age", "smoker", "group"}, TEST_KAPLANMEIER));
  layout->addWidget(status);
  layout->addStretch(1);
  window.setCentralWidget(central);
  window.show();
  return app.exec();
}
