// The conversion services over the engine and the calculation's number text.
#include "plugin_conversion_services.h"

#include <cstring>
#include <string>

#include "calc_number_text.h"
#include "calc_record_source.h"
#include "core_field_store.h"
#include "records/record_set.h"
#include "value_formats.h"

namespace tabulo::hosts {

// Adapts the date, time and number conversions to callers that may pass null pointers. The date
// and time services then leave the record untouched, while TextToDouble gives 0.0 whenever it
// fails and has somewhere to write. Formats come either from the caller or from a document.
void QV_SERVICE_CALL DateTextToRecord(const uint8_t* text, DateRec* date, const TFileFormatRec* format,
                                      uint8_t options) {
  if (!text || !date || !format) return;
  Intl_DateStrToDRec(text, date, format, options, 0);
}

void QV_SERVICE_CALL TimeTextToRecord(const uint8_t* text, TimeRec* time, const TFileFormatRec* format) {
  if (!text || !time || !format) return;
  Intl_TimeStrToTRec(text, time, format, 0);
}

bool QV_SERVICE_CALL TextToDouble(const uint8_t* text, double* number, const TFileFormatRec* format) {
  if (!number) return false;
  *number = 0.0;
  if (!text || !format) return false;
  // On failure the number is set to 0.0 a second time, so nothing the conversion wrote remains.
  if (core::TextToCalcNumber(text, number, format)) return true;
  *number = 0.0;
  return false;
}

void QV_SERVICE_CALL NumberToDocumentText(core::DocRecord* document, double number, uint8_t* text) {
  if (text) core::NumberToText(core::CalcDocumentFormats(document), number, text);
}

const TFileFormatRec* QV_SERVICE_CALL GetDocFormatRecord(core::DocRecord* document) {
  // NumberToDocumentText passes a null document on to CalcDocumentFormats; here it gives null
  // instead.
  return document ? core::CalcDocumentFormats(document) : nullptr;
}

bool QV_SERVICE_CALL FormatValueByTypeService(core::DocRecord* fieldFile, core::DocRecord* databaseFile,
                                              uint8_t* value, const uint8_t* fieldStyle, uint8_t dataType,
                                              uint8_t formatted, intptr_t) {
  core::DocRecord* document = fieldFile ? fieldFile : databaseFile;
  if (!value || !fieldStyle || !document) return false;
  // The value's buffer is both input and output, so formatting works on a copy. Byte 0 is the
  // length: the bytes 3, '1', '2', '5' give the text "125".
  std::string text(reinterpret_cast<const char*>(value + 1), value[0]);
  const bool negative =
      browse::FormatValueByType(&text, fieldStyle, dataType, formatted != 0, browse::DisplayFormatsOf(*document));
  value[0] = uint8_t(text.size());
  std::memcpy(value + 1, text.data(), text.size());
  return negative;
}

}  // namespace tabulo::hosts
