// Text another program put on the clipboard (in the Macintosh character
// set once the scrap has read it) as the text of a new text object.
#pragma once
#include <cstddef>
#include <string>

namespace tabulo::layout {

constexpr size_t kMostPastedTextBytes = 64000;  // what the text engine holds

// The offered text as a text object keeps it: a line feed (the scrap has
// made each CR LF one return already) a return, a zero byte ending the
// text, at most kMostPastedTextBytes bytes; empty when nothing is left to
// show.
std::string PastedObjectText(const std::string& offered);

}  // namespace tabulo::layout
