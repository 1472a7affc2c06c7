#pragma once
// The expression language of filters and computed variables, parsed into a tree. Parsing only
// builds the tree: nothing in an expression is ever executed as code, and names are resolved
// against the table's variables when the tree is evaluated (evaluate.h).
//
//   literals     12  3.5  1e-3  "text"  'text'  true  false  missing
//   names        bmi  `a name with blanks`
//   arithmetic   + - * / ^ (power, right-associative), unary minus
//   comparison   == (also =)  !=  <  <=  >  >=
//   logic        and  or  not   (also && || !)
//   functions    if(c, a, b)  log(x)  log10(x)  exp(x)  sqrt(x)  abs(x)  round(x[, digits])
//                mean(a, b, ...)  sum(a, b, ...)  zscore(x)  days(d)  is_missing(x)
//
// Keywords and function names are case-insensitive; variable names are not.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::prep {

struct Node {
  enum class Kind { Number, Text, Logical, MissingLiteral, Name, Unary, Binary, Call };
  Kind kind;
  size_t position = 1;  // 1-based position of the node's first character (its operator for Binary)
  std::string text;     // the name, text literal, operator or function name (lower case)
  double number = 0;    // Number literals; Logical literals as 0 or 1
  std::vector<std::unique_ptr<Node>> children;
};

struct Expression {
  std::string source;
  std::unique_ptr<Node> root;
};

// The tree of `source`; throws PrepError naming the position of the first fault.
Expression parse_expression(std::string_view source);

}  // namespace morvane::prep
