// Writing new layouts in their stored forms.
#include "layout_store_writer.h"

#include <cstring>

#include "core/byte_order.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_parts.h"
#include "window_layout.h"
#include "node_cursor.h"
#include "core/xcore.h"

namespace tabulo::layout {
namespace {

using core::NodeCursor;

// The writes answer 0 or the engine's error of the write the disk refused.
int16_t PutText(int16_t slot, const uint8_t* key, const std::string& text) {
  // One length byte and at most 255 bytes of text fill the buffer exactly. Longer text is cut, so
  // a caller that must keep all of it uses PutBig.
  uint8_t value[256] = {};
  value[0] = uint8_t(text.size() > 255 ? 255 : text.size());
  std::memcpy(value + 1, text.data(), value[0]);
  return core::StorePut(slot, key, value);
}

// The bytes pass through a temporary handle, which is disposed of here whether or not the write
// succeeds. A length of zero is allowed: the copy is skipped, since an empty vector's data pointer
// may be null.
int16_t PutBig(int16_t slot, const uint8_t* key, const void* bytes, size_t length) {
  XHandle handle = _XNewHandle(XSize(length));
  if (handle == nullptr) return kErrMemFull;
  if (length > 0) std::memcpy(*handle, bytes, length);
  int16_t error = core::StoreBigPut(slot, key, handle, int32_t(length));
  XDisposeHandle(handle);
  return error;
}

// The high byte goes first whatever the machine's own order: 0x3FFF is stored as 3F FF.
int16_t PutWord(int16_t slot, const uint8_t* key, uint16_t word) {
  uint8_t bytes[2];
  WriteBig16(bytes, word);
  return core::StorePutData(slot, key, bytes, 2);
}

// Later results never replace the first error, so a success after a failure cannot hide it.
void KeepFirst(int16_t* first, int16_t error) {
  if (*first == 0) *first = error;
}

}  // namespace

int16_t SaveLayoutSettings(int16_t slot, const uint8_t* layoutKey, const LayoutSettings& settings) {
  core::StoreKey dataKey;
  if (!LayoutDataKey(layoutKey, dataKey)) return kErrBadParameter;
  NodeCursor data(slot, dataKey, NodeCursor::Missing::kCreate);
  if (!data.open()) return data.error();
  // The swap to stored byte order works on a copy, leaving the caller's settings usable. Length
  // and pad are fixed before it, so the caller's values for them do not matter.
  LayoutSettings stored = settings;
  stored.length = 15;
  stored.pad = 0;
  SwapLayoutSettings(&stored);
  return core::StorePutData(data.slot(), core::KeyOfByte(kSettingsItem), &stored, sizeof stored);
}

bool CreateLayoutStorage(int16_t slot, const std::string& name, uint8_t* layoutKey) {
  NodeCursor layouts(slot, core::KeyOfByte(4), NodeCursor::Missing::kCreate);
  if (!layouts.open()) return false;
  core::StoreKey serial;
  if (core::StoreNextSerial(serial, layouts.slot()) != 0) return false;
  if (serial[0] == 0 || !IsShortKey(serial)) return false;
  // The caller's buffer must hold the length byte and the whole serial key. It is filled before
  // the layout is complete, so its contents mean something only when the function returns true.
  std::memcpy(layoutKey, serial, serial[0] + 1);
  core::StoreKey dataKey, listKey, orderKey;
  LayoutDataKey(layoutKey, dataKey);
  LayoutListEntryKey(layoutKey, listKey);
  LayoutOrderKey(orderKey);
  {
    NodeCursor data(slot, dataKey, NodeCursor::Missing::kCreate);
    if (!data.open()) return false;
    if (PutText(data.slot(), core::KeyOfByte(kNameItem), name) != 0) return false;
    for (uint8_t area : {kStylesArea, kObjectArrayItem, kTextsArea})
      if (core::StorePutKey(data.slot(), core::KeyOfByte(area)) != 0) return false;
  }
  LayoutSettings settings;
  // Zero view flags leave the layout listed and offer form, list and table, because those flags
  // record what is withheld. Fixed margins are off too, so the 36-point margins below are stored
  // but not shown on the general page until that flag is set.
  std::memset(&settings, 0, sizeof settings);
  settings.columnCount = 2;
  for (int16_t& margin : settings.margins) margin = 36;
  if (SaveLayoutSettings(slot, layoutKey, settings) != 0) return false;
  {
    NodeCursor entry(slot, listKey, NodeCursor::Missing::kCreate);
    if (!entry.open()) return false;
    if (PutWord(entry.slot(), core::KeyOfByte(0), 0x3FFF) != 0 ||
        PutText(entry.slot(), core::KeyOfByte(kNameItem), name) != 0)
      return false;
  }
  // The place in the order comes last, so a failure in any step above returns before the order is
  // touched.
  NodeCursor order(slot, orderKey, NodeCursor::Missing::kCreate);
  if (!order.open()) return false;
  core::StoreKey last;
  uint16_t next = 1;
  // A three-byte last key starting with 2 is taken as a number, so a last place of 4 gives 5. With
  // an empty order or another kind of key the layout gets place 1.
  if (order.Last(last) && last[0] == 3 && last[1] == 2) next = uint16_t(core::KeyToNumber(last) + 1);
  core::StoreKey position;
  core::KeyFromNumber(position, next);
  return core::StorePut(order.slot(), position, layoutKey) == 0;
}

int16_t BuildLayoutList(int16_t slot, const std::string& unnamedLayout) {
  // The keys first: writing the entries moves the cursors a walk would use.
  std::vector<std::vector<uint8_t>> keys;
  {
    core::StoreKey dataRoot, key;
    core::KeyJoin2(dataRoot, core::KeyOfByte(4), core::KeyOfByte(5));
    NodeCursor data(slot, dataRoot);
    if (data.open())
      for (bool more = data.First(key); more; more = data.Next(key))
        if (IsShortKey(key) && key[0] > 0) keys.emplace_back(key, key + key[0] + 1);
  }
  core::StoreKey orderKey;
  LayoutOrderKey(orderKey);
  // Tested once before the loop, because the loop creates the order node itself. Testing it for
  // each layout would find the node after the first one and leave the rest without places.
  const bool numbered = NodeCursor(slot, orderKey).open();
  int16_t count = 0;
  for (const std::vector<uint8_t>& key : keys) {
    core::StoreKey dataKey, listKey;
    LayoutDataKey(key.data(), dataKey);
    LayoutListEntryKey(key.data(), listKey);
    uint8_t name[256] = {};
    {
      NodeCursor data(slot, dataKey);
      // A missing data node or name leaves the length at zero, which selects the unnamed-layout
      // text below.
      if (!data.open() || !core::StoreGet(data.slot(), core::KeyOfByte(kNameItem), name)) name[0] = 0;
    }
    LayoutSettings settings;
    // Settings that cannot be read count as not hidden. A hidden layout gets the additional key 2
    // in its list entry.
    const bool hidden = ReadLayoutSettings(slot, key.data(), &settings) && (settings.viewFlags & kViewHidden) != 0;
    NodeCursor entry(slot, listKey, NodeCursor::Missing::kCreate);
    if (!entry.open()) break;
    // A layout whose entry the disk refused is not counted, and the list
    // stops there: the next opening makes it again.
    if (PutWord(entry.slot(), core::KeyOfByte(0), 0x3FFF) != 0 ||
        PutText(entry.slot(), core::KeyOfByte(kNameItem),
                name[0] > 0 ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : unnamedLayout) != 0 ||
        (hidden && core::StorePutKey(entry.slot(), core::KeyOfByte(2)) != 0))
      break;
    // Counting before the order is written makes the places start at 1.
    ++count;
    if (!numbered) {
      NodeCursor order(slot, orderKey, NodeCursor::Missing::kCreate);
      core::StoreKey position;
      core::KeyFromNumber(position, uint16_t(count));
      if (!order.open() || core::StorePut(order.slot(), position, key.data()) != 0) break;
    }
  }
  return count;
}

StoredLayoutWriter::StoredLayoutWriter(int16_t slot, const uint8_t* layoutKey) : slot_(slot) {
  // When IsShortKey refuses the key, only its length byte is copied, so an overlong key is not
  // written into the member.
  std::memcpy(key_, layoutKey, IsShortKey(layoutKey) ? layoutKey[0] + 1 : 1);
}

// Returns the object's index, or -1 when the layout is full. A refused write does not show in the
// result: it is kept in refused_ and makes Finish fail. The record is added even then, so later
// indexes stay in step.
int16_t StoredLayoutWriter::AddObject(LayoutObjectRecord record, const uint8_t* style, const std::string& text) {
  if (records_.size() >= size_t(kMaxObjects)) return -1;
  // This many bytes are read from `style`, so the caller must supply at least that many. With size
  // 0 neither a style nor a text is stored.
  int size = StyleSizeOf(record);
  // A picture object's key names its value's catalog object, which the
  // caller stored; every other object gets the key of its style record here.
  if (record.objectType != kPictureObject) record.styleKey[0] = 0;
  core::StoreKey dataKey;
  if (size > 0 && LayoutDataKey(key_, dataKey)) {
    NodeCursor data(slot_, dataKey, NodeCursor::Missing::kCreate);
    NodeCursor styles(data.slot(), core::KeyOfByte(kStylesArea), NodeCursor::Missing::kCreate);
    core::StoreKey objectKey;
    KeepFirst(&refused_, core::StoreNextSerial(objectKey, styles.slot()));
    if (refused_ == 0 && IsShortKey(objectKey) && objectKey[0] > 0) {
      std::memcpy(record.styleKey, objectKey, objectKey[0] + 1);
      // Swapping this copy leaves the caller's style in the machine's order. The tests run in
      // sequence: a field is known by its type, then any other object of the symbol style's size
      // takes the symbol form, and only then is a text object considered.
      uint8_t stored[kStyleBufferSize] = {};
      std::memcpy(stored, style, size);
      if (record.objectType == kFieldObject) SwapFieldTextStyle(reinterpret_cast<FieldTextStyle*>(stored));
      else if (size == kTextSymbolStyleSize) SwapTextSymbolStyle(stored);
      else if (record.objectType == kTextObject) SwapTextCharStyle(reinterpret_cast<TextCharStyle*>(stored));
      KeepFirst(&refused_, core::StorePutData(styles.slot(), objectKey, stored, size));
      if (record.objectType == kTextObject) {
        // The text goes under the same key as the style, so the record's styleKey finds both. Text
        // of 255 bytes still fits PutText; from 256 on it needs PutBig.
        NodeCursor texts(data.slot(), core::KeyOfByte(kTextsArea), NodeCursor::Missing::kCreate);
        if (text.size() <= 255) KeepFirst(&refused_, PutText(texts.slot(), objectKey, text));
        else KeepFirst(&refused_, PutBig(texts.slot(), objectKey, text.data(), text.size()));
      }
    }
  }
  records_.push_back(record);
  return int16_t(records_.size() - 1);
}

void StoredLayoutWriter::AddPart(const PartRecord& part) { parts_.push_back(part); }

bool StoredLayoutWriter::Finish() {
  // An error kept from any AddObject call stops here, before the object array or a part is
  // written.
  if (refused_ != 0) return false;
  core::StoreKey dataKey;
  if (!LayoutDataKey(key_, dataKey)) return false;
  NodeCursor data(slot_, dataKey, NodeCursor::Missing::kCreate);
  if (!data.open()) return false;
  // The copy is swapped for storage while records_ keeps the machine's order, which the comparison
  // of tops below relies on.
  std::vector<LayoutObjectRecord> stored = records_;
  for (LayoutObjectRecord& record : stored) SwapObjectRecord(&record);
  if (PutBig(data.slot(), core::KeyOfByte(kObjectArrayItem), stored.data(), stored.size() * kObjectRecordSize) != 0)
    return false;
  // Must run before the loop, which both stores each part's top and uses it to assign objects.
  RecomputePartTops(&parts_);
  NodeCursor area;
  if (core::StoreMakePath(data.slot(), core::KeyOfByte(kPartsArea), area.slot()) != 0) return false;
  for (const PartRecord& part : parts_) {
    core::StoreKey partKey;
    if (core::StoreNextSerial(partKey, area.slot()) != 0) return false;
    NodeCursor node(area.slot(), partKey, NodeCursor::Missing::kCreate);
    uint8_t bytes[kStoredPartSize];
    // Storage starts at the record's second byte; the first is left out. Swapping the copy keeps
    // part.top readable for the loop below.
    std::memcpy(bytes, reinterpret_cast<const uint8_t*>(&part) + 1, kStoredPartSize);
    SwapStoredPart(bytes);
    if (core::StorePutData(node.slot(), core::KeyOfByte(kPartRecordItem), bytes, kStoredPartSize) != 0) return false;
    std::vector<uint8_t> list;
    for (size_t i = 0; i < records_.size(); ++i) {
      int16_t top = records_[i].bounds.top;
      // An object belongs to a part by its top edge alone, however far down it reaches. The range
      // is half open: a part at 100 with height 50 takes tops 100 to 149, and 150 falls to the
      // part starting there.
      if (top >= part.top && top < part.top + part.height) {
        // Each index takes two bytes, high byte first, in ascending order: object 258 is stored as
        // 01 02.
        list.push_back(uint8_t(i >> 8));
        list.push_back(uint8_t(i));
      }
    }
    // A part without objects still gets its list, with length zero.
    if (PutBig(node.slot(), core::KeyOfByte(kObjectArrayItem), list.data(), list.size()) != 0) return false;
  }
  return true;
}

}  // namespace tabulo::layout
