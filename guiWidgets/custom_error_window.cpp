/*
 * Builds a modal message window that sizes itself to its text. The constructor only creates the
 * widgets and queues show_fitted(), which measures the wrapped message, resizes, shows and centres
 * the window once the event loop runs. The Close button and Escape both end in close_window(),
 * which emits saveAndClose(); the window manager's close control goes through closeEvent() and
 * emits nothing. Both ways set closing_, so the window ends only once.
 */
#include "guiWidgets/custom_error_window.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/global_settings.h"
#include "app/platform.h"
#include "desktop/style.h"

namespace morvane {

namespace {

// These three widths, 176 pixels together, are what a window needs beside its text.
// fit_to_message() adds them to the longest line and takes them off again after clamping, so a 520
// pixel window leaves 344 for text.
constexpr int SYMBOL_COLUMN = 90;
constexpr int PADDINGS = 64;
constexpr int SCROLLBAR = 22;
constexpr int PAD_X = 8;  // inner padding of the text area
constexpr int PAD_Y = 6;

struct Kind {
  QString symbol;
  QColor colour;
};

// The match is case-sensitive, and any other type counts as an error. Warnings and errors share a
// symbol and differ by colour alone.
Kind kind_of(const QString& type) {
  if (type == QLatin1String("INFO")) return {QStringLiteral("\u2714"), QColor("green")};
  if (type == QLatin1String("WARNING")) return {QStringLiteral("\u26A0"), QColor("#b36b00")};
  return {QStringLiteral("\u26A0"), QColor("red")};
}

// Text area whose preferred size is the one computed for the message.
class MessageText : public QTextEdit {
 public:
  using QTextEdit::QTextEdit;
  using QAbstractScrollArea::setViewportMargins;
  // Holds a placeholder until fit_to_message() writes the measured size. Whoever changes it must
  // call updateGeometry(), or the layout keeps the old hint.
  QSize preferred{300, 100};
  QSize sizeHint() const override { return preferred; }
  QSize minimumSizeHint() const override { return {100, 40}; }
};

// Number of lines the message takes when wrapped at `width` pixels in `font`.
int count_display_lines(const QString& message, const QFont& font, int width) {
  // A scratch document is used so that the shown one is left alone. Its wrap mode and zero margin
  // must match those of text_, or the count differs from what the window displays.
  QTextDocument doc;
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc.setDefaultTextOption(option);
  doc.setPlainText(message);
  doc.setTextWidth(width);
  doc.documentLayout()->documentSize();  // lays the document out
  // Each newline starts a block, and an empty block still counts as one line: "a", an empty line
  // and "b" give 3 when nothing wraps.
  int lines = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (const QTextLayout* layout = b.layout()) lines += std::max(1, layout->lineCount());
  return lines;
}

}  // namespace

CustomMessageWindow::CustomMessageWindow(QWidget* parent, const QString& title,
                                         const QString& message, const QString& type,
                                         const QString& btn, std::function<void()> btn_callback)
    : QDialog(parent), message_(message) {
  // Closing deletes the object, so it must be created with new and not on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("[%1] %2").arg(type, title));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setAutoFillBackground(true);
  const std::string icon = get_os_type() == "windows" ? global_settings::get_icon_path()
                                                      : global_settings::get_icon_png_path();
  setWindowIcon(QIcon(QString::fromStdString(icon)));
  setMinimumSize(minimum_window_size());
  setMaximumSize(maximum_window_size());

  const Kind kind = kind_of(type);
  symbol_ = new QLabel(kind.symbol);
  QFont symbol_font(QStringLiteral("Arial"));
  symbol_font.setPointSize(34);
  symbol_->setFont(symbol_font);
  symbol_->setFixedWidth(80);
  symbol_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPalette sp = symbol_->palette();
  // symbol_color() reads this palette entry back, so it has to be set along with the style sheet.
  sp.setColor(QPalette::WindowText, kind.colour);
  symbol_->setPalette(sp);
  symbol_->setStyleSheet(QStringLiteral("color: %1;").arg(kind.colour.name()));
  // Spells out the kind for screen readers, which cannot tell a warning from an error by colour.
  symbol_->setAccessibleName(type == QLatin1String("INFO") ? tr("Information")
                             : type == QLatin1String("WARNING") ? tr("Warning")
                                                                : tr("Error"));

  auto* text = new MessageText;
  text_ = text;
  text_->setReadOnly(true);
  text_->setPlainText(message);
  text_->setFrameShape(QFrame::NoFrame);
  text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  text_->document()->setDocumentMargin(0);
  // The padding lies in the viewport margins and not in the document, so fit_to_message() can add
  // exactly 2 * PAD_X and 2 * PAD_Y to the text size.
  text->setViewportMargins(PAD_X, PAD_Y, PAD_X, PAD_Y);
  text_->setFont(QApplication::font());
  text_->setStyleSheet(QStringLiteral("QTextEdit { background-color: %1; border: none; }")
                           .arg(palette::CREAM));
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->verticalScrollBar()->setProperty(STYLE_PROPERTY, "Custom.Vertical.TScrollbar");
  text_->setAccessibleName(tr("Message"));
  // Set after setReadOnly(), which chooses interaction flags of its own.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  auto* content = new QHBoxLayout;
  content->setContentsMargins(12, 12, 12, 0);
  content->setSpacing(10);
  content->addWidget(symbol_, 0, Qt::AlignTop);
  content->addWidget(text_, 1);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(12, 6, 12, 12);
  bar->setSpacing(8);
  bar->addStretch(1);
  if (!btn.isEmpty()) {
    extra_ = new QPushButton(btn);
    KelvorStyle::set_style(extra_, QStringLiteral("nav_not_selected.TButton"));
    // A dialog's buttons are auto-default unless told otherwise; with that left on, Enter would
    // press this button whenever it has the focus.
    extra_->setAutoDefault(false);
    // The callback does not close the window; a caller who wants that must do it in the callback.
    connect(extra_, &QPushButton::clicked, this, [cb = std::move(btn_callback)] {
      if (cb) cb();
    });
    bar->addWidget(extra_);
  }
  close_ = new QPushButton(tr("Close"));
  KelvorStyle::set_style(close_, QStringLiteral("nav_not_selected.TButton"));
  close_->setDefault(true);  // Enter closes
  connect(close_, &QPushButton::clicked, this, &CustomMessageWindow::close_window);
  bar->addWidget(close_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addLayout(content, 1);
  outer->addLayout(bar);

  // Application-modal: no other window receives input until this one closes; a newer
  // message window stacks above an older one.
  setWindowModality(Qt::ApplicationModal);
  // Waiting for the event loop lets the caller connect to saveAndClose() before the window
  // appears. With this as the context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, &CustomMessageWindow::show_fitted);
}

// A 1920 by 1080 screen, also assumed when none is found, gives 1440 by 756.
QSize CustomMessageWindow::maximum_window_size() const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize s = screen ? screen->size() : QSize(1920, 1080);
  return {static_cast<int>(0.75 * s.width()), static_cast<int>(0.7 * s.height())};
}

QString CustomMessageWindow::symbol() const { return symbol_->text(); }

QColor CustomMessageWindow::symbol_color() const {
  return symbol_->palette().color(QPalette::WindowText);
}

// Example with 8 pixel digits on a 1920 pixel wide screen: a longest line of 600 pixels gives a
// target of 776, 75 characters and a text width of 600. A line of 2000 pixels is clamped to a
// target of 1440, which leaves 1264 pixels or 158 characters, and wraps.
void CustomMessageWindow::fit_to_message() {
  const QFontMetrics fm(text_->font());
  const QStringList lines = message_.split(QLatin1Char('\n'));
  int longest = 0;
  for (const QString& line : lines) longest = std::max(longest, fm.horizontalAdvance(line));
  const QSize max = maximum_window_size();

  MessageLayout m;
  // The upper bound is never below 520, because std::clamp needs its bounds in order even on a
  // small screen.
  m.longest_line = longest;
  m.target_width = std::clamp(SYMBOL_COLUMN + PADDINGS + SCROLLBAR + longest, 520,
                              std::max(520, max.width()));
  m.char_width = std::max(fm.horizontalAdvance(QLatin1Char('0')), 7);
  const int usable = std::max(m.target_width - SYMBOL_COLUMN - PADDINGS - SCROLLBAR, 200);
  m.width_chars = std::max(usable / m.char_width, 40);
  const int text_width = m.width_chars * m.char_width;
  m.display_lines = count_display_lines(message_, text_->font(), text_width);
  if (m.display_lines <= 0)
    m.display_lines = std::max(static_cast<int>(message_.size()) / m.width_chars, 6);
  // A message of 2 lines still gets a height of 6; one of 35 gets 20 and a scrollbar.
  m.height_lines = std::clamp(m.display_lines, 6, 20);
  m.scrollbar = m.display_lines > m.height_lines;
  layout_ = m;

  // The scrollbar's width is added to the text area, since taking it from the text would wrap the
  // lines anew and make the count wrong.
  const int scrollbar_width = m.scrollbar ? text_->verticalScrollBar()->sizeHint().width() : 0;
  text_->setVerticalScrollBarPolicy(m.scrollbar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  auto* text = static_cast<MessageText*>(text_);
  text->preferred = QSize(text_width + 2 * PAD_X + scrollbar_width + 2 * text_->frameWidth(),
                          m.height_lines * fm.lineSpacing() + 2 * PAD_Y +
                              2 * text_->frameWidth() + 2);
  // Both calls are needed before sizeHint(): the first discards the cached hint, the second lays
  // out at once. Otherwise the window would be sized from the previous preferred size.
  text_->updateGeometry();
  layout()->activate();
  const QSize hint = sizeHint();
  // The window is as wide as the target width W (the text area grows into any slack).
  resize(std::clamp(std::max(hint.width(), m.target_width), 520, std::max(520, max.width())),
         std::clamp(hint.height(), 240, std::max(240, max.height())));
}

// Fitting comes first, because centring reads the final width and height.
void CustomMessageWindow::show_fitted() {
  fit_to_message();
  show();
  centre_over_parent();
  raise();
  activateWindow();
  close_->setFocus(Qt::OtherFocusReason);
}

// Centres over the parent's top-level window, not the parent widget itself. A parent at x = 100
// and 1000 wide puts a 600 wide window at x = 300; negative results become 0.
void CustomMessageWindow::centre_over_parent() {
  const QWidget* p = parentWidget();
  if (!p) return;
  const QWidget* top = p->window();
  const QRect pg = top->frameGeometry();
  const int x = std::max(0, pg.x() + (pg.width() - width()) / 2);
  const int y = std::max(0, pg.y() + (pg.height() - height()) / 2);
  move(x, y);
}

void CustomMessageWindow::close_window() {
  if (closing_) return;
  // Set before the signal, so a slot that calls close_window() again returns at once.
  closing_ = true;
  // The window is destroyed right after, so its always-on-top hint goes with it (changing
  // the flag on a shown window would hide and re-show it first).
  emit saveAndClose();
  // hide() does not run closeEvent() as close() would, and deleteLater() lets the button's click
  // handler finish before the object goes.
  hide();
  deleteLater();
}

// QDialog calls this for Escape. The base version is not called, so rejected() and finished() are
// not emitted.
void CustomMessageWindow::reject() { close_window(); }

void CustomMessageWindow::closeEvent(QCloseEvent* event) {
  // The window manager's close control destroys the window without announcing anything.
  closing_ = true;
  // The QWidget handler is called on purpose: QDialog's would call reject(), which returns at once
  // now that closing_ is set, and would then ignore the close because the window is still visible.
  event->accept();
  QWidget::closeEvent(event);
}

}  // namespace morvane
