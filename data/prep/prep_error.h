#pragma once
// The one failure of data preparation: a message for the user that names the place (the
// position in an expression, the row, the variable). A step that throws leaves every table it
// was given unchanged.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace morvane::prep {

class PrepError : public std::runtime_error {
 public:
  explicit PrepError(const std::string& message, std::optional<size_t> position = std::nullopt)
      : std::runtime_error(message), position_(position) {}

  // The 1-based character position in the expression, when the failure has one.
  std::optional<size_t> position() const { return position_; }

 private:
  std::optional<size_t> position_;
};

}  // namespace morvane::prep
