// tqdb's commands over records through the database core's record sets,
// field references and editing: records, set.
#pragma once
#include <cstdint>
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
// "@PATH" read from that file); "reference:PATH" refers to a JPEG or GIF
// file by its path (items FPTH and PTFR, the picture's frame and kind read
// from the file) and "movie:PATH" to a movie file (items FPTH and PATH).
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
  // The same with the value's own style runs: `runs` the run table in host
  // order (a 16-bit count, then 20-byte runs), `styleInfo` the attributes
  // the runs set (font 1, face 2, size 4, colour 8).
  int SetStyled(const std::string& record, const std::string& field, const std::string& value,
                const std::string& runs, uint16_t styleInfo);

 private:
  int Store(const std::string& record, const std::string& field, const std::string& value, int repetition,
            const std::string& runs, uint16_t styleInfo);
  struct Open;
  std::string path_;
  std::unique_ptr<Open> open_;
};

}  // namespace tqdb
