/*
 * Presents a list of variables as a Qt table that reads their columns in place. set_variables()
 * fixes the row count and row labels from the longest column, and each cell is then found by
 * looking up its row's label in its own column. Typed text goes through setData() to the edit
 * sink, which makes the change; the view hears of it when the owner calls variable_changed().
 */
#include "guiWidgets/data_table_model.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <map>

#include "data/prep/cell_edit.h"
#include "data/prep/prep_error.h"
#include "guiWidgets/widget_kit.h"

namespace morvane {
namespace {

// 16 x 16 pictograms, so the header shows them at full size: bars of a histogram (continuous),
// three category blocks (categorical), a half-filled circle (binary), a calendar leaf
// (datetime) and a tag (label).
QPixmap pictogram(const std::string& type) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (type == kContinuous) {
    p.setBrush(QColor(0x2e, 0x6d, 0xb4));
    // The bars stand on y = 15, so the third one, 14 high, starts at y = 1.
    const int heights[] = {5, 11, 14, 8, 4};
    for (int k = 0; k < 5; ++k) p.drawRect(1 + 3 * k, 15 - heights[k], 2, heights[k]);
  } else if (type == kCategorical) {
    const QColor colours[] = {QColor(0x3a, 0x8a, 0x4f), QColor(0xd0, 0x8c, 0x1f), QColor(0x8e, 0x3b, 0x8f)};
    for (int k = 0; k < 3; ++k) {
      p.setBrush(colours[k]);
      p.drawRoundedRect(QRectF(1 + 5 * k, 4, 4, 8), 1, 1);
    }
  } else if (type == kBinary) {
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x2b), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x5a, 0x2b));
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock: starting
    // at 90 and spanning 180 fills the left half.
    p.drawPie(QRectF(2, 2, 12, 12), 90 * 16, 180 * 16);
  } else if (type == kDatetime) {
    p.setBrush(QColor(0x7b, 0x4b, 0x9e));
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 6, 10, 7));
    p.setBrush(QColor(0x7b, 0x4b, 0x9e));
    for (int k = 0; k < 3; ++k) p.drawRect(QRectF(4 + 3 * k, 8, 2, 2));
  } else if (type == kLabel) {
    p.setBrush(QColor(0x6b, 0x6b, 0x6b));
    const QPointF tag[] = {{1, 4}, {10, 4}, {15, 8}, {10, 12}, {1, 12}};
    p.drawPolygon(tag, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 7, 2, 2));
  } else {  // not yet typed
    p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1.5, Qt::DotLine));
    p.drawRect(QRectF(2, 2, 12, 12));
  }
  return pixmap;
}

}  // namespace

QIcon variable_type_icon(const std::string& type) { return QIcon(pictogram(type)); }

DataTableModel::DataTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataTableModel::set_variables(std::vector<StatvarPtr> variables) {
  // The variables, row count and labels must change together inside the reset, or a view could ask
  // for rows that no longer exist.
  beginResetModel();
  variables_ = std::move(variables);
  count_rows();
  endResetModel();
}

// Every column comes from one table, so the longest one holds every row the table has (a
// date column may lack its missing cells, but no column holds a row the longest lacks).
void DataTableModel::count_rows() {
  row_labels_.clear();
  // Entries must not be null, as they are dereferenced unchecked. On equal length the first column
  // wins.
  const Column* longest = nullptr;
  for (const auto& v : variables_)
    if (!longest || v->data.size() > longest->size()) longest = &v->data;
  // Qt numbers rows with int, so a longer column is cut off there.
  rows_ = longest ? static_cast<int>(std::min<size_t>(longest->size(), std::numeric_limits<int>::max())) : 0;
  // Labels are copied only when they differ from 0, 1, 2 and so on; an empty row_labels_ tells
  // row_label() to return the row itself.
  if (longest && !longest->has_default_labels()) {
    row_labels_.resize(static_cast<size_t>(rows_));
    for (size_t r = 0; r < row_labels_.size(); ++r) row_labels_[r] = longest->label(r);
  }
}

// With kept rows labelled 0, 3 and 7, row 2 gives 7 and its header shows 8. The row is not
// checked, so callers must pass one below rows_.
int64_t DataTableModel::row_label(int row) const {
  return row_labels_.empty() ? row : row_labels_[static_cast<size_t>(row)];
}

// Ignores a variable that is not in the table. Row count and labels stay as they were, so a change
// to the table's rows needs set_variables() instead.
void DataTableModel::variable_changed(const StatvarPtr& variable) {
  const auto it = std::find(variables_.begin(), variables_.end(), variable);
  if (it == variables_.end()) return;
  const int column = static_cast<int>(it - variables_.begin());
  emit dataChanged(index(0, column), index(std::max(rows_ - 1, 0), column));
  emit headerDataChanged(Qt::Horizontal, column, column);
}

// Cells have no children, so a valid parent gives 0, as Qt expects of a table.
int DataTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(variables_.size());
}

// A column holding only labels 0 and 2 gives position 1 for row 2 and nothing for row 1. The
// result indexes the column's data and must not be confused with the row.
std::optional<size_t> DataTableModel::position(const QModelIndex& index) const {
  if (!index.isValid() || index.column() >= columnCount()) return std::nullopt;
  return variables_[static_cast<size_t>(index.column())]->data.find_label(row_label(index.row()));
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
  // Views ask for many roles per cell; leaving early spares the label lookup for those not served.
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole) return {};
  const auto at = position(index);
  if (!at) return {};
  const Column& column = variables_[static_cast<size_t>(index.column())]->data;
  if (role == Qt::TextAlignmentRole)
    return column.is_numeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  // A missing value gives an empty string, while a row without an entry gives an invalid QVariant
  // above; both look blank, but only the first can be edited.
  if (column.is_missing(*at)) return QString();
  return q(to_text(column.at(*at)));
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Rows are numbered as in the loaded file, so a filtered table shows which rows it kept.
  if (orientation == Qt::Vertical)
    return role == Qt::DisplayRole && section < rows_ ? QVariant(static_cast<qlonglong>(row_label(section) + 1)) : QVariant();
  if (section < 0 || section >= columnCount()) return {};
  const Statvar& v = *variables_[static_cast<size_t>(section)];
  switch (role) {
    case Qt::DisplayRole: return q(v.name);
    case Qt::DecorationRole: return variable_type_icon(v.type);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      // Puts the type in words, which the header otherwise shows only as a picture.
      return q(v.name + " (" + (v.type.empty() ? std::string("not yet typed") : v.type) + ")");
    default: return {};
  }
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // The guard is asked on each call, so cells lock and unlock without a signal from the model.
  if (position(index) && editable()) f |= Qt::ItemIsEditable;
  return f;
}

bool DataTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const auto at = position(index);
  // Checked again here because the guard may have changed while the editor was open.
  if (role != Qt::EditRole || !at || !editable()) return false;
  const auto& variable = variables_[static_cast<size_t>(index.column())];
  Value cell;
  try {
    cell = prep::cell_value(value.toString().toStdString(), variable->data.kind(), variable->name);
  } catch (const prep::PrepError& e) {
    emit editRefused(q(e.what()));
    return false;
  }
  // Retyping the same value stops here, so it adds no undo step. The missing state is compared as
  // well as the value.
  if (value_equal(cell, variable->data.at(*at)) && is_missing(cell) == variable->data.is_missing(*at)) return false;
  // No dataChanged() is emitted here. True means the value was handed to the sink, which may still
  // turn it down.
  edit_(variable, *at, cell);
  return true;
}

}  // namespace morvane
