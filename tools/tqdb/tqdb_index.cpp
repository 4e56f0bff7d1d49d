// Word index listing and finds from the command line. Field keys are given as
// the field's serial in hex ("01"); record ids are printed in hex.
#include "tqdb_index.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "file/cursor_table.h"
#include "find/index_search.h"
#include "keys/key_operations.h"
#include "tqdb_engine.h"
#include "value_text.h"
#include "words/index_entries.h"
#include "words/index_words.h"

namespace tqdb {
namespace {

// Indexes every record, lists one field's word index or runs a find request on a database file
// named by path, printing the outcome on standard output. The three commands share one pattern:
// open the file, prepare a NetUserBlock, then walk the engine's lists through cursor slots that
// are freed at the end of their scope. The engine's paths and values are byte strings with their
// length in front, so a hex serial is first turned into such a key. A problem ends a command at
// once through Fail, whose result becomes the command's status.
constexpr int kFailure = 1;

const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The field key [total][n][serial] of a hex serial.
bool FieldKeyFromHex(const std::string& hex, std::string* key) {
  std::string serial;
  // At most 8 serial bytes are taken. The serial "01" gives the key 02 01 01: two bytes follow,
  // the serial is one byte long, and its value is 01.
  if (!FromHex(hex, &serial) || serial.empty() || serial.size() > 8) return false;
  *key = std::string(1, char(serial.size() + 1)) + char(serial.size()) + serial;
  return true;
}

// A cursor slot freed at the end of the scope.
struct Cursor {
  Cursor() { LocalGetNewId(&id); }
  ~Cursor() { LocalFreeId(id); }
  int16_t id = 0;
};

// Shows an index value as text: index words through the display map, forms
// of numbers, dates and times in the file's conventions.
std::string Shown(int16_t file, const std::string& fieldKey, const std::string& value, NetUserBlock* block) {
  uint8_t text[256];
  // The length has to fit one byte, so a longer value is cut to 255 bytes, which together with the
  // length byte fills the buffer.
  text[0] = uint8_t(value.size() > 255 ? 255 : value.size());
  memcpy(text + 1, value.data(), text[0]);
  if (block->definition.dataType == kFieldText) {
    LocalTextIndexToStr(file, U(fieldKey), text, block);
  } else {
    uint8_t shown[256];
    Intl_IndexToStr(block->definition.dataType, text, &block->fileFormat, shown);
    memcpy(text, shown, size_t(shown[0]) + 1);
  }
  std::string out;
  // Bytes outside printable ASCII become dots, so a tab or line end inside a value cannot split
  // the printed line.
  for (int i = 1; i <= text[0]; ++i) out += text[i] >= 0x20 && text[i] < 0x7F ? char(text[i]) : '.';
  return out;
}

}  // namespace

int InvertAll(const std::string& path) {
  OpenDatabase database;
  if (database.Open(path, false) != kEngineNoErr) return Fail("cannot open " + path);
  NetUserBlock block;
  InitNetUserBlock(&block);
  Cursor records;
  const uint8_t listPath[] = {2, 1, 13};
  if (!LocalGetPtr(database.id(), listPath, records.id)) return Fail("the file has no record list");
  uint8_t key[300], value[1000];
  int32_t length = 0;
  long count = 0;
  while (LocalNext(records.id, key, value, &length)) {
    // key + 1 skips the total length, so the record id is passed with its own length byte first.
    // The first error stops the walk, when the records before it have been indexed already.
    if (EngineErr error = LocalInvert(database.id(), key + 1, nullptr, &block))
      return Fail("record " + std::to_string(count + 1) + " was not indexed: " + ErrorText(error));
    ++count;
  }
  std::printf("%ld records indexed\n", count);
  return 0;
}

int ListIndex(const std::string& path, const std::string& fieldHex) {
  std::string fieldKey;
  if (!FieldKeyFromHex(fieldHex, &fieldKey)) return Fail("bad field key " + fieldHex);
  OpenDatabase database;
  if (database.Open(path, true) != kEngineNoErr) return Fail("cannot open " + path);
  NetUserBlock block;
  InitNetUserBlock(&block);
  uint8_t refused = CheckSearchableField(database.id(), U(fieldKey), &block);
  if (refused) return Fail("the field cannot be listed (result " + std::to_string(refused) + ")");
  // The field key 02 01 01 becomes the path 04 01 01 01 01: its own total is dropped, the segment
  // 01 01 goes in front, and the new total counts both.
  std::string indexPath = std::string(1, char(2 + fieldKey.size() - 1)) + "\x01\x01" + fieldKey.substr(1);
  Cursor values, records;
  if (!LocalGetPtr(database.id(), U(indexPath), values.id)) return 0;  // no index yet
  uint8_t key[300], scratch[1000];
  int32_t length = 0;
  while (LocalNext(values.id, key, scratch, &length)) {
    std::string value(reinterpret_cast<char*>(key + 2), key[1]);
    std::printf("%s\t%s\t", ToHex(key + 2, key[1]).c_str(), Shown(database.id(), fieldKey, value, &block).c_str());
    std::string valuePath(reinterpret_cast<char*>(key), size_t(key[0]) + 1);
    if (LocalGetPtr(values.id, U(valuePath), records.id)) {
      uint8_t record[300], code[1000];
      int32_t codeLength = 0;
      bool first = true;
      while (LocalNext(records.id, record, code, &codeLength)) {
        // A one-byte value is shown after the record id as :V, :W or, for another byte, :?. A
        // value of another length adds no mark.
        std::printf("%s%s%s", first ? "" : " ", ToHex(record + 2, record[1]).c_str(),
                    codeLength == 1 ? (code[0] == 'V' ? ":V" : code[0] == 'W' ? ":W" : ":?") : "");
        first = false;
      }
    }
    std::printf("\n");
    LocalGet(values.id, U(valuePath), scratch, nullptr);  // back at the value for the next step
  }
  return 0;
}

int RunFind(const std::string& path, const std::string& fieldHex, const std::string& request) {
  std::string fieldKey;
  if (!FieldKeyFromHex(fieldHex, &fieldKey)) return Fail("bad field key " + fieldHex);
  if (request.size() > 255) return Fail("the request is longer than 255 bytes");
  OpenDatabase database;
  if (database.Open(path, false) != kEngineNoErr) return Fail("cannot open " + path);
  NetUserBlock block;
  InitNetUserBlock(&block);
  // The found set goes into a scratch list, removed again afterwards.
  const uint8_t listPath[] = {4, 1, 18, 1, 0xFE};
  Cursor list;
  if (EngineErr error = LocalPutPtr(database.id(), listPath, list.id))
    return Fail("cannot make the scratch list: " + ErrorText(error));
  uint8_t text[256];
  text[0] = uint8_t(request.size());
  memcpy(text + 1, request.data(), request.size());
  uint8_t result = LocalFind(database.id(), text, U(fieldKey), list.id, &block);
  Cursor walker;
  if (LocalGetPtr(database.id(), listPath, walker.id)) {
    uint8_t key[300], scratch[1000];
    int32_t length = 0;
    while (LocalNext(walker.id, key, scratch, &length)) std::printf("%s\n", ToHex(key + 2, key[1]).c_str());
  }
  LocalDelete(database.id(), listPath);
  std::printf("result %d\n", result);
  // A find without matches is a normal outcome with status 0; other results give status 1.
  return result == kFindFound || result == kFindNothing ? 0 : kFailure;
}

}  // namespace tqdb
