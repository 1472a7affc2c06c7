#pragma once
// The "X-Axis Settings" and "Y-Axis Settings" panels of the plot editor: one row per axis in
// use, with its label, size, "Enable" and "Grid", and either its category labels (and point
// colours) or Min, Max, Step and "LogScale".

#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace morvane {

class ColorSwatch;
class PlotEditContext;
class ScrollList;

class AxisPanel : public QWidget {
  Q_OBJECT

 public:
  struct Row {
    std::string key;
    QLineEdit* label = nullptr;
    QSpinBox* size = nullptr;
    QCheckBox* enable = nullptr;
    QCheckBox* grid = nullptr;
    std::vector<QLineEdit*> categories;
    std::vector<ColorSwatch*> swatches;
    QLineEdit* min = nullptr;
    QLineEdit* max = nullptr;
    QLineEdit* step = nullptr;
    QCheckBox* log = nullptr;
  };

  AxisPanel(QWidget* parent, PlotEditContext& context, char letter);

  // Empties the panel and fills it again from the figure.
  void rebuild();
  const std::vector<Row>& rows() const { return rows_; }

 private:
  void add_row(const std::string& key);
  void add_categories(Row& row, QWidget* box);
  void apply();

  PlotEditContext& context_;
  char letter_;
  QVBoxLayout* layout_ = nullptr;
  std::vector<Row> rows_;
};

}  // namespace morvane
