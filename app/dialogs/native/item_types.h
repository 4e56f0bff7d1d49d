// Item types of native dialog items, taken from the first character of each
// item's text in the dialog template: "0".."8" that digit (4 button, 5 check
// box, 6 radio button, 8 static text, 0 other), "9" edit text (16), anything
// else 0. The character is removed from the text in every case.
#pragma once
#include <cstdint>

enum : int16_t {
  kItemOther = 0,
  kItemButton = 4,
  kItemCheckBox = 5,
  kItemRadioButton = 6,
  kItemStaticText = 8,
  kItemEditText = 16,
};

// Answers the type and removes the first character of the C string in place
// (an empty text stays empty and is of type 0).
int16_t TakeItemType(char* templateText);
// Removes the first "&" of a C string in place (button titles compared with
// the cancel titles, texts read back from buttons).
void RemoveFirstAmpersand(char* text);
