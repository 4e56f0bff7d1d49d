// What a field's contextual menu holds beyond the Edit commands: the items
// a container offers for its value, and which items of a menu copied from
// the menu bar stay when only the commands enabled now are kept.
#pragma once
#include <cstdint>
#include <vector>

namespace tabulo::browse {

// An item of a menu as copied: a command, or a separator (command 0).
struct MenuEntry {
  uint16_t command = 0;
  bool enabled = false;
};
// The positions kept: the enabled commands, and the separators that then
// stand between two of them (none first, last or twice in a row).
std::vector<int> KeptMenuEntries(const std::vector<MenuEntry>& entries);

// An item a container adds: its text's index in the menu texts and its
// command; a separator has command 0; `objectVerbs` stands for the verbs
// of an embedded object, put in at that place.
struct ContainerMenuItem {
  int16_t textIndex = 0;
  uint16_t command = 0;
  bool enabled = true;
  bool objectVerbs = false;
};
constexpr uint16_t kPlaySoundCommand = 49251, kRecordSoundCommand = 49252, kPlayMovieCommand = 49253;
constexpr uint16_t kInsertObjectCommand = 0xE200, kInsertPictureCommand = 50257, kInsertMovieCommand = 50168;
struct ContainerMenu {
  std::vector<ContainerMenuItem> items;
  int defaultItem = -1;  // the position of the default item, -1 for none
};
// `tags`: the four-character types of the value's items in their order,
// null when the value could not be read (an empty container).
ContainerMenu ContainerContextItems(const std::vector<uint32_t>* tags, bool movieService, bool recordSoundEnabled);

}  // namespace tabulo::browse
