// Whether each command may run now, its check or radio mark and its text.
// Every rule starts from the menu state, one classification of the moment
// (no document, a document in front, a paused or running script, the user's
// privileges); the rules then read the front document and the facts the
// program gathers of its windows, clipboard and script engine.
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"

namespace tabulo::shell {

struct TextFormatMarkFacts;

enum MenuState : uint8_t {
  kNoDocumentState = 1,
  kHiddenWindowState = 2,
  kDocumentState = 3,
  kTabOrderState = 4,
  kPausedState = 6,
  kScriptRunningState = 7,
  kNoMenuCommandsState = 8,
  kEditingOnlyState = 9,
};

// What the rules read beyond the document record.
struct MenuFacts {
  bool anyWindow = false;           // some window (not floating) is in front
  bool hiddenWindowListed = false;  // a window of the window list, none visible in front
  bool tabOrderEditorOpen = false;
  bool scriptRunning = false;
  bool scriptPaused = false;
  bool pauseLocked = false;
  int16_t stepCode = 0;
  // The user's privileges: bytes 1 and 2 after the first byte of the block.
  bool hasPrivilegeBlock = false;
  uint8_t privileges1 = 0xFF;
  uint8_t privileges2 = 0;
  int documentWindows = 0;        // open document windows
  bool windowListed = false;      // the front document's window is in the window list
  bool lastEditUndone = false;
  uint32_t clipboardBits = 0;     // availability bits of the clipboard's types
  // Where the name of the type a paste would take now stands in the Paste
  // Special texts; 1 names none.
  int pastedTypeText = 1;
  bool spellerAvailable = false;
  bool mainDictionaryNamed = false, userDictionaryNamed = false;  // in the document's spelling settings
  bool localPageExists = false;
  bool toolBarVisible = false;    // of the number being updated
  bool menuItemDisabled = false;  // the menu item is disabled as it stands
  bool mdiHasChild = false, mdiAllChildrenMinimized = false, mdiMinimizedChild = false;
  bool kioskMode = false;
  bool largeScreen = false;  // above 72 dots per inch with the large-screen preference
  // The active field of the front document: 0 none, 1 text, 2 an object in
  // a field, 3 and 4 other text, 6 other; whether it may be changed and
  // whether text or an object is selected in it.
  uint8_t editingKind = 0;
  bool fieldChangeable = false;
  bool fieldSelection = false;
  // The container being edited shows a movie (Play or Stop toggles it).
  bool movieShown = false;
  // The front document's current record (or its selected object) holds OLE links.
  bool oleLinks = false;
  // The front document's selected container holds an OLE object it may change.
  bool oleObject = false;
  // The current record (request) holds changes not stored yet, which Revert gives up.
  bool recordModified = false;
  // The active field's value in the last record differs from the field's.
  bool lastRecordDiffers = false;
  // A portal row is active in the front window (selected, or holding the
  // field being edited): the related records the portal shows, whether it
  // lets them be deleted (option 0x04) and whether its relationship makes
  // records (option 0x02), and byte 1 of the related file's privileges.
  bool portalRowActive = false;
  int32_t portalRecords = 0;
  bool portalDeletes = false;
  bool portalCreates = false;
  uint8_t relatedPrivileges1 = 0xFF;
  bool layoutSelection = false;      // layout objects selected
  bool previewPageReady = false;
  bool foundSetRestricted = false;
  bool lastFindRemembered = false;
  int findRequestCount = 1;
  // The active field may not be given text formats (state bits 0x10, 0x20).
  bool fieldFormatLocked = false;
  // Data exchange: the document's exchange flag, the system environment
  // flags (0x10000 movies) and the first byte of the privilege block.
  bool exchangeFlag = false;
  uint32_t systemEnvFlags = 0;
  uint8_t privilegeBlockFirst = 0;
  // The current layout: its view bits (0x0200 list, 0x4000 table, 0x1000
  // the view flag of 0xC418) and flags (0x02, 0x04, 0x08 forbid form, list,
  // table), the number of layouts, whether the system-formats item was added.
  uint16_t layoutViewBits = 0;
  uint8_t layoutFlags = 0;
  uint8_t layoutTextFlags = 0;
  int layoutCount = 0;
  bool systemFormatsItemAdded = false;
  // Layout mode: the selection and its summary, the current tool (1-8), the
  // ruler unit, the baseline setting (0-3).
  int selectionCount = 0;
  int selectionFieldCount = 0;  // field objects among the selected
  uint32_t selectionSummary = 0;
  uint16_t selectionSummary2 = 0;
  uint8_t selectionFormatFlags = 0;
  bool selectionWindowFlag = false;
  bool partSelected = false;
  bool layoutTextEditing = false;
  int currentTool = 0;
  int rulerUnit = 0;
  int baselineSetting = 0;
  // The current text format, for the marks of the text format items; none
  // leaves them unmarked.
  const TextFormatMarkFacts* textFormat = nullptr;
};

// Texts of the string lists the rules use, counted from 0.
class MenuTexts {
 public:
  virtual ~MenuTexts() = default;
  virtual std::string Item(int16_t list, int index) = 0;
};
constexpr int16_t kUndoTextList = 1020, kPasteTextList = 1057, kPasteSpecialTextList = 1058,
                  kDeleteFoundSetTextList = 5002;

// What an update sets; -1 leaves that part as it is.
struct CommandUpdate {
  uint16_t command = 0;  // after the alias table
  int8_t enable = -1;
  int8_t check = -1;
  int8_t radio = -1;
  bool setsText = false;
  std::string text;
};

// The menu state; `full` for an update of a menu or tool bar, not for a test.
MenuState ComputeMenuState(const DocRecord* doc, bool full, const MenuFacts& facts);

// The rules for one number. `full` is false for a test command UI, which
// only records the enabled state.
CommandUpdate UpdateCommandUI(const DocRecord* doc, uint16_t command, bool full, const MenuFacts& facts,
                              MenuTexts& texts);

// Whether text formats may be changed now (menu state 3, 6 or 9, the
// document and its layout writable; layout mode with privilege 0x08, browse
// mode with a text field being edited that may be formatted).
bool MayFormatText(const DocRecord* doc, const MenuFacts& facts);

// The enabled state of a test update; with ignorePause the pause is left
// out of the facts for the test.
bool IsCommandEnabled(const DocRecord* doc, uint16_t command, bool ignorePause, MenuFacts facts, MenuTexts& texts);

}  // namespace tabulo::shell
