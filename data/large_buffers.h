#pragma once
// Column buffers that a reader fills once, front to back, with millions of cells. Mapping
// their pages one fault at a time costs more than parsing the cells on virtual machines, so
// the pages are mapped ahead in one call, on huge pages where the system offers them.

#include <algorithm>
#include <cstddef>

namespace morvane {

// Maps the pages of [data, data + bytes) ahead of writing, preferring huge pages; small ranges
// and systems without these facilities are left as they are.
void prepare_for_filling(const void* data, std::size_t bytes);

// Reserves room for `room` elements and prepares the pages of the first `filled` of them
// (room beyond them, filled later or not at all, stays unmapped until used).
template <typename Container>
void reserve_large(Container& container, std::size_t room, std::size_t filled) {
  container.reserve(room);
  prepare_for_filling(container.data(), std::min(filled, container.capacity()) * sizeof(*container.data()));
}

// Appends `from` to `to`, preparing the pages the new elements land on.
template <typename Container>
void append_large(Container& to, const Container& from) {
  to.reserve(to.size() + from.size());
  prepare_for_filling(to.data() + to.size(), from.size() * sizeof(*from.data()));
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace morvane
