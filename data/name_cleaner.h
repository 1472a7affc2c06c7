#pragma once
// Column names made into variable names: letters and digits of any script (Größe, âge, 体重)
// with single underscores where anything else stood, not starting with a digit, unique among
// the names handed out since the last reset.

#include <map>
#include <mutex>
#include <string>

#include "data/value.h"

namespace morvane {

class NameCleaner {
 public:
  // The one cleaner of the process.
  static NameCleaner& instance();

  // The cleaned, unique name, recorded as used. A number used as a header (workbooks allow
  // it) is cleaned in its text form: 2021 gives var_2021, 2.5 gives var_2_5.
  std::string clean(const Value& name);
  void clear_used();

  // Every cleaned name handed out since the last reset, with the name as it was given.
  std::map<std::string, std::string> used() const;

 private:
  NameCleaner() = default;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> used_;
};

// The cleaning rule alone, without the uniqueness suffix.
std::string clean_name_text(const std::string& name);

}  // namespace morvane
