// The import target over the core's record sets, field references and lists.
#include "core_import_target.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editing/record_editing.h"
#include "file_format.h"
#include "fields/field_area.h"
#include "intl/xintl.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_modify_check.h"
#include "records/record_set_flags.h"
#include "records/sorted_list.h"
#include "startup/engine_callbacks.h"
#include "storage_facade.h"
#include "values/big_values.h"
#include "store_cursor.h"
#include "values/field_ref.h"
#include "values/field_value.h"
#include "values/field_value_read.h"

namespace tabulo::exchange {
namespace {

using namespace tabulo::core;

constexpr uint16_t kEntryOptionsFlag = 0x400;
constexpr uint8_t kPrivilegeEdit = 0x02;
constexpr uint8_t kPrivilegeCreate = 0x20;

// A key is a length byte followed by that many bytes, so the copy takes key[0] + 1 bytes: a key
// whose first byte is 2 becomes a three-byte string. The size is passed explicitly, so zero bytes
// inside a key survive.
std::string KeyBytes(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

// The pointer looks into the string's own buffer and is good only while that string lives
// unchanged. Nothing is checked here, so the string must hold a whole key, as KeyBytes makes it.
const uint8_t* KeyOf(const std::string& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

// Checks that the length byte agrees with the string's size before the core reads through a raw
// pointer: the bytes 2, 1, 5 pass, while 2, 1 alone are refused. The cast to uint8_t keeps length
// bytes above 127 from turning negative.
bool MakeReference(DocRecord* document, const std::string& fieldKey, FieldRef* reference) {
  if (fieldKey.empty() || size_t(uint8_t(fieldKey[0])) + 1 != fieldKey.size()) return false;
  return FieldRefMake(document, nullptr, KeyOf(fieldKey), reference);
}

// The number a text holds, read as calculations read numbers: its digits,
// its first decimal point and a minus sign anywhere before them.
bool NumberOfText(const std::string& text, double* number) {
  // Characters that are neither digits, the first point nor an early minus are skipped, so
  // "$1,234.50" reads as 1234.5. A minus counts while nothing has been collected yet: "-5" is
  // negative, but "12-3" reads as 123.
  std::string digits;
  bool negative = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
    else if (c == '.' && !point) point = true, digits += '.';
    else if (c == '-' && digits.empty()) negative = true;
  }
  // A text without digits holds no number and leaves *number untouched. A lone point is refused as
  // well, since strtod would turn it into 0.
  if (digits.empty() || digits == ".") return false;
  *number = std::strtod(digits.c_str(), nullptr) * (negative ? -1 : 1);
  return true;
}

// The numbers of a date or time text in their order ("01/02/1990" and
// "1/2/1990" hold the same).
std::vector<long> NumbersOfText(const std::string& text) {
  std::vector<long> numbers;
  for (size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    long number = 0;
    // The limit ends a number once it reaches nine digits, which keeps it within a 32-bit long.
    // The remaining digits start the next number: "1234567890" gives 123456789 and then 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 100000000; ++i)
      number = number * 10 + (text[i] - '0');
    numbers.push_back(number);
  }
  return numbers;
}

}  // namespace

CoreImportTarget::CoreImportTarget(DocRecord* document, uint16_t setFlags) : document_(document) {
  // The extra flags go onto a set that did open. NewRecord, EditRecord and the value methods pass
  // set_ on without testing it, so ask ready() before calling them.
  if (OpenRecordSetAt(document, nullptr, kAllRecordsListKey, false, &set_)) set_->flags |= setFlags;
}

CoreImportTarget::~CoreImportTarget() {
  EndProgress();
  if (set_) CloseRecordSet(&set_);
}

void CoreImportTarget::BeginProgress(int16_t message, const std::string& sourceName, int32_t maximum) {
  const ProgressProcs* procs = engine::EngineProgressProcs();
  if (procs == nullptr) return;
  // newProgress writes its display into progress_, so a display left from an earlier pass has to
  // be disposed first or its pointer would be lost.
  EndProgress();
  procs->newProgress(&progress_, true, message, 0, maximum);
  uint8_t name[256];
  // The display takes a name with a leading length byte. That byte holds at most 255, so a longer
  // name is cut, and 256 bytes of buffer are always enough.
  name[0] = uint8_t(std::min<size_t>(sourceName.size(), 255));
  std::memcpy(name + 1, sourceName.data(), name[0]);
  procs->setProgressParams(progress_, name, nullptr, nullptr, nullptr);
}

// checkUserAbort answers true to go on, hence the negation. Without a registered or open display
// the answer is false, so a pass in a batch tool is not interrupted here.
bool CoreImportTarget::UserAborted(uint32_t done) {
  const ProgressProcs* procs = engine::EngineProgressProcs();
  if (procs == nullptr || progress_ == nullptr) return false;
  return !procs->checkUserAbort(progress_, int32_t(done));
}

void CoreImportTarget::EndProgress() {
  const ProgressProcs* procs = engine::EngineProgressProcs();
  if (progress_ != nullptr && procs != nullptr) procs->disposeProgress(&progress_);
  // Cleared even when no progress procedures are registered, so a second call does nothing.
  // BeginProgress and the destructor rely on this and call it unconditionally.
  progress_ = nullptr;
}

bool CoreImportTarget::MayCreateRecords() { return GetRecordPrivileges(document_).Has(kPrivilegeCreate); }
bool CoreImportTarget::MayEditRecords() { return GetRecordPrivileges(document_).Has(kPrivilegeEdit); }

ImportFieldFacts CoreImportTarget::FieldFacts(const std::string& fieldKey) {
  ImportFieldFacts facts;
  FieldRef reference;
  // A key that makes no reference gets the default facts; `exists` is set to true only past this
  // point.
  if (!MakeReference(document_, fieldKey, &reference)) return facts;
  facts.exists = true;
  facts.storageKind = reference.definition.storageKind;
  facts.dataType = reference.definition.dataType;
  facts.modifiable = reference.definition.access == 1;
  // A definition that stores 0 repetitions counts as one.
  facts.repetitions = int16_t(reference.definition.repetitions ? reference.definition.repetitions : 1);
  facts.entryOptions = (reference.definition.optionFlags & kEntryOptionsFlag) != 0;
  return facts;
}

std::vector<ImportRecordId> CoreImportTarget::FoundSet() {
  // A document without a found-set list shows all its records.
  std::vector<ImportRecordId> ids;
  NodeCursor found(document_->stateSlot, kFoundSetListKey);
  // The all-records list is opened only if the found-set list did not open. The reference below
  // then picks one of the two cursors, and both must outlive the loop.
  NodeCursor all = found.open() ? NodeCursor::None() : NodeCursor(document_->mainSlot, kAllRecordsListKey);
  NodeCursor& list = found.open() ? found : all;
  StoreKey id;
  // With neither list open, `more` starts out false and the result is empty.
  for (bool more = list.open() && list.First(id); more; more = list.Next(id)) ids.push_back(KeyBytes(id));
  return ids;
}

int16_t CoreImportTarget::NewRecord(ImportRecordId* id) {
  const int16_t code = RecordSetNewRecord(set_, false, false);
  // The id is copied out because the set's current key changes when the set moves. On an error *id
  // keeps its old value. The new record stays current for the PutValue calls that follow, until
  // StoreRecord.
  if (code == 0) *id = KeyBytes(set_->currentKey);
  return code;
}

int16_t CoreImportTarget::EditRecord(const ImportRecordId& id) {
  // The move comes first because the lock applies to the set's current record. StoreRecord later
  // unlocks that same record, so the set must not be moved in between.
  if (!RecordSetGoToKey(set_, KeyOf(id))) return kErrRecordUnreadable;
  return RecordSetLockCurrent(set_, false);
}

// Writes into the set's current record, so NewRecord or EditRecord must have succeeded before. A
// key that makes no reference is answered with 0, like a surplus repetition, and the import
// carries on without that value.
int16_t CoreImportTarget::PutValue(const std::string& fieldKey, int16_t repetition, const std::string& text) {
  FieldRef reference;
  if (!MakeReference(document_, fieldKey, &reference)) return 0;
  if (!FieldRefSetRepetition(&reference, repetition)) return 0;  // beyond the field's repetitions: dropped
  FieldValue value;
  FieldValueInit(&value, nullptr, nullptr, 0);
  if (!FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()))) return 2;
  // The value's document tells the core where the bytes come from. A container's bytes are an
  // object id, which means something only in the origin file; other values are text already in the
  // target's formats.
  value.document = reference.definition.dataType == kImportContainerType && origin_ != nullptr ? origin_ : document_;
  const int16_t code = SetFieldValueFromBuffer(set_, &reference, &value, false, nullptr);
  // The value started without a handle, so whatever handle it holds now came from setting the
  // bytes and is released here whether or not the record took the value.
  XDisposeHandle(value.handle);
  return code;
}

int16_t CoreImportTarget::StoreRecord() { return RecordSetUnlockCurrent(set_); }

void CoreImportTarget::ApplyEntryOptions(bool on) { RecordSetSetHighFlag(set_, on); }

// Compares by the field's type, falling back to plain text. It moves the shared set to the record
// asked about, so call EditRecord afterwards, not before, when the record is to be changed.
bool CoreImportTarget::HoldsValue(const ImportRecordId& id, const std::string& fieldKey, int16_t repetition,
                                  const std::string& text) {
  FieldRef reference;
  if (!MakeReference(document_, fieldKey, &reference) || !FieldRefSetRepetition(&reference, repetition)) return false;
  if (!RecordSetGoToKey(set_, KeyOf(id))) return false;
  XHandle handle = _XNewHandle(0);
  FieldValue value;
  FieldValueInit(&value, nullptr, handle, 0);
  const int16_t code = GetFieldValue(set_, &reference, &value, false);
  std::string stored;
  // The bytes are copied into a string because they go away with the value and its handle, which
  // are released below before the code is looked at.
  if (code == 0 && value.length > 0)
    stored.assign(reinterpret_cast<const char*>(FieldValueBytes(&value)), size_t(value.length));
  FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  if (code != 0) return false;
  if (reference.definition.dataType == kImportNumberType) {
    double a = 0, b = 0;
    const bool aNumber = NumberOfText(stored, &a), bNumber = NumberOfText(text, &b);
    // One side holding a number is enough to settle it here: "1.50" equals "1.5", and "5" differs
    // from an empty text. If neither side holds a number, the texts are compared below.
    if (aNumber || bNumber) return aNumber && bNumber && a == b;
  }
  if (reference.definition.dataType == kDateType || reference.definition.dataType == kTimeType) {
    const std::vector<long> a = NumbersOfText(stored), b = NumbersOfText(text);
    // The numbers are compared in order, so "1/2/1990" and "2/1/1990" differ. Two texts without
    // any number fall through to the text comparison.
    if (!a.empty() || !b.empty()) return a == b;
  }
  return XIUMagIDString(stored.data(), text.data(), int32_t(stored.size()), int32_t(text.size())) == 0;
}

int16_t CoreImportTarget::ShowFoundSet(const std::vector<ImportRecordId>& ids) {
  // The sorted list was made from the old found set, so both go before the new list is written.
  // IgnoreMissing lets a document that has neither list through.
  if (int16_t error = IgnoreMissing(StoreDelete(document_->stateSlot, kFoundSetListKey))) return error;
  if (int16_t error = IgnoreMissing(StoreDelete(document_->stateSlot, kSortedFoundSetKey))) return error;
  document_->sortState = kNotSorted;
  document_->foundCount = 0;
  NodeCursor found(document_->stateSlot, kFoundSetListKey, NodeCursor::Missing::kCreate);
  if (!found.open()) return found.error();
  for (const ImportRecordId& id : ids) {
    // The count rises after a key is stored, so after an error it covers the keys put so far. It
    // rises once per id, so `ids` should hold no duplicates.
    if (int16_t error = StorePutKey(found.slot(), KeyOf(id))) return error;
    ++document_->foundCount;
  }
  return 0;
}

// Both the mapping dialog's target fields and the database source's columns take their order from
// here. A document whose field list does not open gives no keys.
std::vector<std::string> FieldKeysInKeyOrder(DocRecord* document) {
  std::vector<std::string> keys;
  NodeCursor fields(document->localSlot, kFieldListKey);
  StoreKey key;
  for (bool more = fields.open() && fields.First(key); more; more = fields.Next(key)) keys.push_back(KeyBytes(key));
  return keys;
}

}  // namespace tabulo::exchange

namespace tabulo::exchange {

std::string FieldNameOf(core::DocRecord* document, const std::string& fieldKey) {
  core::FieldDocument area = core::FieldDocumentOf(document);
  // Zeroed so that the length byte is 0, and the result an empty string, if the lookup writes
  // nothing.
  uint8_t name[256] = {};
  core::GetFieldName(&area, KeyOf(fieldKey), name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

namespace {
constexpr uint8_t kImportOrderRoot = 11;
}  // namespace

ImportTextFormats ImportFormatsOf(core::DocRecord* document) {
  const TFileFormatRec shown = document->formats ? *document->formats : PlainFileFormat();
  ImportTextFormats formats;
  // A date order beyond the last known one falls back to 0 rather than being passed on to the
  // import.
  formats.dateOrder = shown.dateOrder <= kDateOrderYearMonthDay ? shown.dateOrder : 0;
  formats.dateSeparator = char(shown.dateSeparator);
  formats.timeSeparator = char(shown.timeSeparator);
  formats.decimalSeparator = char(shown.decimalSeparator);
  formats.thousandsSeparator = char(shown.thousandsSeparator);
  return formats;
}

ImportTypeSetting GetImportTypeSetting(core::DocRecord* document) {
  core::StoreKey key;
  // PutImportTypeSetting builds the same key; the two must stay alike or a saved setting would not
  // be found again.
  core::KeyJoin2(key, core::KeyOfByte(2), core::KeyOfByte(14));
  uint8_t bytes[core::kMaxStoreData] = {};
  uint16_t length = 0;
  if (!core::StoreGetData(document->localSlot, key, bytes, &length)) return ImportTypeSetting{};
  return UnpackImportTypeSetting(bytes, length);
}

int16_t PutImportTypeSetting(core::DocRecord* document, const ImportTypeSetting& setting) {
  core::StoreKey key;
  core::KeyJoin2(key, core::KeyOfByte(2), core::KeyOfByte(14));
  uint8_t bytes[kImportTypeSettingSize];
  PackImportTypeSetting(setting, bytes);
  return core::StorePutData(document->localSlot, key, bytes, int32_t(sizeof bytes));
}

namespace {

constexpr uint8_t kStoredProfileKey = 21;

}  // namespace

std::string GetStoredImportProfile(core::DocRecord* document) {
  core::StoreKey key;
  core::KeyJoin2(key, core::KeyOfByte(2), core::KeyOfByte(kStoredProfileKey));
  uint8_t bytes[core::kMaxStoreData] = {};
  uint16_t length = 0;
  if (!core::StoreGetData(document->localSlot, key, bytes, &length)) return std::string();
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

int16_t PutStoredImportProfile(core::DocRecord* document, const std::string& bytes) {
  // The limit is checked before anything is written, so a profile that is too large leaves the
  // stored one as it was.
  if (bytes.size() > size_t(tabulo::engine::kLargestDirectValue)) return kErrBadParameter;
  core::StoreKey key;
  core::KeyJoin2(key, core::KeyOfByte(2), core::KeyOfByte(kStoredProfileKey));
  return core::StorePutData(document->localSlot, key, reinterpret_cast<const uint8_t*>(bytes.data()),
                            int32_t(bytes.size()));
}

std::vector<ImportOrderEntry> GetImportOrder(core::DocRecord* document) {
  return ReadImportOrderAt(document->localSlot, core::KeyOfByte(kImportOrderRoot));
}

std::vector<ImportOrderEntry> ReadImportOrderAt(int16_t slot, const uint8_t* path) {
  std::vector<ImportOrderEntry> order;
  core::NodeCursor list(slot, path);
  if (!list.open()) return order;
  // StoreNextData goes on from the cursor's place, so the walk is set to the start first.
  core::StoreSeekFirst(list.slot());
  core::StoreKey key;
  uint8_t bytes[core::kMaxStoreData] = {};
  uint16_t length = 0;
  while (core::StoreNextData(list.slot(), key, bytes, &length)) {
    ImportOrderEntry entry;
    // An unknown mode leaves the entry's default. For the field, the bytes 0, 2, 1, 5 have length
    // 4 and a key length of 2, and 2 + 2 = 4, so the key becomes 2, 1, 5.
    if (length >= 1 && bytes[0] <= kMatchField) entry.mode = bytes[0];
    // A field key is its length byte and that many bytes; anything else is
    // read as no field.
    if (length >= 2 && size_t(bytes[1]) + 2 == length) entry.fieldKey.assign(reinterpret_cast<char*>(bytes + 1), length - 1);
    else entry.mode = kNotImported;
    // Entries without a field are kept too, because an entry's place in the result is its column.
    order.push_back(entry);
  }
  return order;
}

int16_t PutImportOrder(core::DocRecord* document, const std::vector<ImportOrderEntry>& order) {
  // The old list is removed whole; otherwise a shorter order would leave the last entries of a
  // longer one behind it.
  if (int16_t error = IgnoreMissing(core::StoreDelete(document->localSlot, core::KeyOfByte(kImportOrderRoot))))
    return error;
  core::NodeCursor list(document->localSlot, core::KeyOfByte(kImportOrderRoot), core::NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  uint16_t number = 0;
  for (const ImportOrderEntry& entry : order) {
    core::StoreKey key;
    // Numbers start at 1 and follow the columns, so three columns are stored under 1, 2 and 3.
    core::KeyFromNumber(key, ++number);
    // An entry without a field is written as the single byte kNotImported, whatever mode it
    // carried, and ReadImportOrderAt reads that back as a column not imported.
    std::string bytes(1, char(entry.fieldKey.empty() ? uint8_t(kNotImported) : entry.mode));
    bytes += entry.fieldKey;
    if (int16_t error = core::StorePutData(list.slot(), key, bytes.data(), int32_t(bytes.size()))) return error;
  }
  return 0;
}

std::vector<MappingTargetField> MappingTargetFields(core::DocRecord* document, CoreImportTarget& target) {
  std::vector<MappingTargetField> fields;
  for (const std::string& key : FieldKeysInKeyOrder(document))
    fields.push_back({key, FieldNameOf(document, key), target.FieldFacts(key)});
  return fields;
}

}  // namespace tabulo::exchange
