// The answers of the data access plug-ins. Every part of an answer is ended
// by VT (11):
//   status; and nothing more unless it is 0
//   field count N; N field names
//   per field "f", or "t" and its maximum repetitions (one token, "t3f")
//   optionally one number per field (written by the data access plug-ins)
//   nullable letters "t"/"f"; type letters (i c n d t x); style letters
//   per field: value-list item count, then the items
//   record count R; R record IDs
//   per record and field: the repetitions split by FF (12), an empty
//   repetition written as BEL (7)
//   found count; total count
// Numbers use "." as decimal point, dates are m/d/yyyy, times h:m:s. Reading
// stops where the tokens run out and keeps what was read, so a cut answer is
// never read past its end. The database-name request has its own, shorter
// answer: status, then one name per VT.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct QvpDate {
  int year, month, day;
};
struct QvpTime {
  int hour, minute, second;
};

// Splits a text at any of the delimiter bytes. Returning mode gives each
// delimiter as a token of one byte; dropping mode skips it.
class QvpTokenizer {
 public:
  QvpTokenizer(const std::string& text, std::string delimiters, bool returnDelimiters)
      : text_(text), delimiters_(std::move(delimiters)), returning_(returnDelimiters) {}
  bool next(std::string* token);

 private:
  const std::string& text_;
  std::string delimiters_;
  bool returning_;
  size_t position_ = 0;
};

class QvpRawResult {
 public:
  void reset();

  int32_t status = 0;
  int32_t fieldCount = 0;
  int32_t recordCount = 0;
  int32_t foundCount = 0;
  int32_t totalCount = 0;
  std::string charset = "iso-8859-1";

  struct Field {
    std::string name;
    bool repeating = false;
    int32_t maxRepetitions = 1;
    std::string number;  // written by the plug-ins, not used
    bool nullable = false;
    char type = 'i';
    char style = 'e';
    std::vector<std::string> valueList;
  };
  std::vector<Field> fields;
  std::vector<std::string> recordIds;
  // values[record][field] = the repetitions.
  std::vector<std::vector<std::vector<std::string>>> values;

  // Out of range answers are neutral: empty, 0 or the type letter "i".
  char typeOf(int32_t field) const;
  const std::vector<std::string>& repetitions(int32_t record, int32_t field) const;
  const std::string& recordId(int32_t record) const;
  std::vector<double> numbers(int32_t record, int32_t field) const;
  std::vector<QvpDate> dates(int32_t record, int32_t field) const;
  std::vector<QvpTime> times(int32_t record, int32_t field) const;
};

// Reads a raw reply body into result.
void qvpReadRawReply(const std::string& body, QvpRawResult* result);
// Reads a database-name answer: its status; on 0 the names are appended.
int32_t qvpReadNameList(const std::string& body, std::vector<std::string>* names);
