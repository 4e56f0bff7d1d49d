// The option records of a field: stored bytes, defaults and normalising.
#include "field_options.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/xcore.h"
#include "key_schema.h"
#include "sort/sort_keys.h"
#include "store_cursor.h"
#include "storage_facade.h"

namespace tabulo::core {
namespace {

// Reads and writes the records kept under a field's own area, with one path builder shared by the
// byte and text helpers. Readers give defaults when a record is missing or its size does not fit;
// several writers first bring their data into stored form by capping lengths, ordering bounds or
// clearing flags that do not suit the field. Storing a definition writes or deletes the entry
// options beside it, and creating a field goes through allocation, definition, lists and change
// counters in that order, stopping at the first error. No state is held here between calls.
void OptionPath(const uint8_t* fieldKey, uint8_t subKey, uint8_t* path) {
  KeyJoin4(path, KeyOfByte(3), KeyOfByte(5), fieldKey, KeyOfByte(subKey));
}

bool GetOptionBytes(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey, uint8_t* bytes,
                    uint16_t* length) {
  StoreKey path;
  OptionPath(fieldKey, subKey, path);
  return StoreGetData(document->localSlot, path, bytes, length);
}

[[nodiscard]] int16_t PutOptionBytes(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey,
                                    const uint8_t* bytes, int32_t length) {
  StoreKey path;
  OptionPath(fieldKey, subKey, path);
  return StorePutData(document->localSlot, path, bytes, length);
}

// A record whose byte 0 holds its own length (size - 1): the stored bytes
// after byte 0, or zeros when missing or too long.
bool GetSizedRecord(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey, uint8_t* record, int size) {
  // Cleared first, so a stored record shorter than size - 1 is accepted and its missing tail reads
  // as zeros.
  memset(record, 0, size_t(size));
  uint16_t length = 0;
  uint8_t bytes[kMaxStoreData];
  bool found = GetOptionBytes(document, fieldKey, subKey, bytes, &length) && length <= size - 1;
  if (found) memcpy(record + 1, bytes, length);
  // Set even when nothing was found, so the caller gets a well-formed record either way: byte 0 is
  // 13 for the 14-byte lookup record.
  record[0] = uint8_t(size - 1);
  return found;
}

// The high byte comes first whatever the machine's own order: bytes 1 and 2 read as 258.
uint16_t Big16(const uint8_t* b) { return uint16_t(b[0] << 8 | b[1]); }
void PutBig16(uint8_t* b, uint16_t v) {
  b[0] = uint8_t(v >> 8);
  b[1] = uint8_t(v);
}

std::string TextOf(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// Sort keys are one run of bytes after their length, compared as such.
int CompareSortKeys(const uint8_t* a, const uint8_t* b) { return XCompareBytes(a + 1, b + 1, a[0], b[0]); }

// The sort key of a length-prefixed text of the field, built as the index
// and the range check build it.
void BoundSortKey(int16_t file, const uint8_t* fieldKey, const uint8_t* text, uint8_t* key) {
  uint8_t copy[256];
  // The key is built from a copy, so nothing done through the block's pointer can reach the
  // caller's bound.
  memcpy(copy, text, size_t(text[0]) + 1);
  NetUserBlock block;
  InitNetUserBlock(&block);
  block.value = copy;
  block.valueLength = copy[0];
  LocalSortKey(file, fieldKey, key, &block);
}

// Whether the bounds stand the wrong way round. They are ordered as the
// range check orders a value against them, by the field's sort keys: dates
// and times by value, not as texts ("10/1/2026" comes after "2/1/2026"). An
// upper bound with the key of an empty text stays where it is. Where no key
// can be built (no local file, or the definition unreadable) the texts are
// compared as numbers or folded names.
bool BoundsReversed(FieldDocument* document, const uint8_t* fieldKey, uint8_t dataType, const uint8_t* lower,
                    const uint8_t* upper) {
  static const uint8_t kEmptyText[1] = {0};
  int16_t file = LocalEngineCursor(document->mainSlot);
  if (file != kNoSlot) {
    uint8_t lowerKey[256], upperKey[256], emptyKey[256];
    BoundSortKey(file, fieldKey, lower, lowerKey);
    BoundSortKey(file, fieldKey, upper, upperKey);
    BoundSortKey(file, fieldKey, kEmptyText, emptyKey);
    // A lower key equal to the empty key says nothing about the order, so control then falls
    // through to the text comparison. Otherwise the keys alone decide, and equal bounds do not
    // count as reversed.
    if (CompareSortKeys(lowerKey, emptyKey) != 0)
      return CompareSortKeys(upperKey, emptyKey) != 0 && CompareSortKeys(upperKey, lowerKey) < 0;
  }
  // Compared as numbers because as texts "10" would come before "9". A text that does not start
  // with a number counts as 0.
  if (dataType == kNumberType) return strtod(TextOf(upper).c_str(), nullptr) < strtod(TextOf(lower).c_str(), nullptr);
  uint8_t a[256], b[256];
  FoldFieldName(lower, a);
  FoldFieldName(upper, b);
  return TextOf(b) < TextOf(a);
}

}  // namespace

// Written member by member with high bytes first, so the stored form does not depend on the
// machine: number16 at 2, the value list key at 4 to 17, number32 at 18 to 21. A number32 of
// 0x00010002 is stored as 00 01 00 02.
void EntryOptionsToBytes(const FieldEntryOptions& options, uint8_t* bytes) {
  bytes[0] = options.stampKind;
  bytes[1] = options.requiredType;
  PutBig16(bytes + 2, options.number16);
  memcpy(bytes + 4, options.valueListKey, sizeof options.valueListKey);
  PutBig16(bytes + 18, uint16_t(options.number32 >> 16));
  PutBig16(bytes + 20, uint16_t(options.number32));
}

bool GetFieldEntryOptions(FieldDocument* document, const uint8_t* fieldKey, FieldEntryOptions* options) {
  *options = FieldEntryOptions{};
  options->requiredType = kNumberType;
  options->number16 = 1;
  // Zeroed because a record shorter than 22 bytes is accepted: its missing tail reads as 0, not as
  // the defaults set above.
  uint8_t bytes[kMaxStoreData] = {0};
  uint16_t length = 0;
  if (!GetOptionBytes(document, fieldKey, kEntryOptionsKey, bytes, &length) || length > kEntryOptionsBytes)
    return false;
  options->stampKind = bytes[0];
  options->requiredType = bytes[1];
  options->number16 = Big16(bytes + 2);
  memcpy(options->valueListKey, bytes + 4, sizeof options->valueListKey);
  // The array holds a length byte and 13 more, so a larger stored length would point past its end.
  if (options->valueListKey[0] > 13) options->valueListKey[0] = 13;
  options->number32 = uint32_t(Big16(bytes + 18)) << 16 | Big16(bytes + 20);
  return true;
}

bool GetFieldLookupOptions(FieldDocument* document, const uint8_t* fieldKey, uint8_t* record) {
  return GetSizedRecord(document, fieldKey, kLookupOptionsKey, record, kLookupRecordBytes);
}

bool GetFieldValidationRange(FieldDocument* document, const uint8_t* fieldKey, uint8_t* range) {
  bool found = GetSizedRecord(document, fieldKey, kValidationRangeKey, range, kValidationRangeBytes);
  // A damaged bound never claims more than its 63 characters.
  if (range[2] > 63) range[2] = 63;
  if (range[66] > 63) range[66] = 63;
  return found;
}

bool GetFieldSummaryOptions(FieldDocument* document, const uint8_t* fieldKey, bool fresh, uint8_t* record) {
  memset(record, 0, kSummaryOptionsBytes);
  uint16_t length = 0;
  uint8_t bytes[kMaxStoreData];
  // Sub-key 5 is shared with the formula text, so a caller can set fresh to get the default
  // without reading what is stored there. A record longer than 34 bytes also gives the default.
  if (!fresh && GetOptionBytes(document, fieldKey, kFormulaTextOption, bytes, &length) &&
      length <= kSummaryOptionsBytes) {
    memcpy(record, bytes, length);
    return true;
  }
  record[0] = 1;
  return false;
}

void GetFieldOptionText(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey, uint8_t* text) {
  StoreKey path;
  OptionPath(fieldKey, subKey, path);
  if (!StoreGet(document->localSlot, path, text)) text[0] = 0;
}

void GetFieldSerialNext(FieldDocument* document, const uint8_t* fieldKey, uint8_t* text) {
  StoreKey path;
  OptionPath(fieldKey, kSerialNextKey, path);
  if (!StoreGet(document->localSlot, path, text)) {
    text[0] = 1;
    text[1] = '1';
  }
}

void GetFieldChangeCounters(FieldDocument* document, const uint8_t* fieldKey, FieldChangeCounters* counters) {
  *counters = FieldChangeCounters{0, 0xFFFF, 0};
  uint8_t bytes[kMaxStoreData];
  uint16_t length = 0;
  // Any length but 7 leaves the defaults 0, 65535 and 0. Byte 0 is not used; the counters start at
  // 1, 3 and 5.
  if (!GetOptionBytes(document, fieldKey, kChangeCountersKey, bytes, &length) || length != 7) return;
  *counters = FieldChangeCounters{Big16(bytes + 1), Big16(bytes + 3), Big16(bytes + 5)};
}

int16_t PutFieldOptionText(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey, const uint8_t* text) {
  StoreKey path;
  OptionPath(fieldKey, subKey, path);
  return StorePut(document->localSlot, path, text);
}

int16_t PutFieldSerialNext(FieldDocument* document, const uint8_t* fieldKey, const uint8_t* text) {
  static const uint8_t kOne[2] = {1, '1'};
  // An empty text is stored as "1", which is also what the reader answers when the record is
  // missing.
  return PutFieldOptionText(document, fieldKey, kSerialNextKey, text[0] ? text : kOne);
}

int16_t DeleteFieldOption(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey) {
  StoreKey path;
  OptionPath(fieldKey, subKey, path);
  return IgnoreMissing(StoreDelete(document->localSlot, path));
}

int16_t PutFieldLookupOptions(FieldDocument* document, const uint8_t* fieldKey, uint8_t* record,
                              const uint8_t* defaultText) {
  // Byte 0 is set in the caller's record but not stored; only the 13 bytes after it are, and the
  // reader puts the length back.
  record[0] = kLookupRecordBytes - 1;
  if (int16_t error = PutOptionBytes(document, fieldKey, kLookupOptionsKey, record + 1, kLookupRecordBytes - 1))
    return error;
  // An empty default deletes the record, so a text from an earlier save does not live on.
  if (defaultText[0]) return PutFieldOptionText(document, fieldKey, kLookupDefaultKey, defaultText);
  return DeleteFieldOption(document, fieldKey, kLookupDefaultKey);
}

int16_t PutFieldValidationRange(FieldDocument* document, const uint8_t* fieldKey, uint8_t* range) {
  // Each bound is a length byte and up to 63 characters: the lower takes 2 to 65, the upper 66 to
  // 129, which fills the 130 bytes.
  uint8_t* lower = range + 2;
  uint8_t* upper = range + 66;
  if (lower[0] > 63) lower[0] = 63;
  if (upper[0] > 63) upper[0] = 63;
  // A range needs both bounds. With a lower bound of "5" and an empty upper one, both are cleared;
  // byte 1 is kept.
  if (lower[0] == 0 || upper[0] == 0) {
    memset(range + 2, 0, kValidationRangeBytes - 2);
  } else {
    TFieldDefinition definition;
    GetFieldDef(document, fieldKey, &definition);
    // The full 64-byte slots change places, length bytes included, and they do so in the caller's
    // buffer, which afterwards holds the bounds as stored.
    if (BoundsReversed(document, fieldKey, definition.dataType, lower, upper)) {
      uint8_t held[64];
      memcpy(held, lower, 64);
      memcpy(lower, upper, 64);
      memcpy(upper, held, 64);
    }
  }
  range[0] = kValidationRangeBytes - 1;
  return PutOptionBytes(document, fieldKey, kValidationRangeKey, range + 1, kValidationRangeBytes - 1);
}

int16_t PutFieldSummaryOptions(FieldDocument* document, const uint8_t* fieldKey, const uint8_t* record) {
  // Byte 18 gives the number of bytes that follow it, and only that many are written: 3 makes a
  // record of 22 bytes, and the cap of 15 makes 34, the most the reader accepts.
  int secondKey = record[18] > 15 ? 15 : record[18];
  return PutOptionBytes(document, fieldKey, kFormulaTextOption, record, 19 + secondKey);
}

int16_t BumpFieldChangeCounters(FieldDocument* document, const uint8_t* fieldKey, bool dataChanged) {
  FieldChangeCounters counters;
  GetFieldChangeCounters(document, fieldKey, &counters);
  if (dataChanged) ++counters.dataChanges;
  // The default is 65535 and the counter is 16 bits wide, so the first save wraps it to 0 and the
  // second makes it 1.
  ++counters.definitionSaves;
  uint8_t bytes[7] = {0};
  PutBig16(bytes + 1, counters.dataChanges);
  PutBig16(bytes + 3, counters.definitionSaves);
  PutBig16(bytes + 5, counters.other);
  return PutOptionBytes(document, fieldKey, kChangeCountersKey, bytes, 7);
}

uint8_t SummaryResultType(uint8_t operation, uint8_t summarisedType) {
  // 0xC8 has bits 3, 6 and 7 set. Operation 6 shifts it to 3, whose low bit is 1, so the result is
  // a number; operation 4 gives 12, whose low bit is 0, so the summarised type stays. The test for
  // 8 comes first to keep the shift within the mask.
  return operation < 8 && ((0xC8 >> operation) & 1) ? uint8_t(kNumberType) : summarisedType;
}

int16_t StoreFieldDef(FieldDocument* document, const uint8_t* fieldKey, TFieldDefinition definition,
                   const FieldEntryOptions& entryOptions) {
  bool keepEntryOptions = true;
  // The definition was passed by value, so flags cleared here do not change the caller's. Kinds
  // without a case, such as global fields, are stored as given.
  switch (definition.storageKind) {
    case kStandardField:
      if (definition.dataType == kDateType || definition.dataType == kTimeType) {
        definition.optionFlags &= uint16_t(~kAutoEnterSerialOption);
        // Strict checking stays only when it asks for the field's own type; a date field whose
        // required type is number loses the flag.
        if (entryOptions.requiredType != definition.dataType)
          definition.validationFlags &= uint16_t(~kStrictTypeValidation);
      } else if (definition.dataType == kContainerType) {
        // Drops the stamp, serial and constant options (0x0007) and 0x0040, but keeps formula,
        // last record, evaluation, lookup and repeating. The validation mask likewise drops the
        // strict type and range flags.
        definition.optionFlags &= 0x0738;
        definition.validationFlags &= 0x030D;
      }
      // The evaluation flag only goes with an auto-enter formula. This runs after the container
      // mask, which lets both bits through.
      if (!(definition.optionFlags & kAutoEnterFormulaOption)) definition.optionFlags &= uint16_t(~kEvaluationOption);
      break;
    case kSummaryField:
      definition.optionFlags = 0;
      definition.validationFlags = 0;
      definition.repetitions = 1;
      keepEntryOptions = false;
      break;
    case kStoredCalculation:
    case kUnstoredCalculation:
      definition.validationFlags = 0;
      // Keeps just the repeating (0x0200) and evaluation (0x0020) flags.
      definition.optionFlags &= 0x0220;
      break;
    default:
      break;
  }
  // The entry options are settled before the definition, so if writing or deleting them fails, the
  // definition is not written.
  if (keepEntryOptions) {
    uint8_t bytes[kEntryOptionsBytes];
    EntryOptionsToBytes(entryOptions, bytes);
    if (int16_t error = PutOptionBytes(document, fieldKey, kEntryOptionsKey, bytes, kEntryOptionsBytes))
      return error;
  } else if (int16_t error = DeleteFieldOption(document, fieldKey, kEntryOptionsKey)) {
    return error;
  }
  return PutFieldDef(document, fieldKey, definition);
}

int16_t CreateField(FieldDocument* document, const uint8_t* name, const TFieldDefinition& definition,
                    const FieldEntryOptions& entryOptions, uint8_t* newKey) {
  // Allocation has to come first, since it fills in newKey, which the later steps use to address
  // the field.
  if (int16_t error = AllocateField(document, nullptr, newKey, name)) return error;
  if (int16_t error = StoreFieldDef(document, newKey, definition, entryOptions)) return error;
  if (int16_t error = FileFieldInLists(document, newKey, true)) return error;
  return BumpFieldChangeCounters(document, newKey, false);
}

}  // namespace tabulo::core
