// The assistant's records for labels and envelopes (assistant_records.h).
#include "assistant_records.h"

#include <cstring>

#include "key_schema.h"
#include "storage_facade.h"
#include "values/stored_values.h"

namespace tabulo::assistant {
namespace {

// The record's eight words after its two bytes, as the file keeps them.
constexpr size_t kRecordWords = 8;

// Writes 18 bytes whatever record.length says: 17, the count of the bytes after it, then a zero
// byte and eight words with the high byte first. A labelHeight of 72 becomes 0, 72 at bytes 4 and
// 5. UnpackRecord assigns by position, so both word lists must keep the same order.
void PackRecord(const LabelSetupRecord& record, uint8_t* bytes) {
  const int16_t words[kRecordWords] = {record.discardPart, record.labelHeight, record.verticalPitch,
                                       record.horizontalPitch, record.topMargin, record.leftOffset,
                                       record.leftMargin, record.rightMargin};
  bytes[0] = 17;
  bytes[1] = 0;
  for (size_t i = 0; i < kRecordWords; ++i) {
    bytes[2 + 2 * i] = uint8_t(uint16_t(words[i]) >> 8);
    bytes[3 + 2 * i] = uint8_t(words[i]);
  }
}

void UnpackRecord(const uint8_t* bytes, LabelSetupRecord* record) {
  int16_t words[kRecordWords];
  // The casts bring the sign back: 0xFF, 0xDC is joined to 0xFFDC and becomes -36.
  for (size_t i = 0; i < kRecordWords; ++i) words[i] = int16_t(uint16_t(bytes[2 + 2 * i] << 8 | bytes[3 + 2 * i]));
  record->length = bytes[0];
  record->discardPart = words[0];
  record->labelHeight = words[1];
  record->verticalPitch = words[2];
  record->horizontalPitch = words[3];
  record->topMargin = words[4];
  record->leftOffset = words[5];
  record->leftMargin = words[6];
  record->rightMargin = words[7];
}

void ItemKey(uint8_t item, core::StoreKey key) {
  core::KeyJoin2(key, core::KeyOfByte(kAssistantRecords), core::KeyOfByte(item));
}

}  // namespace

bool StoreAssistantRecords(int16_t rootSlot, const LabelSetupRecord& record, const std::string& mergeText) {
  // Deleting first matters for an empty merge text, which writes no entry below: a text from an
  // earlier run would otherwise stay and be read as this one's.
  if (!DeleteAssistantRecords(rootSlot)) return false;
  core::StoreKey key;
  ItemKey(kLabelSetupItem, key);
  uint8_t bytes[sizeof(LabelSetupRecord)];
  PackRecord(record, bytes);
  if (core::StorePutData(rootSlot, key, bytes, int32_t(sizeof bytes)) != 0) return false;
  // The text may be longer than one entry holds: it is stored as a value.
  ItemKey(kMergeTextItem, key);
  uint8_t buffer[core::kShortValueBytes];
  core::FieldValue value;
  core::FieldValueInit(&value, buffer, nullptr, 0);
  if (!core::FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(mergeText.data()), int32_t(mergeText.size())))
    return false;
  // The error is held back so that the handle is disposed before the result is returned. On
  // failure the set-up record is already stored; GenerateAssistantLayout then deletes both.
  const int16_t error = mergeText.empty() ? 0 : core::WriteValueToKey(nullptr, rootSlot, key, &value);
  XDisposeHandle(value.handle);
  return error == 0;
}

bool ReadLabelSetupRecord(int16_t rootSlot, LabelSetupRecord* record) {
  *record = LabelSetupRecord{};
  core::StoreKey key;
  ItemKey(kLabelSetupItem, key);
  // The buffer has the size of the largest store entry, so that an entry of the wrong length can
  // be read and then refused by the exact length check. The record was reset before that, so a
  // refusal leaves no old values in it.
  uint8_t bytes[core::kMaxStoreData] = {};
  uint16_t length = 0;
  if (!core::StoreGetData(rootSlot, key, bytes, &length) || length != sizeof(LabelSetupRecord)) return false;
  UnpackRecord(bytes, record);
  return true;
}

std::string ReadMergeText(int16_t rootSlot) {
  core::StoreKey key;
  ItemKey(kMergeTextItem, key);
  XHandle handle = _XNewHandle(0);
  if (handle == nullptr) return std::string();
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, handle, 0);
  core::ReadValueFromKey(nullptr, rootSlot, key, &value);
  const uint8_t* bytes = core::FieldValueBytes(&value);
  // The text is copied out here, before the value and the handle that may hold its bytes are
  // disposed. A value without bytes or with length 0 gives an empty string.
  std::string text = bytes != nullptr && value.length > 0 ? std::string(reinterpret_cast<const char*>(bytes), size_t(value.length))
                                                          : std::string();
  core::FieldValueDispose(&value);
  XDisposeHandle(handle);
  return text;
}

bool DeleteAssistantRecords(int16_t rootSlot) {
  // A node that is already missing counts as deleted, so StoreAssistantRecords can call this on a
  // root that never held records.
  return IgnoreMissing(core::StoreDelete(rootSlot, core::KeyOfByte(kAssistantRecords))) == 0;
}

}  // namespace tabulo::assistant
