/*
 * Shows the update prompt, then a small window with a progress bar while an installer is
 * downloaded, and finally starts that installer and ends the program. Widgets are handled on the
 * user-interface thread; the download and the checksum test run on a detached worker, which posts
 * its progress and outcome back through on_ui_thread. The window and its worker share an atomic
 * cancel flag, set when the window closes or is destroyed. An empty failure text on an uncancelled
 * download is what lets the installer start, so each new way to fail must fill that text.
 */
#include "desktop/update_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <thread>

#include "app/global_settings.h"
#include "app/log.h"
#include "app/platform.h"
#include "desktop/style.h"
#include "desktop/update_check.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

constexpr char COMPONENT[] = "update";

QIcon program_icon() {
  const std::string icon = get_os_type() == "windows" ? global_settings::get_icon_path()
                                                      : global_settings::get_icon_png_path();
  return QIcon(QString::fromStdString(icon));
}

// Runs `fn` on the user-interface thread, once the event loop gets to it.
template <typename Fn>
void on_ui_thread(Fn fn) {
  // The queued connection makes this callable from the worker: fn is stored and runs later, so it
  // must own what it captures.
  QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

// open() returns at once instead of blocking in a nested event loop, so the box lives on the heap
// and deletes itself when closed.
void show_error_box(QWidget* parent, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowIcon(program_icon());
  box->open();
}

}  // namespace

QWidget* show_update_prompt(const std::string& download_url, const std::string& sha256, QWidget* parent) {
  auto* prompt = new QWidget(parent, Qt::Window);
  prompt->setAttribute(Qt::WA_DeleteOnClose);
  prompt->setWindowTitle(QObject::tr("Update Available"));
  prompt->setWindowIcon(program_icon());
  prompt->setAutoFillBackground(true);
  QPalette pal = prompt->palette();
  pal.setColor(QPalette::Window, QColor(palette::CREAM));
  prompt->setPalette(pal);

  auto* label = new QLabel(QObject::tr("A new version is available.\nDo you want to install it now?"));
  label->setFont(app_font("title_font_italic"));
  label->setAlignment(Qt::AlignCenter);

  auto* buttons = new QWidget;
  KelvorStyle::set_style(buttons, QStringLiteral("content_frame.TFrame"));
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 10, 0, 10);
  row->setSpacing(0);
  auto make_button = [&](const QString& text) {
    auto* b = new QPushButton(text);
    KelvorStyle::set_style(b, QStringLiteral("nav_not_selected.TButton"));
    // Room for ten digits of the text font plus 24 pixels keeps both buttons equally wide for
    // short texts: a digit 8 pixels wide gives 104.
    b->setMinimumWidth(QFontMetrics(app_font("text_font")).horizontalAdvance(QLatin1Char('0')) * 10 + 24);
    row->addSpacing(10);
    row->addWidget(b);
    row->addSpacing(10);
    return b;
  };
  row->addStretch(1);
  QPushButton* yes = make_button(QObject::tr("Yes"));
  QPushButton* no = make_button(QObject::tr("No"));
  row->addStretch(1);
  yes->setDefault(true);

  auto* layout = new QVBoxLayout(prompt);
  layout->setContentsMargins(12, 12, 12, 0);
  layout->addWidget(label, 1);
  layout->addWidget(buttons);

  QObject::connect(yes, &QPushButton::clicked, prompt, [prompt, download_url, sha256] {
    // The owner is read before close(), which schedules the prompt for deletion. The download
    // window gets that owner as its parent, so it doesn't go away with the prompt.
    QWidget* owner = prompt->parentWidget();
    prompt->close();
    show_download_progress(download_url, sha256, owner);
  });
  QObject::connect(no, &QPushButton::clicked, prompt, &QWidget::close);

  // 300 by 150 unless the text in the theme's title font needs more: nothing is clipped.
  const QSize hint = layout->sizeHint();
  // Each dimension is decided separately: a hint of 340 by 120 gives a window of 340 by 150.
  prompt->setFixedSize(std::max(300, hint.width()), std::max(150, hint.height()));
  prompt->show();
  return prompt;
}

DownloadWindow::DownloadWindow(const std::string& download_url, const std::string& sha256, const std::string& target,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), cancel_(std::make_shared<std::atomic<bool>>(false)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Downloading Update"));
  setWindowIcon(program_icon());
  setFixedSize(400, 100);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(palette::CREAM));
  setPalette(pal);

  bar_ = new QProgressBar;
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setAccessibleName(tr("Download progress"));
  // The progress text is shared by all bars of this style, so it is reset here; otherwise the last
  // text of an earlier download could show.
  KelvorStyle::set_progress_text(QStringLiteral("0%"));
  KelvorStyle::set_style(bar_, QString::fromLatin1(PROGRESS_STYLE));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 30, 20, 30);
  layout->addWidget(bar_);

  // The worker captures a guarded pointer and its own share of the flag, not this, because the
  // user may close the window while the download runs. self turns null when the window is
  // destroyed and is tested on the user-interface thread before use.
  QPointer<DownloadWindow> self(this);
  auto cancel = cancel_;
  std::thread([self, cancel, download_url, sha256, target] {
    auto progress = [self, cancel](std::uint64_t downloaded, std::uint64_t total) {
      // Returning false makes download_with_progress stop and throw, so a cancelled download ends
      // at its next written chunk.
      if (cancel->load()) return false;
      on_ui_thread([self, downloaded, total] {
        if (!self) return;
        if (total > 0) {
          // Multiplying before the integer division keeps the fraction: 8192 of 20000 bytes gives
          // 40, while dividing first would give 0 until the end.
          const int percent = static_cast<int>(downloaded * 100 / total);
          self->bar_->setRange(0, 100);
          self->bar_->setValue(percent);
          KelvorStyle::set_progress_text(QStringLiteral("%1%").arg(percent));
        } else {
          // Without a content length there is no total: a busy bar and the bytes so far.
          self->bar_->setRange(0, 0);
          KelvorStyle::set_progress_text(QStringLiteral("%1 KB").arg(downloaded / 1024));
        }
      });
      return true;
    };
    std::string failure;
    try {
      download_with_progress(download_url, target, progress);
      if (!cancel->load() && !verify_installer_checksum(target, sha256, failure)) {
        // A refused file is deleted so that it isn't left in place. The error_code form doesn't
        // throw, so a failed removal can't replace the checksum message in failure.
        std::error_code ec;
        fs::remove(target, ec);
      }
    } catch (const std::exception& e) {
      failure = e.what();
    }
    const bool cancelled = cancel->load();
    on_ui_thread([self, failure, cancelled, target] {
      if (cancelled) return;  // the window is gone; the partial file stays
      // The owner is fetched while the window still exists. The error box below is attached to it,
      // because a child of the closing window would be deleted along with it.
      QWidget* owner = self ? self->parentWidget() : nullptr;
      if (failure.empty()) {
        if (self) self->close();
        run_installer(target);
        return;
      }
      log::error(COMPONENT, "Download failed: " + failure);
      const QString text = QObject::tr("Download failed:\n%1").arg(QString::fromStdString(failure));
      if (self) {
        emit self->finished_without_install(text);
        self->cancel_->store(true);
        self->close();
      }
      show_error_box(owner, text);
    });
  }).detach();
  show();
}

// Covers a window destroyed without a close event, for example together with its parent.
DownloadWindow::~DownloadWindow() { cancel_->store(true); }

void DownloadWindow::closeEvent(QCloseEvent* event) {
  cancel_->store(true);
  QWidget::closeEvent(event);
}

DownloadWindow* show_download_progress(const std::string& download_url, const std::string& sha256, QWidget* parent) {
  std::error_code ec;
  // A failure here isn't reported at once: the download then can't open its target, and that error
  // reaches the user through the window. The path is relative to the current directory.
  fs::create_directories("update_temp", ec);
  const std::string target = (fs::path("update_temp") / "installer.exe").string();
  return new DownloadWindow(download_url, sha256, target, parent);
}

void run_installer(const std::string& installer_path) {
  const QString program = QString::fromStdString(fs::absolute(installer_path).string());
  // The program ends only after a successful start; otherwise the box is shown and the event loop
  // goes on.
  if (!QProcess::startDetached(program, {})) {
    show_error_box(nullptr, QObject::tr("Download failed:\n%1").arg(QObject::tr("the installer could not be started")));
    return;
  }
  log::info(COMPONENT, "Installer started: " + installer_path);
  QCoreApplication::exit(0);  // start-up then stops the help server and returns 0
}

}  // namespace morvane
