// config.json as start-up reads it: the bounded JSON reader, then the key-by-key overlay
// with its checks and warnings. Refusals throw std::runtime_error; nothing may crash, and
// the result stays a map of texts.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "app/config.h"
#include "app/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  morvane::log::set_sink([](morvane::log::Level, std::string_view, std::string_view message) {
    if (message.find('\n') != std::string_view::npos) __builtin_trap();  // a forged log line
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morvane::ConfigMap config = morvane::Config::defaults();
  try {
    morvane::overlay_config_text(config, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
  }
  return 0;
}
