// The text format tool bar's list decisions (see format_list_rules.h).
#include "format_list_rules.h"

#include <cctype>

namespace tabulo::fieldtext {

std::string SizeListText(const shell::TextFormatState& state) {
  // The mixed bit is tested first because a mixed selection has no single size, and the number in
  // the format would then stand for only part of it.
  if ((state.mixed2 & shell::kMixedSize) != 0) return {};
  return std::to_string(state.format.size);
}

// Reads spaces, digits, spaces, then looks at one more character: " 14 " gives 14, while "12.5"
// gives 0 because the point is not a letter.
int16_t SizeOfListText(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  long value = 0;
  size_t digits = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at, ++digits) {
    value = value * 10 + (text[at] - '0');
    // Holding the value one above the largest size keeps a long row of digits from overflowing,
    // while the loop still consumes the digits.
    if (value > shell::kLargestTextSize) value = shell::kLargestTextSize + 1;
  }
  if (digits == 0) return 0;
  while (at < text.size() && text[at] == ' ') ++at;
  // A size written with its unit ("12 pt") counts; other trailing text does not.
  if (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) == 0) return 0;
  // A typed "0" gives the same answer as no number at all, so it changes nothing.
  if (value < 1) return 0;
  return static_cast<int16_t>(value > shell::kLargestTextSize ? shell::kLargestTextSize : value);
}

std::vector<std::string> SizeListTexts(const std::vector<std::pair<unsigned, std::string>>& sizeMenu) {
  std::vector<std::string> texts;
  for (const auto& [command, text] : sizeMenu) {
    if (command == 0) break;
    std::string shown;
    // "1&2", a tab and a shortcut text give "12".
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {  // a tab starts the shortcut's text
      if (text[i] != '&') {
        shown += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == '&') {
        shown += '&';  // "&&" stands for one "&"
        ++i;
      }
    }
    texts.push_back(shown);
  }
  return texts;
}

ListKeyAction ClassifyListKey(int virtualKey, bool alt, bool control, bool droppedDown) {
  switch (virtualKey) {
    case kKeyTab: return ListKeyAction::kNextControl;
    case kKeyReturn: return ListKeyAction::kApply;
    case kKeyEscape: return ListKeyAction::kRefreshApply;
    case kKeyUp:
    case kKeyDown:
      // With Alt or Control held, or the list already open, the arrows stay with the list itself.
      return !alt && !control && !droppedDown ? ListKeyAction::kDropDown : ListKeyAction::kNormal;
    default: return ListKeyAction::kNormal;
  }
}

unsigned FontItemCommand(long fontIndex) {
  if (fontIndex < 0) return 0;
  // The cap keeps the command within the font range: index 18 gives 0xA612, index 300 gives
  // 0xA6FF.
  return 0xA600u + static_cast<unsigned>(fontIndex >= 0xFF ? 0xFF : fontIndex);
}

}  // namespace tabulo::fieldtext
