// The styles and texts areas of loaded layouts (layout_object_store.h).
#include "layout_object_store.h"

#include <cstring>

#include "core/byte_order.h"
#include "core/xcore.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "loaded_layouts.h"
#include "storage_facade.h"
#include "values/style_byte_order.h"

namespace tabulo::layout {

const uint8_t kParaScrapItemKey[5] = {4, 3, 2, 0xFF, 1};
const uint8_t kWordArrayItemKey[4] = {3, 2, 1, 0x15};

namespace {

// The cursors of the current store layout; slots 0 while none stands.
struct StoreCursors {
  int16_t id = -1;
  uint32_t generation = 0;
  int16_t place = 0, styles = 0, texts = 0;
};

StoreCursors& Current() {
  static StoreCursors cursors;
  return cursors;
}

bool ReadBigValue(int16_t slot, const uint8_t* key, std::vector<uint8_t>* bytes) {
  XHandle handle = nullptr;
  int32_t length = 0;
  bool found = core::StoreBigGet(slot, key, &handle, &length) == 0 && handle != nullptr;
  if (found) bytes->assign(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + length);
  XDisposeHandle(handle);
  return found;
}

bool WriteBigValue(int16_t slot, const uint8_t* key, const std::vector<uint8_t>& bytes) {
  XHandle handle = _XNewHandle(XSize(bytes.size()));
  if (handle == nullptr) return false;
  if (!bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
  int16_t written = core::StoreBigPut(slot, key, handle, int32_t(bytes.size()));
  XDisposeHandle(handle);
  return written == 0;
}

bool TakesStyle(uint8_t type) { return type == kFieldObject || type == kTextObject || type == kPortalObject; }

// Items below an object's key: a field's and a text's need an item key (a
// text's own key holds its text); a group's and a portal's are the key alone.
bool TakesItem(uint8_t type, const uint8_t* itemKey) {
  if (type == kFieldObject || type == kTextObject) return itemKey != nullptr;
  return type == kGroupStart || type == kGroupEnd || type == kPortalObject;
}

// The object's key, made from the styles area's counter when empty.
bool EnsureObjectKey(LayoutObjectRecord* record) {
  if (record->styleKey[0] > 0) return IsShortKey(record->styleKey);
  core::StoreKey serial;
  if (core::StoreNextSerial(serial, Current().styles) != 0 || serial[0] == 0 || !IsShortKey(serial)) return false;
  std::memcpy(record->styleKey, serial, serial[0] + 1);
  return true;
}

// The object key with the item key joined on (or alone without one). A
// text's paragraph lies where a styled text value keeps its paragraph
// styles, below the text stored as a large value.
bool ItemKey(const LayoutObjectRecord& record, const uint8_t* itemKey, core::StoreKey out) {
  if (!IsShortKey(record.styleKey) || record.styleKey[0] == 0) return false;
  if (itemKey == nullptr) {
    std::memcpy(out, record.styleKey, record.styleKey[0] + 1);
    return true;
  }
  if (record.objectType == kTextObject && core::KeyCompare(itemKey, kParaScrapItemKey))
    return core::KeyJoin2(out, record.styleKey, core::kNumberKeyFF01);
  return core::KeyJoin2(out, record.styleKey, itemKey);
}

// A text's paragraph, in the stored order; empty when it has none.
std::vector<uint8_t> TextParagraph(const LayoutObjectRecord& record) {
  std::vector<uint8_t> bytes;
  core::StoreKey key;
  if (!ItemKey(record, kParaScrapItemKey, key) || !ReadBigValue(Current().texts, key, &bytes)) bytes.clear();
  return bytes;
}

constexpr uint8_t kRunsDescriptorMark = 0x80;

bool RunsKey(const LayoutObjectRecord& record, core::StoreKey out) {
  return IsShortKey(record.styleKey) && record.styleKey[0] > 0 &&
         core::KeyJoin2(out, record.styleKey, core::kNumberKeyFF00);
}
bool RunsDescriptorKey(const LayoutObjectRecord& record, core::StoreKey out) {
  return IsShortKey(record.styleKey) && record.styleKey[0] > 0 &&
         core::KeyJoin3(out, record.styleKey, core::kNumberKeyFF00, core::KeyOfByte(0));
}

// The run table turned between memory and stored order, cut to the runs
// its count names; false when the count does not fit the bytes.
bool TurnRunTable(std::vector<uint8_t>* table, bool toStored) {
  if (toStored ? !RunTableSound(*table) : table->size() < size_t(2 + core::kStyleRunBytes)) return false;
  XHandle handle = _XNewHandle(XSize(table->size()));
  if (handle == nullptr) return false;
  std::memcpy(*handle, table->data(), table->size());
  const bool turned = core::SwapStyleRuns(handle, toStored);
  if (turned) {
    const uint8_t* bytes = reinterpret_cast<uint8_t*>(*handle);
    uint16_t count = 0;
    std::memcpy(&count, bytes, 2);
    if (toStored) count = XSwapBytes(count);
    table->assign(bytes, bytes + 2 + size_t(count) * core::kStyleRunBytes);
  }
  XDisposeHandle(handle);
  return turned;
}

// The runs in the stored order; empty when the text has none.
TextRuns StoredRuns(const LayoutObjectRecord& record) {
  TextRuns runs;
  core::StoreKey key;
  uint8_t descriptor[256] = {};
  if (!RunsKey(record, key) || !ReadBigValue(Current().texts, key, &runs.table)) return TextRuns();
  if (RunsDescriptorKey(record, key) && core::StoreGet(Current().texts, key, descriptor) && descriptor[0] >= 1)
    runs.modes = uint16_t(descriptor[1] & ~kRunsDescriptorMark);
  return runs;
}

// A text's text, runs (stored order) and paragraph: a text of more than
// 255 bytes, or one with runs or a paragraph below it, is a large value,
// whose sub-tree holds them.
bool WriteTextWithItems(const LayoutObjectRecord& record, const std::string& text, const TextRuns& runs,
                        const std::vector<uint8_t>& paragraph) {
  const int16_t texts = Current().texts;
  const bool styled = !runs.table.empty() && runs.modes != 0;
  if (text.empty() && paragraph.empty() && !styled)
    return IgnoreMissing(core::StoreDelete(texts, record.styleKey)) == kEngineNoErr;
  if (text.size() <= 255 && paragraph.empty() && !styled) {
    uint8_t value[256] = {uint8_t(text.size())};
    std::memcpy(value + 1, text.data(), text.size());
    // A large value standing there goes first, its runs and paragraph with it.
    if (IgnoreMissing(core::StoreDelete(texts, record.styleKey)) != kEngineNoErr) return false;
    return core::StorePut(texts, record.styleKey, value) == 0;
  }
  if (!WriteBigValue(texts, record.styleKey, std::vector<uint8_t>(text.begin(), text.end()))) return false;
  core::StoreKey key, descriptorKey;
  if (!ItemKey(record, kParaScrapItemKey, key) || !RunsDescriptorKey(record, descriptorKey)) return false;
  const bool paragraphWritten = paragraph.empty() ? IgnoreMissing(core::StoreDelete(texts, key)) == kEngineNoErr
                                                  : WriteBigValue(texts, key, paragraph);
  if (!paragraphWritten || !RunsKey(record, key)) return false;
  if (!styled)
    return IgnoreMissing(core::StoreDelete(texts, descriptorKey)) == kEngineNoErr &&
           IgnoreMissing(core::StoreDelete(texts, key)) == kEngineNoErr;
  const uint8_t descriptor[3] = {2, uint8_t((runs.modes & 0x0F) | kRunsDescriptorMark), 0};
  return WriteBigValue(texts, key, runs.table) && core::StorePut(texts, descriptorKey, descriptor) == 0;
}

void SwapWords(std::vector<uint8_t>* bytes) {
  for (size_t at = 0; at + 1 < bytes->size(); at += 2) SwapInPlace16(&(*bytes)[at]);
}

}  // namespace

bool RunTableSound(const std::vector<uint8_t>& table) {
  if (table.size() < size_t(2 + core::kStyleRunBytes)) return false;
  int16_t count = 0;
  std::memcpy(&count, table.data(), 2);
  return count > 0 && 2 + size_t(count) * core::kStyleRunBytes <= table.size();
}

int16_t CurrentStoreLayout() { return Current().id; }

void ResetLayoutStores() {
  StoreCursors& cursors = Current();
  for (int16_t* slot : {&cursors.texts, &cursors.styles, &cursors.place}) {
    if (*slot != 0) core::StoreFreeCursor(*slot);
    *slot = 0;
  }
  cursors.id = -1;
  cursors.generation = 0;
}

void ForgetLayoutStores(int16_t id) {
  if (id >= 0 && id == Current().id) ResetLayoutStores();
}

bool SelectLayoutStores(int16_t id) {
  StoreCursors& cursors = Current();
  const uint32_t generation = LayoutEntryGeneration(id);
  if (generation == 0) return false;
  if (id == cursors.id && generation == cursors.generation) return true;
  int16_t slot = 0;
  uint8_t key[16] = {};
  // A word-array entry has no place of its own.
  if (!LayoutEntryPlace(id, &slot, key)) return false;
  int16_t place = 0;
  core::StoreNewCursor(&place);
  bool reached = true;
  if (key[0] == 0) core::StoreCopyCursor(slot, place);
  else reached = core::StoreDescend(slot, key, place);
  if (!reached) {
    core::StoreFreeCursor(place);
    return false;
  }
  ResetLayoutStores();
  cursors.place = place;
  core::StoreNewCursor(&cursors.styles);
  core::StoreNewCursor(&cursors.texts);
  if (!core::StoreDescendOrMake(place, core::KeyOfByte(kStylesArea), cursors.styles) ||
      !core::StoreDescendOrMake(place, core::KeyOfByte(kTextsArea), cursors.texts)) {
    ResetLayoutStores();
    return false;
  }
  cursors.id = id;
  cursors.generation = generation;
  return true;
}

bool SaveObjectTextStyle(int16_t id, LayoutObjectRecord* record, const uint8_t* style) {
  const int size = StyleSizeOf(*record);
  if (size == 0 || !SelectLayoutStores(id) || !EnsureObjectKey(record)) return false;
  uint8_t stored[kStyleBufferSize] = {};
  std::memcpy(stored, style, size_t(size));
  if (record->objectType == kFieldObject) SwapFieldTextStyle(reinterpret_cast<FieldTextStyle*>(stored));
  else if (size == kTextSymbolStyleSize) SwapTextSymbolStyle(stored);
  else if (record->objectType == kTextObject) SwapTextCharStyle(reinterpret_cast<TextCharStyle*>(stored));
  // A portal's style is stored as it stands in memory.
  return core::StorePutData(Current().styles, record->styleKey, stored, size) == 0;
}

bool WriteObjectText(int16_t id, LayoutObjectRecord* record, const std::string& text) {
  if (record->objectType != kTextObject || !SelectLayoutStores(id) || !EnsureObjectKey(record)) return false;
  // The text's runs and paragraph stay below it.
  return WriteTextWithItems(*record, text, StoredRuns(*record), TextParagraph(*record));
}

bool ReadObjectTextRuns(int16_t id, const LayoutObjectRecord& record, TextRuns* runs) {
  *runs = TextRuns();
  if (record.objectType != kTextObject || !SelectLayoutStores(id)) return false;
  TextRuns stored = StoredRuns(record);
  // Damaged runs are not read.
  if (stored.modes == 0 || !TurnRunTable(&stored.table, false)) return false;
  *runs = std::move(stored);
  return true;
}

bool WriteObjectTextRuns(int16_t id, LayoutObjectRecord* record, const TextRuns& runs) {
  if (record->objectType != kTextObject || !SelectLayoutStores(id) || !EnsureObjectKey(record)) return false;
  TextRuns stored;
  if (!runs.table.empty() && runs.modes != 0) {
    stored = runs;
    if (!TurnRunTable(&stored.table, true)) return false;
  }
  std::string text;
  if (!ReadObjectText(id, *record, &text)) text.clear();
  return WriteTextWithItems(*record, text, stored, TextParagraph(*record));
}

bool ReadObjectTextItem(int16_t id, const LayoutObjectRecord& record, const uint8_t* itemKey,
                        std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (!TakesItem(record.objectType, itemKey)) return false;
  const uint8_t type = record.objectType;
  core::StoreKey key;
  if (!ItemKey(record, itemKey, key) || !SelectLayoutStores(id)) return false;
  if (!ReadBigValue(Current().texts, key, bytes)) return false;
  const bool words = type == kPortalObject || (itemKey != nullptr && core::KeyCompare(itemKey, kWordArrayItemKey));
  if (words) SwapWords(bytes);
  // A paragraph scrap is handed over in the stored order: the styled text
  // engine converts its own scraps.
  return true;
}

bool WriteObjectTextItem(int16_t id, LayoutObjectRecord* record, const uint8_t* itemKey,
                         const std::vector<uint8_t>& bytes) {
  if (!TakesItem(record->objectType, itemKey)) return false;
  const uint8_t type = record->objectType;
  if (!SelectLayoutStores(id) || !EnsureObjectKey(record)) return false;
  core::StoreKey key;
  if (!ItemKey(*record, itemKey, key)) return false;
  if (type == kTextObject) {
    // The paragraph goes below the text: the text becomes a large value.
    std::string text;
    if (!ReadObjectText(id, *record, &text)) text.clear();
    return WriteTextWithItems(*record, text, StoredRuns(*record), bytes);
  }
  if (bytes.empty()) {
    return IgnoreMissing(core::StoreDelete(Current().texts, key)) == kEngineNoErr;
  }
  std::vector<uint8_t> stored = bytes;
  const bool words = type == kPortalObject || (itemKey != nullptr && core::KeyCompare(itemKey, kWordArrayItemKey));
  if (words) SwapWords(&stored);
  return WriteBigValue(Current().texts, key, stored);
}

std::vector<int16_t> ReadObjectWordList(int16_t id, const LayoutObjectRecord& record, const uint8_t* itemKey) {
  std::vector<uint8_t> bytes;
  std::vector<int16_t> words;
  if (!ReadObjectTextItem(id, record, itemKey, &bytes)) return words;
  words.resize(bytes.size() / 2);
  if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 2);
  return words;
}

bool WriteObjectWordList(int16_t id, LayoutObjectRecord* record, const uint8_t* itemKey,
                         const std::vector<int16_t>& words) {
  std::vector<uint8_t> bytes(words.size() * 2);
  if (!words.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
  return WriteObjectTextItem(id, record, itemKey, bytes);
}

void DeleteObjectRecord(int16_t id, int16_t n, LayoutObjectRecord record) {
  int16_t count = 0;
  LookupLayoutEntry(id, &count);
  if (n < 0 || n >= count) return;
  // The type and key were read into the copy before anything moves.
  if (TakesStyle(record.objectType) && record.styleKey[0] > 0 && IsShortKey(record.styleKey) &&
      SelectLayoutStores(id)) {
    int16_t failure = IgnoreMissing(core::StoreDelete(Current().styles, record.styleKey));
    failure = core::FirstFailure(failure, IgnoreMissing(core::StoreDelete(Current().texts, record.styleKey)));
    // A field's or a text's own paragraph goes with it.
    core::StoreKey paragraph;
    if (KeepsOwnParagraph(record.objectType) && ItemKey(record, kParaScrapItemKey, paragraph))
      failure = core::FirstFailure(failure, IgnoreMissing(core::StoreDelete(Current().texts, paragraph)));
    core::StoreKey runs;
    if (record.objectType == kTextObject && RunsDescriptorKey(record, runs))
      failure = core::FirstFailure(failure, IgnoreMissing(core::StoreDelete(Current().texts, runs)));
    if (record.objectType == kTextObject && RunsKey(record, runs))
      failure = core::FirstFailure(failure, IgnoreMissing(core::StoreDelete(Current().texts, runs)));
    core::ShowStoreFailure(failure, Current().styles);
  }
  RemoveObjectRecordAt(id, n);
}

bool SaveLayoutObjects(int16_t id) {
  return SelectLayoutStores(id) && WriteLayoutObjectArray(Current().place, core::KeyOfByte(kObjectArrayItem), id, false);
}

}  // namespace tabulo::layout
