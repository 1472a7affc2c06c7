#pragma once
// The table of the "Data" view: the variables' columns shown as a spreadsheet without copying
// them. A row is a row of the table (a filtered table shows the rows it kept, numbered as in
// the file) and cells are found by row label, so a column that lost entries (a date column's
// missing cells, removed outliers) still shows each value in its own row; missing cells are
// empty. Headers carry the variable's name and an icon of its type.
//
// The model only reads. A typed cell is read as a value of the column's kind (prep::cell_value)
// and handed to the edit sink, which makes the change as an undoable command; a text that does
// not fit is refused with a message naming the value and the kind (editRefused).

#include <QAbstractTableModel>
#include <QIcon>
#include <functional>
#include <vector>

#include "analysis/statvar.h"

namespace morvane {

// The small picture of a variable type (a histogram for continuous, category blocks,
// a half-filled circle for binary, a calendar leaf for datetime, a tag for label).
QIcon variable_type_icon(const std::string& type);

class DataTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Makes the change of one cell: the variable, the cell's position in its column, the value.
  using EditSink = std::function<void(const StatvarPtr& variable, size_t position, const Value& value)>;

  explicit DataTableModel(QObject* parent = nullptr);

  void set_variables(std::vector<StatvarPtr> variables);
  const std::vector<StatvarPtr>& variables() const { return variables_; }
  void set_edit_sink(EditSink sink) { edit_ = std::move(sink); }
  // Cells are editable only while `allowed` gives true.
  void set_edit_guard(std::function<bool()> allowed) { allowed_ = std::move(allowed); }
  // The variable's cells changed (an edit, or its undo).
  void variable_changed(const StatvarPtr& variable);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  void editRefused(const QString& message);

 private:
  // The cell's position in its column, or nothing when the column has no entry for the row.
  std::optional<size_t> position(const QModelIndex& index) const;
  void count_rows();
  int64_t row_label(int row) const;

  std::vector<StatvarPtr> variables_;
  int rows_ = 0;
  std::vector<int64_t> row_labels_;  // the label of each row; empty while they are 0, 1, 2, ...
  EditSink edit_;
  std::function<bool()> allowed_;
  bool editable() const { return edit_ && (!allowed_ || allowed_()); }
};

}  // namespace morvane
