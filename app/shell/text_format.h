// The one current text format that the Format menus and the text tool bar
// act on: font, size, style word, paragraph flags, colour and paragraph
// style, with the standard size table, the mixed-format flags of a selection
// and the baseline setting. This file holds the decisions of the format
// commands (which size a step gives, which style bits a style command sets
// and clears, whether it adds or toggles, which paragraph flags an alignment
// or spacing command sets) and the marks of their menu items; applying a
// format to text goes through the field text bridge, to layout objects
// through the layout code.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "command_enabling.h"

namespace tabulo::shell {

// Style word bits.
enum TextStyleBit : uint16_t {
  kStyleStrikethrough = 0x0001,
  kStyleSmallCaps = 0x0002,
  kStyleSuperscript = 0x0004,
  kStyleSubscript = 0x0008,
  kStyleUpperCase = 0x0010,
  kStyleLowerCase = 0x0020,
  kStyleTitleCase = 0x0030,
  kStyleWordUnderline = 0x0040,
  kStyleDoubleUnderline = 0x0080,
  kStyleBold = 0x0100,
  kStyleItalic = 0x0200,
  kStyleUnderline = 0x0400,
  kStyleOutline = 0x0800,
  kStyleShadow = 0x1000,
  kStyleCondense = 0x2000,
  kStyleExtend = 0x4000,
};

// Flags bits.
enum TextFormatFlag : uint16_t {
  kAlignLeft = 0x0001,
  kAlignCentre = 0x0002,
  kAlignRight = 0x0004,
  kAlignmentBits = 0x0007,
  kSpacingSingle = 0x0008,
  kSpacingDouble = 0x0010,
  kSpacingBits = 0x0018,
  kCustomParagraph = 0x0020,
  kOtherSize = 0x0040,
  kLayoutSetting1 = 0x0080,
  kLayoutSetting2 = 0x0100,
  kLayoutSettingBits = 0x0180,
};

// Codes of ApplyTextFormat.
enum TextFormatCode : uint16_t {
  kApplyFont = 12,
  kApplySize = 14,
  kApplyAddSize = 15,
  kApplyAddStyle = 16,
  kApplyToggleStyle = 17,
  kApplyAlignment = 18,
  kApplyLayoutSetting = 19,
  kApplySpacing = 20,
  kApplyColour = 21,
  kApplyParagraphMargins = 22,
  kApplyParagraphIndents = 23,
  kApplyParagraph = 24,
  kApplyWhole = 25,
  kApplyBaseline = 44,
};

constexpr size_t kParaStyleSize = 276;  // the text engine's paragraph style, natural size
constexpr int kStandardSizeCount = 11;
constexpr int16_t kLargestTextSize = 500;

struct TextFormat {
  int16_t font = 0;   // index in the document's font table
  int16_t size = 12;  // points, 1 to 500
  uint16_t style = 0;
  uint16_t extra = 0;
  uint16_t flags = kAlignLeft | kSpacingSingle;
  uint32_t colour = 0;  // red, green, blue in the three low bytes
  int16_t ascent = 0;
  int16_t lineHeight = 0;
  alignas(4) uint8_t paraStyle[kParaStyleSize] = {};  // the text engine's paragraph style
};

// Mixed-format bits of a selection: word 1, word 2.
enum MixedFormatBit : uint16_t {
  kMixedStyle = 0x01,
  kMixedAlignment = 0x04,
  kMixedLayoutSetting = 0x08,
  kMixedSpacing = 0x10,
  kMixedColour = 0x20,
  kMixedFont = 0x1000,  // word 2
  kMixedSize = 0x4000,  // word 2
};

struct TextFormatState {
  TextFormat format;
  uint16_t mixed1 = 0, mixed2 = 0;
  std::vector<int16_t> standardSizes;  // at most 11, from the size menu
  uint32_t lastColour = 0;
  uint8_t baseline = 0;  // 0, 1, 2 or 4
};

// The program's current text format.
TextFormatState& CurrentTextFormat();

// The text engine's codes for the paragraph flags: justification left 0,
// centre 1, right -1, full 2; spacing single 0, double 1, other -1; vertical
// justification 0, 1, 2.
int16_t JustificationCode(uint16_t flags);
int16_t SpacingCode(uint16_t flags);
int16_t VerticalJustification(uint16_t flags);

// Fills the size table from the size menu's items (command number, text):
// items 0xC020 to 0xC02A whose text is a number.
void LoadStandardSizes(TextFormatState& state, const std::vector<std::pair<uint16_t, std::string>>& sizeMenu);
bool IsStandardSize(const TextFormatState& state, int16_t size);
// Sets the size and flag 0x0040 by the table (SetTextSize's bookkeeping).
void StoreTextSize(TextFormatState& state, int16_t size);
// The size a size command gives: 0xC017 and 0xC018 step by one within 1 to
// 500, 0xC019 and 0xC01A move through the table, 0xC020 to 0xC02A are the
// table's entries; 0 for other numbers or a missing entry.
int16_t SizeForCommand(const TextFormatState& state, uint16_t command);

// What a style command sets (c) and clears (x).
struct StyleCommandBits {
  uint16_t command;
  uint16_t set;
  uint16_t exclude;
};
const StyleCommandBits* FindStyleCommand(uint16_t command);
// Runs a style command on the format: returns the code (16 add, 17 toggle)
// to apply. With `selection` (layout objects selected or text edited) the
// style word becomes the command's bits alone, to be applied to the
// selection; without it the style word itself changes.
uint16_t ApplyStyleCommand(TextFormatState& state, uint16_t command, bool selection);

// Alignment 0xC03C-0xC03F, layout setting 0xC040-0xC042, spacing 0xC043 and
// 0xC044, baseline 0xC834-0xC837: changes the flags (or the baseline) and
// returns the code to apply, 0 for other numbers.
uint16_t ApplyParagraphCommand(TextFormatState& state, uint16_t command);

// What the marks of the text format items read beyond the format.
struct TextFormatMarkFacts {
  const TextFormatState* state = nullptr;
  bool layoutMode = false;
  // The text of a font menu item (0xA600 + n) and the current font's name;
  // fontKnown is false when the font is not in the document's font table.
  std::function<std::string(uint16_t command)> fontItemText;
  std::string currentFontName;
  bool fontKnown = true;
  // The global palette's index of the current colour, -1 when absent.
  int paletteIndex = -1;
  // The text behind the size in item 0xC02C (item 9 of list 5002).
  std::string pointsText = " pt";
};
// Sets the check and radio marks (and the other-size text) of an enabled
// text format item.
void MarkTextFormatItem(const TextFormatMarkFacts& facts, CommandUpdate& update);

}  // namespace tabulo::shell
