// The system's formats of dates, times and numbers read from the Windows
// locale: built at start-up and again when Windows reports a change of its
// international settings, kept for the documents to be compared with.
#pragma once
#include "locale_formats.h"
#include "system_locale.h"

namespace tabulo::app {

void BuildSystemFormats();
const shell::FormatHead& SystemFormatHead();
const shell::SystemNumberFormats& SystemNumbers();
// The system's formats as a document's record, for documents using them.
const TFileFormatRec& SystemFormatRecord();
// The system's day and month names as a document without its own gets
// them, in the machine's order.
const uint8_t* SystemDateNames();
const uint8_t* SystemAbbrevNames();

}  // namespace tabulo::app
