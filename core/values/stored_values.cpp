// Reading and writing one stored field value, short, large or styled.
#include "values/stored_values.h"

#include <algorithm>
#include <cstring>

#include "key_schema.h"
#include "storage_facade.h"
#include "values/style_byte_order.h"

namespace tabulo::core {
namespace {

// Moves one field value between a FieldValue and the storage tree, picking the stored form from
// its length and styles. Reading fetches the short record first; its first two bytes tell whether
// it is the value itself or a marker for a large one, whose bytes and styles are then fetched from
// their own keys. Writing stores the text first, then copies of the styles in stored order, and
// last the descriptor that says which styles apply. Temporary handles are disposed here; the style
// handles that reading loads stay with the FieldValue.
constexpr uint8_t kDescriptorMark = 0x80;

// A short record starts with its length, and WriteValueToKey deletes empty values instead of
// storing them, so length 0 followed by 2 cannot be one of its short values.
bool IsLargeMarker(const uint8_t* value) { return value[0] == 0 && value[1] == 2; }

void RunsKey(const uint8_t* valueKey, uint8_t* key) { KeyJoin2(key, valueKey, kNumberKeyFF00); }
void ParagraphKey(const uint8_t* valueKey, uint8_t* key) { KeyJoin2(key, valueKey, kNumberKeyFF01); }
void DescriptorKey(const uint8_t* valueKey, uint8_t* key) {
  KeyJoin3(key, valueKey, kNumberKeyFF00, KeyOfByte(0));
}

// A copy of a style handle in stored byte order; null when the styles are
// damaged (they are then not stored).
XHandle StoredOrderCopy(XHandle styles, bool native, bool (*swap)(XHandle, bool)) {
  XHandle copy = styles;
  if (!_XHandToHand(&copy)) return nullptr;
  // Only styles in host order are swapped, and only in the copy, so the caller's value keeps its
  // order. Styles already in stored order are copied without a check.
  if (native && !swap(copy, true)) {
    XDisposeHandle(copy);
    return nullptr;
  }
  return copy;
}

// A large value into a new handle; null when missing.
XHandle ReadLarge(int16_t cursor, const uint8_t* key, int32_t* length) {
  XHandle handle = nullptr;
  *length = 0;
  if (StoreBigGet(cursor, key, &handle, length) != 0) {
    XDisposeHandle(handle);
    return nullptr;
  }
  // Trimmed to the value's length because the style swaps take the handle's size as the amount of
  // data present.
  if (handle) _XSetHandleSize(handle, *length);
  return handle;
}

void ReadStyles(int16_t cursor, const uint8_t* valueKey, FieldValue* value) {
  StoreKey key;
  int32_t length = 0;
  RunsKey(valueKey, key);
  uint8_t marker[kShortValueBytes];
  if (StoreGet(cursor, key, marker)) value->styleRuns = ReadLarge(cursor, key, &length);
  if (value->styleRuns && length < kStyleRunBytes) {
    XDisposeHandle(value->styleRuns);
    value->styleRuns = nullptr;
  }
  ParagraphKey(valueKey, key);
  if (StoreGet(cursor, key, marker)) value->paragraphStyles = ReadLarge(cursor, key, &length);
  if (value->paragraphStyles && !SwapParagraphStyles(value->paragraphStyles, false)) {
    XDisposeHandle(value->paragraphStyles);
    value->paragraphStyles = nullptr;
  }
  DescriptorKey(valueKey, key);
  uint8_t descriptor[kShortValueBytes] = {};
  if (StoreGet(cursor, key, descriptor) && descriptor[0] >= 2) {
    // Undoes the packing in WriteValueToKey: styleInfo 0x0103 is stored as 2, 0x83, 0x01; clearing
    // the mark gives 0x03, and the last byte shifted up restores 0x0103.
    value->styleInfo = uint16_t((descriptor[1] & ~kDescriptorMark) | (descriptor[2] << 8));
  } else if (value->styleRuns) {
    value->styleInfo = kRunsWithoutDescriptor;
  }
  // A later write goes by these flags: the runs were left in stored order and are copied as they
  // are, while the paragraph styles were swapped above and must be swapped back.
  value->runsNative = 0;
  value->paragraphNative = 1;
}

// A handle holding the value's bytes for the large-value path; `owned` tells
// whether it was made here.
XHandle BytesHandle(const FieldValue* value, bool* owned) {
  *owned = false;
  // A short value with a data buffer is taken from that buffer even when a handle exists.
  // Otherwise the value's own handle is lent, and the caller must not dispose it.
  if (value->handle && !(value->data && value->length <= 255)) return value->handle;
  XHandle handle = nullptr;
  if (!_XPtrToHand(FieldValueBytes(value), &handle, value->length)) return nullptr;
  *owned = true;
  return handle;
}

}  // namespace

void ReadValueFromKey(DocRecord* document, int16_t cursor, const uint8_t* valueKey, FieldValue* value) {
  FieldValueDispose(value);
  value->document = document;
  uint8_t local[kShortValueBytes] = {};
  uint8_t* buffer = value->data ? value->data : local;
  if (!StoreGet(cursor, valueKey, buffer)) {
    value->length = 0;
    if (value->data) value->data[0] = 0;
    if (value->handle && value->exactSize) _XSetHandleSize(value->handle, 0);
    return;
  }
  if (IsLargeMarker(buffer)) {
    int32_t length = 0;
    XHandle large = ReadLarge(cursor, valueKey, &length);
    if (value->handle || !value->data) {
      value->data = nullptr;
      if (!FieldValueSetBytes(value, large ? reinterpret_cast<uint8_t*>(*large) : nullptr, large ? length : 0))
        value->length = 0;
    } else {
      // The buffer has one length byte, so a 300-byte value is shown as its first 255 bytes with
      // length 255.
      int32_t shown = std::min<int32_t>(length, 255);
      if (shown > 0) std::memcpy(value->data + 1, *large, size_t(shown));
      value->data[0] = uint8_t(shown);
      value->length = shown;
    }
    XDisposeHandle(large);
    ReadStyles(cursor, valueKey, value);
    return;
  }
  int32_t length = buffer[0];
  if (value->data) {
    // StoreGet has already put the length byte and the text into the caller's buffer.
    value->length = length;
  } else if (!FieldValueSetBytes(value, buffer + 1, length)) {
    value->length = 0;
  }
}

int16_t WriteValueToKey(DocRecord* document, int16_t cursor, const uint8_t* valueKey, const FieldValue* value) {
  (void)document;
  if (value->length <= 0 || !FieldValueBytes(value)) {
    return IgnoreMissing(StoreDelete(cursor, valueKey));
  }
  uint8_t current[kShortValueBytes];
  bool wasLarge = StoreGet(cursor, valueKey, current) && IsLargeMarker(current);
  if (value->length <= 255 && value->styleInfo == 0) {
    // A fresh buffer: only the value's own bytes reach the file.
    uint8_t stored[kShortValueBytes] = {};
    stored[0] = uint8_t(value->length);
    std::memcpy(stored + 1, FieldValueBytes(value), size_t(value->length));
    if (wasLarge)
      if (int16_t error = IgnoreMissing(StoreDelete(cursor, valueKey))) return error;
    return StorePut(cursor, valueKey, stored);
  }
  bool owned = false;
  XHandle bytes = BytesHandle(value, &owned);
  if (!bytes) return kErrMemFull;
  int16_t failure = StoreBigPut(cursor, valueKey, bytes, value->length);
  // Disposed before the error is looked at, so a failed write does not leak the temporary handle.
  if (owned) XDisposeHandle(bytes);
  if (failure) return failure;
  StoreKey key;
  bool styled = false;
  XHandle runs = nullptr, paragraphs = nullptr;
  // The low four bits of styleInfo admit the runs, the high byte the paragraph styles: 0x0103
  // stores both, 0x0100 only the paragraph styles.
  if (value->styleRuns && (value->styleInfo & 0x0F))
    runs = StoredOrderCopy(value->styleRuns, value->runsNative, SwapStyleRuns);
  if (value->paragraphStyles && (value->styleInfo >> 8))
    paragraphs = StoredOrderCopy(value->paragraphStyles, value->paragraphNative, SwapParagraphStyles);
  if (runs) {
    RunsKey(valueKey, key);
    failure = StoreBigPut(cursor, key, runs, int32_t(XGetHandleSize(runs)));
    styled = true;
  }
  if (paragraphs) {
    ParagraphKey(valueKey, key);
    // Skipped after a failed runs write, so the first error is the one returned.
    if (failure == kEngineNoErr) failure = StoreBigPut(cursor, key, paragraphs, int32_t(XGetHandleSize(paragraphs)));
    styled = true;
  }
  XDisposeHandle(runs);
  XDisposeHandle(paragraphs);
  if (styled && failure == kEngineNoErr) {
    uint8_t descriptor[3] = {2, uint8_t((value->styleInfo & 0xFF) | kDescriptorMark), uint8_t(value->styleInfo >> 8)};
    DescriptorKey(valueKey, key);
    failure = StorePut(cursor, key, descriptor);
  }
  return failure;
}

}  // namespace tabulo::core
