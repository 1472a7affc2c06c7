#pragma once
// The measurement level a statistics package file declares for a variable.

namespace morvane {

// SPSS files declare one; other formats (and SPSS files that leave it unknown) give None.
enum class DeclaredMeasure { None, Nominal, Ordinal, Scale };

}  // namespace morvane
