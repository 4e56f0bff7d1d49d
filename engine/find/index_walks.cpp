// Walks over a field's word index and reads of record values for finds.
#include "find/index_walks.h"

#include <cstring>

#include "file/cursor_table.h"
#include "keys/key_operations.h"
#include "startup/engine_callbacks.h"
#include "values/big_values.h"
#include "words/index_entries.h"
#include "words/index_words.h"

namespace tabulo::engine {

const std::string kLowestIndexKey(1, '\x00');
// std::string compares bytes as unsigned, so this key sorts after every value whose first byte is
// below 0xFF.
const std::string kHighestIndexKey(1, '\xFF');

namespace {

const uint8_t kIndexNode[] = {1, 1};
const uint8_t kRecordsNode[] = {1, 5};
const uint8_t kRecordListNode[] = {1, 13};
constexpr size_t kScanBufferSize = 65536;

// The length goes into a single byte, so `bytes` may hold at most 255; "john" becomes 04 6A 6F 68
// 6E.
std::string Segment(const std::string& bytes) { return std::string(1, char(bytes.size())) + bytes; }
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A cursor slot freed when it goes out of scope.
class Cursor {
 public:
  Cursor() { LocalGetNewId(&id_); }
  ~Cursor() { LocalFreeId(id_); }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  int16_t id() const { return id_; }

 private:
  int16_t id_ = 0;
};

// On success the cursor stands on the index node, so the callers' later paths hold just the value
// segment below it.
bool OpenIndex(const IndexAccess& index, const Cursor& cursor) {
  uint8_t path[300];
  BuildPath(path, {kIndexNode, U(index.field)});
  return LocalGetPtr(index.file, path, cursor.id());
}

// Steps a cursor on an index to the next value after its last position.
bool NextValue(int16_t cursor, std::string* value) {
  // A step returns the key as path length, segment length, segment bytes: 05 04 "john" gives
  // "john". At the end of the index `value` keeps what it had.
  uint8_t key[300], scratch[kMaxInBlockValue];
  int32_t length = 0;
  if (!LocalNext(cursor, key, scratch, &length)) return false;
  *value = std::string(reinterpret_cast<char*>(key + 2), key[1]);
  return true;
}

}  // namespace

bool KeepGoing(IndexAccess* index, int32_t done) {
  // Without a host or an abort callback there is nothing to ask. `cancelled` is set here and not
  // cleared, and a cancelled walk leaves its record set incomplete, so callers have to look at the
  // flag before using the set.
  const ProgressProcs* procs = EngineProgressProcs();
  // The poll answers true to go on, false once the user has cancelled.
  if (procs && procs->checkUserAbort &&
      !procs->checkUserAbort(reinterpret_cast<ProgressHandle>(index->progressRef), done)) {
    index->cancelled = true;
    return false;
  }
  return true;
}

bool HasIndex(const IndexAccess& index) {
  Cursor cursor;
  return OpenIndex(index, cursor);
}

// Adds to `records` without clearing it, so calls for several values build a union in which a
// record counts once.
void RecordsOfValue(const IndexAccess& index, const std::string& value, bool linesOnly, RecordSet* records) {
  Cursor cursor;
  uint8_t path[300];
  std::string segment = Segment(value);
  BuildPath(path, {kIndexNode, U(index.field), U(segment)});
  if (!LocalGetPtr(index.file, path, cursor.id())) return;
  uint8_t key[300], code[kMaxInBlockValue];
  int32_t length = 0;
  while (LocalNext(cursor.id(), key, code, &length)) {
    if (linesOnly && length == 1 && code[0] != 'V') continue;
    // Keeps the length byte with the serial: key 03 02 80 05 gives 02 80 05, the form FieldValues
    // can put straight into a path.
    records->insert(std::string(reinterpret_cast<char*>(key + 1), key[1] + 1u));
  }
}

void WalkIndex(IndexAccess* index, const std::string& low, const std::string& high,
               bool (*visit)(const std::string& value, void* context), void* context) {
  Cursor cursor;
  if (!OpenIndex(*index, cursor)) return;
  std::string value;
  uint8_t path[300], scratch[kMaxInBlockValue];
  std::string segment = Segment(low);
  BuildPath(path, {U(segment)});
  // NextValue gives what comes after the cursor, so `low` itself has to be looked up first. When
  // it is absent, the walk relies on the lookup having placed the cursor so that the first higher
  // value comes next.
  bool have = LocalGet(cursor.id(), path, scratch, nullptr) ? (value = low, true) : NextValue(cursor.id(), &value);
  int32_t done = 0;
  while (have && value <= high) {
    if (!visit(value, context)) return;
    if (!KeepGoing(index, ++done)) return;
    segment = Segment(value);
    BuildPath(path, {U(segment)});
    LocalGet(cursor.id(), path, scratch, nullptr);  // back at the value, whatever the visit read
    have = NextValue(cursor.id(), &value);
  }
}

void RecordsInRange(IndexAccess* index, const std::string& low, bool lowIncluded, const std::string& high,
                    bool highIncluded, RecordSet* records) {
  struct Walk {
    IndexAccess* index;
    const std::string& low;
    bool lowIncluded;
    const std::string& high;
    bool highIncluded;
    RecordSet* records;
  } walk{index, low, lowIncluded, high, highIncluded, records};
  // The visitor is a plain function pointer, which a capturing lambda can't become, so the
  // arguments travel in `walk`; its references hold because the walk ends before this function
  // returns.
  WalkIndex(index, low, high, [](const std::string& value, void* context) {
    Walk* w = static_cast<Walk*>(context);
    // An excluded end skips that one value and the walk goes on: with "b" excluded as low, "ba" is
    // still taken.
    if ((value == w->low && !w->lowIncluded) || (value == w->high && !w->highIncluded)) return true;
    RecordsOfValue(*w->index, value, false, w->records);
    return true;
  }, &walk);
}

void DuplicateRecords(IndexAccess* index, RecordSet* records) {
  struct Walk {
    IndexAccess* index;
    RecordSet* records;
  } walk{index, records};
  WalkIndex(index, kLowestIndexKey, kHighestIndexKey, [](const std::string& value, void* context) {
    Walk* w = static_cast<Walk*>(context);
    // A fresh set for each value, so that its size is the number of distinct records on this line.
    RecordSet lines;
    RecordsOfValue(*w->index, value, true, &lines);
    if (lines.size() >= 2) w->records->insert(lines.begin(), lines.end());
    return true;
  }, &walk);
}

void NearestLineRecords(IndexAccess* index, const std::string& from, bool upward, RecordSet* records) {
  Cursor cursor;
  if (!OpenIndex(*index, cursor)) return;
  uint8_t path[300], key[300], scratch[kMaxInBlockValue];
  std::string segment = Segment(from);
  BuildPath(path, {U(segment)});
  LocalGet(cursor.id(), path, scratch, nullptr);
  int32_t length = 0, done = 0;
  while (upward ? LocalNext(cursor.id(), key, scratch, &length) : LocalPrev(cursor.id(), key, scratch, &length)) {
    std::string value(reinterpret_cast<char*>(key + 2), key[1]);
    RecordsOfValue(*index, value, true, records);
    // The set must be empty on entry, else the walk would end at the first neighbour whether or
    // not that one had records.
    if (!records->empty() || !KeepGoing(index, ++done)) return;
    std::string valuePath(reinterpret_cast<char*>(key), size_t(key[0]) + 1);
    LocalGet(cursor.id(), U(valuePath), scratch, nullptr);
  }
}

void AllRecords(int16_t file, RecordSet* records) {
  Cursor cursor;
  uint8_t path[16];
  BuildPath(path, {kRecordListNode});
  if (!LocalGetPtr(file, path, cursor.id())) return;
  uint8_t key[300], scratch[kMaxInBlockValue];
  int32_t length = 0;
  while (LocalNext(cursor.id(), key, scratch, &length)) records->insert(std::string(reinterpret_cast<char*>(key + 1), key[1] + 1u));
}

void EmptyFieldRecords(IndexAccess* index, RecordSet* records) {
  // Starts from all records and strikes out those with a line entry, so after a cancel the set may
  // still hold records that have a value.
  AllRecords(index->file, records);
  struct Walk {
    IndexAccess* index;
    RecordSet* records;
  } walk{index, records};
  WalkIndex(index, kLowestIndexKey, kHighestIndexKey, [](const std::string& value, void* context) {
    Walk* w = static_cast<Walk*>(context);
    RecordSet lines;
    RecordsOfValue(*w->index, value, true, &lines);
    for (const std::string& record : lines) w->records->erase(record);
    return true;
  }, &walk);
}

bool FieldValues(const IndexAccess& index, const std::string& record, std::vector<std::string>* values) {
  Cursor cursor;
  uint8_t path[300];
  BuildPath(path, {kRecordsNode, U(record)});
  if (!LocalGetPtr(index.file, path, cursor.id())) return false;
  uint8_t key[300];
  std::vector<uint8_t> value(kMaxInBlockValue + 1);
  int32_t length = 0;
  while (LocalNext(cursor.id(), key, value.data(), &length)) {
    uint8_t serial[16];
    CutToSerial(key + 1, serial);
    if (memcmp(serial, index.field.data(), index.field.size()) != 0) continue;
    // Length 0 with a first byte of 2 stands for a value fetched through a handle. If that fails
    // an empty string is still added, so the repetition isn't lost from the list.
    if (length == 0 && value[0] == 2) {
      XHandle handle = _XNewHandle(0);
      BigData data{};
      data.key = key;
      data.handle = handle;
      data.memKind = kBigMemHandle;
      data.cursor = cursor.id();
      std::string whole;
      if (handle && LocalBigGet(&data) && data.length > 0)
        whole.assign(*handle, size_t(data.length) < kScanBufferSize ? size_t(data.length) : kScanBufferSize);
      if (handle) XDisposeHandle(handle);
      values->push_back(whole);
      // The big read was given this cursor, so it is set back on the key before the next step.
      LocalGet(cursor.id(), key, value.data(), nullptr);
      continue;
    }
    values->emplace_back(reinterpret_cast<char*>(value.data()), size_t(length));
  }
  // Also true when the record has values but none of this field; `values` then gains nothing.
  return true;
}

}  // namespace tabulo::engine
