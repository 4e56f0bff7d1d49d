// The texts and numbers of the items that context menus borrow from the menu
// bar: the OLE verb items of a selected object (one item per verb, the
// numbers 0x8200 + n shared by every verb from 255 on), the object's type
// name as a menu shows it, and the open-link item with the link's text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tabulo::shell {

constexpr uint16_t kObjectVerbBase = 0x8200, kLastObjectVerb = 0x82FF;
constexpr uint16_t kOpenLinkCommand = 0xC012;
constexpr int16_t kObjectVerbTextList = 1072, kLinkTextList = 1071;
constexpr uint16_t kCutCommand = 0xE123, kCopyCommand = 0xE122, kPasteCommand = 0xE125;
// The format submenus a context menu carries: font, size, style and text
// colour; the style menu goes in as a copy under its own number.
constexpr int16_t kFormatSubmenus[4] = {18, 20, 21, 181};
constexpr int16_t kStyleSubmenu = 21, kStyleSubmenuCopy = 137;

uint16_t ObjectVerbCommand(int verb);

// The short type name as items show it: single ampersands dropped, doubled
// ones kept as they stand.
std::string MenuTypeName(const std::string& typeName);

// An item's text from the verb pattern: "^0" replaced by the verb's name,
// then "^1" by the type name, cut to 255 bytes.
std::string ObjectVerbText(const std::string& pattern, const std::string& verb, const std::string& typeName);

// A verb item is enabled unless a script is paused or neither the verb's
// own flag nor the object's editability allows it.
bool ObjectVerbEnabled(bool scriptPaused, bool verbEnabled, bool objectEditable);

// The open-link item: the prefix followed by the link's text with its
// ampersands doubled, or the fallback when there is no text or it has 245
// bytes or more.
constexpr size_t kLongestLinkText = 244;
std::string LinkItemText(const std::string& prefix, const std::optional<std::string>& link,
                         const std::string& fallback);

}  // namespace tabulo::shell
