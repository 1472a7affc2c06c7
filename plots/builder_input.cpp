/*
 * Turns a column into its present numbers for the figure builders, or throws std::invalid_argument
 * with the variable's name.
 */
#include "plots/builder_input.h"

#include <stdexcept>

namespace morvane {

std::vector<double> present_numeric(const Column& column, const std::string& name) {
  if (!column.is_numeric())
    throw std::invalid_argument("The variable " + name + " holds " + std::string(kind_name(column.kind())) +
                                " values, not numbers");
  std::vector<double> values = column.present_numbers();
  // A numeric column can still consist of missing cells alone.
  if (values.empty()) throw std::invalid_argument("The variable " + name + " has no values");
  return values;
}

}  // namespace morvane
