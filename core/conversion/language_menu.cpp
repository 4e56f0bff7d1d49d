// The index language menu's entries and commands.
#include "language_menu.h"

#include "language_map.h"

namespace tabulo::core {

std::unique_ptr<LanguageMenu> BuildIndexLanguageMenu(const std::vector<std::string>& listEntries,
                                                     uint8_t currentLanguage) {
  auto menu = std::make_unique<LanguageMenu>();
  menu->title = "x";
  for (size_t i = 1; i < listEntries.size(); ++i) {
    const size_t place = i - 1;
    if (listEntries[i] == "-") {
      menu->entries.push_back({true, 0, std::string()});
      continue;
    }
    // Commands run out at the last one; later entries share it.
    const uint16_t command = place < 256 ? uint16_t(kLanguageMenuFirstCommand + place) : kLanguageMenuLastCommand;
    menu->entries.push_back({false, command, listEntries[i]});
  }
  menu->selected = IndexLanguageMenuPosition(currentLanguage);
  return menu;
}

void ReleaseMenu(std::unique_ptr<LanguageMenu>* menu) { menu->reset(); }

}  // namespace tabulo::core
