#pragma once
// VarnelGUI: the main window. For now a shell with its title; the views join it later.

#include <QMainWindow>
#include <optional>
#include <string>

namespace morvane {

class VarnelGUI : public QMainWindow {
  Q_OBJECT

 public:
  // Shows itself. With a project path it will open that project instead of the welcome screen.
  VarnelGUI(QWidget* root, const std::string& version,
            std::optional<std::string> project_path = std::nullopt);

  const std::optional<std::string>& project_path() const { return project_path_; }
  static QString title_for(const std::string& version);

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::optional<std::string> project_path_;
};

}  // namespace morvane
