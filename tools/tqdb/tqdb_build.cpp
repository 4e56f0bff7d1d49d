// tqdb build: a whole database from a description file, in one run.
//
//   # a comment
//   field NAME TYPE          TYPE: text, number, date or time
//   record V1|V2|...         one value per field, in the order of the fields;
//                            an empty value leaves the field empty
//
// Values are stored as typed (dates and times in the file's own formats).
#include "tqdb_build.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "tqdb_core.h"
#include "tqdb_engine.h"
#include "tqdb_fields.h"
#include "tqdb_records.h"

namespace tqdb {
namespace {

int DataTypeOf(const std::string& word) {
  static const char* const kTypes[] = {"text", "number", "date", "time"};
  for (int i = 0; i < 4; ++i)
    if (word == kTypes[i]) return i + 1;
  return 0;
}

std::vector<std::string> SplitValues(const std::string& text) {
  std::vector<std::string> values;
  std::string::size_type start = 0;
  for (;;) {
    auto bar = text.find('|', start);
    values.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return values;
    start = bar + 1;
  }
}

}  // namespace

int BuildDatabase(const std::string& path, const std::string& descriptionPath) {
  std::ifstream description(descriptionPath);
  if (!description) return Fail("cannot read " + descriptionPath);
  std::remove(path.c_str());
  if (int status = NewDatabase(path)) return status;
  std::vector<std::string> fields;
  int records = 0, lineNumber = 0;
  std::string line;
  while (std::getline(description, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string where = descriptionPath + ":" + std::to_string(lineNumber) + ": ";
    if (line.rfind("field ", 0) == 0) {
      auto typeAt = line.find_last_of(' ');
      std::string name = line.substr(6, typeAt - 6);
      int type = DataTypeOf(line.substr(typeAt + 1));
      if (type == 0 || name.empty()) return Fail(where + "expected: field NAME text|number|date|time");
      if (int status = AddField(path, name, 1, type, 1)) return status;
      fields.push_back(name);
    } else if (line.rfind("record ", 0) == 0) {
      std::vector<std::string> values = SplitValues(line.substr(7));
      if (values.size() > fields.size()) return Fail(where + "more values than fields");
      bool created = false;
      for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty()) continue;
        std::string record = created ? std::to_string(records) : "new";
        if (int status = SetRecordField(path, record, fields[i], values[i], 1)) return status;
        if (!created) ++records;
        created = true;
      }
    } else {
      return Fail(where + "expected a field or a record line");
    }
  }
  std::printf("%zu fields, %d records\n", fields.size(), records);
  return 0;
}

}  // namespace tqdb
