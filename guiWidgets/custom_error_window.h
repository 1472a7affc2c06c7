#pragma once
// CustomMessageWindow: the one modal window for failures and finished work. Creating it
// shows it; the caller does not wait. It deletes itself when closed.

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

namespace morvane {

// How the text area was fitted to the message.
struct MessageLayout {
  int longest_line = 0;     // L, pixels
  int target_width = 0;     // W
  int char_width = 0;       // c
  int width_chars = 0;      // text area width in characters
  int display_lines = 0;    // message lines as wrapped at that width
  int height_lines = 0;     // text area height in lines
  bool scrollbar = false;
};

class CustomMessageWindow : public QDialog {
  Q_OBJECT

 public:
  CustomMessageWindow(QWidget* parent, const QString& title, const QString& message,
                      const QString& type = QStringLiteral("ERROR"), const QString& btn = {},
                      std::function<void()> btn_callback = {});

  // The Close button's operation.
  void close_window();

  // Sizes the window to the message (normally run once the event loop is idle).
  void fit_to_message();
  const MessageLayout& message_layout() const { return layout_; }
  QSize minimum_window_size() const { return {520, 240}; }
  QSize maximum_window_size() const;

  QString symbol() const;
  QColor symbol_color() const;
  QTextEdit* text_area() const { return text_; }
  QPushButton* close_button() const { return close_; }
  QPushButton* extra_button() const { return extra_; }

 signals:
  void saveAndClose();

 protected:
  void reject() override;  // Escape closes like the Close button
  void closeEvent(QCloseEvent* event) override;

 private:
  void show_fitted();
  void centre_over_parent();

  QString message_;
  QLabel* symbol_ = nullptr;
  QTextEdit* text_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* extra_ = nullptr;
  MessageLayout layout_;
  bool closing_ = false;
};

}  // namespace morvane
