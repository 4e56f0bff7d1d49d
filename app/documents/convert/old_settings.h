// Settings a document or script keeps, as files of the earlier releases
// store them, brought to this release's forms.
#pragma once
#include <string>

namespace tabulo::documents::convert {

// The stored import source (a large value) with its typed header: "ODBC",
// a 16-bit version 1 and the old leading 32-bit word, then the old content
// from its seventh byte on (three Pascal strings and a text with a 16-bit
// length), 4 bytes longer than before. A source shorter than the old
// header, or one that already has the typed header, is returned as it is.
std::string TypedImportSource(const std::string& old);

}  // namespace tabulo::documents::convert
