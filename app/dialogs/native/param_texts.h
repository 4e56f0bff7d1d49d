// Parameter texts of native dialogs: four length-prefixed texts (slots 0 to
// 3, up to 255 characters, Macintosh character set) that replace the markers
// "^0" to "^3" in titles and item texts. The current slots are the program's
// one set; each open dialog keeps its own copy (native_dialogs.h).
#pragma once
#include <cstddef>
#include <cstdint>

struct DialogParamTexts {
  unsigned char text[4][256];
};

// The current slots.
DialogParamTexts& CurrentDialogParamTexts();
const unsigned char* GetDialogParamText(int slot);
// Copies the text of a slot into dst, cut to dst's size less its length
// byte; a slot outside 0 to 3 gives the empty text. A dst of fewer than two
// bytes is left alone.
void GetParamText(int index, unsigned char* dst, size_t dstSize);
// Copies each text into its slot; null counts as the empty text.
void SetDialogParamTexts(const unsigned char* text0, const unsigned char* text1, const unsigned char* text2,
                         const unsigned char* text3);

// Replaces every marker "^0".."^3" of the Pascal string in place by its text;
// the search goes on after an inserted text (a marker inside it stays), "^"
// before any other character or at the end stays, and the result is cut to
// 255 characters.
void SubstituteMarkers(const DialogParamTexts& texts, unsigned char* pascalText);
