/*
 * Turns the text of an expression into a tree in two steps: the Lexer cuts the whole text into
 * tokens, then the Parser reads them from left to right with one token of lookahead. Each parsing
 * function handles its own operators and calls the next tighter level for the operands, so the
 * shape of the tree carries the precedence. Positions count from 1 and pass from token to node, so
 * later errors can point into the text. The first fault throws a PrepError and no tree is
 * returned.
 */
#include "data/prep/expression.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "data/prep/prep_error.h"

namespace morvane::prep {
namespace {

// Deeper nesting than this is refused, so a hostile expression cannot exhaust the stack.
constexpr int kMaxDepth = 200;

struct Token {
  enum class Kind { Number, Text, Name, Word, Symbol, End };
  Kind kind;
  std::string text;  // Name: as written; Word: lower case; Symbol: the operator
  double number = 0;
  size_t position = 1;
};

std::string lower(std::string_view text) {
  // The lambda takes an unsigned char because tolower() is undefined for negative values, which a
  // plain char can have outside ASCII.
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool is_keyword(const std::string& word) {
  static const char* const words[] = {"and", "or", "not", "true", "false", "missing"};
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}

  std::vector<Token> tokens() {
    std::vector<Token> out;
    for (;;) {
      while (at_ < source_.size() && std::isspace(static_cast<unsigned char>(source_[at_]))) ++at_;
      if (at_ == source_.size()) break;
      out.push_back(next());
    }
    // The closing End token lets the parser look at the current token without a bounds check, as
    // no parsing step moves past it. Its position is one past the text, where something is
    // missing.
    out.push_back({Token::Kind::End, "", 0, source_.size() + 1});
    return out;
  }

 private:
  Token next() {
    const size_t start = at_;
    const char c = source_[at_];
    // A dot starts a number only when a digit follows, so ".5" is a number and a lone "." is an
    // unexpected character.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && at_ + 1 < source_.size() &&
                                                        std::isdigit(static_cast<unsigned char>(source_[at_ + 1]))))
      return number(start);
    if (c == '"' || c == '\'') return quoted(start, c, Token::Kind::Text, "text");
    // Backquotes allow names with spaces, and they skip the keyword test, so a column called "and"
    // can be reached as `and`.
    if (c == '`') return quoted(start, c, Token::Kind::Name, "name");
    if (is_name_start(c)) {
      while (at_ < source_.size() && is_name_char(source_[at_])) ++at_;
      const std::string word(source_.substr(start, at_ - start));
      if (is_keyword(lower(word))) return {Token::Kind::Word, lower(word), 0, start + 1};
      return {Token::Kind::Name, word, 0, start + 1};
    }
    // The two-character symbols must stand before their first characters, because the first match
    // wins; otherwise "<=" would be cut into "<" and "=".
    static const char* const symbols[] = {"==", "!=", "<=", ">=", "&&", "||", "<", ">", "=", "!",
                                          "+",  "-",  "*",  "/",  "^",  "(",  ")", ","};
    for (const char* symbol : symbols) {
      if (source_.substr(at_).starts_with(symbol)) {
        at_ += std::string_view(symbol).size();
        return {Token::Kind::Symbol, symbol, 0, start + 1};
      }
    }
    throw PrepError(fmt::format("Unexpected character \"{}\" at position {}.", c, start + 1), start + 1);
  }

  // Takes in digits and dots greedily and leaves the judgement to from_chars: "1.2.3" is read
  // whole, conversion stops at the second dot, and the text is refused.
  Token number(size_t start) {
    while (at_ < source_.size() && (std::isdigit(static_cast<unsigned char>(source_[at_])) || source_[at_] == '.')) ++at_;
    if (at_ < source_.size() && (source_[at_] == 'e' || source_[at_] == 'E')) {
      size_t exponent = at_ + 1;
      if (exponent < source_.size() && (source_[exponent] == '+' || source_[exponent] == '-')) ++exponent;
      // The exponent is taken only when a digit follows. "2e5" is 200000, while "2e" stops before
      // the e and is refused below.
      if (exponent < source_.size() && std::isdigit(static_cast<unsigned char>(source_[exponent]))) {
        at_ = exponent;
        while (at_ < source_.size() && std::isdigit(static_cast<unsigned char>(source_[at_]))) ++at_;
      }
    }
    const std::string_view text = source_.substr(start, at_ - start);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A letter or underscore right after the digits is refused too, so "2x" is an error here and
    // not the number 2 followed by a name. A number too large for a double also fails.
    if (error != std::errc() || end != text.data() + text.size() || (at_ < source_.size() && is_name_start(source_[at_])))
      throw PrepError(fmt::format("\"{}\" at position {} is not a number.", text, start + 1), start + 1);
    return {Token::Kind::Number, std::string(text), value, start + 1};
  }

  // A quoted text or name; a doubled quote inside stands for one.
  Token quoted(size_t start, char quote, Token::Kind kind, const char* what) {
    std::string text;
    for (++at_; at_ < source_.size(); ++at_) {
      if (source_[at_] != quote) {
        text += source_[at_];
      } else if (at_ + 1 < source_.size() && source_[at_ + 1] == quote) {
        text += quote;
        // Steps onto the second quote of the pair, and the loop's own step then passes it.
        ++at_;
      } else {
        ++at_;
        return {kind, text, 0, start + 1};
      }
    }
    throw PrepError(fmt::format("The {} that starts at position {} has no closing {}.", what, start + 1, quote),
                    start + 1);
  }

  std::string_view source_;
  size_t at_ = 0;
};

std::unique_ptr<Node> make(Node::Kind kind, size_t position, std::string text = {}) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  node->position = position;
  node->text = std::move(text);
  return node;
}

// Recursive descent, one function per precedence level, loosest first.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  std::unique_ptr<Node> parse() {
    if (peek().kind == Token::Kind::End) throw PrepError("The expression is empty.", 1);
    auto root = disjunction();
    // A complete expression followed by something else, as in "a b", is refused instead of leaving
    // the rest unread.
    if (peek().kind != Token::Kind::End) throw unexpected(peek());
    return root;
  }

 private:
  const Token& peek() const { return tokens_[at_]; }
  bool is_symbol(const char* s) const { return peek().kind == Token::Kind::Symbol && peek().text == s; }
  bool is_word(const char* w) const { return peek().kind == Token::Kind::Word && peek().text == w; }

  PrepError unexpected(const Token& token) const {
    if (token.kind == Token::Kind::End)
      return PrepError(fmt::format("The expression ends too early at position {}.", token.position), token.position);
    return PrepError(fmt::format("Unexpected \"{}\" at position {}.", token.text, token.position), token.position);
  }

  void expect(const char* symbol) {
    if (!is_symbol(symbol)) {
      if (peek().kind == Token::Kind::End)
        throw PrepError(fmt::format("\"{}\" is missing at position {}.", symbol, peek().position), peek().position);
      throw PrepError(fmt::format("\"{}\" expected at position {}, found \"{}\".", symbol, peek().position, peek().text),
                      peek().position);
    }
    ++at_;
  }

  std::unique_ptr<Node> binary(std::string op, size_t position, std::unique_ptr<Node> left, std::unique_ptr<Node> right) {
    auto node = make(Node::Kind::Binary, position, std::move(op));
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    return node;
  }

  // Every level passes through here, so depth counts nesting of any kind.
  struct DepthGuard {
    // Counts up on entry and down when the scope ends, on early returns too. A pair of brackets
    // takes two levels, one in primary() and one in disjunction().
    DepthGuard(int& depth, size_t position) : depth_(depth) {
      if (++depth_ > kMaxDepth)
        throw PrepError(fmt::format("The expression nests too deeply at position {}.", position), position);
    }
    ~DepthGuard() { --depth_; }
    int& depth_;
  };

  std::unique_ptr<Node> disjunction() {
    DepthGuard guard(depth_, peek().position);
    auto left = conjunction();
    while (is_word("or") || is_symbol("||")) {
      // The position is read before the right side is parsed, since that moves at_. The loop nests
      // to the left, and "||" is stored as "or" so that the evaluator knows one spelling.
      const size_t position = tokens_[at_++].position;
      left = binary("or", position, std::move(left), conjunction());
    }
    return left;
  }

  std::unique_ptr<Node> conjunction() {
    auto left = negation();
    while (is_word("and") || is_symbol("&&")) {
      const size_t position = tokens_[at_++].position;
      left = binary("and", position, std::move(left), negation());
    }
    return left;
  }

  // Sits above comparison(), so `not a == b` means not (a == b). It calls itself, which allows
  // `not not a`.
  std::unique_ptr<Node> negation() {
    if (is_word("not") || is_symbol("!")) {
      DepthGuard guard(depth_, peek().position);
      auto node = make(Node::Kind::Unary, tokens_[at_++].position, "not");
      node->children.push_back(negation());
      return node;
    }
    return comparison();
  }

  std::unique_ptr<Node> comparison() {
    auto left = sum();
    static const char* const operators[] = {"==", "=", "!=", "<=", ">=", "<", ">"};
    for (const char* op : operators) {
      if (is_symbol(op)) {
        const size_t position = tokens_[at_++].position;
        // A single "=" is stored as "==", as there is no assignment in an expression.
        auto node = binary(std::string(op) == "=" ? "==" : op, position, std::move(left), sum());
        // Without this check `1 < x < 5` would stop at the second sign with a less helpful
        // message.
        for (const char* again : operators)
          if (is_symbol(again))
            throw PrepError(fmt::format("Comparisons cannot be chained: \"{}\" at position {}; join them with and.",
                                        peek().text, peek().position), peek().position);
        return node;
      }
    }
    return left;
  }

  std::unique_ptr<Node> sum() {
    auto left = product();
    while (is_symbol("+") || is_symbol("-")) {
      // The reference stays valid while product() advances, because the token list does not change
      // during parsing. The loop groups to the left: 10 - 3 - 2 is (10 - 3) - 2 = 5.
      const Token& op = tokens_[at_++];
      left = binary(op.text, op.position, std::move(left), product());
    }
    return left;
  }

  std::unique_ptr<Node> product() {
    auto left = sign();
    while (is_symbol("*") || is_symbol("/")) {
      const Token& op = tokens_[at_++];
      left = binary(op.text, op.position, std::move(left), sign());
    }
    return left;
  }

  std::unique_ptr<Node> sign() {
    if (is_symbol("-") || is_symbol("+")) {
      DepthGuard guard(depth_, peek().position);
      const Token& op = tokens_[at_++];
      auto operand = sign();
      // A leading plus adds no node; the operand is returned as it is.
      if (op.text == "+") return operand;
      auto node = make(Node::Kind::Unary, op.position, "-");
      node->children.push_back(std::move(operand));
      return node;
    }
    return power();
  }

  std::unique_ptr<Node> power() {
    auto base = primary();
    if (is_symbol("^")) {
      DepthGuard guard(depth_, peek().position);
      const size_t position = tokens_[at_++].position;
      // The exponent goes back to sign(), which allows 2 ^ -1 and groups to the right: 2 ^ 3 ^ 2
      // is 2 ^ 9 = 512. A sign in front of the base is applied last, so -2 ^ 2 is -4.
      return binary("^", position, std::move(base), sign());
    }
    return base;
  }

  std::unique_ptr<Node> primary() {
    const Token& token = peek();
    switch (token.kind) {
      case Token::Kind::Number: {
        auto node = make(Node::Kind::Number, token.position, token.text);
        node->number = token.number;
        ++at_;
        return node;
      }
      case Token::Kind::Text: ++at_; return make(Node::Kind::Text, token.position, token.text);
      case Token::Kind::Word:
        if (token.text == "true" || token.text == "false") {
          auto node = make(Node::Kind::Logical, token.position, token.text);
          // Stores true as 1 and false as 0, the form in which the evaluator computes conditions.
          node->number = token.text == "true";
          ++at_;
          return node;
        }
        if (token.text == "missing") {
          ++at_;
          return make(Node::Kind::MissingLiteral, token.position, token.text);
        }
        throw unexpected(token);
      case Token::Kind::Name:
        ++at_;
        // Only a following bracket makes a name a function, so a column called log can still be
        // used as `log`.
        if (is_symbol("(")) return call(token);
        return make(Node::Kind::Name, token.position, token.text);
      case Token::Kind::Symbol:
        if (token.text == "(") {
          DepthGuard guard(depth_, token.position);
          ++at_;
          auto inner = disjunction();
          expect(")");
          // Brackets leave no node of their own; the grouping is already in the shape of the inner
          // tree.
          return inner;
        }
        throw unexpected(token);
      case Token::Kind::End: throw unexpected(token);
    }
    throw unexpected(token);
  }

  std::unique_ptr<Node> call(const Token& name) {
    DepthGuard guard(depth_, name.position);
    // Function names lose their letter case here, while variable names keep theirs.
    auto node = make(Node::Kind::Call, name.position, lower(name.text));
    expect("(");
    // An empty list as in `f()` is accepted, and so is an unknown name; the evaluator checks both
    // the function and its number of arguments.
    if (!is_symbol(")")) {
      node->children.push_back(disjunction());
      while (is_symbol(",")) {
        ++at_;
        node->children.push_back(disjunction());
      }
    }
    expect(")");
    return node;
  }

  std::vector<Token> tokens_;
  size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

Expression parse_expression(std::string_view source) {
  Expression out;
  // The source is copied for use in later messages, and the nodes own their texts, so the result
  // does not depend on the caller's string.
  out.source = std::string(source);
  out.root = Parser(Lexer(source).tokens()).parse();
  return out;
}

}  // namespace morvane::prep
