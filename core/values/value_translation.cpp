// Rewriting value texts between document formats through the engine's
// number, date and time text conversion.
#include "values/value_translation.h"

#include <cstring>

#include "fields/field_area.h"
#include "records/record_set.h"
#include "value_text.h"

namespace tabulo::core {
namespace {

const TFileFormatRec* gAppFormats = nullptr;

const TFileFormatRec* FormatsOf(const DocRecord* document) {
  return document && document->formats ? document->formats : gAppFormats;
}

bool OwnFormats(const DocRecord* document) { return document && document->formats; }

bool SameFormats(const TFileFormatRec* a, const TFileFormatRec* b) {
  return a == b || (a && b && std::memcmp(a, b, sizeof *a) == 0);
}

// Whether the text of a value of this type needs rewriting between the two.
bool NeedsRewrite(const DocRecord* source, const DocRecord* destination, uint8_t dataType, bool unstored) {
  if (dataType != kNumberType && dataType != kDateType && dataType != kTimeType) return false;
  if (unstored && dataType != kDateType) return false;
  const TFileFormatRec* from = FormatsOf(source);
  const TFileFormatRec* to = FormatsOf(destination);
  if (!from || !to) return false;
  bool neither = !OwnFormats(source) && !OwnFormats(destination);
  if ((neither || SameFormats(from, to)) && dataType != kDateType) return false;
  return true;
}

}  // namespace

void SetAppFormatRec(const TFileFormatRec* formats) { gAppFormats = formats; }
const TFileFormatRec* AppFormatRec() { return gAppFormats; }

void TranslateValueText(const DocRecord* source, const DocRecord* destination, uint8_t dataType, bool unstored,
                        uint8_t* text) {
  if (text[0] == 0 || !NeedsRewrite(source, destination, dataType, unstored)) return;
  Intl_XlatString(dataType, FormatsOf(source), FormatsOf(destination), text, 0);
}

void TranslateFieldValue(DocRecord* destination, uint8_t dataType, bool unstored, FieldValue* value) {
  if (dataType == kContainerType) return;
  // The rewrite works on a short text; a longer one is no number, date or
  // time it could rewrite, and cutting it to fit would lose its tail.
  if (value->length > 0 && value->length <= 255 && NeedsRewrite(value->document, destination, dataType, unstored)) {
    FieldValueDispose(value);
    uint8_t text[kShortValueBytes];
    text[0] = uint8_t(value->length);
    std::memcpy(text + 1, FieldValueBytes(value), size_t(value->length));
    TranslateValueText(value->document, destination, dataType, unstored, text);
    FieldValueSetBytes(value, text + 1, text[0]);
  }
  value->document = destination;
}

}  // namespace tabulo::core
