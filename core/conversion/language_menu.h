// The index language menu as data: the entries, their commands and the
// selected entry. The window code turns it into a popup menu on a control;
// keeping the contents here lets them be built and checked without windows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tabulo::core {

constexpr uint16_t kLanguageMenuFirstCommand = 43008;
constexpr uint16_t kLanguageMenuLastCommand = 43263;

struct LanguageMenuEntry {
  bool separator;
  uint16_t command;  // 0 for a separator
  std::string text;
};

struct LanguageMenu {
  std::string title;                      // "x": the popup shows the selected item instead
  std::vector<LanguageMenuEntry> entries;
  uint8_t selected;                       // menu position of the current language
};

// `listEntries` are the texts of the language list; its first entry (the
// list's title) is not part of the menu, an entry "-" becomes a separator.
std::unique_ptr<LanguageMenu> BuildIndexLanguageMenu(const std::vector<std::string>& listEntries,
                                                     uint8_t currentLanguage);
// Destroys the menu and clears the pointer.
void ReleaseMenu(std::unique_ptr<LanguageMenu>* menu);

}  // namespace tabulo::core
