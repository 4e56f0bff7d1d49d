// Field values: the buffer that carries one value between storage and its
// users. A value of at most 255 bytes may live in the caller's 256-byte
// length-prefixed buffer; a longer one (or every one, for callers without a
// buffer) lives in a handle. Text may carry style runs, a style descriptor
// and paragraph styles. The data buffer and the handle belong to the caller;
// the style handles belong to the value and are freed by FieldValueDispose.
//
// This header is the public face of field values for the rest of the
// application: references (field_ref.h), reading (field_value_read.h),
// stored forms (stored_values.h) and translation (value_translation.h).
#pragma once
#include <cstdint>

#include "core/xcore.h"

namespace tabulo::core {

struct DocRecord;

constexpr int kShortValueBytes = 256;  // length byte + up to 255 bytes
constexpr int16_t kCodeSetNotSet = -2;
constexpr uint16_t kRunsWithoutDescriptor = 15;

struct FieldValue {
  DocRecord* document;        // whose formats the text is written in; null: the application's
  uint8_t* data;              // a 256-byte length-prefixed buffer, or null when the value lives in the handle
  XHandle handle;             // values longer than 255 bytes (or every value, without buffer)
  int32_t length;
  int16_t codeSet;            // the field definition's code set; kCodeSetNotSet when not set
  XHandle styleRuns;          // text style runs, or null
  uint16_t styleInfo;         // low byte: style kind; high byte non-zero when paragraph styles exist
  XHandle paragraphStyles;    // paragraph style scrap, or null
  DocRecord* styleDocument;   // whose font numbering the runs use; null: the stored numbering
  uint8_t exactSize;          // the handle is resized to exactly the value's length
  uint8_t runsNative;         // the style runs are in host byte order
  uint8_t paragraphNative;    // the paragraph scrap is in host byte order
};

void FieldValueInit(FieldValue* value, uint8_t* buffer, XHandle handle, int32_t length);
// Frees the style handles (not the handle or the buffer).
void FieldValueDispose(FieldValue* value);
// Value and styles: into the destination's buffer when it has one and the
// value fits (cut to 255 bytes), else into its handle (resized; length 0 when
// resizing fails).
void FieldValueCopy(const FieldValue* source, FieldValue* destination);

// Where the value's bytes are: the buffer when it holds them, else the
// handle's block (null when there is none).
const uint8_t* FieldValueBytes(const FieldValue* value);
// Puts bytes into the value: into the buffer when they fit there, else into
// the handle (made when missing, resized). False when memory is short.
bool FieldValueSetBytes(FieldValue* value, const uint8_t* bytes, int32_t length);

}  // namespace tabulo::core
