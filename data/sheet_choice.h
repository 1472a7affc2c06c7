#pragma once
// Choosing one sheet of a workbook.

#include <optional>
#include <string>
#include <vector>

namespace morvane {

// The position of the sheet `choice` names among `names`: a name (exactly, else ignoring
// case), else a number counted from 1; the first sheet when nothing is chosen. Throws
// ReadError naming the choice and the sheets the workbook has.
size_t choose_sheet(const std::vector<std::string>& names, const std::optional<std::string>& choice);

}  // namespace morvane
