// Files that are no project, damaged projects and hostile ones are refused with the title
// "Error Loading Project" and a text naming what is wrong, without a crash and without an
// allocation beyond the limits.

#include <gtest/gtest.h>

#include <functional>

#include "project/gzip_stream.h"
#include "project/project_codec.h"
#include "project/project_file.h"
#include "sample_state.h"

namespace morvane::testing {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes gzip(const Bytes& content) { return gzip_compress(content, 1); }
Bytes packed(const StoredJson& record) { return gzip(StoredJson::to_cbor(record)); }

Bytes valid_file() { return project_bytes(sample_state().state); }

// A CBOR byte string of `size` zeros.
Bytes byte_string(uint32_t size) {
  Bytes b{0x5a, uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
  b.resize(b.size() + size, 0);
  return b;
}

// A record that begins as a project does (format and version), its third entry `value`, an
// encoded CBOR item.
Bytes after_head(const Bytes& value) {
  Bytes b = StoredJson::to_cbor(StoredJson{{"format", kProjectFormatName}, {"version", kProjectFormatVersion}});
  b[0] = 0xa3;  // a map of three entries
  b.push_back(0x61);
  b.push_back('x');
  b.insert(b.end(), value.begin(), value.end());
  return b;
}

// The sample's record, changed by `edit`, as a file. The record's tables hold the variables
// count, answer, score, smoker, visit, stamp, hidden and the analyses full, shared, bare.
Bytes edited(const std::function<void(StoredJson&)>& edit) {
  StoredJson record = encode_project(sample_state().state);
  edit(record);
  return packed(record);
}

struct DamagedCase {
  std::string name;
  std::function<Bytes()> file;
  std::string expected;  // part of the message
  ProjectLimits limits = {};
};

ProjectLimits small_content() {
  ProjectLimits limits;
  limits.max_content_bytes = 1 << 20;
  return limits;
}

ProjectLimits few_values() {
  ProjectLimits limits;
  limits.cbor.max_values = 100;
  return limits;
}

const std::vector<DamagedCase>& damaged_cases() {
  static const std::vector<DamagedCase> cases{
      // The container.
      {"NotGzip", [] { return bytes_of("patient_id,age\n1,73\n"); }, "it is not a gzip stream"},
      {"Empty", [] { return Bytes{}; }, "it is not a gzip stream"},
      {"CutShort", [] { auto b = valid_file(); b.resize(b.size() / 2); return b; }, "it is cut short"},
      {"CutInHeader", [] { auto b = valid_file(); b.resize(5); return b; }, "it is cut short"},
      {"WrongChecksum", [] { auto b = valid_file(); b[b.size() - 6] ^= 0x5a; return b; }, "corrupt"},
      {"BytesAfterTheEnd", [] { auto b = valid_file(); b.push_back('x'); return b; }, "data after the end"},
      // The limits bite behind a valid head: a record that is no project stops at its head.
      {"GzipBomb", [] { return gzip(after_head(byte_string(8 << 20))); }, "more than 1048576 bytes", small_content()},
      {"ZerosAreNoRecord", [] { return gzip(Bytes(8 << 20, 0)); }, "not a project record", small_content()},
      // The encoding.
      {"NotCbor", [] { return gzip(bytes_of("\xff\xff not a record")); }, "not valid CBOR"},
      {"DeepNesting", [] { Bytes b(100'000, 0x81); b.push_back(0x80); return gzip(after_head(b)); }, "nests deeper"},
      {"ArrayIsNoRecord", [] { Bytes b{0x9b, 0, 0, 0, 0, 0x03, 0xff, 0xff, 0xf0}; b.resize(1 << 16); return gzip(b); },
       "not a project record"},
      {"TooManyValues", valid_file, "more values", few_values()},
      {"OtherRecord", [] { return packed({{"hello", 1}}); }, "The file is not a Morvane project"},
      {"NewerVersion", [] { return edited([](StoredJson& r) { r["version"] = 2; }); }, "format version 2"},
      // The structure.
      {"NumberForText", [] { return edited([](StoredJson& r) { r["variables"][0]["name"] = 5; }); },
       "variables[0].name should be a text"},
      {"MissingMember", [] { return edited([](StoredJson& r) { r["analyses"][0].erase("success"); }); },
       "analyses[0] should be an object with the member \"success\""},
      {"UnknownType", [] { return edited([](StoredJson& r) { r["variables"][0]["type"] = "ordinal"; }); },
       "variables[0].type should be a variable type"},
      {"FigureNotObject", [] { return edited([](StoredJson& r) { r["variables"][0]["figure"] = 3; }); },
       "variables[0].figure should be an object"},
      {"UnknownKind", [] { return edited([](StoredJson& r) { r["variables"][0]["data"]["kind"] = "complex"; }); },
       "variables[0].data.kind should be a value kind"},
      {"ShortColumn", [] { return edited([](StoredJson& r) { r["variables"][0]["data"]["size"] = 4; }); },
       "variables[0].data.missing should be a byte string of 4 bytes"},
      // 2^61 + 5 doubles take 2^64 + 40 bytes: a count that wraps to the 40 bytes stored.
      {"HugeColumn",
       [] { return edited([](StoredJson& r) { r["variables"][2]["data"]["size"] = (int64_t{1} << 61) + 5; }); },
       "variables[2].data.values should be a byte string of 2305843009213693957 values of 8 bytes"},
      {"TextsBeyondTheirBytes",
       [] { return edited([](StoredJson& r) { r["variables"][1]["data"]["chars"] = StoredJson::binary({'y'}); }); },
       "variables[1].data.values should be ascending end offsets"},
      {"BooleanCellOfTwo",
       [] { return edited([](StoredJson& r) { r["variables"][3]["data"]["values"].get_binary()[0] = 2; }); },
       "boolean cells of 0 and 1"},
      {"RaggedTable",
       [] { return edited([](StoredJson& r) { r["analyses"][0]["contingency_table"]["rows"][1].erase(0); }); },
       "analyses[0].contingency_table.rows[1] should be a row of 6 cells"},
      {"UnknownCell",
       [] { return edited([](StoredJson& r) { r["analyses"][0]["summary_table"]["index"][0] = {{"when", 3}}; }); },
       "analyses[0].summary_table.index[0] should be a cell"},
      {"SingleItem", [] { return edited([](StoredJson& r) { r["analyses"][2]["statvars"].erase(1); }); },
       "analyses[2].statvars should be a list of at least two items"},
      // The references between objects.
      {"DanglingAnalysis", [] { return edited([](StoredJson& r) { r["state"]["qstats"].push_back(99); }); },
       "state.qstats[2] refers to analysis 99, but the file stores only 3 (numbered 0 to 2)"},
      {"DanglingVariable",
       [] { return edited([](StoredJson& r) { r["analyses"][1]["statvars"][0]["variable"] = 1000; }); },
       "analyses[1].statvars[0].variable refers to variable 1000"},
      {"NegativeReference", [] { return edited([](StoredJson& r) { r["state"]["desc_vars"][0] = -1; }); },
       "state.desc_vars[0] refers to variable -1"},
      {"NoVariablesStored", [] { return edited([](StoredJson& r) { r["variables"] = StoredJson::array(); }); },
       "refers to variable 0, but the file stores none"},
  };
  return cases;
}

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, IsRefusedWithAClearText) {
  const DamagedCase& c = GetParam();
  try {
    project_from_bytes(c.file(), c.limits);
    FAIL() << "opened a damaged file";
  } catch (const ProjectError& e) {
    EXPECT_EQ(e.title, "Error Loading Project");
    EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(damaged_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(DamagedFileLimits, AStreamOfExactlyTheLimitOpens) {
  const Bytes content(1000, 7);
  EXPECT_EQ(gzip_inflate(gzip(content), 1000), content);
  EXPECT_THROW(gzip_inflate(gzip(content), 999), GzipError);
}

}  // namespace
}  // namespace morvane::testing
