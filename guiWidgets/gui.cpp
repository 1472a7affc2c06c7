#include "guiWidgets/gui.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "app/global_settings.h"
#include "app/platform.h"
#include "app/style.h"

namespace morvane {

QString VarnelGUI::title_for(const std::string& version) {
  return QStringLiteral("Morvane Version %1").arg(QString::fromStdString(version));
}

VarnelGUI::VarnelGUI(QWidget* root, const std::string& version,
                     std::optional<std::string> project_path)
    : QMainWindow(root), project_path_(std::move(project_path)) {
  setWindowFlag(Qt::Window, true);
  setWindowTitle(title_for(version));
  const std::string icon = get_os_type() == "windows" ? global_settings::get_icon_path()
                                                      : global_settings::get_icon_png_path();
  setWindowIcon(QIcon(QString::fromStdString(icon)));
  auto* content = new QWidget;
  KelvorStyle::set_style(content, QStringLiteral("content_frame.TFrame"));
  setCentralWidget(content);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    resize(area.width() * 3 / 4, area.height() * 3 / 4);
  }
  show();
}

void VarnelGUI::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

}  // namespace morvane
