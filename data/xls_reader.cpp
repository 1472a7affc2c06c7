#include "data/xls_reader.h"

#include <freexl.h>

#include <charconv>
#include <cstdio>
#include <vector>

#include "data/loader_error.h"
#include "data/workbook_columns.h"

namespace morvane {
namespace {

class XlsHandle {
 public:
  explicit XlsHandle(const std::string& path) {
    const int rc = freexl_open(path.c_str(), &handle_);
    if (rc != FREEXL_OK) {
      handle_ = nullptr;
      throw ReadError("The workbook cannot be read (FreeXL error " + std::to_string(rc) +
                      "): the file is not an Excel 97-2003 workbook, or it is corrupt.");
    }
  }
  ~XlsHandle() {
    if (handle_) freexl_close(handle_);
  }
  XlsHandle(const XlsHandle&) = delete;
  XlsHandle& operator=(const XlsHandle&) = delete;
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

void check(int rc, const char* what) {
  if (rc != FREEXL_OK)
    throw ReadError(std::string("The workbook cannot be read: ") + what + " failed (FreeXL error " +
                    std::to_string(rc) + ").");
}

// FreeXL gives dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS" and times as
// "HH:MM:SS"; a time alone becomes that time on 1899-12-31, as Excel counts it.
Value date_cell(const char* text) {
  int y = 1899, mo = 12, d = 31, h = 0, mi = 0, s = 0;
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 3 &&
      std::sscanf(text, "%d:%d:%d", &h, &mi, &s) < 2)
    return std::string(text);
  const int64_t day_micros = int64_t{make_date(y, mo, d).days} * 86'400'000'000LL;
  return DateTime{day_micros + ((int64_t{h} * 60 + mi) * 60 + s) * 1'000'000LL};
}

Value cell_value(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT: return int64_t{cell.value.int_value};
    case FREEXL_CELL_DOUBLE: return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
      std::string text = cell.value.text_value ? cell.value.text_value : "";
      if (text.empty()) return Missing{};
      return text;
    }
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return date_cell(cell.value.text_value ? cell.value.text_value : "");
    default: return Missing{};
  }
}

}  // namespace

Table read_xls(const std::string& path) {
  const XlsHandle xls(path);
  check(freexl_select_active_worksheet(xls.get(), 0), "selecting the first worksheet");
  unsigned int rows = 0;
  unsigned short columns = 0;
  check(freexl_worksheet_dimensions(xls.get(), &rows, &columns), "reading the worksheet size");
  std::vector<std::vector<Value>> cells(rows, std::vector<Value>(columns));
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      check(freexl_get_cell_value(xls.get(), r, c, &cell), "reading a cell");
      cells[r][c] = cell_value(cell);
    }
  }
  return table_from_cells(std::move(cells));
}

}  // namespace morvane
