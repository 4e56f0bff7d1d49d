// The parameter texts of the program's MFC dialogs and alerts: four
// length-prefixed texts that replace the markers "^0" to "^3" in a dialog's
// title and static texts when the window starts. The rule is platform-free so
// that it is tested without windows.
#pragma once
#include <string>

struct ParamTexts {
  unsigned char text[256];  // length byte, then up to 255 characters
};

// Replaces, in the length-prefixed text (changed in place), every marker
// "^0".."^3" whose text pointer is not null by that text; the search goes on
// after an inserted text, so markers inside a parameter text stay as they
// are. A "^" before any other byte, at the very end, or before the digit of a
// null pointer stays. The result is cut to 255 characters. True when a marker
// "^0".."^3" was met (whether or not it was replaced); false for an empty text.
bool SubstituteMarkerTexts(unsigned char* text, const unsigned char* text0, const unsigned char* text1,
                           const unsigned char* text2, const unsigned char* text3);

// Copies a length-prefixed text into a slot (null: the empty text).
void CopyParamText(ParamTexts& slot, const unsigned char* text);

// A text as a length-prefixed parameter text, cut to 255 characters.
std::basic_string<unsigned char> ParamTextOf(const std::string& text);
