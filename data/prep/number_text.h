#pragma once
// Reading what the user typed (a missing-value code, a recode rule, a weight, a cell).

#include <optional>
#include <string_view>

namespace morvane::prep {

// The text without the white space around it.
std::string_view trimmed(std::string_view text);

// The whole text as a finite number ("-99", "2.5", "1e3", blanks around allowed), or nothing.
std::optional<double> number_of_text(std::string_view text);

}  // namespace morvane::prep
