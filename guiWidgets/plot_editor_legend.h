#pragma once
// The "Legend Settings" panel of the plot editor: the legend title, and the label list with
// one row per trace (show, name, colour with opacity, pattern, order) or, for a pie, one row
// per slice (shown, label, colour with opacity).

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace morvane {

class ColorSwatch;
class PlotEditContext;
class ScrollList;

class LegendPanel : public QWidget {
  Q_OBJECT

 public:
  struct Row {
    QCheckBox* show = nullptr;
    QLineEdit* name = nullptr;
    ColorSwatch* swatch = nullptr;
    QDoubleSpinBox* opacity = nullptr;
    QComboBox* pattern = nullptr;
    QPushButton* up = nullptr;
    QPushButton* down = nullptr;
  };

  LegendPanel(QWidget* parent, PlotEditContext& context);

  // Reads the legend title and its size from the figure.
  void reload_title();
  // Builds the label list again from the figure; sets "Enable" by the number of traces.
  void build_list();

  QLineEdit* title_edit() const { return title_; }
  QSpinBox* title_size() const { return size_; }
  QCheckBox* enable_box() const { return enable_; }
  const std::vector<Row>& rows() const { return rows_; }
  ScrollList* list() const { return list_; }

 private:
  void apply_title();
  void build_pie_rows();
  void build_trace_rows();
  void add_pie_row(size_t row, const QString& label);
  void add_trace_row(size_t trace);
  void apply_slice_color(size_t row);
  void apply_trace_color(size_t trace, int place);
  void move(size_t trace, int step);

  PlotEditContext& context_;
  QLineEdit* title_ = nullptr;
  QSpinBox* size_ = nullptr;
  QCheckBox* enable_ = nullptr;
  ScrollList* list_ = nullptr;
  std::vector<Row> rows_;
};

}  // namespace morvane
