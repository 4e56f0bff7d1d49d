/*
 * Translates a character format's style word and size into dialog control states and back.
 * BoxesOfStyle loads the boxes, ClickStyleBox and ChooseCase change them in place, and
 * StyleOfBoxes folds them into a style word again. Sizes go separately through SizeItemOf,
 * CustomSizeText and StoreSizeItem. The caller holds all state between calls.
 */
#include "text_format_dialog_rules.h"

#include <algorithm>
#include <cstdlib>

namespace tabulo::fieldtext {
namespace {

// Boxes 107 to 117 in order.
constexpr uint16_t kBoxBits[] = {
    shell::kStyleBold,          shell::kStyleItalic,        shell::kStyleUnderline, shell::kStyleWordUnderline,
    shell::kStyleDoubleUnderline, shell::kStyleCondense,    shell::kStyleExtend,    shell::kStyleStrikethrough,
    shell::kStyleSmallCaps,     shell::kStyleSuperscript,   shell::kStyleSubscript,
};
// The table is indexed by box - kFirstStyleBox, so its length must match the box range.
static_assert(sizeof kBoxBits / sizeof kBoxBits[0] == kLastStyleBox - kFirstStyleBox + 1);
static_assert((kUnshownStyleBits & (shell::kStyleOutline | shell::kStyleShadow)) ==
              (shell::kStyleOutline | shell::kStyleShadow));

// Case items 1 to 3.
constexpr uint16_t kCaseBits[] = {shell::kStyleUpperCase, shell::kStyleLowerCase, shell::kStyleTitleCase};

// The groups whose boxes exclude each other.
constexpr int kGroups[][3] = {{109, 110, 111}, {112, 113, 0}, {116, 117, 0}};

}  // namespace

StyleBoxes BoxesOfStyle(uint16_t style) {
  StyleBoxes boxes;
  // Tests the whole word, so outline alone leaves Plain and every other box unchecked.
  boxes[kPlainBox] = style == 0;
  for (int box = kFirstStyleBox; box <= kLastStyleBox; ++box)
    boxes[box] = (style & kBoxBits[box - kFirstStyleBox]) != 0;
  const uint16_t caseBits = style & shell::kStyleTitleCase;
  boxes[kCaseBox] = caseBits != 0;
  boxes.caseItem = caseBits == shell::kStyleLowerCase ? 2 : caseBits == shell::kStyleTitleCase ? 3 : 1;
  return boxes;
}

// Plain is not read: with no other box checked, just the unshown bits of original remain.
uint16_t StyleOfBoxes(const StyleBoxes& boxes, uint16_t original) {
  uint16_t style = original & kUnshownStyleBits;
  for (int box = kFirstStyleBox; box <= kLastStyleBox; ++box)
    if (boxes[box]) style |= kBoxBits[box - kFirstStyleBox];
  if (boxes[kCaseBox] && boxes.caseItem >= 1 && boxes.caseItem <= 3) style |= kCaseBits[boxes.caseItem - 1];
  return style;
}

void ClickStyleBox(StyleBoxes* boxes, int box) {
  StyleBoxes& b = *boxes;
  if (box == kPlainBox) {
    b[kPlainBox] = true;
    for (int other = kFirstStyleBox; other <= kCaseBox; ++other) b[other] = false;
    return;
  }
  if (box < kFirstStyleBox || box > kCaseBox) return;
  // Checking 110 clears 109 and 111, while unchecking it leaves them alone. The 0 padding a short
  // group is skipped because it would index before the array.
  if (b[box])
    for (const auto& group : kGroups)
      if (std::find(std::begin(group), std::end(group), box) != std::end(group))
        for (int other : group)
          if (other != 0 && other != box) b[other] = false;
  bool any = false;
  for (int other = kFirstStyleBox; other <= kCaseBox; ++other) any = any || b[other];
  b[kPlainBox] = !any;
}

void ChooseCase(StyleBoxes* boxes, int item) {
  // Keeps the item a valid index into kCaseBits once StyleOfBoxes subtracts 1.
  boxes->caseItem = std::clamp(item, 1, 3);
  (*boxes)[kCaseBox] = true;
  (*boxes)[kPlainBox] = false;
}

int SizeItemOf(const shell::TextFormatState& state, int16_t size) {
  const auto& sizes = state.standardSizes;
  const auto at = std::find(sizes.begin(), sizes.end(), size);
  return at != sizes.end() ? int(at - sizes.begin()) + 1 : kCustomSizeItem;
}

std::string CustomSizeText(int16_t size, const std::string& suffix) { return std::to_string(size) + suffix; }

void StoreSizeItem(const shell::TextFormatState& state, int item, const std::string& customText,
                   shell::TextFormat* format) {
  format->flags &= static_cast<uint16_t>(~shell::kOtherSize);
  if (item >= 1 && item <= int(state.standardSizes.size())) {
    format->size = state.standardSizes[size_t(item - 1)];
    return;
  }
  format->flags |= shell::kOtherSize;
  // Parsing stops at the suffix, so "37 pt" gives 37; text without a leading number gives 0, which
  // the clamp raises to 1. Clamping before the cast keeps a huge number from wrapping in int16_t.
  const long size = std::strtol(customText.c_str(), nullptr, 10);
  format->size = static_cast<int16_t>(std::clamp<long>(size, 1, shell::kLargestTextSize));
}

}  // namespace tabulo::fieldtext
