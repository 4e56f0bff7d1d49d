// Making and removing the word index entries of record values.
#include "words/index_entries.h"

#include <cstring>
#include <vector>

#include "file/cursor_table.h"
#include "file/database_file.h"
#include "keys/key_operations.h"
#include "values/big_values.h"
#include "words/index_words.h"

namespace {

// Turns record values into word index entries and takes them out again. A value below (5, record)
// is cut into words, ForEachIndexEntry decides which entries they make, and EntryWriter puts or
// deletes them at (1, field, index value, record). Re-indexing takes the old words from the
// before-image below (2, 3, record). The caller's NetUserBlock is shared by these steps: file
// format, field definition and language table must be in it before words are read. The first
// refused write stops the work and is what the caller gets back.
const uint8_t kIndexNode[] = {1, 1};
const uint8_t kRecordsNode[] = {1, 5};
const uint8_t kSettingsNode[] = {1, 2};
const uint8_t kFormatSubKey[] = {1, 13};
const uint8_t kBackupSubKey[] = {1, 3};

// Counts the leading 1 bits of the first byte to get the serial's length in bytes: 0x05 gives 1,
// 0x85 gives 2, 0xC1 gives 3. The result stops at 8.
int SerialLength(uint8_t lead) {
  int n = 1;
  while (n < 8 && (lead & (0x80 >> (n - 1)))) ++n;
  return n;
}

// Writes or removes the index entries of values into the tree.
class EntryWriter {
 public:
  EntryWriter(int16_t file, const uint8_t* field, const uint8_t* record, bool adding)
      : file_(file), field_(field), record_(record), adding_(adding) {}

  // The first put or removal the tree refused; the entries after it are not
  // written (an index that misses them is answered as not written).
  EngineErr failure() const { return failure_; }

  // When adding, one stored byte tells how the word occurs; an entry without a byte means a whole
  // line or mixed uses. Removing ignores code and merge. After a failure further calls do nothing.
  void Write(const uint8_t* indexValue, uint8_t code, bool merge) {
    if (failure_ != kEngineNoErr) return;
    uint8_t path[300];
    BuildPath(path, {kIndexNode, field_, indexValue, record_});
    if (!adding_) {
      EngineErr removed = kEngineNoErr;
      LocalDelete(file_, path, &removed);
      if (Failed(removed)) return;
      uint8_t wordPath[300];
      BuildPath(wordPath, {kIndexNode, field_, indexValue});
      int16_t walker = 0;
      LocalGetNewId(&walker);
      uint8_t key[300], value[kMaxInBlockValue];
      int32_t length = 0;
      // The word's own key may go only when no record is left below it, since other records can
      // hold the same word.
      bool empty = !LocalGetPtr(file_, wordPath, walker) || !LocalNext(walker, key, value, &length);
      LocalFreeId(walker);
      if (empty) {
        LocalDelete(file_, wordPath, &removed);
        Failed(removed);
      }
      return;
    }
    if (code == kEntryWholeLine) {
      // Replaces a letter stored earlier, so a use as a whole line wins over W or V.
      Failed(LocalPut(file_, path, nullptr, nullptr));
      return;
    }
    uint8_t value[kMaxInBlockValue];
    int32_t length = 0;
    if (LocalGet(file_, path, value, &length)) {
      // An entry that is already empty has length 0 and stays so. With merge, a stored W that
      // meets a V becomes empty, as it then stands for both; without merge the first letter stays.
      bool otherLetter = length == 1 && value[0] != code;
      if (merge && otherLetter) Failed(LocalPut(file_, path, nullptr, nullptr));
      return;
    }
    int32_t one = 1;
    Failed(LocalPut(file_, path, &code, &one));
  }

 private:
  // Keeps the first error, so a later one cannot replace it, and tells whether this one call
  // failed.
  bool Failed(EngineErr error) {
    if (error != kEngineNoErr && failure_ == kEngineNoErr) failure_ = error;
    return error != kEngineNoErr;
  }
  EngineErr failure_ = kEngineNoErr;
  int16_t file_;
  const uint8_t* field_;
  const uint8_t* record_;
  bool adding_;
};

bool Indexed(const TFieldDefinition& definition) {
  return (definition.storageKind == 1 || definition.storageKind == 2) && definition.dataType != kFieldContainer &&
         (definition.indexOptions & 1);
}

// Visits the record's values at (5, record), from `fieldKey` (one field only)
// or all, adding or removing their entries.
// Answers the first put or removal the tree refused.
EngineErr IndexRecord(int16_t file, const uint8_t* recordId, const uint8_t* fieldKey, NetUserBlock* block,
                      bool adding) {
  EngineErr failure = kEngineNoErr;
  // Without a format record, or without the record itself below, nothing is indexed and the answer
  // is no error.
  if (!RefreshFileFormat(file, block)) return failure;
  uint8_t recordPath[300];
  BuildPath(recordPath, {kRecordsNode, recordId});
  int16_t values = 0;
  LocalGetNewId(&values);
  if (!LocalGetPtr(file, recordPath, values)) {
    LocalFreeId(values);
    return failure;
  }
  uint8_t onlyField[16] = {0};
  // The field key is [total][n][bytes]; adding 1 skips the total and leaves the segment that
  // CutToSerial takes.
  if (fieldKey) CutToSerial(fieldKey + 1, onlyField);
  // Data goes in from index 1, because the word reader counts positions from 1.
  std::vector<uint8_t> buffer(kMaxInBlockValue + 2);
  uint8_t key[300];
  int32_t length = 0;
  while (failure == kEngineNoErr && LocalNext(values, key, buffer.data() + 1, &length)) {
    const uint8_t* storedKey = key + 1;  // [n][field key bytes]
    uint8_t serial[16];
    // Entries are filed under the serial alone, so several keys that share a serial write to the
    // same entries. A key longer than its serial therefore asks for merging.
    bool cut = CutToSerial(storedKey, serial);
    // Values are in field order: with one field asked for, the others are passed over.
    if (fieldKey && memcmp(serial, onlyField, size_t(onlyField[0]) + 1) != 0) continue;
    TFieldDefinition definition;
    if (!ReadFieldDefinition(file, serial, &definition) || !Indexed(definition)) continue;
    block->definition = definition;
    LoadLanguage(block, definition.indexLanguage);
    std::vector<uint8_t> longValue;
    uint8_t* bytes = buffer.data();
    int32_t valueLength = length;
    if (length == 0 && buffer[1] == 2) {
      // A long value: read its chunks whole.
      XHandle handle = _XNewHandle(0);
      // The key is relative to the cursor, which stands at the record. With exactSize left 0 the
      // handle may be larger than the value, so data.length is the size to use.
      BigData data{};
      data.key = key;
      data.handle = handle;
      data.memKind = kBigMemHandle;
      data.cursor = values;
      if (handle && LocalBigGet(&data) && data.length > 0) {
        longValue.assign(size_t(data.length) + 1, 0);
        memcpy(longValue.data() + 1, *handle, size_t(data.length));
        bytes = longValue.data();
        valueLength = data.length;
      }
      if (handle) XDisposeHandle(handle);
      LocalGet(values, key, buffer.data() + 1, nullptr);  // back at the value for the walk
    }
    StartReading(block, bytes, valueLength);
    EntryWriter writer(file, serial, recordId, adding);
    ForEachIndexEntry(block, definition.dataType, cut,
                      [&](const uint8_t* word, uint8_t code, bool merge) { writer.Write(word, code, merge); });
    failure = writer.failure();
  }
  LocalFreeId(values);
  return failure;
}

}  // namespace

// Keeps the length byte of each segment and puts the total in front: {1, 5} and {2, 7, 8} give {5,
// 1, 5, 2, 7, 8}. The buffer needs room for the sum, which must fit in the one-byte total.
void BuildPath(uint8_t* path, std::initializer_list<const uint8_t*> segments) {
  int at = 1;
  for (const uint8_t* segment : segments) {
    memcpy(path + at, segment, size_t(segment[0]) + 1);
    at += segment[0] + 1;
  }
  path[0] = uint8_t(at - 1);
}

// The segment {3, 0x85, 0x10, 2} gives the serial {2, 0x85, 0x10} and true, since one byte is left
// over. An empty segment gives an empty serial and false, and a segment shorter than its lead byte
// announces is taken whole.
bool CutToSerial(const uint8_t* fieldKey, uint8_t* serial) {
  int n = fieldKey[0] == 0 ? 0 : SerialLength(fieldKey[1]);
  if (n > fieldKey[0]) n = fieldKey[0];
  serial[0] = uint8_t(n);
  memcpy(serial + 1, fieldKey + 1, size_t(n));
  return fieldKey[0] > n;
}

// Wraps the serial in a one-segment path, the form of key the field definitions take.
bool ReadFieldDefinition(int16_t file, const uint8_t* serial, TFieldDefinition* definition) {
  uint8_t key[16];
  BuildPath(key, {serial});
  return FD_GetFieldDefinition(file, key, definition) != 0;
}

bool RefreshFileFormat(int16_t file, NetUserBlock* block) {
  NetFileBlock* open = LocalGetFilePtr(file);
  if (!open) return false;
  // The stamp ties the cached format to one open file. A serial of 0 is not accepted as a match,
  // so the format is then read again.
  uint32_t stamp = uint32_t(open->fileSerial);
  if (stamp != 0 && stamp == block->formatStamp) return true;
  uint8_t path[16];
  BuildPath(path, {kSettingsNode, kFormatSubKey});
  uint8_t value[300] = {0};
  if (!LocalGet(file, path, value, nullptr) || value[0] == 0) {
    block->formatStamp = 0;
    return false;
  }
  // A stored record shorter than the structure leaves the remaining fields zero; a longer one is
  // cut to fit.
  memset(&block->fileFormat, 0, sizeof(block->fileFormat));
  memcpy(&block->fileFormat, value, value[0] + 1 > int(sizeof(TFileFormatRec)) ? sizeof(TFileFormatRec)
                                                                                 : size_t(value[0]) + 1);
  block->formatStamp = stamp;
  return true;
}

// The language is noted only after a successful load, so a failed one is tried again on the next
// call.
void LoadLanguage(NetUserBlock* block, uint8_t language) {
  if (block->loadedLanguage == language) return;
  if (LoadLanguageTable(language, block->languageTable)) block->loadedLanguage = language;
}

// Reads one word ahead, because a line's entry can only be made once its end is known. For "red
// car", return, "blue" the sink gets red (W), car (W), red 0x02 car (V) and then blue as a whole
// line.
void ForEachIndexEntry(NetUserBlock* block, uint8_t dataType, bool merge, const IndexEntrySink& sink) {
  if (!NextIndexWord(block, dataType)) return;
  uint8_t line[kMaxIndexWord + 2];
  memcpy(line, block->word, size_t(block->word[0]) + 1);
  int words = 1;
  bool firstLine = true, collecting = true;
  // A line this long cannot grow, so its V entry would fall on the same key as the W of its first
  // word. Merging lets the writer turn the two into one empty entry.
  if (line[0] == kMaxIndexWord) merge = true;
  for (;;) {
    // The first line gets its entry even when cut to size. Once a line has outgrown the limit, the
    // lines after it give single words only.
    bool wholeLines = firstLine || collecting;
    if (!NextIndexWord(block, dataType)) {
      if (words == 1)
        sink(line, wholeLines ? kEntryWholeLine : kEntryInLine, merge);
      else if (wholeLines)
        sink(line, kEntryLineOfWords, merge);
      return;
    }
    const uint8_t* next = block->word;
    if ((block->breakFlags & kBreakAfterReturn) && wholeLines) {
      sink(line, words == 1 ? kEntryWholeLine : kEntryLineOfWords, merge);
      // Later lines can repeat words of earlier ones in another role, so their entries have to
      // merge.
      merge = true;
      firstLine = false;
      memcpy(line, next, size_t(next[0]) + 1);
      words = 1;
      continue;
    }
    // The first word is held back until a second one shows that it does not stand alone on its
    // line.
    if (words == 1) sink(line, kEntryInLine, merge);
    sink(next, kEntryInLine, merge);
    if (collecting && line[0] < kMaxIndexWord) {
      // Old length, one separator and the new word: "red" and "car" give 3 + 1 + 3 = 7. Beyond
      // kMaxIndexWord the joined line is cut and collecting ends.
      int grown = line[0] + 1 + next[0];
      uint8_t joined[kMaxIndexWord * 2 + 4];
      memcpy(joined, line, size_t(line[0]) + 1);
      joined[line[0] + 1] = kLineWordSeparator;
      memcpy(joined + line[0] + 2, next + 1, next[0]);
      if (grown > kMaxIndexWord) {
        grown = kMaxIndexWord;
        collecting = false;
      }
      memcpy(line + 1, joined + 1, size_t(grown));
      line[0] = uint8_t(grown);
    }
    ++words;
  }
}

EngineErr LocalInvert(int16_t file, const uint8_t* recordId, const uint8_t* fieldKey, NetUserBlock* block) {
  return IndexRecord(file, recordId, fieldKey, block, true);
}

EngineErr LocalUnInvert(int16_t file, const uint8_t* recordId, NetUserBlock* block) {
  return IndexRecord(file, recordId, nullptr, block, false);
}

EngineErr LocalReInvert(int16_t file, const uint8_t* recordId, NetUserBlock* block) {
  EngineErr failure = kEngineNoErr;
  // The before-image holds the old values of the changed fields: their entries
  // go, then the fields' current values are indexed again.
  uint8_t backupPath[300];
  BuildPath(backupPath, {kSettingsNode, kBackupSubKey, recordId});
  uint8_t recordPath[300];
  BuildPath(recordPath, {kRecordsNode, recordId});
  uint8_t scratch[kMaxInBlockValue];
  int32_t length = 0;
  bool haveRecord = LocalGet(file, recordPath, scratch, &length);
  int16_t backup = 0;
  LocalGetNewId(&backup);
  if (haveRecord && RefreshFileFormat(file, block) && LocalGetPtr(file, backupPath, backup)) {
    std::vector<std::vector<uint8_t>> fields;
    uint8_t key[300];
    std::vector<uint8_t> value(kMaxInBlockValue + 2);
    while (failure == kEngineNoErr && LocalNext(backup, key, value.data() + 1, &length)) {
      uint8_t serial[16];
      CutToSerial(key + 1, serial);
      TFieldDefinition definition;
      if (!ReadFieldDefinition(file, serial, &definition) || !Indexed(definition)) continue;
      block->definition = definition;
      LoadLanguage(block, definition.indexLanguage);
      StartReading(block, value.data(), length);
      EntryWriter writer(file, serial, recordId, false);
      // Merge is false here because it has no effect on removal.
      ForEachIndexEntry(block, definition.dataType, false,
                        [&](const uint8_t* word, uint8_t code, bool merge) { writer.Write(word, code, merge); });
      failure = writer.failure();
      // Keys come in field order, so those with the same serial are neighbours and comparing with
      // the last one is enough to list a field once.
      if (fields.empty() || memcmp(fields.back().data(), serial, size_t(serial[0]) + 1) != 0)
        fields.emplace_back(serial, serial + serial[0] + 1);
    }
    // Adding waits until the old entries are gone. If "red car" became "red bus", removing red
    // after the new value was indexed would lose an entry that is still needed.
    for (const std::vector<uint8_t>& serial : fields) {
      if (failure != kEngineNoErr) break;
      uint8_t fieldKey[16];
      BuildPath(fieldKey, {serial.data()});
      failure = LocalInvert(file, recordId, fieldKey, block);
    }
  }
  LocalFreeId(backup);
  // The before-image stays when the entries were not made again: the next
  // re-indexing of the record finds what to take out.
  if (failure == kEngineNoErr) {
    EngineErr removed = kEngineNoErr;
    LocalDelete(file, backupPath, &removed);
    failure = removed;
  }
  return failure;
}

// Works in place. The two bytes 0, 1 are shown as a question mark; other index values go through
// the display map, with a capital at the start of each word.
void LocalTextIndexToStr(int16_t file, const uint8_t* fieldKey, uint8_t* word, NetUserBlock* block) {
  if (word[0] == 0) return;
  if (word[0] == 2 && word[1] == 0 && word[2] == 1) {
    word[0] = 1;
    word[1] = '?';
    return;
  }
  // Without a field key the language table already loaded is used.
  if (fieldKey && fieldKey[0] > 0) {
    uint8_t serial[16];
    CutToSerial(fieldKey + 1, serial);
    TFieldDefinition definition;
    if (ReadFieldDefinition(file, serial, &definition)) LoadLanguage(block, definition.indexLanguage);
  }
  const uint8_t* table = block->languageTable;
  bool capital = true;
  for (int i = 1; i <= word[0]; ++i) {
    uint8_t original = word[i];
    uint8_t shown = table[kDisplayMap + original];
    word[i] = capital ? table[kUpperCaseMap + shown] : shown;
    // Tests the byte before mapping, since the display map may have changed the separator.
    capital = original == kIndexNonBreakingSpace || original == kLineWordSeparator;
  }
}
