/*
 * Tells the kernel about a buffer that is soon to be written, leaving ranges under 1 MiB alone.
 */
#include "data/large_buffers.h"

#include <sys/mman.h>

#include <cstdint>

namespace morvane {

void prepare_for_filling(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
  constexpr std::uintptr_t page = 4096;
  if (bytes < huge_page / 2) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // Rounds inward to whole huge pages: 4 MiB starting at address 3 MiB leaves only 4 to 6 MiB.
  const std::uintptr_t lo = (begin + huge_page - 1) & ~(huge_page - 1);
  const std::uintptr_t hi = (begin + bytes) & ~(huge_page - 1);
#ifdef MADV_HUGEPAGE
  if (hi > lo) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  // Follows the huge-page advice, so that populating can already make use of it.
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t last = (begin + bytes) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace morvane
