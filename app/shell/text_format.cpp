// Decisions of the text format commands and the marks of their items. The
// style table pairs each style command with the bits it sets and the bits
// that exclude them (underline against word and double underline, condense
// against extend, superscript against subscript, the three cases).
#include "text_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tabulo::shell {
namespace {

// Turns command numbers into changes of one shared TextFormatState and into the marks of the
// matching menu items. LoadStandardSizes has to fill the size table before commands 0xC019 to
// 0xC02A can give anything but 0. SizeForCommand only computes a size and it takes StoreTextSize
// to record it, while the two Apply functions change the state themselves and return the code for
// applying the change. MarkTextFormatItem reads the same state and style table back, so a command
// and its mark must agree on the bits.
constexpr StyleCommandBits kStyleCommands[] = {
    {0xC02E, kStyleBold, 0},
    {0xC02F, kStyleItalic, 0},
    {0xC030, kStyleUnderline, kStyleWordUnderline | kStyleDoubleUnderline},
    {0xC031, kStyleWordUnderline, kStyleUnderline | kStyleDoubleUnderline},
    {0xC032, kStyleDoubleUnderline, kStyleUnderline | kStyleWordUnderline},
    {0xC033, kStyleCondense, kStyleExtend},
    {0xC034, kStyleExtend, kStyleCondense},
    {0xC035, kStyleStrikethrough, 0},
    {0xC036, kStyleSmallCaps, 0},
    {0xC037, kStyleUpperCase, kStyleLowerCase},
    {0xC038, kStyleLowerCase, kStyleUpperCase},
    {0xC039, kStyleTitleCase, 0},
    {0xC03A, kStyleSuperscript, kStyleSubscript},
    {0xC03B, kStyleSubscript, kStyleSuperscript},
    {0xC049, kStyleOutline, 0},
    {0xC04A, kStyleShadow, 0},
};

constexpr uint16_t kPlainCommand = 0xC02D;
constexpr uint16_t kOtherSizeItem = 0xC02C;

bool In(uint16_t n, uint16_t low, uint16_t high) { return n >= low && n <= high; }
bool IsCaseCommand(uint16_t command) { return In(command, 0xC037, 0xC039); }

}  // namespace

TextFormatState& CurrentTextFormat() {
  static TextFormatState state;
  return state;
}

int16_t JustificationCode(uint16_t flags) {
  if (flags & kAlignLeft) return 0;
  if (flags & kAlignCentre) return 1;
  if (flags & kAlignRight) return -1;
  return 2;
}

int16_t SpacingCode(uint16_t flags) {
  if (flags & kSpacingSingle) return 0;
  if (flags & kSpacingDouble) return 1;
  return -1;
}

int16_t VerticalJustification(uint16_t flags) {
  if (flags & kLayoutSetting1) return 1;
  if (flags & kLayoutSetting2) return 2;
  return 0;
}

void LoadStandardSizes(TextFormatState& state, const std::vector<std::pair<uint16_t, std::string>>& sizeMenu) {
  state.standardSizes.clear();
  for (const auto& [command, text] : sizeMenu) {
    if (!In(command, 0xC020, 0xC02A) || state.standardSizes.size() >= kStandardSizeCount) continue;
    // Menu texts carry their mnemonic marker ("1&0") and may end in a
    // shortcut after a tab; only the number counts.
    std::string digits;
    // The marker is dropped before parsing because strtol would stop at it: "1&0" becomes "10",
    // where the raw text would give 1.
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
      if (text[i] != '&') digits += text[i];
      else if (i + 1 < text.size() && text[i + 1] == '&') digits += text[++i];  // "&&" is one "&"
    }
    char* end = nullptr;
    long size = std::strtol(digits.c_str(), &end, 10);
    // An end pointer still at the start means that no number was read. The upper limit also
    // rejects the huge value strtol returns on overflow and keeps the cast to int16_t lossless.
    if (end != digits.c_str() && size >= 1 && size <= kLargestTextSize)
      state.standardSizes.push_back(static_cast<int16_t>(size));
  }
}

bool IsStandardSize(const TextFormatState& state, int16_t size) {
  return std::find(state.standardSizes.begin(), state.standardSizes.end(), size) != state.standardSizes.end();
}

// The size is stored as given, without a range check. The flag reflects the table at this moment,
// so loading another table later does not update it.
void StoreTextSize(TextFormatState& state, int16_t size) {
  if (IsStandardSize(state, size)) state.format.flags &= ~kOtherSize;
  else state.format.flags |= kOtherSize;
  state.format.size = size;
}

int16_t SizeForCommand(const TextFormatState& state, uint16_t command) {
  const std::vector<int16_t>& table = state.standardSizes;
  int16_t size = state.format.size;
  switch (command) {
    case 0xC017: return static_cast<int16_t>(std::min<int>(size + 1, kLargestTextSize));
    case 0xC018: return static_cast<int16_t>(std::max(size - 1, 1));
    // The scan takes the first larger entry, which is the nearest one only if the table ascends.
    // With 10, 12 and 14, size 11 gives 12 and size 12 gives 14; from 14 up the last entry is
    // returned.
    case 0xC019:
      if (table.empty()) return 0;
      for (int16_t entry : table)
        if (entry > size) return entry;
      return table.back();
    case 0xC01A:
      if (table.empty()) return 0;
      for (auto entry = table.rbegin(); entry != table.rend(); ++entry)
        if (*entry < size) return *entry;
      return table.front();
    default:
      // The range test keeps the subtraction from going negative, and the size test covers a table
      // with fewer than 11 entries.
      if (In(command, 0xC020, 0xC02A) && static_cast<size_t>(command - 0xC020) < table.size())
        return table[command - 0xC020];
      return 0;
  }
}

const StyleCommandBits* FindStyleCommand(uint16_t command) {
  for (const StyleCommandBits& entry : kStyleCommands)
    if (entry.command == command) return &entry;
  return nullptr;
}

uint16_t ApplyStyleCommand(TextFormatState& state, uint16_t command, bool selection) {
  uint16_t& style = state.format.style;
  if (command == kPlainCommand) {
    style = 0;
    return kApplyAddStyle;
  }
  const StyleCommandBits* bits = FindStyleCommand(command);
  if (bits == nullptr) return 0;
  // Toggling needs all of the command's bits present. Title case has two, so over upper case alone
  // (0x0010 of 0x0030) it is added, not toggled.
  uint16_t code = (style & bits->set) == bits->set ? kApplyToggleStyle : kApplyAddStyle;
  // Upper or lower case over title case is added, never toggled away.
  if ((command == 0xC037 || command == 0xC038) && (style & kStyleTitleCase) == kStyleTitleCase)
    code = kApplyAddStyle;
  // The code was worked out from the old style word, so it must be decided before this line: bold
  // over bold returns 17, yet leaves kStyleBold set here.
  if (selection) style = bits->set;
  else if (code == kApplyAddStyle) style |= bits->set;
  else style &= ~bits->set;
  // Upper case over title case stays 0x0030 after the adding and loses 0x0020 here, which leaves
  // 0x0010. A toggle would have left no case bit at all.
  style &= ~bits->exclude;
  return code;
}

uint16_t ApplyParagraphCommand(TextFormatState& state, uint16_t command) {
  uint16_t& flags = state.format.flags;
  if (In(command, 0xC03C, 0xC03F)) {
    // Full justification is the absence of all three bits, so for the fourth command clearing the
    // group is the whole effect.
    static constexpr uint16_t kBits[] = {kAlignLeft, kAlignCentre, kAlignRight, 0};
    flags = static_cast<uint16_t>((flags & ~kAlignmentBits) | kBits[command - 0xC03C]);
    return kApplyAlignment;
  }
  if (In(command, 0xC040, 0xC042)) {
    static constexpr uint16_t kBits[] = {0, kLayoutSetting1, kLayoutSetting2};
    flags = static_cast<uint16_t>((flags & ~kLayoutSettingBits) | kBits[command - 0xC040]);
    return kApplyLayoutSetting;
  }
  if (command == 0xC043 || command == 0xC044) {
    flags = static_cast<uint16_t>((flags & ~kSpacingBits) | (command == 0xC043 ? kSpacingSingle : kSpacingDouble));
    return kApplySpacing;
  }
  if (In(command, 0xC834, 0xC837)) {
    // The settings are not consecutive: 0xC837 stores 4, not 3. They live beside the format, so
    // the flags stay unchanged.
    static constexpr uint8_t kSettings[] = {0, 1, 2, 4};
    state.baseline = kSettings[command - 0xC834];
    return kApplyBaseline;
  }
  return 0;
}

void MarkTextFormatItem(const TextFormatMarkFacts& facts, CommandUpdate& update) {
  if (facts.state == nullptr || update.enable == 0) return;
  const TextFormatState& state = *facts.state;
  const TextFormat& format = state.format;
  uint16_t n = update.command;
  auto radio = [&](bool on) { update.radio = on ? 1 : 0; };
  auto check = [&](bool on) { update.check = on ? 1 : 0; };
  bool sizeMixed = (state.mixed2 & kMixedSize) != 0;
  bool styleMixed = (state.mixed1 & kMixedStyle) != 0;
  uint8_t high = n >> 8;

  if (In(n, 0xC020, 0xC02A)) {
    size_t index = n - 0xC020;
    radio(!sizeMixed && index < state.standardSizes.size() && state.standardSizes[index] == format.size);
  } else if (n == kOtherSizeItem) {
    // The item's text is replaced only while it carries the mark: size 13, if not in the table,
    // shows as 13 followed by the points text.
    bool other = !sizeMixed && !IsStandardSize(state, format.size);
    if (other) {
      update.setsText = true;
      update.text = std::to_string(format.size) + facts.pointsText;
    }
    radio(other);
  } else if (n == kPlainCommand) {
    check(!styleMixed && format.style == 0);
  } else if (const StyleCommandBits* bits = FindStyleCommand(n)) {
    // Title case holds both case bits, so a plain containment test would mark upper and lower case
    // along with it. Comparing the masked pair exactly marks just one of the three.
    bool on = !styleMixed && (IsCaseCommand(n) ? (format.style & kStyleTitleCase) == bits->set
                                               : (format.style & bits->set) == bits->set);
    if (In(n, 0xC037, 0xC03B)) radio(on);
    else check(on);
  } else if (In(n, 0xC03C, 0xC03F)) {
    static constexpr uint16_t kBits[] = {kAlignLeft, kAlignCentre, kAlignRight, 0};
    uint16_t bit = kBits[n - 0xC03C];
    bool mixed = (state.mixed1 & kMixedAlignment) != 0;
    radio(!mixed && (bit ? (format.flags & bit) != 0 : (format.flags & kAlignmentBits) == 0));
  } else if (In(n, 0xC040, 0xC042)) {
    bool mixed = (state.mixed1 & kMixedLayoutSetting) != 0;
    radio(facts.layoutMode && !mixed && VerticalJustification(format.flags) == n - 0xC040);
  } else if (In(n, 0xC043, 0xC045)) {
    bool mixed = (state.mixed1 & kMixedSpacing) != 0;
    int16_t code = SpacingCode(format.flags);
    radio(!mixed && (n == 0xC043 ? code == 0 : n == 0xC044 ? code == 1 : code == -1));
  } else if (n == 0xD40C) {
    check(facts.paletteIndex < 0);
  } else if (high == 0xA3) {
    bool mixed = (state.mixed1 & kMixedColour) != 0;
    // The item number has one byte for the index, so an index of 300 becomes 255 and marks item
    // 0xA3FF.
    int item = std::min(facts.paletteIndex, 0xFF);
    check(!mixed && facts.paletteIndex >= 0 && (n & 0xFF) == item);
  } else if (high == 0xA6) {
    bool mixed = (state.mixed2 & kMixedFont) != 0;
    std::string text = facts.fontItemText ? facts.fontItemText(n) : std::string();
    // The lengths are compared first because std::equal reads as many characters from the font
    // name as the item text has, and would run past a shorter name.
    bool same = text.size() == facts.currentFontName.size() &&
                std::equal(text.begin(), text.end(), facts.currentFontName.begin(),
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                       std::tolower(static_cast<unsigned char>(b)); });
    radio(!mixed && facts.fontKnown && same);
  }
}

}  // namespace tabulo::shell
