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
// +804: rewrites the value (length-prefixed, at most 255 characters) for
// display by its data type (2 number, 3 date, 4 time; other types are left
// as they are) with the number, date and time formats of a field style
// record (as a layout field record holds it at byte 52), reading it with the
// formats of the field's file (the database file's when none is given).
// With `formatted` 0 every value is shown as entered. The flag of numbers
// shown in their negative colour.
bool QV_SERVICE_CALL FormatValueByTypeService(core::DocRecord* fieldFile, core::DocRecord* databaseFile,
                                              uint8_t* value, const uint8_t* fieldStyle, uint8_t dataType,
                                              uint8_t formatted, intptr_t unused);
// +632: the document's format record; none for no document.
const TFileFormatRec* QV_SERVICE_CALL GetDocFormatRecord(core::DocRecord* document);

}  // namespace tabulo::hosts
