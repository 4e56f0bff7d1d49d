// tqdb's commands over records through the database core's record sets,
// field references and editing: records, set.
#pragma once
#include <memory>
#include <string>

namespace tqdb {

// Every record in the all-records order: "record N id HEX", then one line
// per non-empty field value in field order, "  NAME = TEXT" (repetitions
// above 1 as "NAME-N"; bytes outside printable ASCII as \xNN; values over 80
// bytes cut to 60 with their length; a container value as the items of its
// object, "container TYPE:BYTES ...").
int ListRecords(const std::string& path);
// Stores a field value into record `record` (its 1-based position in the
// all-records list, or "new" for a new record) and commits. A value
// "@PATH" is read from that file. A container field's value "TYPE:DATA"
// becomes a new object of one item of that four-character type (DATA
// "@PATH" read from that file).
int SetRecordField(const std::string& path, const std::string& record, const std::string& field,
                   const std::string& value, int repetition);

// The file held open for many SetRecordField calls in a row (as `build`
// stores its records): opening it once instead of for every value keeps a
// large file quick to build. Other commands open the file only after it is gone.
class RecordValueWriter {
 public:
  explicit RecordValueWriter(const std::string& path);
  ~RecordValueWriter();
  RecordValueWriter(const RecordValueWriter&) = delete;
  RecordValueWriter& operator=(const RecordValueWriter&) = delete;
  int Set(const std::string& record, const std::string& field, const std::string& value, int repetition);

 private:
  struct Open;
  std::string path_;
  std::unique_ptr<Open> open_;
};

}  // namespace tqdb
