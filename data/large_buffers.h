#pragma once
// Column buffers that a reader fills once, front to back, with millions of cells. Mapping
// their pages one fault at a time costs more than parsing the cells on virtual machines, so
// the pages are mapped ahead in one call, on huge pages where the system offers them.

#include <cstddef>

namespace morvane {

// Maps the pages of [data, data + bytes) ahead of writing, preferring huge pages; small ranges
// and systems without these facilities are left as they are.
void prepare_for_filling(const void* data, std::size_t bytes);

// Reserves room for `count` elements and prepares their pages.
template <typename Container>
void reserve_large(Container& container, std::size_t count) {
  container.reserve(count);
  prepare_for_filling(container.data(), count * sizeof(*container.data()));
}

}  // namespace morvane
