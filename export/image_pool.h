#pragma once
// The exporter's pool of image writers: figures are rendered in parallel, each task writing
// its own file and touching only its own record.

#include <cstddef>
#include <functional>

namespace morvane {

// The number of image writers: the processor count minus 2, at least 1, leaving the calling
// worker and the user interface a processor each.
unsigned image_worker_count();

// Runs task(i) for every i in [0, count) on `threads` threads and waits for all of them. After
// a failure no further task starts; the first failure is thrown once every thread has stopped.
void run_on_pool(size_t count, unsigned threads, const std::function<void(size_t)>& task);

}  // namespace morvane
