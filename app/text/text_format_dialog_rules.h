// What the text format dialog shows and stores of one character format:
// its style check boxes with their exclusive groups and Plain, the case
// pop-up, and the size pop-up's items (the standard sizes, the item that
// asks for another size and the custom size's item).
#pragma once
#include <cstdint>
#include <string>

#include "text_format.h"

namespace tabulo::fieldtext {

// Check boxes: 106 Plain, 107 to 117 the styles, 118 change case.
constexpr int kPlainBox = 106, kFirstStyleBox = 107, kLastStyleBox = 117, kCaseBox = 118;
// Size pop-up items: 1 to 11 the standard sizes, 13 another size, 14 the
// custom size.
constexpr int kOtherSizeItem = 13, kCustomSizeItem = 14;

// The boxes' checks, indexed by box - kPlainBox (Plain to change case).
struct StyleBoxes {
  bool checked[kCaseBox - kPlainBox + 1] = {};
  int caseItem = 1;  // 1 upper, 2 lower, 3 title case
  bool& operator[](int box) { return checked[box - kPlainBox]; }
  bool operator[](int box) const { return checked[box - kPlainBox]; }
};

// The boxes a style word checks: Plain for 0, each style box by its bit,
// change case by either case bit (with the case item of the bits).
StyleBoxes BoxesOfStyle(uint16_t style);
// The style bits no box shows (outline, shadow and the top bit): the
// dialog writes only what it shows, so these pass through from the style
// it was opened on.
constexpr uint16_t kUnshownStyleBits = 0x0800 | 0x1000 | 0x8000;
// The style word of the boxes over `original`, the style the boxes were
// loaded from, whose unshown bits are kept (Plain clears only what the
// boxes show).
uint16_t StyleOfBoxes(const StyleBoxes& boxes, uint16_t original = 0);
// A click on a box (already toggled by the click): Plain clears every style
// box; a style box checked clears the others of its group (the underlines,
// condensed and extended, superscript and subscript); Plain is then checked
// exactly when no other box is.
void ClickStyleBox(StyleBoxes* boxes, int box);
// Choosing in the case pop-up checks change case and clears Plain.
void ChooseCase(StyleBoxes* boxes, int item);

// The size pop-up's item for a size: its place in the standard sizes, or
// the custom size's item.
int SizeItemOf(const shell::TextFormatState& state, int16_t size);
// The custom size's item text: the size with the size suffix.
std::string CustomSizeText(int16_t size, const std::string& suffix);
// Stores the size of a pop-up item into the format: a standard size clears
// the other-size flag, any other item sets it and takes the leading number
// of the custom item's text (within 1 to 500).
void StoreSizeItem(const shell::TextFormatState& state, int item, const std::string& customText,
                   shell::TextFormat* format);

}  // namespace tabulo::fieldtext
