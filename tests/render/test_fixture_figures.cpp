// Every figure description under tests/fixtures/render paints: an image of the layout's size
// with something on it. Set MORVANE_RENDER_OUT to a folder to keep the PNGs for a look.

#include <QDir>
#include <filesystem>

#include "plots/render/render.h"
#include "render_test_support.h"

namespace morvane::render::testing {
namespace {

class FixtureFigures : public RenderTest {};

TEST_F(FixtureFigures, EveryFixturePaintsAtItsSize) {
  const std::filesystem::path folder = std::filesystem::path(MORVANE_FIXTURES) / "render";
  const char* out = std::getenv("MORVANE_RENDER_OUT");
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const Figure figure = read_fixture(entry.path().filename().string());
    const QImage image = render_image(figure);
    EXPECT_EQ(image.width(), figure["layout"].value("width", 700));
    EXPECT_EQ(image.height(), figure["layout"].value("height", 450));
    EXPECT_FALSE(all_one_color(image));
    if (out) {
      const std::string stem = std::string(out) + "/" + entry.path().stem().string();
      render_to_file(figure, stem + ".png");
      if (std::getenv("MORVANE_RENDER_HTML")) render_to_file(figure, stem + ".html");
    }
    ++count;
  }
  EXPECT_GE(count, 10);
}

}  // namespace
}  // namespace morvane::render::testing
