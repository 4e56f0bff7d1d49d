// The field value buffer: initialising, disposing, copying and filling.
#include "values/field_value.h"

#include <algorithm>
#include <cstring>

namespace tabulo::core {
namespace {

// Duplicates through a local variable, because _XHandToHand replaces the handle it is given with
// the new one. If that fails the result is null, so a copied value then simply lacks those styles.
XHandle CopyHandle(XHandle source) {
  if (!source) return nullptr;
  XHandle copy = source;
  return _XHandToHand(&copy) ? copy : nullptr;
}

}  // namespace

void FieldValueInit(FieldValue* value, uint8_t* buffer, XHandle handle, int32_t length) {
  value->document = nullptr;
  value->data = buffer;
  // A zero length byte makes the buffer read as empty; with a non-zero length its contents are
  // taken as already filled in.
  if (buffer && length == 0) buffer[0] = 0;
  value->handle = handle;
  value->length = length;
  value->codeSet = kCodeSetNotSet;
  value->styleRuns = nullptr;
  value->styleInfo = 0;
  value->paragraphStyles = nullptr;
  value->styleDocument = nullptr;
  value->exactSize = 1;
  value->runsNative = 1;
  value->paragraphNative = 1;
}

void FieldValueDispose(FieldValue* value) {
  XDisposeHandle(value->styleRuns);
  XDisposeHandle(value->paragraphStyles);
  value->styleRuns = nullptr;
  value->paragraphStyles = nullptr;
  value->styleInfo = 0;
}

const uint8_t* FieldValueBytes(const FieldValue* value) {
  // The length decides between the two places: with a buffer, 255 bytes are read from it and 256
  // from the handle. A pointer into the handle's block can go stale once the handle is resized.
  if (value->data && value->length <= 255) return value->data + 1;
  return value->handle ? reinterpret_cast<const uint8_t*>(*value->handle) : nullptr;
}

bool FieldValueSetBytes(FieldValue* value, const uint8_t* bytes, int32_t length) {
  if (length < 0) length = 0;
  if (value->data && length <= 255) {
    std::memmove(value->data + 1, bytes, size_t(length));
    value->data[0] = uint8_t(length);
    value->length = length;
    return true;
  }
  // Without the buffer, FieldValueBytes looks in the handle from here on, and later short values
  // go there too.
  value->data = nullptr;
  if (!value->handle) value->handle = _XNewHandle(0);
  // Without exactSize the block only grows: 300 bytes put into a 400-byte block leave it at 400,
  // and length alone tells how many count.
  bool resize = value->exactSize || XGetHandleSize(value->handle) < length;
  if (!value->handle || (resize && !_XSetHandleSize(value->handle, length))) {
    value->length = 0;
    return false;
  }
  if (length > 0) std::memmove(*value->handle, bytes, size_t(length));
  value->length = length;
  return true;
}

void FieldValueCopy(const FieldValue* source, FieldValue* destination) {
  FieldValueDispose(destination);
  const uint8_t* bytes = FieldValueBytes(source);
  int32_t length = bytes ? source->length : 0;
  // With a buffer and a handle, 300 bytes go to the handle; with the buffer alone they are cut to
  // 255, the most its length byte can express.
  if (destination->data && (length <= 255 || !destination->handle)) {
    length = std::min<int32_t>(length, 255);
    if (length > 0) std::memmove(destination->data + 1, bytes, size_t(length));
    destination->data[0] = uint8_t(length);
    destination->length = length;
  } else if (!FieldValueSetBytes(destination, bytes, length)) {
    destination->length = 0;
  }
  destination->document = source->document;
  destination->codeSet = source->codeSet;
  destination->styleRuns = CopyHandle(source->styleRuns);
  destination->paragraphStyles = CopyHandle(source->paragraphStyles);
  destination->styleInfo = source->styleInfo;
  destination->styleDocument = source->styleDocument;
  destination->runsNative = source->runsNative;
  destination->paragraphNative = source->paragraphNative;
}

}  // namespace tabulo::core
