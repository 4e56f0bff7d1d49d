// Requests of the data access protocol: the record request a table cursor
// fills in (action, database, paging, find and sort items, credentials) and
// the argument text it becomes. The text is a list of name=value arguments
// joined by "&", names of the protocol starting with "-", a name without "-"
// naming a field; every name and value is percent-encoded (qvpPercentEncode),
// and there is no path or "?" in front of the text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum QvpAction : int {
  kQvpFind = 0,
  kQvpFindAll = 1,
  kQvpFindAny = 2,
  kQvpNew = 3,
  kQvpDuplicate = 4,
  kQvpEdit = 5,
  kQvpDelete = 6,
  kQvpView = 7,
};

// Operators of find items; any other code is sent as "bw" (begins with).
enum QvpFindOperator : int {
  kQvpEqual = 0,
  kQvpGreater = 5,
  kQvpGreaterEqual = 6,
  kQvpLess = 7,
  kQvpLessEqual = 8,
  kQvpBeginsWith = 9,
};

// The sort language of sorts the driver asks for.
constexpr int kQvpSortLanguage = 102;

struct QvpFindItem {
  std::string field;
  std::string value;
  int op = kQvpEqual;
};

struct QvpSortItem {
  std::string field;
  int order = 0;  // 0 ascending, 1 descending
  int language = kQvpSortLanguage;
};

struct QvpRequestParms {
  int action = kQvpFind;
  std::string database;
  std::string layout;
  int32_t skip = 0;      // sent when above 0
  int32_t maximum = 25;  // -1 all; sent when above 0
  std::string recordId;
  std::string userName;
  std::string password;
  std::vector<QvpFindItem> finds;
  std::vector<QvpSortItem> sorts;
  bool normalized = true;

  // Before each record request: action find, no paging, no record, no items.
  void resetFind();
  // Everything, texts and credentials included.
  void resetAll();
};

// Each byte of space, "#$%&, /, :;<=>?@, [\]^_`, {|}~ and 0xA0..0xFF
// becomes "%" and two lower-case hexadecimal digits; no byte becomes "+".
std::string qvpPercentEncode(const std::string& text);
// RFC 2045 Base64 with "=" padding.
std::string qvpBase64(const std::string& bytes);
// The argument text of a record request.
std::string qvpBuildQuery(const QvpRequestParms& request);
