#pragma once
// Whole-number cells (integers, booleans, dates as days, date-times as microseconds) kept in the
// narrowest width that holds every value stored so far: 1, 2, 4 or 8 bytes a cell. Category
// codes, flags and rating items then take one byte a cell instead of eight; the first value
// that does not fit widens the whole store once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace morvane {

class IntCells {
 public:
  IntCells() = default;
  // The values at the narrowest width that holds them all (offsets and codes alike).
  template <class T>
  explicit IntCells(const std::vector<T>& values) {
    if (values.empty()) return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    switch (width_index(static_cast<int64_t>(*low), static_cast<int64_t>(*high))) {
      case 0: cells_ = narrowed<int8_t>(values, 0); break;
      case 1: cells_ = narrowed<int16_t>(values, 0); break;
      case 2: cells_ = narrowed<int32_t>(values, 0); break;
      default: cells_ = narrowed<int64_t>(values, 0);
    }
  }

  size_t size() const;
  bool empty() const { return size() == 0; }
  int bytes_per_cell() const;

  int64_t operator[](size_t i) const {
    switch (cells_.index()) {
      case 0: return std::get<0>(cells_)[i];
      case 1: return std::get<1>(cells_)[i];
      case 2: return std::get<2>(cells_)[i];
      default: return std::get<3>(cells_)[i];
    }
  }

  void push_back(int64_t v);
  void reserve(size_t n);
  // The cells at `positions`, in that order, at this store's width.
  IntCells take(std::span<const size_t> positions) const;
  std::vector<int64_t> to_vector() const;

 private:
  using Cells = std::variant<std::vector<int8_t>, std::vector<int16_t>, std::vector<int32_t>,
                             std::vector<int64_t>>;
  // The variant index of the narrowest width holding both ends of a range.
  static size_t width_index(int64_t low, int64_t high);
  template <class T, class Source>
  static std::vector<T> narrowed(const Source& source, size_t capacity) {
    std::vector<T> out;
    out.reserve(std::max(capacity, source.size()));
    out.assign(source.begin(), source.end());  // one converting copy the compiler vectorises
    return out;
  }
  void widen_for(int64_t v);

  Cells cells_;
};

}  // namespace morvane
