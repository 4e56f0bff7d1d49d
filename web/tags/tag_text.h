// Reading one bracketed tag of a format text: the text between "[" and the
// first "]" (no quoting, no nesting), lower-cased, white space collapsed,
// character entities decoded and turned into the host's Macintosh
// characters, so that names and values compare with the host's data.
#pragma once
#include "char_buffer.h"

namespace tabulo::web {

// Reads the tag that begins at the position (its "[", or the ":" before an
// argument) into `out`, which cuts at its capacity; the position ends just
// past the "]" (one past the end of the text when there is none).
// `keepCase` leaves the letters as written (a cookie's path is matched by
// browsers with its case).
void ReadTagText(const CharBuffer& text, int& position, CharBuffer& out, bool keepCase = false);

// Reads a tag's argument: from the first ":" after the position (which may
// lie beyond the tag's "]") to the next "]", into `out`. False when the text
// holds no ":" after the position: the position then steps over the "[".
bool ReadTagArgument(const CharBuffer& text, int& position, CharBuffer& out, bool keepCase = false);

// The name of a tag text: before the first ":" (or "," when there is no ":"
// at index 1 or more), else the whole text; blanks around it dropped.
void TagNameOf(const CharBuffer& tagText, CharBuffer& name);

// The index of the separator after a tag's name (":" at index 1 or more,
// else ","), or -1 when there is none.
int TagSeparatorOf(const CharBuffer& tagText);

// Decodes the character entities of a lower-cased tag text, left to right.
void DecodeTagEntities(CharBuffer& tagText);

}  // namespace tabulo::web
