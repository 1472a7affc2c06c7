// The desktop program on a wide table, offscreen: from choosing the file to the first
// descriptives handed to the view and to the last, the longest stall of the event loop while
// the worker runs, and the peak memory of the process. With --quick, the quick statistics of
// every pair follow (the large-battery question answered "Run All Tests"): the time to the
// first result card and to the last result, the longest stall meanwhile, and again the peak
// memory. Prints one JSON object.
//
//   QT_QPA_PLATFORM=offscreen bench_main_window_survey TABLE.csv [--quick]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "app/gui_settings.h"
#include "desktop/style.h"
#include "guiWidgets/gui.h"
#include "guiWidgets/qstats_view.h"
#include "guiWidgets/result_card.h"

using namespace morvane;

int main(int argc, char** argv) {
  const bool quick = argc == 3 && std::string(argv[2]) == "--quick";
  if (argc != 2 && !quick) {
    std::fprintf(stderr, "usage: %s TABLE.csv [--quick]\n", argv[0]);
    return 64;
  }
  QApplication app(argc, argv);
  KelvorStyle style(AppSettings::setting(), &app);
  VarnelGUI window(nullptr, "bench");

  QElapsedTimer clock;
  std::optional<qint64> read_ms, first_ms, done_ms, quick_start_ms, first_card_ms, quick_done_ms;
  qint64 last_tick = -1, longest_stall = 0, quick_stall = 0, late_card_ms = -1;
  QTimer ticker;  // a 10 ms heartbeat: a gap much longer than that is a stall
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (last_tick >= 0 && window.generating()) {
      if (quick_start_ms) quick_stall = std::max(quick_stall, now - last_tick);
      else longest_stall = std::max(longest_stall, now - last_tick);
    }
    last_tick = now;
    if (quick_start_ms && !first_card_ms && window.session().quick_count() > 0) first_card_ms = now;
    // The question before a very large battery: run every test.
    if (auto* ask = QApplication::activeModalWidget())
      for (auto* button : ask->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Run All Tests")) button->click();
    if (!read_ms && window.loading() == NavOption::desc) read_ms = now;
    if (!first_ms && !window.shown_desc_vars().empty()) first_ms = now;
  });
  QObject::connect(&window, &VarnelGUI::generationFinished, [&](NavOption kind) {
    if (kind == NavOption::qstat) {
      quick_done_ms = clock.elapsed();
      // A result far from those made whole while the run went: its analysis is built again
      // for the card.
      if (auto* view = qobject_cast<QstatsContentFrameWidget*>(window.view(NavOption::qstat));
          view && window.session().quick_count() > 0) {
        QElapsedTimer card;
        card.start();
        view->card()->load_variable(window.session().quick()->analysis(window.session().quick_count() / 2));
        window.repaint();
        late_card_ms = card.elapsed();
      }
      app.quit();
      return;
    }
    done_ms = clock.elapsed();
    if (!first_ms && !window.shown_desc_vars().empty()) first_ms = done_ms;
    if (!quick) {
      app.quit();
      return;
    }
    QTimer::singleShot(0, [&] {
      quick_start_ms = clock.elapsed();
      window.switch_to_qstats();
    });
  });

  qint64 load_ms = 0;
  QTimer::singleShot(0, [&] {
    clock.start();
    ticker.start();
    window.open_path(argv[1]);  // what "Open" does once the file is chosen
    load_ms = clock.elapsed();
    last_tick = load_ms;  // the stall measure starts with the worker
    if (!window.generating()) app.quit();
  });
  app.exec();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "{\"variables\": %zu, \"described\": %zu, \"open_ms\": %lld, \"read_ms\": %lld, \"first_descriptives_ms\": %lld, "
      "\"all_descriptives_ms\": %lld, \"longest_stall_ms\": %lld, \"quick_results\": %zu, "
      "\"first_quick_card_ms\": %lld, \"all_quick_ms\": %lld, \"quick_longest_stall_ms\": %lld, \"card_after_run_ms\": %lld, "
      "\"peak_rss_mb\": %.0f}\n",
      window.variables().size(), window.desc_vars().size(), static_cast<long long>(load_ms), static_cast<long long>(read_ms.value_or(-1)),
      static_cast<long long>(first_ms.value_or(-1)), static_cast<long long>(done_ms.value_or(-1)),
      static_cast<long long>(longest_stall), window.session().quick_count(),
      static_cast<long long>(first_card_ms && quick_start_ms ? *first_card_ms - *quick_start_ms : -1),
      static_cast<long long>(quick_done_ms && quick_start_ms ? *quick_done_ms - *quick_start_ms : -1),
      static_cast<long long>(quick_stall), static_cast<long long>(late_card_ms), usage.ru_maxrss / 1024.0);
  return done_ms && (!quick || quick_done_ms) ? 0 : 1;
}
