/*
 * Stores whole numbers in one of four vectors, held in a variant whose index doubles as the width:
 * 0 to 3 for 1, 2, 4 and 8 bytes. Appending first widens the store if the value needs it, then
 * casts to the current element type, so the cast cannot lose bits.
 */
#include "data/int_cells.h"

#include <algorithm>
#include <limits>

namespace morvane {

namespace {

template <class T>
bool fits(int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

}  // namespace

size_t IntCells::width_index(int64_t low, int64_t high) {
  if (fits<int8_t>(low) && fits<int8_t>(high)) return 0;
  if (fits<int16_t>(low) && fits<int16_t>(high)) return 1;
  if (fits<int32_t>(low) && fits<int32_t>(high)) return 2;
  return 3;
}

size_t IntCells::size() const {
  return std::visit([](const auto& cells) { return cells.size(); }, cells_);
}

int IntCells::bytes_per_cell() const {
  return std::visit([](const auto& cells) { return static_cast<int>(sizeof(cells[0])); }, cells_);
}

void IntCells::widen_for(int64_t v) {
  // The larger index wins: 300 moves a one-byte store to index 1, and a later 5 leaves it there.
  const size_t wanted = std::max(width_index(v, v), cells_.index());
  if (wanted == cells_.index()) return;
  // Visits a moved-out temporary, because assigning cells_ destroys the vector it held while the
  // copy still reads its source.
  std::visit(
      [&](const auto& cells) {
        // Carries over room set aside by reserve(), which widening would otherwise lose.
        const size_t capacity = cells.capacity();
        switch (wanted) {
          case 1: cells_ = narrowed<int16_t>(cells, capacity); break;
          case 2: cells_ = narrowed<int32_t>(cells, capacity); break;
          default: cells_ = narrowed<int64_t>(cells, capacity);
        }
      },
      Cells(std::move(cells_)));
}

void IntCells::push_back(int64_t v) {
  widen_for(v);
  std::visit([v](auto& cells) { cells.push_back(static_cast<typename std::decay_t<decltype(cells)>::value_type>(v)); },
             cells_);
}

void IntCells::reserve(size_t n) {
  std::visit([n](auto& cells) { cells.reserve(n); }, cells_);
}

IntCells IntCells::take(std::span<const size_t> positions) const {
  IntCells out;
  std::visit(
      [&](const auto& cells) {
        // Positions are not checked and must be below size(); repeats are fine.
        std::decay_t<decltype(cells)> kept(positions.size());
        for (size_t k = 0; k < positions.size(); ++k) kept[k] = cells[positions[k]];
        out.cells_ = std::move(kept);
      },
      cells_);
  return out;
}

std::vector<int64_t> IntCells::to_vector() const {
  return std::visit([](const auto& cells) { return std::vector<int64_t>(cells.begin(), cells.end()); },
                    cells_);
}

}  // namespace morvane
