// The conversion services over the engine and the calculation's number text.
#include "plugin_conversion_services.h"

#include "calc_number_text.h"
#include "calc_record_source.h"

namespace tabulo::hosts {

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
  if (core::TextToCalcNumber(text, number, format)) return true;
  *number = 0.0;
  return false;
}

void QV_SERVICE_CALL NumberToDocumentText(core::DocRecord* document, double number, uint8_t* text) {
  if (text) core::NumberToText(core::CalcDocumentFormats(document), number, text);
}

const TFileFormatRec* QV_SERVICE_CALL GetDocFormatRecord(core::DocRecord* document) {
  return document ? core::CalcDocumentFormats(document) : nullptr;
}

}  // namespace tabulo::hosts
