#pragma once
// Wrapping a text into lines of at most `width` characters: breaks at blanks and after the
// hyphen of a hyphenated word; a word longer than a line is split; blanks at the line
// ends are dropped. Lengths count Unicode characters of UTF-8 text.

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

std::vector<std::string> wrap_text(std::string_view text, size_t width);

// "Categories of ", a line break and `name` wrapped at 25 characters, lines joined by
// line breaks: the legend title of figures whose traces are a variable's categories.
std::string categories_legend_title(std::string_view name);

}  // namespace morvane
