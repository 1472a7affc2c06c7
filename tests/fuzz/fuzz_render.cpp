// Figure descriptions: JSON in, an image out. A figure the renderer refuses throws
// std::invalid_argument or std::runtime_error; it must never crash or hang.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "app/bounded_json.h"
#include "plots/render/render.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  morvane::render::ensure_gui_application();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace morvane::render;
  Figure figure;
  try {
    figure = morvane::read_json(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const morvane::JsonReadError&) {
    return 0;
  }
  try {
    render_image(figure, 0.25);  // small images: the painting logic, not the pixel count
  } catch (const std::invalid_argument&) {
  } catch (const std::runtime_error&) {
  }
  return 0;
}
