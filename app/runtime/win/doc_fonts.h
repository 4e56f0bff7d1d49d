// A document's stored fonts on this machine: styles and style runs keep an
// index of the document's font list, whose entry names the face; drawing
// needs the running system's font number of that name (or its substitute),
// and a face the user picks is stored as its index, entered in the list
// when the document does not name it yet.
//
// A document that holds no font list at all was written with the system's
// font numbers as they stand (its styles were never given indexes), so it
// keeps that numbering both ways: entering a list into it would make its
// stored numbers read as indexes of faces they never named.
#pragma once
#include <cstdint>
#include <functional>

#include "doc_record.h"

namespace tabulo::app {

// The system font number of a stored font.
int16_t DocSystemFont(shell::DocRecord* doc, int16_t stored);
// The stored font of a system font number; a read-only document enters no
// new name and gets index 0 for a face it does not list.
int16_t DocStoredFont(shell::DocRecord* doc, int16_t systemFont);

// DocSystemFont of the document as a drawing pass's font map. The table it
// reads is the document's cache of its font list, so a document drawn
// read-only still fills it.
std::function<int16_t(int16_t)> DocFontMap(const shell::DocRecord* doc);

}  // namespace tabulo::app
