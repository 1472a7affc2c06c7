#pragma once
// PlotEditor: the "Edit Plot" window in which the user restyles the figure of one variable or
// one analysis. Every change goes to an editable copy of the figure description at once and
// the preview is painted again; Save writes the copy (and its type label) back to the owner,
// Cancel and the window's close button leave the owner untouched. Ctrl+Z and Ctrl+Shift+Z
// undo and redo the changes of the session.
//
// open_plot_editor() is the one way to open it: it keeps to one editor at a time, makes the
// window modal and, when the editor ends, destroys it and calls back so the owner's card can
// show the figure again.

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "guiWidgets/plot_editor_context.h"
#include "guiWidgets/plot_editor_edits.h"
#include "session/session.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

namespace morvane {

class AxisPanel;
class ExportSection;
class LegendPanel;
class LooseSpinBox;
class PlotPreview;

// The figure's owner: a variable or an analysis.
struct PlotOwner {
  StatvarPtr variable;
  StatAnalysisPtr analysis;
  // With a session, "Save" is an undoable change of the work ("Edit Plot (…)").
  QPointer<Session> session;

  const std::optional<Figure>& figure() const;
  std::optional<std::string> fig_type() const;
  void save(const Figure& figure, const std::string& type) const;
  std::optional<TypedFigure> rebuild(const std::string& label, FigureSize size) const;
  const std::optional<GroupStatisticsRows>* group_statistics() const;
};

class PlotEditor : public QWidget, public PlotEditContext {
  Q_OBJECT

 public:
  // `parent` is the widget the editor was opened from: its window gives the editor's size
  // (90% x 85% of it) and its width the preview's least width. An owner without a figure
  // throws std::invalid_argument "Unsupported type for obj".
  PlotEditor(QWidget* parent, PlotOwner owner);
  ~PlotEditor() override;

  // PlotEditContext
  const Figure& figure() const override { return figure_; }
  std::string type_label() const override;
  PieState& pie_state() override { return pie_; }
  bool apply(const std::function<void(Figure&)>& edit) override;
  void refresh_preview() override;
  std::optional<QColor> choose_color(const QColor& initial) override;
  void bind_wheel(QScrollArea* area) override;
  void unbind_wheel(QScrollArea* area) override;

  const std::string& current_type() const { return type_; }
  void save();
  void cancel();
  // Rebuilds the figure as the type box's text names; a failing builder changes nothing.
  void change_type();
  void undo();
  void redo();
  // Gives back the wheel that the scrolling lists took.
  void release_wheel_bindings();

  // Tests and the opener answer the colour chooser themselves when they set this.
  using ColorAsker = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;
  void set_color_asker(ColorAsker asker) { ask_color_ = std::move(asker); }

  // The section buttons in their order, and the panel under each.
  std::vector<QPushButton*> section_buttons() const;
  QPushButton* section_button(const QString& text) const;
  QWidget* section_panel(const QString& text) const;
  QWidget* open_panel() const;

  struct TitleControls {
    QLineEdit* text;
    QSpinBox* size;
    QCheckBox* enable;
  };
  TitleControls title_controls() const { return {title_text_, title_size_, title_enable_}; }
  QComboBox* font_family_box() const { return font_family_; }
  QSpinBox* font_size_box() const { return font_size_; }
  QComboBox* type_box() const { return type_box_; }
  QPushButton* change_button() const { return change_; }
  LegendPanel* legend_panel() const { return legend_; }
  AxisPanel* axis_panel(char letter) const { return letter == 'x' ? x_axes_ : y_axes_; }
  QCheckBox* annotations_box() const { return annotations_; }
  std::array<QRadioButton*, 3> whisker_kinds() const { return whisker_kinds_; }
  QCheckBox* whiskers_enable() const { return whiskers_enable_; }
  LooseSpinBox* width_box() const { return width_; }
  LooseSpinBox* height_box() const { return height_; }
  std::array<QLineEdit*, 4> margin_fields() const { return margins_; }
  ExportSection* export_section() const { return export_; }
  PlotPreview* preview() const { return preview_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* cancel_button() const { return cancel_; }

 signals:
  // After Save (the owner updated) or Cancel (the owner untouched); the opener closes the window.
  void saveAndClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build(QWidget* frame_parent);
  QWidget* add_section(const QString& text, QWidget* panel);
  void toggle_section(QPushButton* button);
  QWidget* build_title_panel();
  QWidget* build_font_panel();
  QWidget* build_type_panel();
  QWidget* build_annotations_panel();
  QWidget* build_whiskers_panel();
  QWidget* build_size_panel();
  QWidget* build_margins_panel();
  void apply_title();
  void apply_font();
  void apply_annotations();
  void apply_whiskers();
  void apply_size();
  void apply_margins();
  // Applies an edit whose failure is reported in the message window with `prefix`.
  void apply_reporting(const std::function<void(Figure&)>& edit, const QString& prefix);
  void reload_after_type_change();
  void reload_size_and_margins();
  void restore(plot_edit::EditState state);
  plot_edit::EditState state() const;
  void set_on_top(bool on_top);
  void message(const QString& title, const QString& text, const QString& type = QStringLiteral("ERROR"));
  bool wheel(QObject* watched, QEvent* event);

  PlotOwner owner_;
  Figure figure_;
  std::string type_;
  std::string type_at_start_;
  PieState pie_;
  plot_edit::EditHistory history_;
  ColorAsker ask_color_;
  std::vector<QPointer<QScrollArea>> wheel_areas_;
  bool closing_ = false;

  PlotPreview* preview_ = nullptr;
  QVBoxLayout* sections_ = nullptr;
  std::vector<std::pair<QPushButton*, QWidget*>> section_list_;
  QPushButton* open_button_ = nullptr;
  QLineEdit* title_text_ = nullptr;
  QSpinBox* title_size_ = nullptr;
  QCheckBox* title_enable_ = nullptr;
  QComboBox* font_family_ = nullptr;
  QSpinBox* font_size_ = nullptr;
  QComboBox* type_box_ = nullptr;
  QPushButton* change_ = nullptr;
  LegendPanel* legend_ = nullptr;
  AxisPanel* x_axes_ = nullptr;
  AxisPanel* y_axes_ = nullptr;
  QCheckBox* annotations_ = nullptr;
  std::array<QRadioButton*, 3> whisker_kinds_{};
  QCheckBox* whiskers_enable_ = nullptr;
  LooseSpinBox* width_ = nullptr;
  LooseSpinBox* height_ = nullptr;
  std::array<QLineEdit*, 4> margins_{};
  ExportSection* export_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Opens the editor for the owner's figure unless an editor is open already (then nothing, and
// null). `on_closed` runs after the editor ended, saved or not, so the opener can show the
// owner's figure again.
PlotEditor* open_plot_editor(QWidget* parent, StatvarPtr variable, std::function<void()> on_closed = {},
                             Session* session = nullptr);
PlotEditor* open_plot_editor(QWidget* parent, StatAnalysisPtr analysis, std::function<void()> on_closed = {},
                             Session* session = nullptr);

}  // namespace morvane
