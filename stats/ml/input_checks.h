#pragma once
// Argument checks shared by the model units; each throws std::invalid_argument with a
// message that names the unit and what is wrong.

#include <string_view>
#include <vector>

#include <Eigen/Dense>

namespace morvane::ml {

// X has rows and columns and only finite values.
void check_matrix(std::string_view unit, const Eigen::MatrixXd& x);
// X as above and y with one finite value per row.
void check_outcome(std::string_view unit, const Eigen::MatrixXd& x, const Eigen::VectorXd& y);
// X as above and one non-negative class code per row.
void check_labels(std::string_view unit, const Eigen::MatrixXd& x, const std::vector<int>& labels);

}  // namespace morvane::ml
