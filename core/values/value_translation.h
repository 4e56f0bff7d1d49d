// Translation of number, date and time values between the formats of two
// documents (or the application's). Stored texts are written in the formats
// of the document that holds them; a value carried to another document is
// rewritten in that document's formats.
#pragma once
#include <cstdint>

#include "file_format.h"
#include "values/field_value.h"

namespace tabulo::core {

// The application's default formats (built from the locale by the shell);
// null until set, and then only dates and values between two documents with
// formats of their own are translated.
void SetAppFormatRec(const TFileFormatRec* formats);
const TFileFormatRec* AppFormatRec();

// Rewrites the value's text from its document's formats into the
// destination's; the value's document becomes the destination. Containers
// are left alone; text only takes the destination; unstored values (find
// criteria) rewrite dates only; a text longer than 255 bytes is kept whole.
void TranslateFieldValue(DocRecord* destination, uint8_t dataType, bool unstored, FieldValue* value);
// The same on a bare length-prefixed text.
void TranslateValueText(const DocRecord* source, const DocRecord* destination, uint8_t dataType, bool unstored,
                        uint8_t* text);

}  // namespace tabulo::core
