// Rendering from several threads at once gives the same images as rendering one at a time.

#include <future>
#include <vector>

#include "render_test_support.h"

namespace morvane::render::testing {
namespace {

class Threads : public RenderTest {};

TEST_F(Threads, ConcurrentRenderingMatchesSequentialRendering) {
  const std::vector<Figure> figures = {read_fixture("bars_stacked_patterns.json"), read_fixture("violin.json"),
                                       read_fixture("scatter_trend.json"), read_fixture("pie.json")};
  // The expected images are finished on this thread before a worker starts, so they come from
  // strictly sequential rendering.
  std::vector<QImage> expected;
  for (const Figure& f : figures) expected.push_back(render_image(f));

  std::vector<std::future<std::vector<QImage>>> workers;
  for (int t = 0; t < 4; ++t) {
    // The explicit async policy makes each task run on its own thread instead of being deferred
    // until get(). The workers share figures by reference but copy t, which changes as the loop
    // goes on.
    workers.push_back(std::async(std::launch::async, [&figures, t] {
      std::vector<QImage> images;
      for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < figures.size(); ++i) images.push_back(render_image(figures[(i + t) % figures.size()]));
      return images;
    }));
  }
  for (int t = 0; t < 4; ++t) {
    // get() waits for the worker and rethrows its exception, if any. Image k of worker t shows
    // figure (k % 4 + t) % 4, as each worker starts at another figure: for t = 3 and k = 5 that is
    // figure 0.
    const std::vector<QImage> images = workers[static_cast<std::size_t>(t)].get();
    for (std::size_t k = 0; k < images.size(); ++k)
      EXPECT_TRUE(images[k] == expected[(k % figures.size() + static_cast<std::size_t>(t)) % figures.size()])
          << "thread " << t << " image " << k;
  }
}

}  // namespace
}  // namespace morvane::render::testing
