// The container items and the pruned copies of fields' contextual menus.
#include "field_menu_items.h"

#include "container_pictures.h"

namespace tabulo::browse {

// Answers positions in `entries`, not copies. Enabled command, separator, disabled command,
// separator, enabled command gives 0, 3, 4: a separator is held back until an enabled command
// follows, so a trailing one is never added.
std::vector<int> KeptMenuEntries(const std::vector<MenuEntry>& entries) {
  std::vector<int> kept;
  bool separatorWaiting = false;
  for (int i = 0; i < int(entries.size()); ++i) {
    const MenuEntry& entry = entries[size_t(i)];
    if (entry.command == 0) {
      // Kept only when a command follows and one came before.
      separatorWaiting = separatorWaiting || !kept.empty();
      continue;
    }
    if (!entry.enabled) continue;
    // The flag is set only by a separator at an earlier position, so the backward search below
    // stops before it leaves the list.
    if (separatorWaiting) {
      // The separator nearest before this command stands for the run.
      int separator = i - 1;
      while (entries[size_t(separator)].command != 0) --separator;
      kept.push_back(separator);
      separatorWaiting = false;
    }
    kept.push_back(i);
  }
  return kept;
}

ContainerMenu ContainerContextItems(const std::vector<uint32_t>* tags, bool movieService, bool recordSoundEnabled) {
  ContainerMenu menu;
  if (tags != nullptr) {
    for (uint32_t tag : *tags) {
      if (tag == Tag("snd ")) {
        // Taken before the push, the size is the new item's own position. A later sound or movie
        // tag replaces it, and a movie item becomes the default even when `movieService` is false
        // and it is disabled.
        menu.defaultItem = int(menu.items.size());
        menu.items.push_back({1, kPlaySoundCommand, true, false});
      } else if (tag == Tag("PATH") || tag == Tag("moov")) {
        menu.defaultItem = int(menu.items.size());
        menu.items.push_back({2, kPlayMovieCommand, movieService, false});
      } else if (tag == Tag("EMBO")) {
        menu.items.push_back({0, 0, true, true});
      }
    }
    // Tags that match none of the cases add nothing, so the inserts then start the menu without a
    // separator.
    if (!menu.items.empty()) menu.items.push_back({0, 0, true, false});
  }
  const ContainerMenuItem inserts[] = {{31, kInsertObjectCommand, true, false},
                                       {32, kInsertPictureCommand, true, false},
                                       {33, kInsertMovieCommand, true, false},
                                       {34, kRecordSoundCommand, true, false}};
  for (const ContainerMenuItem& item : inserts) menu.items.push_back(item);
  // With null tags the menu holds just the four inserts, so this is position 3, the record sound
  // item; it must stay last in `inserts`.
  if (tags == nullptr && recordSoundEnabled) menu.defaultItem = int(menu.items.size()) - 1;
  return menu;
}

}  // namespace tabulo::browse
