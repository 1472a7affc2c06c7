/*
 * Parses a reference file into named data sets and a list of the remaining records. The key of a
 * record decides its route: data, cond and value lines build up a set under its name, while other
 * lines stay in file order for lookup through the two of() overloads, which return copies and give
 * an empty vector when nothing matches.
 */
#pragma once
// The data sets and reference records of tests/fixtures/stats/paired_reference.txt.

#include <map>
#include <string>
#include <vector>

#include "base_reference.h"
#include "data/column.h"

namespace morvane::testing {

struct ConditionData {
  Column condition, value;
};

struct PairedFixture {
  std::map<std::string, ConditionData> data;
  std::vector<Record> records;  // every record after the data

  std::vector<Record> of(const std::string& key) const {
    std::vector<Record> out;
    for (const Record& r : records)
      if (r.key() == key) out.push_back(r);
    return out;
  }
  std::vector<Record> of(const std::string& key, const std::string& name) const {
    std::vector<Record> out;
    for (const Record& r : of(key))
      if (r.words.at(1) == name) out.push_back(r);
    return out;
  }
};

inline PairedFixture read_paired_fixture() {
  PairedFixture out;
  std::map<std::string, std::string> kinds;
  for (Record& r : read_records("paired_reference.txt")) {
    const std::string name = r.words.at(1);
    if (r.key() == "data") {
      kinds[name] = r.words.at(2);
    } else if (r.key() == "cond") {
      const std::vector<std::string> cells(r.words.begin() + 2, r.words.end());
      // at() throws if no data record has named this set yet, so in the file the data line must
      // come before its cond line.
      if (kinds.at(name) == "int") {
        std::vector<int64_t> ints;
        for (const std::string& c : cells) ints.push_back(std::stoll(c));
        out.data[name].condition = Column::from_ints(std::move(ints));
      } else {
        out.data[name].condition = Column::from_texts(cells);
      }
    } else if (r.key() == "value") {
      out.data[name].value = Column::from_doubles(r.numbers_from(2));
    } else {
      out.records.push_back(std::move(r));
    }
  }
  return out;
}

}  // namespace morvane::testing
