// Keys and clicks of a document window turned into the toolbox's event
// records and routed by the window's state: which Windows keys the window
// takes and as what key codes, the characters and modifiers of a key event,
// which handler receives it, the modifiers of a click, and the guards of the
// window's system commands. Windows virtual keys are plain numbers here, so
// the rules are the same in both builds.
#pragma once
#include <cstdint>

namespace tabulo::shell {

// Toolbox event kinds.
constexpr int16_t kMouseDownEvent = 1;
constexpr int16_t kKeyDownEvent = 3;

// Modifier bits of key events.
constexpr uint16_t kKeyShift = 0x0200;
constexpr uint16_t kKeyMadeByProgram = 0x0100;
constexpr uint16_t kKeyControl = 0x0800;
constexpr uint16_t kKeyFunction = 0x2000;
// Modifier bits of clicks.
constexpr uint16_t kClickControl = 0x0100;
constexpr uint16_t kClickShift = 0x0200;
constexpr uint16_t kClickAlt = 0x0800;
constexpr uint16_t kClickDouble = 0x1000;

// The key codes of the window's own vocabulary.
enum KeyCode : uint8_t {
  kKeyLeft = 28,
  kKeyRight = 29,
  kKeyUp = 30,
  kKeyDown = 31,
  kKeyHome = 115,
  kKeyPageUp = 116,
  kKeyEnd = 119,
  kKeyPageDown = 121,
  kKeyDelete = 127,
  kKeyF2 = 113,
  kKeyF3 = 114,
};

// Who has the keyboard.
enum ActiveInput : uint8_t {
  kNoInput = 0,
  kFieldInput = 1,       // a field in browse or find
  kLayoutTextInput = 2,  // a text object of a layout
  kSizePaletteInput = 4,
  kOtherTextInput = 5,
};

// What a key-down event is given to.
enum class KeyTarget : uint8_t { kNone, kActiveInput, kRecords, kLayout, kTabOrderDialog, kStatusArea };
const char* KeyTargetName(KeyTarget target);

struct KeyState {
  bool control = false, shift = false;
  bool activeText = false;  // an active text has the keyboard
};

// The key flags a key made by the program carries.
constexpr int32_t kProgramKeyFlags = -1;

struct TranslatedKey {
  uint8_t code = 0;
  int32_t keyFlags = 0;
  bool functionKey = false;
};
// False for keys the window does not take (digits and every key not listed).
bool TranslateKeyDown(int virtualKey, int32_t keyFlags, const KeyState& state, TranslatedKey* out);

struct KeyContext {
  uint8_t mode = 0;  // browse, find, layout, preview
  uint8_t activeInput = kNoInput;
  bool control = false, shift = false;
  bool tabOrderDialogOpen = false;
  // Maps one character of the Windows set to the Macintosh set.
  uint8_t (*mapToMac)(uint8_t) = nullptr;
};

struct KeyEvent {
  int16_t what = kKeyDownEvent;
  int32_t message = 0;
  uint16_t modifiers = 0;
  KeyTarget target = KeyTarget::kNone;
};
// The event for one character (of WM_CHAR or a translated key) and its
// handler; target kNone when no handler takes it.
KeyEvent MakeKeyEvent(uint32_t character, int32_t keyFlags, bool functionKey, const KeyContext& context);

// The key flags of a key from the numeric keypad's Enter (the extended-key
// bit of the message's key data).
constexpr int32_t kExtendedKeyBit = 0x01000000;

// Click modifiers from the Windows key state.
uint16_t ClickModifiers(bool control, bool shift, bool alt, bool doubleClick);

// Non-client hits that end help mode: false for the caption, the size box,
// the minimise and maximise buttons and the borders.
bool NCHitFilter(int hit);

// What the guards of a system command need to know.
struct SystemCommandState {
  bool tabOrderEditorOpen = false;
  bool scriptRunning = false;
  bool scriptPaused = false;
  int documentWindows = 0;
};
// Whether a guarded system command (minimise, next and previous window) may
// run; other commands are not guarded (true).
bool SystemCommandAllowed(uint32_t command, const SystemCommandState& state);
bool IsGuardedSystemCommand(uint32_t command);

// The items of a document window's system menu.
struct ChildSystemMenu {
  bool nextWindow, minimize, restore, move, size, maximize;
};
ChildSystemMenu ChildSystemMenuItems(bool scriptRunning, bool scriptPaused, bool minimized, bool maximized);

// A key in a field's pop-up value list: the character of its key-down event
// (Return is Enter, 3, from the keypad or with Ctrl; Escape is 53), and
// whether the key is passed on to the field after the list ends (Backspace,
// Clear and Delete, Page Up and Page Down with Shift, Up and Down with Ctrl).
// False for keys the list leaves alone.
struct PopupListKey {
  uint8_t character = 0;
  bool passOn = false;
};
bool TranslatePopupListKey(int virtualKey, int32_t keyFlags, bool shift, bool control, PopupListKey* out);

}  // namespace tabulo::shell
