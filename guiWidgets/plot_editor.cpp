/*
 * Edits a copy of a figure that belongs to a variable or an analysis, and writes it back only on
 * Save. Panel controls call an apply method, which changes the copy through plot_edit, records the
 * former state in the history and redraws the preview. Undo, redo and a change of plot type
 * replace the whole state and then reload the controls without applying them again. Save and
 * Cancel both end in the saveAndClose signal, which open_editor() answers by hiding and deleting
 * the window. An application-wide event filter handles the undo keys and the wheel, and a global
 * flag allows one editor at a time.
 */
#include "guiWidgets/plot_editor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <stdexcept>

#include "app/global_settings.h"
#include "app/log.h"
#include "desktop/style.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/plot_editor_axes.h"
#include "guiWidgets/plot_editor_export.h"
#include "guiWidgets/plot_editor_legend.h"
#include "guiWidgets/plot_editor_widgets.h"
#include "plots/plot_types.h"

namespace morvane {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

const QStringList& font_families() {
  static const QStringList list = {
      "Arial",       "Balto",          "Courier New",     "Droid Sans", "Droid Serif",      "Droid Sans Mono",
      "Gravitas One", "Old Standard TT", "Open Sans",      "Overpass",   "PT Sans Narrow",   "Raleway",
      "Times New Roman", "Roboto",     "Lato",            "Montserrat", "Nunito",           "Merriweather",
      "Ubuntu",      "Playfair Display", "sans-serif",    "serif",      "monospace",        "cursive",
      "fantasy"};
  return list;
}

// Types whose figures get no "Annotations Settings" section.
bool annotations_offered(const std::string& type) {
  for (auto label : {PlotTypes::TIME_HIST, PlotTypes::DESC_HIST, PlotTypes::TIME_AREA, PlotTypes::MULTI_BOX,
                     PlotTypes::MULTI_VIOLIN, PlotTypes::MULTI_HIST_PLOT, PlotTypes::SCATTER_LINE, PlotTypes::DESC_BOX})
    if (type == label) return false;
  return true;
}

QWidget* panel_frame(QWidget* parent) {
  auto* panel = new QWidget(parent);
  KelvorStyle::set_style(panel, QStringLiteral("content_frame.TFrame"));
  return panel;
}

// The range is set before the value, so a figure size outside 5 to 80 is shown as the nearest
// limit: 100 appears as 80.
QSpinBox* size_box(QWidget* parent, int value, const QString& name) {
  auto* box = new QSpinBox(parent);
  box->setRange(5, 80);
  box->setValue(value);
  box->setAccessibleName(name);
  return box;
}

// A label that names its control for assistive technology too.
QLabel* label_for(const QString& text, QWidget* parent, QWidget* control) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(control);
  return label;
}

QCheckBox* check_box(QWidget* parent, const QString& text, const QString& name) {
  auto* box = new QCheckBox(text, parent);
  box->setAccessibleName(name);
  KelvorStyle::set_style(box, QStringLiteral("PlotEditor.TCheckbutton"));
  return box;
}

}  // namespace

// ---- owner ----

const std::optional<Figure>& PlotOwner::figure() const { return variable ? variable->figure : analysis->figure; }

std::optional<std::string> PlotOwner::fig_type() const { return variable ? variable->fig_type : analysis->fig_type; }

// With a session the figure is stored through it, and what it throws reaches PlotEditor::save().
// Without one the figure and its type are written straight into the object; both are set together
// so that they keep matching.
void PlotOwner::save(const Figure& figure, const std::string& type) const {
  if (session) {
    if (variable) session->save_figure(variable, figure, type);
    else session->save_figure(analysis, figure, type);
    return;
  }
  if (variable) {
    variable->figure = figure;
    variable->fig_type = type;
  } else {
    analysis->figure = figure;
    analysis->fig_type = type;
  }
}

std::optional<TypedFigure> PlotOwner::rebuild(const std::string& label, FigureSize size) const {
  return variable ? rebuild_figure(*variable, label, size) : rebuild_figure(*analysis, label, size);
}

// There are two ways to have no rows: a null pointer for a variable, and an empty optional for an
// analysis without them. apply_whiskers() checks both.
const std::optional<GroupStatisticsRows>* PlotOwner::group_statistics() const {
  return analysis ? &analysis->group_statistics : nullptr;
}

// ---- window ----

PlotEditor::PlotEditor(QWidget* parent, PlotOwner owner)
    : QWidget(parent ? parent->window() : nullptr, Qt::Window), owner_(std::move(owner)) {
  // An owner must hold a variable or an analysis, and that must already have a figure. The check
  // comes before any widget is built, and open_editor() turns the exception into a null result.
  if ((!owner_.variable && !owner_.analysis) || !owner_.figure())
    throw std::invalid_argument("Unsupported type for obj");
  // From here on edits touch this copy only, which is why Cancel has nothing to take back.
  figure_ = *owner_.figure();
  type_ = owner_.fig_type().value_or("");
  // Kept apart from type_, which changes with the figure. The list of types to change to and the
  // offer of the annotations section depend on the type at the start.
  type_at_start_ = type_;
  // Held as a function so that the color question can be replaced. An invalid color is how the
  // dialog reports a cancel, and it becomes an empty result.
  ask_color_ = [](QWidget* p, const QColor& initial) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(initial, p, QStringLiteral("Choose a color"));
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  // Closing must not delete the window, because the handler in open_editor() hides it and deletes
  // it later.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QStringLiteral("Edit Plot"));
  setObjectName(QStringLiteral("plotEditor"));
  setStyleSheet(QStringLiteral("#plotEditor { background: %1; }").arg(palette::CREAM));
  setAttribute(Qt::WA_StyledBackground, true);
  setFont(app_font("text_font"));
#ifdef Q_OS_WIN
  setWindowIcon(QIcon(qs(global_settings::get_icon_path())));
#else
  setWindowIcon(QIcon(qs(global_settings::get_icon_png_path())));
#endif
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The window has a fixed share of the main window, or of the screen when there is no parent:
  // 1600 by 1000 gives 1440 by 850.
  const QSize main = parent ? parent->window()->size() : QGuiApplication::primaryScreen()->availableSize();
  setFixedSize(static_cast<int>(main.width() * 0.9), static_cast<int>(main.height() * 0.85));
  build(parent ? parent->parentWidget() : nullptr);
  // The filter sits on the application because keys and wheel turns go to child widgets first. It
  // therefore sees events of other windows too, and the handlers check the window before acting.
  qApp->installEventFilter(this);
  refresh_preview();
}

PlotEditor::~PlotEditor() {
  qApp->removeEventFilter(this);
  // Hiding the window takes the focus from an entry, which would apply it to a copy that is
  // already gone.
  for (auto* child : findChildren<QObject*>()) child->blockSignals(true);
}

// Lays out the preview on the left, the foldable sections on the right and the buttons below. The
// sections read figure_ and the type while they are built, so both must be set before this runs.
void PlotEditor::build(QWidget* frame_parent) {
  auto* grid = new QGridLayout(this);
  const int frame_width = frame_parent ? frame_parent->width() : width();
  grid->setColumnStretch(0, 4);
  grid->setColumnStretch(1, 3);
  // The smaller of two widths is taken, so the two minimums cannot ask for more than the window
  // has. With a frame of 1000 and a window of 900, the left column gets min(355, 514) = 355.
  grid->setColumnMinimumWidth(0, std::min(static_cast<int>(0.8 * 4 / 9 * frame_width), width() * 4 / 7));
  grid->setColumnMinimumWidth(1, std::min(static_cast<int>(0.8 * 3 / 9 * frame_width), width() * 3 / 7));
  grid->setRowStretch(0, 1);

  auto* preview_box = new QGroupBox(QStringLiteral("Plot Preview"), this);
  KelvorStyle::set_style(preview_box, QStringLiteral("PlotEditor.TLabelframe"));
  auto* preview_layout = new QVBoxLayout(preview_box);
  preview_ = new PlotPreview(preview_box);
  preview_layout->addWidget(preview_);
  grid->addWidget(preview_box, 0, 0);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setAccessibleName(QStringLiteral("Plot settings"));
  auto* frame = panel_frame(scroll);
  sections_ = new QVBoxLayout(frame);
  sections_->setContentsMargins(4, 4, 4, 4);
  sections_->setSpacing(2);
  scroll->setWidget(frame);
  grid->addWidget(scroll, 0, 1);

  add_section(QStringLiteral("Title Settings"), build_title_panel());
  add_section(QStringLiteral("Font Settings"), build_font_panel());
  add_section(QStringLiteral("Change Plot Type"), build_type_panel());
  legend_ = new LegendPanel(frame, *this);
  add_section(QStringLiteral("Legend Settings"), legend_);
  x_axes_ = new AxisPanel(frame, *this, 'x');
  add_section(QStringLiteral("X-Axis Settings"), x_axes_);
  y_axes_ = new AxisPanel(frame, *this, 'y');
  add_section(QStringLiteral("Y-Axis Settings"), y_axes_);
  // These two sections are optional, so their controls may not exist. Code that reloads controls
  // has to test for that, as reload_after_type_change() does.
  if (annotations_offered(type_at_start_)) add_section(QStringLiteral("Annotations Settings"), build_annotations_panel());
  if (plot_edit::has_error_bars(figure_)) add_section(QStringLiteral("Whiskers Settings"), build_whiskers_panel());
  add_section(QStringLiteral("Plot Size Settings"), build_size_panel());
  add_section(QStringLiteral("Plot Margins Settings"), build_margins_panel());
  // The export section gets a function instead of a figure, so it reads the figure as edited at
  // the time of the call.
  export_ = new ExportSection(frame, [this]() -> const Figure& { return figure_; });
  // The editor gives up its place on top for the first hook and takes it back for the second, so
  // that it does not cover a dialog opened in between.
  export_->set_dialog_hooks([this] { set_on_top(false); }, [this] { set_on_top(true); });
  add_section(QStringLiteral("Export Plot"), export_);
  sections_->addStretch(1);
  legend_->build_list();

  auto* buttons = new QWidget(this);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  save_ = new QPushButton(QStringLiteral("Save"), buttons);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), buttons);
  for (auto* button : {save_, cancel_}) {
    KelvorStyle::set_style(button, QStringLiteral("nav_not_selected.TButton"));
    button->setAccessibleName(button->text());
    row->addWidget(button);
  }
  save_->setToolTip(QStringLiteral("Save the figure (Ctrl+Z undoes a change, Ctrl+Shift+Z redoes it)"));
  grid->addWidget(buttons, 1, 0, 1, 2);
  connect(save_, &QPushButton::clicked, this, &PlotEditor::save);
  connect(cancel_, &QPushButton::clicked, this, &PlotEditor::cancel);
}

// The panel was built with the editor as its parent and moves into the scrolled frame here, hidden
// at first. The button text is also the key for finding the panel, so it must be unique among the
// sections.
QWidget* PlotEditor::add_section(const QString& text, QWidget* panel) {
  auto* button = new QPushButton(text, sections_->parentWidget());
  button->setAccessibleName(text);
  KelvorStyle::set_style(button, QStringLiteral("nav_not_selected.TButton"));
  panel->setParent(sections_->parentWidget());
  panel->hide();
  sections_->addWidget(button);
  sections_->addWidget(panel);
  section_list_.emplace_back(button, panel);
  connect(button, &QPushButton::clicked, this, [this, button] { toggle_section(button); });
  return panel;
}

// At most one panel is open. A click on another button closes the open panel first, and a click on
// the open one's own button just closes it.
void PlotEditor::toggle_section(QPushButton* button) {
  // The focus goes with the click (also a screen reader's), so an entry of the panel being
  // hidden applies what was typed into it, and no other button looks chosen.
  button->setFocus(Qt::OtherFocusReason);
  // Noted before open_button_ is cleared below; afterwards a click on the open section could not
  // be told from a click on a closed one.
  const bool was_open = open_button_ == button;
  if (open_button_) {
    section_panel(open_button_->text())->hide();
    KelvorStyle::set_style(open_button_, QStringLiteral("nav_not_selected.TButton"));
    open_button_ = nullptr;
  }
  if (was_open) return;
  section_panel(button->text())->show();
  KelvorStyle::set_style(button, QStringLiteral("nav_selected.TButton"));
  open_button_ = button;
}

std::vector<QPushButton*> PlotEditor::section_buttons() const {
  std::vector<QPushButton*> out;
  for (const auto& [button, panel] : section_list_) out.push_back(button);
  return out;
}

QPushButton* PlotEditor::section_button(const QString& text) const {
  for (const auto& [button, panel] : section_list_)
    if (button->text() == text) return button;
  return nullptr;
}

// An unknown text gives a null pointer. toggle_section() uses the result unchecked, because its
// texts come from buttons in this same list.
QWidget* PlotEditor::section_panel(const QString& text) const {
  for (const auto& [button, panel] : section_list_)
    if (button->text() == text) return panel;
  return nullptr;
}

QWidget* PlotEditor::open_panel() const { return open_button_ ? section_panel(open_button_->text()) : nullptr; }

// ---- panels ----

QWidget* PlotEditor::build_title_panel() {
  auto* panel = panel_frame(this);
  auto* grid = new QGridLayout(panel);
  title_text_ = new QLineEdit(qs(plot_edit::title_text(figure_)), panel);
  grid->addWidget(label_for(QStringLiteral("Title Text:"), panel, title_text_), 0, 0);
  title_text_->setAccessibleName(QStringLiteral("Title Text"));
  grid->addWidget(title_text_, 0, 1);
  title_size_ = size_box(panel, plot_edit::title_size(figure_), QStringLiteral("Title size"));
  grid->addWidget(label_for(QStringLiteral("Size:"), panel, title_size_), 1, 0);
  grid->addWidget(title_size_, 1, 1, Qt::AlignLeft);
  title_enable_ = check_box(panel, QStringLiteral("Enable"), QStringLiteral("Enable title"));
  title_enable_->setChecked(plot_edit::has_title(figure_));
  grid->addWidget(title_enable_, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  // The signals are connected after the controls have their values, so building the panel applies
  // nothing. Text and size apply on Enter or when the focus leaves, so typing a word makes one
  // history entry instead of one per letter.
  connect(title_text_, &QLineEdit::editingFinished, this, &PlotEditor::apply_title);
  connect(title_size_, &QSpinBox::editingFinished, this, &PlotEditor::apply_title);
  connect(title_enable_, &QCheckBox::toggled, this, &PlotEditor::apply_title);
  return panel;
}

QWidget* PlotEditor::build_font_panel() {
  auto* panel = panel_frame(this);
  auto* grid = new QGridLayout(panel);
  font_family_ = new QComboBox(panel);
  grid->addWidget(label_for(QStringLiteral("Font Family:"), panel, font_family_), 0, 0);
  // A family outside the list can be typed, and a figure that already uses one shows it. NoInsert
  // keeps typed names out of the list.
  font_family_->setEditable(true);
  font_family_->setInsertPolicy(QComboBox::NoInsert);
  font_family_->addItems(font_families());
  font_family_->setCurrentText(qs(plot_edit::font_family(figure_)));
  font_family_->setAccessibleName(QStringLiteral("Font Family"));
  grid->addWidget(font_family_, 0, 1);
  font_size_ = size_box(panel, plot_edit::font_size(figure_), QStringLiteral("Font size"));
  grid->addWidget(label_for(QStringLiteral("Size:"), panel, font_size_), 1, 0);
  grid->addWidget(font_size_, 1, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  connect(font_family_->lineEdit(), &QLineEdit::editingFinished, this, &PlotEditor::apply_font);
  connect(font_size_, &QSpinBox::editingFinished, this, &PlotEditor::apply_font);
  return panel;
}

QWidget* PlotEditor::build_type_panel() {
  auto* panel = panel_frame(this);
  auto* row = new QHBoxLayout(panel);
  type_box_ = new QComboBox(panel);
  row->addWidget(label_for(QStringLiteral("Change to:"), panel, type_box_));
  type_box_->setEditable(true);
  type_box_->setInsertPolicy(QComboBox::NoInsert);
  // The choices come from the starting type and are not refilled after a change, so the user can
  // go back to where they began.
  for (const auto& label : plot_type_family(type_at_start_)) type_box_->addItem(qs(label));
  type_box_->setCurrentText(qs(type_at_start_));
  type_box_->setAccessibleName(QStringLiteral("Plot type"));
  row->addWidget(type_box_, 1);
  change_ = new QPushButton(QStringLiteral("Change"), panel);
  change_->setAccessibleName(QStringLiteral("Change"));
  KelvorStyle::set_style(change_, QStringLiteral("nav_not_selected.TButton"));
  row->addWidget(change_);
  connect(change_, &QPushButton::clicked, this, &PlotEditor::change_type);
  return panel;
}

QWidget* PlotEditor::build_annotations_panel() {
  auto* panel = panel_frame(this);
  auto* row = new QHBoxLayout(panel);
  annotations_ = check_box(panel, QStringLiteral("Annotations"), QStringLiteral("Annotations"));
  annotations_->setChecked(plot_edit::annotations_shown(figure_, type_label() == PlotTypes::CATEG_PIE));
  row->addWidget(annotations_);
  connect(annotations_, &QCheckBox::toggled, this, &PlotEditor::apply_annotations);
  return panel;
}

QWidget* PlotEditor::build_whiskers_panel() {
  auto* panel = panel_frame(this);
  auto* row = new QHBoxLayout(panel);
  auto* group = new QButtonGroup(panel);
  const std::array<QString, 3> texts = {QStringLiteral("95%CI"), QStringLiteral("Std Dev"), QStringLiteral("Std Err")};
  for (size_t i = 0; i < texts.size(); ++i) {
    whisker_kinds_[i] = new QRadioButton(texts[i], panel);
    whisker_kinds_[i]->setAccessibleName(texts[i]);
    group->addButton(whisker_kinds_[i]);
    row->addWidget(whisker_kinds_[i]);
    // Choosing another button toggles two of them, the old one off and the new one on. Acting only
    // on the one switched on gives a single update.
    connect(whisker_kinds_[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on) apply_whiskers();
    });
  }
  {
    // The toggle is already connected, and apply_whiskers() reads whiskers_enable_, which is
    // created further down. Without the blocker, this first check would use it too early.
    const QSignalBlocker quiet(whisker_kinds_[0]);
    whisker_kinds_[0]->setChecked(true);
  }
  whiskers_enable_ = check_box(panel, QStringLiteral("Enable"), QStringLiteral("Enable whiskers"));
  whiskers_enable_->setChecked(true);
  row->addWidget(whiskers_enable_);
  row->addStretch(1);
  connect(whiskers_enable_, &QCheckBox::toggled, this, &PlotEditor::apply_whiskers);
  return panel;
}

QWidget* PlotEditor::build_size_panel() {
  auto* panel = panel_frame(this);
  auto* grid = new QGridLayout(panel);
  const auto [w, h] = plot_edit::size_fields(figure_);
  width_ = new LooseSpinBox(panel, 1, 3000);
  height_ = new LooseSpinBox(panel, 1, 3000);
  width_->set_value_text(qs(w));
  height_->set_value_text(qs(h));
  width_->setAccessibleName(QStringLiteral("Width"));
  height_->setAccessibleName(QStringLiteral("Height"));
  grid->addWidget(label_for(QStringLiteral("Width:"), panel, width_), 0, 0);
  grid->addWidget(width_, 0, 1, Qt::AlignLeft);
  grid->addWidget(label_for(QStringLiteral("Height:"), panel, height_), 1, 0);
  grid->addWidget(height_, 1, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  connect(width_, &QAbstractSpinBox::editingFinished, this, &PlotEditor::apply_size);
  connect(height_, &QAbstractSpinBox::editingFinished, this, &PlotEditor::apply_size);
  return panel;
}

QWidget* PlotEditor::build_margins_panel() {
  auto* panel = panel_frame(this);
  auto* grid = new QGridLayout(panel);
  // The order must match MARGIN_KEYS, because label, field and key are paired by index here, in
  // apply_margins() and in reload_size_and_margins().
  const std::array<QString, 4> texts = {QStringLiteral("Top:"), QStringLiteral("Left:"), QStringLiteral("Right:"),
                                        QStringLiteral("Bottom:")};
  for (size_t i = 0; i < texts.size(); ++i) {
    margins_[i] = new QLineEdit(qs(plot_edit::margin_field(figure_, plot_edit::MARGIN_KEYS[i])), panel);
    grid->addWidget(label_for(texts[i], panel, margins_[i]), static_cast<int>(i), 0);
    // The colon is cut off for the accessible name: "Top:" becomes "Top margin".
    margins_[i]->setAccessibleName(QStringLiteral("%1 margin").arg(texts[i].chopped(1)));
    grid->addWidget(margins_[i], static_cast<int>(i), 1);
    connect(margins_[i], &QLineEdit::editingFinished, this, &PlotEditor::apply_margins);
  }
  grid->setColumnStretch(1, 1);
  return panel;
}

// ---- applying ----

// Decisions by type follow the figure being edited, not text typed into the type box and not
// yet applied with "Change".
std::string PlotEditor::type_label() const { return type_; }

// The state holds copies, so later edits to figure_ do not reach what the history keeps. Figure,
// type and visible pie slices belong together and are restored together.
plot_edit::EditState PlotEditor::state() const { return {figure_, type_, pie_.shown}; }

// Runs one edit on the figure, records the state from before and redraws the preview. A failing
// edit is only logged, and the caller gets false.
bool PlotEditor::apply(const std::function<void(Figure&)>& edit) {
  plot_edit::EditState before = state();
  bool ok = true;
  try {
    edit(figure_);
  } catch (const std::exception& error) {
    log::error("plot_editor", std::string("Applying a change: ") + error.what());
    ok = false;
  }
  // Comparing first keeps empty steps out of the undo history, since leaving an entry unchanged
  // also calls apply(). The check runs after a failure too, so an edit that threw halfway can
  // still be undone.
  if (figure_ != before.figure || pie_.shown != before.pie_shown) history_.record(std::move(before));
  if (ok) refresh_preview();
  return ok;
}

// Works like apply(), but the user sees the error, with the prefix naming what failed. It suits
// fields with free text, where a wrong entry is to be expected. Only the figure is compared here,
// not the pie slices.
void PlotEditor::apply_reporting(const std::function<void(Figure&)>& edit, const QString& prefix) {
  plot_edit::EditState before = state();
  try {
    edit(figure_);
  } catch (const std::exception& error) {
    if (figure_ != before.figure) history_.record(std::move(before));
    message(QStringLiteral("Update plot"), prefix + QString::fromUtf8(error.what()));
    return;
  }
  if (figure_ != before.figure) history_.record(std::move(before));
  refresh_preview();
}

// Errors are caught here, so a figure that the preview cannot show does not interrupt the edit or
// the undo that led to it.
void PlotEditor::refresh_preview() {
  try {
    preview_->show_figure(figure_);
  } catch (const std::exception& error) {
    log::error("plot_editor", std::string("Preview: ") + error.what());
    message(QStringLiteral("Update plot"), QString::fromUtf8(error.what()));
  }
}

void PlotEditor::apply_title() {
  const bool enabled = title_enable_->isChecked();
  const std::string text = title_text_->text().toStdString();
  const int size = title_size_->value();
  apply([&](Figure& f) { plot_edit::apply_title(f, enabled, text, size); });
}

void PlotEditor::apply_font() {
  const std::string family = font_family_->currentText().toStdString();
  const int size = font_size_->value();
  apply([&](Figure& f) { plot_edit::apply_font(f, family, size); });
}

void PlotEditor::apply_annotations() {
  const bool pie = type_label() == PlotTypes::CATEG_PIE;
  const bool shown = annotations_->isChecked();
  apply([&](Figure& f) { plot_edit::apply_annotations(f, pie, shown); });
}

// With the box unchecked the whiskers are hidden and no statistics are needed. Otherwise they are
// worked out from the group statistics, and without those the figure stays as it is.
void PlotEditor::apply_whiskers() {
  if (!whiskers_enable_->isChecked()) {
    apply([](Figure& f) { plot_edit::hide_whiskers(f); });
    return;
  }
  const auto* rows = owner_.group_statistics();
  if (!rows || !*rows) return;
  // The first button, 95%CI, is the default; the second and third replace it. The indexes follow
  // the order of the texts in build_whiskers_panel().
  WhiskerKind kind = WhiskerKind::Ci95;
  if (whisker_kinds_[1]->isChecked()) kind = WhiskerKind::StdDev;
  if (whisker_kinds_[2]->isChecked()) kind = WhiskerKind::StdErr;
  const std::string type = type_label();
  apply([&](Figure& f) { plot_edit::apply_whiskers(f, type, **rows, kind); });
}

void PlotEditor::apply_size() {
  const std::string w = width_->value_text().toStdString(), h = height_->value_text().toStdString();
  apply_reporting([&](Figure& f) { plot_edit::apply_size(f, w, h); }, QStringLiteral("Error updating size: "));
}

void PlotEditor::apply_margins() {
  std::array<std::string, 4> fields;
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = margins_[i]->text().toStdString();
  apply_reporting([&](Figure& f) { plot_edit::apply_margins(f, fields); }, QStringLiteral("Error updating margins: "));
}

// ---- type change, undo ----

void PlotEditor::change_type() {
  const std::string label = type_box_->currentText().toStdString();
  FigureSize size;
  // The rebuilt figure is asked for in the present size. A width or height that is absent or not a
  // number leaves that part of size at its default.
  if (figure_.contains("layout")) {
    const Figure& layout = figure_["layout"];
    if (layout.contains("width") && layout["width"].is_number()) size.width = layout["width"].get<int>();
    if (layout.contains("height") && layout["height"].is_number()) size.height = layout["height"].get<int>();
  }
  std::optional<TypedFigure> built;
  try {
    built = owner_.rebuild(label, size);
  } catch (const std::exception& error) {
    log::error("plot_editor", "Changing the figure to " + label + ": " + error.what());
    return;
  }
  if (!built) return;
  // Recorded before the next lines replace the figure, the type and the slices, so one undo brings
  // back the three together.
  history_.record(state());
  figure_ = std::move(built->figure);
  // The type is taken from the result, not from the text typed, and the box is then set to match
  // it.
  type_ = built->fig_type;
  // A rebuilt pie shows every slice again.
  pie_.shown.assign(pie_.shown.size(), true);
  type_box_->setCurrentText(qs(type_));
  refresh_preview();
  reload_after_type_change();
}

void PlotEditor::reload_after_type_change() {
  // Controls take the figure's values without applying them again.
  const QSignalBlocker quiet_title(title_enable_);
  title_text_->setText(qs(plot_edit::title_text(figure_)));
  title_size_->setValue(plot_edit::title_size(figure_));
  title_enable_->setChecked(plot_edit::has_title(figure_));
  font_family_->setCurrentText(qs(plot_edit::font_family(figure_)));
  font_size_->setValue(plot_edit::font_size(figure_));
  legend_->reload_title();
  legend_->build_list();
  x_axes_->rebuild();
  y_axes_->rebuild();
  // Without the whiskers section these pointers are null. Checking the first button also unchecks
  // another, so the signals of the whole group are blocked and not just those of the first.
  if (whisker_kinds_[0]) {
    for (auto* kind : whisker_kinds_) kind->blockSignals(true);
    whisker_kinds_[0]->setChecked(true);
    for (auto* kind : whisker_kinds_) kind->blockSignals(false);
  }
  if (annotations_) {
    const QSignalBlocker quiet(annotations_);
    annotations_->setChecked(plot_edit::annotations_shown(figure_, type_label() == PlotTypes::CATEG_PIE));
  }
}

// Undo and redo can step over size and margin edits, so restore() needs these fields reloaded
// besides those that follow a type change.
void PlotEditor::reload_size_and_margins() {
  const auto [w, h] = plot_edit::size_fields(figure_);
  width_->set_value_text(qs(w));
  height_->set_value_text(qs(h));
  for (size_t i = 0; i < margins_.size(); ++i)
    margins_[i]->setText(qs(plot_edit::margin_field(figure_, plot_edit::MARGIN_KEYS[i])));
}

// Puts a state in place without recording it; otherwise an undo would itself become a step to
// undo. The figure must be set before the reloads, which read from it.
void PlotEditor::restore(plot_edit::EditState state) {
  figure_ = std::move(state.figure);
  type_ = std::move(state.type);
  pie_.shown = std::move(state.pie_shown);
  type_box_->setCurrentText(qs(type_));
  refresh_preview();
  reload_after_type_change();
  reload_size_and_margins();
}

// The present state is handed over with the call. An empty answer means there is no step to take,
// and the editor stays as it is.
void PlotEditor::undo() {
  if (auto back = history_.undo(state())) restore(std::move(*back));
}

void PlotEditor::redo() {
  if (auto forward = history_.redo(state())) restore(std::move(*forward));
}

// ---- save, cancel, window ----

void PlotEditor::save() {
  try {
    owner_.save(figure_, type_);
  } catch (const std::exception& error) {  // the work cannot change now: the editor stays open
    new CustomMessageWindow(this, QStringLiteral("Save"), QString::fromUtf8(error.what()));
    return;
  }
  // Reached only when the owner took the figure, so a failed save does not lose the edits.
  emit saveAndClose();
}

// Emits the same signal as a save. The owner was never written to, so dropping the window drops
// the changes.
void PlotEditor::cancel() { emit saveAndClose(); }

void PlotEditor::closeEvent(QCloseEvent* event) {
  // The window manager's close button is Cancel; the opener destroys the window.
  event->ignore();
  cancel();
}

// The editor stays on top of other windows and could hide the color dialog, so it steps down for
// as long as the question is open.
std::optional<QColor> PlotEditor::choose_color(const QColor& initial) {
  set_on_top(false);
  auto chosen = ask_color_(this, initial);
  set_on_top(true);
  return chosen;
}

void PlotEditor::set_on_top(bool on_top) {
  // Changing a window flag hides the window in Qt, so it is shown again if it was visible.
  // Returning early when nothing changes avoids hiding and showing it for no reason.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on_top) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
  if (shown) show();
}

// The editor leaves the top first so that it does not cover the message, and it is not raised
// again here.
void PlotEditor::message(const QString& title, const QString& text, const QString& type) {
  set_on_top(false);
  new CustomMessageWindow(this, title, text, type);
}

// An area bound again moves to the end of the list, and the last one is the one that wheel()
// scrolls. Removing it first keeps it from being listed twice.
void PlotEditor::bind_wheel(QScrollArea* area) {
  unbind_wheel(area);
  wheel_areas_.emplace_back(area);
}

void PlotEditor::unbind_wheel(QScrollArea* area) {
  // The pointers turn null when their area is destroyed, so entries of areas that are gone are
  // dropped along the way.
  std::erase_if(wheel_areas_, [area](const QPointer<QScrollArea>& p) { return !p || p == area; });
}

void PlotEditor::release_wheel_bindings() { wheel_areas_.clear(); }

// Lets the wheel scroll the last bound area while the pointer is elsewhere in the editor.
// Returning true uses up the event; false lets it go on to its target.
bool PlotEditor::wheel(QObject* watched, QEvent* event) {
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != this) return false;
  std::erase_if(wheel_areas_, [](const QPointer<QScrollArea>& p) { return !p; });  // lists rebuilt since
  if (wheel_areas_.empty() || !wheel_areas_.back()->isVisible()) return false;
  // Scrolling areas and value boxes under the pointer keep their own wheel.
  for (QWidget* w = target; w && w != this; w = w->parentWidget())
    if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
      return false;
  const QPoint angle = static_cast<QWheelEvent*>(event)->angleDelta();
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  // One notch is 120, and a turn away from the user is positive and scrolls up: 120 gives -1 step
  // and -240 gives 2. Rounding goes down, so a part notch of -60 gives 1 step and 60 gives 0.
  const int units = -static_cast<int>(std::floor(delta / 120.0));
  QScrollBar* bar = wheel_areas_.back()->verticalScrollBar();
  bar->setValue(bar->value() + units * bar->singleStep());
  return true;
}

// Handles Ctrl+Z and Ctrl+Shift+Z for widgets of this window and passes other keys on.
bool PlotEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) return wheel(watched, event);
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Z) return false;
  // Only these three modifiers count, so a keypad flag does not matter. Alt is among them so that
  // Ctrl+Alt+Z is not taken for undo.
  const auto modifiers = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const bool undo_key = modifiers == Qt::ControlModifier;
  const bool redo_key = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
  if (!undo_key && !redo_key) return false;
  // The editor's history wins over the entries' own text undo.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (undo_key) undo();
  else redo();
  return true;
}

// ---- opening ----

namespace {

// Opens the one editor allowed at a time. The result is null when one is already open or when the
// figure cannot be edited, and on_closed is not called in either case.
PlotEditor* open_editor(QWidget* parent, PlotOwner owner, std::function<void()> on_closed) {
  if (global_settings::is_editor_window_open()) return nullptr;
  // The flag is set before the editor is built, so the failure path below has to clear it, or no
  // editor could be opened again.
  global_settings::open_editor_window();
  PlotEditor* editor = nullptr;
  try {
    editor = new PlotEditor(parent, std::move(owner));
  } catch (const std::exception& error) {
    global_settings::close_editor_window();
    log::error("plot_editor", std::string("Opening the editor: ") + error.what());
    return nullptr;
  }
  editor->setWindowModality(Qt::ApplicationModal);
  editor->move(100, 100);
  // Shared, because the handler cannot change a plain captured value. It makes the closing steps
  // run once even if the signal comes again before the window is deleted.
  auto closed = std::make_shared<bool>(false);
  QObject::connect(editor, &PlotEditor::saveAndClose, editor, [editor, closed, on_closed = std::move(on_closed)] {
    if (*closed) return;
    *closed = true;
    editor->release_wheel_bindings();
    editor->hide();
    // The editor is still inside its own signal here, so it is deleted later from the event loop.
    // The callback runs last, when the flag is already cleared, so it can open another editor.
    editor->deleteLater();
    global_settings::close_editor_window();
    if (on_closed) on_closed();
  });
  editor->show();
  return editor;
}

}  // namespace

// Exactly one of variable and analysis is set by these two functions. A null session makes a save
// write directly into the object.
PlotEditor* open_plot_editor(QWidget* parent, StatvarPtr variable, std::function<void()> on_closed, Session* session) {
  return open_editor(parent, PlotOwner{std::move(variable), nullptr, session}, std::move(on_closed));
}

PlotEditor* open_plot_editor(QWidget* parent, StatAnalysisPtr analysis, std::function<void()> on_closed,
                             Session* session) {
  return open_editor(parent, PlotOwner{nullptr, std::move(analysis), session}, std::move(on_closed));
}

}  // namespace morvane
