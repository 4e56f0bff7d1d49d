// Keys of new files and the version text of opened ones (new_document_keys.h).
#include "new_document_keys.h"

#include <cstring>

#include "key_schema.h"
#include "storage_facade.h"

namespace tabulo::documents {
namespace {

// Stores the version, stamp and date keys of a new file, and reads or raises the version text of
// an opened one. WriteNewDocumentKeys stops at the first nonzero code, so the keys before it stay
// written. ReadVersionText prefers the key that RaiseVersionStamp writes, and the creation version
// is left as first stored.
const uint8_t kCreationVersionKey[] = {4, 1, 2, 1, 5};
const uint8_t kNewestVersionKey[] = {4, 1, 2, 1, 8};
const uint8_t kCreationStampKey[] = {2, 1, 16};
const uint8_t kCreationDateKey[] = {4, 1, 2, 1, 253};
const uint8_t kOrderlyCloseKey[] = {4, 1, 2, 1, 4};

int16_t PutText(int16_t slot, const uint8_t* key, const std::string& text) {
  // The length must fit one byte: a text of 300 characters is cut to 255, which with the length
  // byte just fills the buffer.
  uint8_t value[256] = {uint8_t(text.size() > 255 ? 255 : text.size())};
  std::memcpy(value + 1, text.data(), value[0]);
  return core::StorePut(slot, key, value);
}

int16_t PutLong(int16_t slot, const uint8_t* key, uint32_t number) {
  // Shifted out byte by byte, so 0x01020304 is stored as 1, 2, 3, 4 on any machine.
  const uint8_t bytes[4] = {uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
  return core::StorePutData(slot, key, bytes, 4);
}

bool GetText(int16_t slot, const uint8_t* key, std::string* text) {
  uint8_t value[256] = {};
  if (!core::StoreGet(slot, key, value)) return false;
  text->assign(reinterpret_cast<const char*>(value + 1), value[0]);
  return true;
}

}  // namespace

std::string CreationDateText(int year, int month, int day) {
  return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

int16_t WriteInitialKeys(int16_t slot) { return core::WriteNewFileRootKeys(slot); }

int16_t WriteNewDocumentKeys(int16_t slot, const NewDocumentFacts& facts) {
  if (int16_t error = PutText(slot, kCreationVersionKey, kThisVersionText)) return error;
  if (int16_t error = PutLong(slot, kCreationStampKey, facts.creationStamp)) return error;
  if (int16_t error = PutText(slot, kCreationDateKey, CreationDateText(facts.year, facts.month, facts.day)))
    return error;
  return PutLong(slot, kOrderlyCloseKey, 0);
}

std::string ReadVersionText(int16_t slot, bool* present) {
  std::string text;
  *present = GetText(slot, kNewestVersionKey, &text) || GetText(slot, kCreationVersionKey, &text);
  return *present ? text : std::string("?.??");
}

bool RaiseVersionStamp(int16_t slot, const std::string& readText) {
  if (kThisVersionText <= readText) return false;
  PutText(slot, kNewestVersionKey, kThisVersionText);
  return true;
}

}  // namespace tabulo::documents
