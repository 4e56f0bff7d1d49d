/*
 * Turns the window's mode and a few facts about a click or key press into a menu kind, a list of
 * items or a help number. The functions keep no state and open nothing themselves; the caller acts
 * on the values returned. The mode's base links the parts: it is the fallback help number when the
 * place under the point names none.
 */
#include "context_menu_choice.h"

#include "doc_record.h"

namespace tabulo::shell {

uint16_t ContextMenuBase(uint8_t mode) {
  switch (mode) {
    case kFindMode: return kFindMenuBase;
    case kLayoutMode: return kLayoutMenuBase;
    case kPreviewMode: return kPreviewMenuBase;
    default: return kBrowseMenuBase;
  }
}

bool IsMenuBaseAlone(uint32_t context) {
  return context == kBrowseMenuBase || context == kLayoutMenuBase || context == kFindMenuBase ||
         context == kPreviewMenuBase || context == kLayoutDecorMenuBase;
}

uint32_t ContextMenuFor(uint8_t mode, bool inContent, MenuPlace contentPlace, MenuPlace statusPlace) {
  MenuPlace chosen = inContent ? contentPlace : statusPlace;
  // A zero base also discards the item, so the result is the mode's bare base, which
  // IsMenuBaseAlone recognises. Base 0xAB00 with item 5 gives 0xAB05, which it does not.
  if (chosen.base == 0) return ContextMenuBase(mode);
  return uint32_t(chosen.base) + uint32_t(chosen.item);
}

uint32_t MenuCommandHelpContext(uint16_t command) {
  const bool builtAtRunTime = command >= 0x8000 && command <= 0xBFFF;
  // For example 0x8123 is reduced to 0x8100 and gives 0x18100, while 0xE107 lies outside the range
  // and gives 0x1E107.
  return kCommandHelpOffset + (builtAtRunTime ? command & 0xFF00u : command);
}

ContextMenuKind ChooseContextMenu(const ContextMenuRequest& request) {
  if (request.objectInPlace || request.popupUp) return ContextMenuKind::kNone;
  // The content test is for the mouse only, since a key press has no point to judge.
  if (!request.keyboard && !request.inContent) return ContextMenuKind::kNone;
  switch (request.mode) {
    case kLayoutMode: return ContextMenuKind::kLayout;
    case kPreviewMode: return ContextMenuKind::kPreview;
    default:
      if (!request.keyboard) return ContextMenuKind::kByClick;
      return request.activeInput ? ContextMenuKind::kField : ContextMenuKind::kRecord;
  }
}

bool RecordMenuFollowsClick(bool documentRestricts, bool fieldEntered) { return !documentRestricts && !fieldEntered; }

std::vector<ContextMenuItem> RecordContextMenuItems(uint8_t mode) {
  const bool find = mode == kFindMode;
  std::vector<ContextMenuItem> items{{kCopyRecordCommand, int16_t(find ? 17 : 15)}, {0, -1}};
  // The first row is for browse and the second for find; both keep the order new, duplicate,
  // delete.
  const uint16_t commands[2][3] = {{50157, 50161, 50158}, {50209, 50210, 50211}};
  for (uint16_t command : commands[find ? 1 : 0]) items.push_back({command, -1});
  items.push_back({0, -1});
  items.push_back({kSortCommand, -1});
  return items;
}

std::vector<ContextMenuItem> PreviewContextMenuItems() {
  return {{kCopyRecordCommand, 16}, {0, -1}, {kPrintSetupCommand, -1}, {kPrintCommand, -1}};
}

}  // namespace tabulo::shell
