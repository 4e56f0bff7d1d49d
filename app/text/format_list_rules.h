// What the text format tool bar's two drop-down lists decide, apart from
// their windows: the text each list shows for the current text format,
// what a key typed in a list does, the size a typed or chosen size text
// stands for, which size-menu texts fill the size list, and the command
// number a font list item is drawn as by the font menu.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "text_format.h"

namespace tabulo::fieldtext {

// The lists' control numbers and the placeholder buttons they replace.
constexpr unsigned kFontListControl = 0x405;
constexpr unsigned kSizeListControl = 0x406;
constexpr unsigned kFontListPlaceholder = 0xC45A;
constexpr unsigned kSizeListPlaceholder = 0xC459;
// The number the bar reports focus changes to its owner with.
constexpr unsigned kFormatBarControl = 0xE883;

// The size list's text for the format: the size as a number, empty while
// the selection's size is mixed.
std::string SizeListText(const shell::TextFormatState& state);

// The size a list text stands for, 1 to 500; 0 for an empty text or one
// that is not a number (leaving a list with nothing chosen changes nothing).
int16_t SizeOfListText(const std::string& text);

// The texts of the size menu's items (command, text; a separator has
// command 0) that fill the size list: those before the first separator,
// with their keyboard markers ("&") taken out.
std::vector<std::string> SizeListTexts(const std::vector<std::pair<unsigned, std::string>>& sizeMenu);

// What a key pressed in a list does.
enum class ListKeyAction {
  kNormal,        // the list handles it
  kNextControl,   // Tab: the focus moves to the bar's next list; eaten
  kApply,         // Return: the list is applied and the owner told; eaten
  kRefreshApply,  // Escape: the lists show the current format again, then as Return
  kDropDown,      // Up or Down on a closed list: it drops down; eaten
};
enum ListKey { kKeyTab = 0x09, kKeyReturn = 0x0D, kKeyEscape = 0x1B, kKeyUp = 0x26, kKeyDown = 0x28 };
ListKeyAction ClassifyListKey(int virtualKey, bool alt, bool control, bool droppedDown);

// The font menu command an item of the font list is drawn as: 0xA600 +
// its index in the menu font list, 0xA6FF from index 255 on.
unsigned FontItemCommand(long fontIndex);

}  // namespace tabulo::fieldtext
