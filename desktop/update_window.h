#pragma once
// The update prompt and the download window.

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>

class QProgressBar;

namespace morvane {

// "Update Available": Yes opens the download window, No closes. Returns at once. The
// installer is started only when its SHA-256 is `sha256`, the checksum of the same answer.
QWidget* show_update_prompt(const std::string& download_url, const std::string& sha256, QWidget* parent = nullptr);

class DownloadWindow : public QWidget {
  Q_OBJECT

 public:
  // Starts downloading `download_url` into `target` on a background thread; the installer runs
  // when its SHA-256 is `sha256`.
  DownloadWindow(const std::string& download_url, const std::string& sha256, const std::string& target,
                 QWidget* parent = nullptr);
  ~DownloadWindow() override;

  QProgressBar* progress_bar() const { return bar_; }

 signals:
  // The download ended without starting anything: failed, cancelled or refused.
  void finished_without_install(const QString& failure);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QProgressBar* bar_ = nullptr;
  std::shared_ptr<std::atomic<bool>> cancel_;
};

// Shows the download window for "update_temp/installer.exe" and starts the download.
DownloadWindow* show_download_progress(const std::string& download_url, const std::string& sha256,
                                       QWidget* parent = nullptr);

// Starts the installer as a new process (no shell) and ends the program with status 0.
void run_installer(const std::string& installer_path);

}  // namespace morvane
