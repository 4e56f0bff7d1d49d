// Which context menu a click or the menu key opens in a document window, the
// items of the record and preview menus, and the help number of a place in
// the window (a context menu's command-number base plus the item under the
// point), which context help and the frame's command help share.
#pragma once
#include <cstdint>
#include <vector>

namespace tabulo::shell {

// Each mode's menus number their commands from a base of their own; a base
// alone names the mode's window as a whole.
constexpr uint16_t kBrowseMenuBase = 0xAA00, kLayoutMenuBase = 0xAB00, kFindMenuBase = 0xAC00,
                   kPreviewMenuBase = 0xAD00, kLayoutDecorMenuBase = 0xAE00;
uint16_t ContextMenuBase(uint8_t mode);
bool IsMenuBaseAlone(uint32_t context);

// A place's own menu base and item (base 0: the place has none).
struct MenuPlace {
  uint16_t base = 0;
  int item = 0;
};

// The help number of a point in the front document window: inside the
// content the object under the point may name its own base and item, else
// the mode's base stands; outside it the status area may. The result is the
// base plus the item.
uint32_t ContextMenuFor(uint8_t mode, bool inContent, MenuPlace contentPlace, MenuPlace statusPlace);

// The help number of a menu command chosen in context-help mode: the
// framework's command help offset plus the command, the items a menu builds
// at run time (0x8000-0xBFFF) reduced to their menu's first number.
constexpr uint32_t kCommandHelpOffset = 0x10000;
uint32_t MenuCommandHelpContext(uint16_t command);

// What asked for a context menu.
struct ContextMenuRequest {
  uint8_t mode = 0;
  bool keyboard = false;     // the menu key or Shift+F10, not the mouse
  bool inContent = true;     // a mouse point inside the window's content
  bool objectInPlace = false;  // an OLE object is active in place
  bool popupUp = false;      // another pop-up menu is up
  bool activeInput = false;  // a field (or other input) has the input
};

enum class ContextMenuKind : uint8_t { kNone, kField, kRecord, kPreview, kLayout, kByClick };

// The window's answer to the menu message: nothing while an object is
// active in place or a pop-up is up, or for a mouse point outside the
// content; layout and preview modes their own menus; in browse and find a
// mouse click is left to the click handling (kByClick), and the menu key
// opens the field's menu when an input is active, else the record's.
ContextMenuKind ChooseContextMenu(const ContextMenuRequest& request);

// A right click in the records of browse or find mode that the active field
// did not take: the record menu follows unless the document restricts its
// menus or the click entered a field.
bool RecordMenuFollowsClick(bool documentRestricts, bool fieldEntered);

// An item of a context menu: command 0 a separator; text -1 the menu bar's
// text of the command, else the item of the context-menu text list.
struct ContextMenuItem {
  uint16_t command = 0;
  int16_t text = -1;
};
constexpr int16_t kContextMenuTextList = 1071;
constexpr uint16_t kCopyRecordCommand = 57634, kPrintSetupCommand = 0xE106, kPrintCommand = 0xE107,
                   kSortCommand = 50196;

// Browse: copy the record, new, duplicate and delete record, sort. Find:
// copy the request, add, duplicate and delete request, sort.
std::vector<ContextMenuItem> RecordContextMenuItems(uint8_t mode);
// Preview: copy, print set-up and print.
std::vector<ContextMenuItem> PreviewContextMenuItems();

}  // namespace tabulo::shell
