// The system's formats of dates, times and numbers as the Windows locale and
// the resource library (which must be loaded) give them.
#pragma once
#include "locale_formats.h"

namespace tabulo::shell {

// The Windows locale as the format builder reads it: the user's locale, or
// the system's default one for day and month names.
LocaleLookup WindowsLocaleLookup();
// The language of the system's country and the texts the formats take.
FormatTexts SystemFormatTexts();
// The system's formats as a document's format record: what a file without
// its own is given at its first opening.
TFileFormatRec SystemFileFormatRecord();

}  // namespace tabulo::shell
