// Host services that convert numbers, dates and times between text and the
// engine's records with a file's format record, and hand a plug-in that
// record. plugin_services.cpp puts them in their slots; the text-to-date and
// text-to-time services fix the engine call's last option at 0, the others
// are the engine's conversions themselves.
#pragma once
#include <cstdint>

#include "file_format.h"
#include "plugin_call_block.h"
#include "value_text.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::hosts {

// +552: the date a text gives in the format; `options` is the engine's first
// option (two-digit years in the 1900s).
void QV_SERVICE_CALL DateTextToRecord(const uint8_t* text, DateRec* date, const TFileFormatRec* format,
                                      uint8_t options);
// +568: the time a text gives in the format, read leniently.
void QV_SERVICE_CALL TimeTextToRecord(const uint8_t* text, TimeRec* time, const TFileFormatRec* format);
// +584: false and 0.0 when the text holds no number.
bool QV_SERVICE_CALL TextToDouble(const uint8_t* text, double* number, const TFileFormatRec* format);
// +588: the number with up to 15 significant digits in the document's number
// format (the application's for none), into a 256-byte text.
void QV_SERVICE_CALL NumberToDocumentText(core::DocRecord* document, double number, uint8_t* text);
// +632: the document's format record; none for no document.
const TFileFormatRec* QV_SERVICE_CALL GetDocFormatRecord(core::DocRecord* document);

}  // namespace tabulo::hosts
