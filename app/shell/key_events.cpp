// Key translation, key events and their handlers, click modifiers and the
// guards of the document window's system commands.
#include "key_events.h"

namespace tabulo::shell {
namespace {

enum VirtualKey : int {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkLineFeed = 0x0A,
  kVkClear = 0x0C,
  kVkReturn = 0x0D,
  kVkEscape = 0x1B,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkDelete = 0x2E,
  kVkF2 = 0x71,
  kVkF3 = 0x72,
};

constexpr uint32_t kScMinimize = 0xF020, kScNextWindow = 0xF040, kScPrevWindow = 0xF050;
// The low byte 0x1B is the escape character 27; the byte above it is 0x35, or 53, the value
// TranslatePopupListKey gives for Escape.
constexpr int32_t kEscapeMessage = 0x351B;
constexpr uint8_t kNonBreakingSpace = 202;

bool TextInput(uint8_t input) { return input == kLayoutTextInput || input == kOtherTextInput; }

}  // namespace

const char* KeyTargetName(KeyTarget target) {
  switch (target) {
    case KeyTarget::kNone: return "none";
    case KeyTarget::kActiveInput: return "input";
    case KeyTarget::kRecords: return "records";
    case KeyTarget::kLayout: return "layout";
    case KeyTarget::kTabOrderDialog: return "tab-order";
    case KeyTarget::kStatusArea: return "status";
  }
  return "?";
}

// `out` is reset first, so a refused key leaves code 0 and the caller's flags.
bool TranslateKeyDown(int virtualKey, int32_t keyFlags, const KeyState& state, TranslatedKey* out) {
  *out = TranslatedKey{0, keyFlags, false};
  switch (virtualKey) {
    case kVkPrior: out->code = kKeyPageUp; return true;
    case kVkNext: out->code = kKeyPageDown; return true;
    case kVkEnd:
      // In active text End and Home become arrow keys: End is Right, or Down with Ctrl.
      // kProgramKeyFlags makes MakeKeyEvent set kKeyMadeByProgram, which tells them from arrows
      // the user pressed.
      if (state.activeText) {
        out->code = state.control ? kKeyDown : kKeyRight;
        out->keyFlags = kProgramKeyFlags;
      } else {
        out->code = kKeyEnd;
      }
      return true;
    case kVkHome:
      if (state.activeText) {
        out->code = state.control ? kKeyUp : kKeyLeft;
        out->keyFlags = kProgramKeyFlags;
      } else {
        out->code = kKeyHome;
      }
      return true;
    case kVkLeft: out->code = kKeyLeft; return true;
    case kVkUp: out->code = kKeyUp; return true;
    case kVkRight: out->code = kKeyRight; return true;
    case kVkDown: out->code = kKeyDown; return true;
    case kVkDelete: out->code = kKeyDelete; return true;
    case kVkTab:
      // Tab is translated only with Ctrl.
      if (!state.control) return false;
      out->code = 9;
      return true;
    case kVkF2:
    case kVkF3:
      out->code = virtualKey == kVkF2 ? kKeyF2 : kKeyF3;
      // The codes 113 and 114 are also the letters q and r, so the flag must go along to
      // MakeKeyEvent to keep them apart.
      out->functionKey = true;
      return true;
    default: return false;
  }
}

KeyEvent MakeKeyEvent(uint32_t character, int32_t keyFlags, bool functionKey, const KeyContext& context) {
  KeyEvent event;
  uint16_t modifiers = 0;
  if (context.shift) modifiers |= kKeyShift;
  if (keyFlags == kProgramKeyFlags) modifiers |= kKeyMadeByProgram;

  if (functionKey) {
    // F2 and F3 belong to the status area; only F2 while the tab-order dialog is open.
    bool taken = character == kKeyF2 || (character == kKeyF3 && !context.tabOrderDialogOpen);
    // Function keys return before the character rules and the Ctrl handling, so their events never
    // carry kKeyControl.
    event.message = int32_t(character);
    event.modifiers = uint16_t(modifiers | kKeyFunction);
    event.target = taken ? KeyTarget::kStatusArea : KeyTarget::kNone;
    return event;
  }

  // Cleared where Ctrl is used up in choosing the character, so that the handler does not see it a
  // second time as a modifier.
  bool controlCarried = context.control;
  if (character == '\n') {
    character = 3;
  } else if (character == '\r' && keyFlags != kProgramKeyFlags && (keyFlags & kExtendedKeyBit) != 0) {
    // kProgramKeyFlags is -1 and so has the extended-key bit set too; the condition rules it out
    // first, which leaves a return made by the program at 13.
    character = 3;  // the keypad's Enter
  } else if (context.control && character == ' ') {
    // 202 is already a Macintosh character. Being in the same else-if chain keeps it from going
    // through mapToMac below.
    character = kNonBreakingSpace;
    controlCarried = false;
  } else if (context.control && character == kKeyDelete && TextInput(context.activeInput)) {
    // In a text input Ctrl with 127 turns into Escape and gets kEscapeMessage below.
    character = 27;
    controlCarried = false;
  } else if (character >= 0x80 && character <= 0xFF && context.mapToMac != nullptr) {
    character = context.mapToMac(uint8_t(character));
  }
  if (controlCarried) modifiers |= kKeyControl;
  event.modifiers = modifiers;
  event.message = character == 27 ? kEscapeMessage : int32_t(character);

  // An active input comes before the mode and receives Escape as well; the size palette's keys get
  // no target here. Only without an input does Escape go to the status area, whatever the mode.
  if (context.activeInput != kNoInput) {
    event.target = context.activeInput == kSizePaletteInput ? KeyTarget::kNone : KeyTarget::kActiveInput;
  } else if (character == 27) {
    event.target = KeyTarget::kStatusArea;
  } else {
    switch (context.mode) {
      case 0:
      case 1: event.target = KeyTarget::kRecords; break;
      case 2: event.target = context.tabOrderDialogOpen ? KeyTarget::kTabOrderDialog : KeyTarget::kLayout; break;
      case 3: event.target = KeyTarget::kStatusArea; break;
      default: event.target = KeyTarget::kNone; break;
    }
  }
  return event;
}

// Click bits are not key bits: 0x0800 is Alt here but Ctrl in a key event, and 0x0100 is Ctrl here
// but kKeyMadeByProgram there.
uint16_t ClickModifiers(bool control, bool shift, bool alt, bool doubleClick) {
  return uint16_t((control ? kClickControl : 0) | (shift ? kClickShift : 0) | (alt ? kClickAlt : 0) |
                  (doubleClick ? kClickDouble : 0));
}

// Windows hit-test codes: 2 is the caption, 4 the size box, 8 and 9 the minimise and maximise
// buttons, 10 to 17 the borders and corners.
bool NCHitFilter(int hit) { return !(hit == 2 || hit == 4 || (hit >= 8 && hit <= 17)); }

bool IsGuardedSystemCommand(uint32_t command) {
  // Windows uses the low four bits of a system command internally, so 0xF022 must still count as
  // minimise, 0xF020.
  command &= 0xFFF0;
  return command == kScMinimize || command == kScNextWindow || command == kScPrevWindow;
}

bool SystemCommandAllowed(uint32_t command, const SystemCommandState& state) {
  command &= 0xFFF0;
  if (!IsGuardedSystemCommand(command)) return true;
  if (state.tabOrderEditorOpen) return false;
  // A running script does not prevent minimising, only a paused one does; changing windows needs
  // neither state and at least two document windows.
  if (command == kScMinimize) return !state.scriptPaused;
  return state.documentWindows >= 2 && !state.scriptRunning && !state.scriptPaused;
}

// Follows the script rules of SystemCommandAllowed, but knows neither the window count nor the
// tab-order editor; those are checked only there.
ChildSystemMenu ChildSystemMenuItems(bool scriptRunning, bool scriptPaused, bool minimized, bool maximized) {
  ChildSystemMenu menu{};
  bool free = !scriptRunning && !scriptPaused;
  menu.nextWindow = free;
  menu.minimize = !minimized && !scriptPaused;
  menu.restore = maximized || minimized;
  menu.move = menu.size = menu.maximize = !maximized;
  return menu;
}

// `out` is reset first, so a key left alone reports character 0 and is not passed on.
bool TranslatePopupListKey(int virtualKey, int32_t keyFlags, bool shift, bool control, PopupListKey* out) {
  *out = PopupListKey();
  switch (virtualKey) {
    case kVkBack:
    case kVkClear:
    case kVkDelete: *out = {127, true}; return true;
    case kVkTab: out->character = 9; return true;
    case kVkLineFeed: out->character = 3; return true;
    case kVkReturn: out->character = (control || (keyFlags & kExtendedKeyBit) != 0) ? 3 : 13; return true;
    case kVkEscape: out->character = 53; return true;
    case kVkPrior:
    case kVkNext:
      // Without Shift the page keys, and without Ctrl the Up and Down keys below, are refused and
      // stay with the list.
      if (!shift) return false;
      *out = {uint8_t(virtualKey == kVkPrior ? kKeyPageUp : kKeyPageDown), true};
      return true;
    case kVkUp:
    case kVkDown:
      if (!control) return false;
      *out = {uint8_t(virtualKey == kVkUp ? kKeyUp : kKeyDown), true};
      return true;
    default: return false;
  }
}

}  // namespace tabulo::shell
