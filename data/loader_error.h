#pragma once
// Errors of the file loader. A LoaderError carries the title and message a user sees;
// ReadError is a reader's own failure (unreadable text, malformed workbook, ...).

#include <stdexcept>
#include <string>

namespace morvane {

class LoaderError : public std::runtime_error {
 public:
  LoaderError(std::string title, std::string message)
      : std::runtime_error(message), title_(std::move(title)) {}
  const std::string& title() const { return title_; }
  std::string message() const { return what(); }
  // The pair as the main window prints it: ('title', 'message'), the message in double
  // quotes when it holds a single quote itself.
  std::string printed() const;

 private:
  std::string title_;
};

class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bytes that are not UTF-8: the loader may then read the file in another encoding.
class NotUtf8Error : public ReadError {
 public:
  using ReadError::ReadError;
};

}  // namespace morvane
