// The enabling rules by group of command numbers. Groups whose conditions
// the program cannot gather yet leave their items as they are.
#include "command_enabling.h"

#include "command_dispatch.h"
#include "text_format.h"

namespace tabulo::shell {
namespace {

// Decides whether a menu or tool bar command can be used now, and which check mark, radio mark or
// text its item shows. `UpdateCommandUI` builds a short-lived `Rules` object, which first works
// out the overall menu state and the primary command number; `Run` then sends that number to one
// group rule, which fills the shared `fUpdate`. A full update serves an item on display, while
// `IsCommandEnabled` runs the same rules with `full` off and reads just the enable result. The
// facts come from the caller, and the document record is only read. An answer that no rule sets
// stays untouched, which differs from being switched off.
constexpr uint32_t kLayoutClosed = 0x00004000, kLayoutReadOnly = 0x00080000, kStatusAreaShown = 0x00000080;
constexpr uint32_t kNoZoom = 0x08000000, kObjectFrames = 0x01000000;
constexpr uint8_t kPrivEditLayouts = 0x08, kPrivDefine = 0x10, kPrivCreate = 0x20, kPrivDelete = 0x40;
constexpr uint8_t kPrivPrint = 0x04, kPrivScripts = 0x80, kPriv2ValueLists = 0x04;
constexpr int kMaxDocumentWindows = 50;

// Both ends count as inside, so a range such as 0xC7D3 to 0xC7D5 covers three numbers.
bool In(uint16_t n, uint16_t first, uint16_t last) { return n >= first && n <= last; }
bool StateIn(MenuState s, std::initializer_list<int> states) {
  for (int v : states)
    if (s == v) return true;
  return false;
}

// Holds one update while its rule runs. A rule reads the state, the document and the facts, and
// leaves its answer in `fUpdate`; a fresh object is built for the next command, so nothing carries
// over between items.
class Rules {
 public:
  // The state is computed once here, before any rule looks at it. The alias is resolved with the
  // layout mode taken into account, so the rules compare primary numbers only; a secondary number
  // added to a rule would have no effect if the alias table maps it elsewhere.
  Rules(const DocRecord* doc, uint16_t command, bool full, const MenuFacts& facts, MenuTexts& texts)
      : fDoc(doc), fFull(full), fFacts(facts), fTexts(texts) {
    fState = ComputeMenuState(doc, full, facts);
    fUpdate.command = TranslateCommandAlias(command, doc != nullptr && doc->mode == kLayoutMode);
  }
  CommandUpdate Run();

 private:
  // Writes 1 or 0 and so replaces the untouched value. A rule that means to leave an item as it is
  // must return without calling this.
  void Enable(bool on) { fUpdate.enable = on ? 1 : 0; }
  void Check(bool on) { fUpdate.check = on ? 1 : 0; }
  void Radio(bool on) { fUpdate.radio = on ? 1 : 0; }
  // Texts are kept for full updates only; a test for a script or for `IsCommandEnabled` drops
  // them, so rules may call this without checking `fFull`.
  void Text(std::string text) {
    if (!fFull) return;
    fUpdate.setsText = true;
    fUpdate.text = std::move(text);
  }
  uint32_t Flags() const { return fDoc != nullptr ? fDoc->docFlags : 0; }
  // Without a document the mode reads as Browse, so a test for layout mode also proves that a
  // document exists, whereas a test for Browse does not and needs its own null check.
  uint8_t Mode() const { return fDoc != nullptr ? fDoc->mode : uint8_t(kBrowseMode); }
  // Reads the fact and not `fState`, because another state can take precedence in
  // `ComputeMenuState` while the script is paused.
  bool Paused() const { return fFacts.scriptPaused; }
  bool LayoutClosed() const { return (Flags() & kLayoutClosed) != 0; }
  bool LayoutReadOnly() const { return (Flags() & kLayoutReadOnly) != 0; }
  bool ReadOnly() const { return fDoc != nullptr && fDoc->openState.readOnly != 0; }
  // True when the document's file slot is its own slot; a missing document gives false.
  bool Local() const { return fDoc != nullptr && fDoc->fileSlot == fDoc->ownSlot; }
  bool Priv(uint8_t bit) const { return (fFacts.privileges1 & bit) != 0; }
  // Counts the found set and not the file: with 100 records of which none are found this is false.
  // Rules that care about the whole file read `recordCount` instead.
  bool HasRecords() const { return fDoc != nullptr && fDoc->foundCount > 0; }
  bool StatusShown() const { return (Flags() & kStatusAreaShown) != 0; }
  bool StatusLocked() const { return (Flags() & kDocStatusAreaLocked) != 0; }

  void Edit();
  void EditTexts();
  void Preferences();
  void ModeRule();
  void StatusArea();
  void File();
  void Windows();
  void Zoom();
  void Records();
  bool PortalRowRule(uint16_t n, bool* on) const;
  void Spelling();
  void Exchange();
  void ViewFormats();
  void Arrange();
  void Layouts();
  void LayoutFormats();
  void ViewFlags();
  void ContainerField();
  void TextFormats();
  bool FormatText() const { return MayFormatText(fDoc, fFacts); }
  bool Selection() const { return fFacts.selectionCount > 0; }

  const DocRecord* fDoc;
  bool fFull;
  // The facts and texts are held by reference, so the caller's objects must outlive this one;
  // `UpdateCommandUI` meets this by using a temporary.
  const MenuFacts& fFacts;
  MenuTexts& fTexts;
  MenuState fState;
  CommandUpdate fUpdate;
};

// `Run` asks this before trying the other groups, so a number listed here goes to `Edit` even if a
// later group names it too. A new case in `Edit` must also be added here or it is not reached.
bool IsEditNumber(uint16_t n) {
  return n == 0xC000 || n == 0xC009 || n == 0xC010 || n == 0xC01E || In(n, 0xC05A, 0xC060) || n == 0xC3EC ||
         n == 0xC424 || In(n, 0xC81D, 0xC824) || n == 0xE120 || n == 0xE122 || n == 0xE123 || n == 0xE125 ||
         n == 0xE12A || n == 0xE12B || In(n, 0xE200, 0xE202);
}

// Works in layers: the mode gives a first answer, the kind of active field may replace it, and the
// tests for single numbers further down have the last word. Moving a layer changes which condition
// wins.
void Rules::Edit() {
  uint16_t n = fUpdate.command;
  bool copy = n == 0xE122, paste = n == 0xE125 || n == 0xC000 || n == 0xC05D;
  bool selectAll = n == 0xE12A || n == 0xC010, clearCut = n == 0xE120 || n == 0xE123;
  bool on = false;
  if (StateIn(fState, {3, 6, 9}) && fDoc != nullptr) {
    // The three blocks are separate: the file opened read-only, the layout closed, and the layout
    // itself read-only.
    bool editable = !ReadOnly() && !LayoutClosed() && !LayoutReadOnly();
    uint8_t mode = Mode();
    if (mode == kBrowseMode && !Paused() && !LayoutClosed()) {
      // With no field active, copying takes records, so the found set must not be empty. Once a
      // field is active, 0xC3EC and 0xC424 go off, and copy is decided by the field's kind below.
      if (copy || n == 0xC3EC || n == 0xC424) on = fFacts.editingKind == 0 && HasRecords();
    } else if (mode == kFindMode && !Paused()) {
      if (copy) on = !LayoutClosed();
    } else if (mode == kLayoutMode && Priv(kPrivEditLayouts) && editable) {
      if (paste) on = fFacts.clipboardBits != 0;
      if (selectAll) on = true;
      if (clearCut || copy || n == 0xC01E) on = fFacts.layoutSelection;
    } else if (mode == kPreviewMode) {
      if (copy) on = fFacts.scriptRunning || fFacts.previewPageReady;
    }
    // The active field of this document decides over the mode.
    uint8_t kind = fFacts.editingKind;
    bool changeable = fFacts.fieldChangeable;
    // Kinds 1, 3 and 4 share the paste rule, but select all is for kind 1 alone. Kind 0 matches
    // none of these branches and keeps the mode's answer.
    if (kind == 1 || kind == 3 || kind == 4) {
      if (paste) on = (fFacts.clipboardBits & 0x03) != 0 && changeable;
      if (selectAll) on = kind == 1;
      // Kind 1 needs selected text unless a script is running; kinds 3 and 4 can be copied without
      // a selection. Cut and clear build on this and also need a changeable field.
      bool copyable = fFacts.scriptRunning || (kind == 1 && fFacts.fieldSelection) || kind != 1;
      if (copy) on = copyable;
      if (clearCut) on = copyable && changeable;
    } else if (kind == 2) {
      // A container accepts a different set of clipboard formats from a text field, hence its own
      // mask. One matching bit is enough.
      if (paste) on = (fFacts.clipboardBits & 0x1BD98C) != 0 && changeable;
      bool selected = fFacts.fieldSelection || fFacts.scriptRunning;
      if (copy) on = selected;
      if (clearCut) on = selected && changeable;
    } else if (kind == 6) {
      if (copy) on = true;
    }
    // Undo depends on the document's `undoKind` alone, whatever the mode or the active field; 0
    // means there is nothing to undo.
    if (n == 0xE12B) on = fDoc->undoKind != 0;
    // Inserts: layout mode, or a text field being edited that may be changed.
    if (In(n, 0xC81D, 0xC824)) on = mode == kLayoutMode;
    if (n == 0xC05B || n == 0xC05C || n == 0xC060)
      on = mode == kLayoutMode || ((kind == 1 || kind == 3 || kind == 4) && changeable);
    // The index of a field being edited as text (not a container).
    if (n == 0xC05E) on = (mode == kBrowseMode || mode == kFindMode) && kind == 1 && changeable;
    // Any active field kind will do here, but it must be changeable. Find mode needs no more;
    // Browse also needs `lastRecordDiffers`.
    if (n == 0xC05A || n == 0xC05F)
      on = kind != 0 && changeable && (mode == kFindMode || (mode == kBrowseMode && fFacts.lastRecordDiffers));
    // Objects: all off while the script is paused.
    if (n == 0xC009) {
      on = !Paused();
      Check((Flags() & kObjectFrames) != 0);
    }
    if (n == 0xE200)
      on = !Paused() && (mode == kLayoutMode ? editable : (kind == 2 && changeable));
    if (n == 0xE201) on = !Paused() && fFacts.oleLinks;
    if (n == 0xE202) on = !Paused() && fFacts.oleObject;
  } else if (fState == kScriptRunningState) {
    on = copy && !fFacts.scriptRunning;
  }
  // Enable comes first because `EditTexts` reads the result to decide whether Paste names the
  // clipboard's content.
  Enable(on);
  EditTexts();
}

void Rules::EditTexts() {
  if (fUpdate.command == 0xE12B) {
    // The undo text is joined from two list items: item 0, or item 1 after an undo, and then the
    // name of the edit at `undoKind` + 2. For example `undoKind` 3 takes item 5. Item 2 is the
    // text for nothing to undo, so the names start at item 3.
    if (fDoc != nullptr && fDoc->undoKind != 0)
      Text(fTexts.Item(kUndoTextList, fFacts.lastEditUndone ? 1 : 0) + fTexts.Item(kUndoTextList, fDoc->undoKind + 2));
    else if (fDoc != nullptr || fUpdate.enable == 0)
      Text(fTexts.Item(kUndoTextList, 2));
    else
      Text(fTexts.Item(kUndoTextList, 0));
  } else if (fUpdate.command == 0xE125) {
    // "Paste" followed by what it would paste, named as Paste Special names it.
    std::string text = fTexts.Item(kPasteTextList, 0);
    // Indexes 0 and 1 add no type name; from 2 on the index is used as it stands in the Paste
    // Special list. A disabled Paste keeps the plain word.
    std::string type = fFacts.pastedTypeText > 1 ? fTexts.Item(kPasteSpecialTextList, fFacts.pastedTypeText) : "";
    if (fUpdate.enable == 1 && !type.empty()) text += " " + type;
    Text(text);
  }
}

void Rules::Preferences() {
  bool on = StateIn(fState, {1, 2, 3, 6, 8, 9}) && !Paused();
  if (fUpdate.command == 0xC002) on = on && fDoc != nullptr && !LayoutClosed();
  Enable(on);
}

void Rules::ModeRule() {
  // The order follows the command numbers from 0xC003: 0xC006 gives index 3, which is Find mode.
  // `Run` admits 0xC003 to 0xC006 only, which keeps the index within the four entries.
  static const uint8_t kModes[4] = {kBrowseMode, kLayoutMode, kPreviewMode, kFindMode};
  uint16_t n = fUpdate.command;
  Radio(fDoc != nullptr && fDoc->mode == kModes[n - 0xC003]);
  // A paused script still lets the user change mode unless the pause is locked as well.
  bool on = StateIn(fState, {3, 6}) && !(Paused() && fFacts.pauseLocked);
  if (n == 0xC004) on = on && Priv(kPrivEditLayouts);
  // Find asks for a record anywhere in the file, not in the found set, so it stays available after
  // a find that left the set empty.
  if (n == 0xC006) on = on && fDoc != nullptr && fDoc->recordCount > 0;
  Enable(on);
}

void Rules::StatusArea() {
  uint16_t n = fUpdate.command;
  if (!StateIn(fState, {3, 6, 8, 9}) || fDoc == nullptr) return Enable(false);
  // False only when the status area is both hidden and locked; a visible area can be used even
  // while locked.
  bool freeToUse = StatusShown() || !StatusLocked();
  if (n == 0xC015) {
    Check(StatusShown());
    // The lock holds the toggle back except when the issuing script step has code 29.
    Enable(!StatusLocked() || fFacts.stepCode == 29);
  } else if (n == 0xC061 || n == 0xC062) {
    Enable(freeToUse);
  } else if (n == 0xC3F6) {
    Enable(Mode() == kFindMode && (fFacts.scriptRunning || freeToUse));
  } else {
    Enable(true);
  }
}

void Rules::File() {
  uint16_t n = fUpdate.command;
  bool closeOrExit = n == 0xE102 || n == 0xE141;
  // Close and Exit are refused by a locked pause; an ordinary pause leaves them on.
  bool lockedPause = Paused() && fFacts.pauseLocked;
  if (fState == kTabOrderState) return Enable(false);
  // While a script runs, a full update leaves just Close and Exit available, and these only if
  // pausing is not locked.
  if (fState == kScriptRunningState) return Enable(closeOrExit && !fFacts.pauseLocked);
  bool pausedHere = StateIn(fState, {3, 6, 8, 9}) && Paused();
  bool opening = n == 0xE100 || n == 0xE101 || n == 0xC046 || n == 0xC047 || In(n, 0xE110, 0xE11F);
  bool docState = StateIn(fState, {3, 6}) && fDoc != nullptr;
  bool on = false;
  if (opening) {
    // The limit is on windows already open: at 49 one more may open, at 50 the item goes off.
    on = fFacts.documentWindows < kMaxDocumentWindows && !pausedHere;
  } else if (n == 0xC048) {
    on = fFacts.documentWindows < kMaxDocumentWindows && fDoc != nullptr && !Paused() && !LayoutClosed() && Local();
  } else if (n == 0xC008 || n == 0xE106 || n == 0xC7F7) {
    on = docState;
  } else if (n == 0xC011 || n == 0xE107) {
    on = docState && Priv(kPrivPrint) && !LayoutClosed();
  } else if (n == 0xC3E8) {
    on = docState && fFacts.hasPrivilegeBlock;
  } else if (In(n, 0xC7D3, 0xC7D5)) {
    // These three numbers need everything the next group of definition commands needs, and also
    // that the document uses its own file slot.
    on = docState && !Paused() && !ReadOnly() && Priv(kPrivDefine) && Local();
  } else if (n == 0xC7D2 || n == 0xC7D6) {
    on = docState && Priv(kPrivDefine) && !Paused() && !ReadOnly();
  } else if (n == 0xC7D8) {
    on = docState && (fFacts.privileges2 & kPriv2ValueLists) != 0 && !Paused() && !ReadOnly();
  } else if (n == 0xE102) {
    on = fFacts.windowListed && !lockedPause;
  } else if (n == 0xE141) {
    on = !lockedPause;
  }
  Enable(on);
}

void Rules::Windows() {
  uint16_t n = fUpdate.command;
  if (n >= 0xFF00 || n == 0xE131) {
    // A test without `full` leaves these numbers untouched, so `IsCommandEnabled` reports them as
    // enabled whatever the windows are.
    if (!fFull) return;
    if (n == 0xE131) return Enable(fFacts.mdiMinimizedChild);
    return Enable(!Paused() && fState != kTabOrderState);
  }
  // The remaining window commands are only ever switched off here, when there is no child window
  // or all are minimized; otherwise the update stays untouched.
  if (!fFacts.mdiHasChild || fFacts.mdiAllChildrenMinimized) Enable(false);
}

void Rules::Zoom() {
  bool on = StateIn(fState, {3, 6, 8, 9}) && fDoc != nullptr && (fDoc->docFlags & kNoZoom) == 0 && !fFacts.kioskMode;
  // 0xC066 is on below the upper limit, 200 on a large screen and 400 otherwise; 0xC067 is on
  // above 25. At exactly 25 the zoom can go no lower, and at the upper limit no higher.
  if (on) on = fUpdate.command == 0xC066 ? fDoc->zoom < (fFacts.largeScreen ? 200 : 400) : fDoc->zoom > 25;
  Enable(on);
}

// The early returns are in order of precedence: state, layout mode, Find requests, pause and
// closed layout, then an active portal row. The switch sees only what these let through.
void Rules::Records() {
  uint16_t n = fUpdate.command;
  bool radioItem = In(n, 0xC415, 0xC417);
  if (!StateIn(fState, {3, 6, 8, 9}) || fDoc == nullptr) {
    if (radioItem) Radio(false);
    return Enable(false);
  }
  if (Mode() == kLayoutMode) return Enable(false);  // the layout formats' rule, not gathered yet
  uint8_t mode = Mode();
  bool requestNumber = n == 0xC3ED || n == 0xC3F1 || n == 0xC410 || n == 0xC421 || n == 0xC422;
  bool deleteRequest = n == 0xC3EE || n == 0xC40F || n == 0xC423;
  // In Find mode these numbers act on requests, so neither record privileges nor the found set
  // matter. Since this comes before the pause test, they also work while a script is paused. A
  // delete needs a second request: with a count of 1 it is off, with 2 it is on.
  if (mode == kFindMode && fState != kEditingOnlyState && !LayoutClosed() && (requestNumber || deleteRequest))
    return Enable(requestNumber || fFacts.findRequestCount > 1);
  if (LayoutClosed() || Paused() || StateIn(fState, {8, 9})) return Enable(false);
  bool records = HasRecords();
  bool browse = mode == kBrowseMode;
  bool editable = !ReadOnly() && !LayoutClosed() && !LayoutReadOnly();
  bool on = false;
  // `PortalRowRule` answers whether it decided, and puts the decision itself in `on`. If it
  // returns false, `on` is still false and the switch below decides.
  if (browse && fFacts.portalRowActive && PortalRowRule(n, &on)) return Enable(on);
  switch (n) {
    case 0xC3F2: case 0xC3F3: case 0xC411: on = browse && records; break;
    case 0xC3F4: on = fFacts.foundSetRestricted || mode == kFindMode; break;
    case 0xC3F5: on = browse || mode == kPreviewMode; break;
    // Needs a remembered find and a record in the file; the current found set may be empty.
    case 0xC3FB: on = fDoc->recordCount > 0 && fFacts.lastFindRemembered; break;
    case 0xC3FC: on = mode == kFindMode; break;
    case 0xC414: on = records && mode != kFindMode; break;
    case 0xC3F0: on = (browse || mode == kFindMode) && fFacts.recordModified; break;
    case 0xC3ED: case 0xC421: on = browse && editable && Priv(kPrivCreate); break;
    case 0xC3EE: case 0xC3EF: case 0xC40F: case 0xC423: on = browse && editable && Priv(kPrivDelete) && records; break;
    case 0xC3F1: case 0xC422: on = browse && editable && Priv(kPrivCreate) && records; break;
    case 0xC40E: on = browse && fFacts.editingKind == 1 && fFacts.fieldChangeable; break;
    case 0xC413: on = browse && Priv(0x02) && fFacts.editingKind != 0; break;
    // A number without a case ends here and stays off. 0xC410 is one: it works on Find requests
    // and portal rows only.
    default:
      if (radioItem) {
        // Form, list and table: the layout's view bits and what it allows.
        static const uint8_t kForbidden[3] = {0x02, 0x04, 0x08};
        // Neither bit set marks 0xC415, 0x0200 marks 0xC416 and 0x4000 marks 0xC417. With view
        // bits 0x0200, 0xC416 has index 1 and `kinds[1]` matches, so that item alone is marked.
        uint16_t view = fFacts.layoutViewBits & 0x4200;
        uint16_t kinds[3] = {0, 0x0200, 0x4000};
        Radio(view == kinds[n - 0xC415]);
        on = mode != kPreviewMode && (fFacts.layoutFlags & kForbidden[n - 0xC415]) == 0;
      }
      break;
  }
  Enable(on);
  // Item 1 is used in Browse when the found set is restricted, item 0 otherwise.
  if (n == 0xC3EF) Text(fTexts.Item(kDeleteFoundSetTextList, browse && fFacts.foundSetRestricted ? 1 : 0));
}

// The record commands that act on (or are kept from) the related record of
// an active portal row; false for the numbers that follow the window's rules.
bool Rules::PortalRowRule(uint16_t n, bool* on) const {
  // Rights are taken from the related file's privileges and not from the window's own, since the
  // row's record belongs to that file.
  uint8_t related = fFacts.relatedPrivileges1;
  switch (n) {
    case 0xC3EE: case 0xC40F: case 0xC423:
      *on = fFacts.portalDeletes && (related & kPrivDelete) != 0 && fFacts.portalRecords > 0;
      return true;
    case 0xC3F1: case 0xC410: case 0xC422:
      *on = fFacts.portalCreates && (related & kPrivCreate) != 0;
      return true;
    // Asked for by a script these act on the window's records; the menus keep them off.
    case 0xC3ED: case 0xC3EF: case 0xC414: case 0xC421: *on = !fFull; return true;
    // Replace and Relookup act on the window's found set, not on related
    // records; Revert gives up the row field's typed text as anywhere.
    case 0xC40E: case 0xC413: *on = false; return true;
    default: return false;
  }
}

void Rules::Spelling() {
  uint16_t n = fUpdate.command;
  uint8_t mode = Mode();
  bool editableLayout = mode == kLayoutMode && Priv(kPrivEditLayouts) && !ReadOnly() && !LayoutClosed() &&
                        !LayoutReadOnly();
  // Spelling needs either Browse with an open layout, or layout mode with the right to edit and a
  // layout that can be written. Find and Preview therefore switch the whole group off.
  if (!StateIn(fState, {3, 6, 9}) || fDoc == nullptr || !((mode == kBrowseMode && !LayoutClosed()) || editableLayout))
    return Enable(false);
  bool dictionary = fFacts.mainDictionaryNamed;
  switch (n) {
    case 0xC00A: return Enable(fFacts.spellerAvailable);
    case 0xC00B: return Enable(dictionary && fFacts.editingKind == 1 && fFacts.fieldSelection);
    // In layout mode it checks the layout's texts, which need no records.
    case 0xC00C: return Enable(dictionary && (mode == kLayoutMode || HasRecords()));
    case 0xC00D: return Enable(dictionary && mode == kBrowseMode && HasRecords());
    case 0xC00E: return Enable(dictionary && fFacts.userDictionaryNamed);
    default: return Enable(true);
  }
}

void Rules::Exchange() {
  uint16_t n = fUpdate.command;
  // Conditions shared by the whole group. A number not handled in the switch stays off even if
  // they hold.
  bool base = StateIn(fState, {3, 6, 9}) && fDoc != nullptr && !LayoutClosed() && Mode() != kFindMode && !Paused();
  bool layout = Mode() == kLayoutMode;
  bool objectEdited = fFacts.editingKind == 2 && fFacts.fieldChangeable;
  bool on = false;
  switch (n) {
    case 0xC3F8: on = base && (fFacts.systemEnvFlags & 0x10000) != 0 && !layout && objectEdited; break;
    case 0xC064:
      // Both bits of 0x50 must be set; testing for a nonzero result would accept either one alone.
      on = base && (fFacts.systemEnvFlags & 0x50) == 0x50 && !layout && objectEdited;
      break;
    case 0xC3F7:
      on = base && StateIn(fState, {3, 6}) && fFacts.exchangeFlag && HasRecords() &&
           (fFacts.privilegeBlockFirst & 0x02) != 0;
      break;
    case 0xC3FA:
      // Creating records is enough by itself; with only the 0x02 privilege the file must already
      // hold a record.
      on = base && !ReadOnly() && !LayoutReadOnly() &&
           (Priv(kPrivCreate) || (Priv(0x02) && fDoc->recordCount > 0)) && StateIn(fState, {3, 6}) &&
           fFacts.exchangeFlag;
      break;
    case 0xC451:
      on = base && (layout ? Priv(kPrivEditLayouts) && !ReadOnly() && !LayoutReadOnly() : objectEdited);
      break;
    default: break;
  }
  Enable(on);
}

void Rules::ViewFormats() {
  uint16_t n = fUpdate.command;
  uint8_t mode = Mode();
  if (!StateIn(fState, {3, 6, 9}) || fDoc == nullptr || mode == kLayoutMode || mode == kPreviewMode || LayoutClosed())
    return Enable(false);
  constexpr uint32_t kSystemFormatsUsed = 0x00040000, kFormatsDiffer = 0x00020000;
  if (n == 0xC418) {
    Check((fFacts.layoutViewBits & 0x1000) != 0);
    Enable(true);
  } else if (n == 0xC419) {
    // Without the system formats item there is no choice to mark, so the command is simply on.
    // With it, the mark shows whether system formats are used, and the item is on only where the
    // two formats differ.
    if (!fFacts.systemFormatsItemAdded) return Enable(true);
    Check((Flags() & kSystemFormatsUsed) != 0);
    Enable((Flags() & kFormatsDiffer) != 0);
  } else {
    Enable(FormatText());
  }
}

void Rules::Arrange() {
  uint16_t n = fUpdate.command;
  if (Mode() != kLayoutMode || !FormatText()) return Enable(false);
  // The starting answer is that something is selected; cases that need more, or nothing, replace
  // it. 0xC7E8 needs two objects, while 0xC7D1 and 0xC7F2 work with an empty selection.
  bool on = Selection();
  switch (n) {
    case 0xC7D1:
      Check((Flags() & 0x00000002) != 0);
      on = true;
      break;
    case 0xC7E8: on = fFacts.selectionCount >= 2; break;
    case 0xC7E9: on = (fFacts.selectionSummary & 0x0100) != 0; break;
    case 0xC7EB: on = Selection() && (fFacts.selectionSummary2 & 0x02) != 0; break;
    case 0xC7ED: on = (fFacts.selectionSummary & 0x13FF) != 0; break;
    case 0xC7D0: on = Selection() && fFacts.selectionWindowFlag; break;
    case 0xC7F2: on = true; break;
    default: break;  // 0xC7EA, 0xC7EE-0xC7F1 and the turns 0xC805-0xC807: a selection
  }
  Enable(on);
}

void Rules::Layouts() {
  uint16_t n = fUpdate.command;
  if (Mode() != kLayoutMode || fDoc == nullptr) return Enable(false);
  bool writable = Priv(kPrivEditLayouts) && !ReadOnly();
  // Decided before `FormatText`, so this number does not depend on the layout being open and
  // writable, as the others in the group do.
  if (n == 0xC7D9) return Enable(StateIn(fState, {3, 6, 9}) && writable);
  bool on = FormatText() && writable;
  // Needs a second layout: with a `layoutCount` of 1 it is off.
  if (n == 0xC7DA) on = on && fFacts.layoutCount > 1;
  if (n == 0xC7F3) on = on && Local();
  Enable(on);
}

void Rules::LayoutFormats() {
  uint16_t n = fUpdate.command;
  if (Mode() != kLayoutMode || !FormatText()) return Enable(false);
  bool baseline = In(n, 0xC834, 0xC837);
  // The four numbers stand for settings 0 to 3: 0xC836 is marked when `baselineSetting` is 2. The
  // mark is set before the selection is looked at, so it shows on a disabled item too.
  if (baseline) Radio(fFacts.baselineSetting == n - 0xC834);
  // With no object selected, formats apply while layout text is edited or a part is selected;
  // three numbers need an object and stay off even then.
  if (!Selection()) {
    bool off = n == 0xC7DF || n == 0xC7E4 || n == 0xC7F6;
    return Enable(!off && (fFacts.layoutTextEditing || fFacts.partSelected));
  }
  uint32_t bits = fFacts.selectionSummary;
  uint8_t flags = fFacts.selectionFormatFlags;
  bool on = true;
  // The masks test what the selection contains, and one matching bit is enough. The default covers
  // the four baseline numbers, which share a mask, and two numbers that any selection satisfies.
  switch (n) {
    case 0xC7DE: case 0xC7E1: on = (bits & 0x01) != 0; break;
    case 0xC7E0: on = (flags & 0x08) != 0 || (fFacts.layoutTextFlags & 0x08) != 0; break;
    case 0xC7E2: on = (flags & 0x0C) != 0; break;
    case 0xC7E3: on = (bits & 0x04) != 0 || (flags & 0x20) != 0; break;
    case 0xC7E4: on = (bits & 0x800) != 0; break;
    case 0xC7E7: on = (flags & 0x18) != 0; break;
    default: on = baseline ? (bits & 0x18E7) != 0 : true; break;  // 0xC7DF, 0xC7F6
  }
  Enable(on);
}

void Rules::ViewFlags() {
  static const uint32_t kBits[12] = {0x00000800, 0x00000200, 0x00000010, 0x00000100, 0x00002000, 0x00000004,
                                     0x00000040, 0x00000020, 0x00001000, 0x00000400, 0x00800000, 0x00000008};
  if (Mode() != kLayoutMode || !FormatText()) return Enable(false);
  // Twelve bits for the twelve numbers 0xC7F8 to 0xC803, in that order: 0xC7FA has index 2 and
  // shows bit 0x10. Widening the range in `Run` without extending the table would read past its
  // end.
  Check((Flags() & kBits[fUpdate.command - 0xC7F8]) != 0);
  Enable(true);
}

// The active container's commands: Play (its sound) for any container
// being edited, Play or Stop for one that shows a movie. An update never
// reads the container's referenced files: a missing one would show its
// alert while a menu opens.
void Rules::ContainerField() {
  bool container = fDoc != nullptr && fFacts.editingKind == 2;
  Enable(container && (fUpdate.command == 0xC063 || fFacts.movieShown));
}

// Which text formats may be chosen; their marks come with the text formats.
void Rules::TextFormats() {
  uint16_t n = fUpdate.command;
  bool on = fDoc != nullptr && FormatText();
  // These four numbers return before the part test and before marking, so a selected part does not
  // switch them off.
  if (In(n, 0xC017, 0xC01A)) return Enable(on);
  if (In(n, 0xC040, 0xC042)) on = on && Mode() == kLayoutMode;
  Enable(on && !fFacts.partSelected);
  // Marks are set after the enable result because the lines below take them away again when the
  // item is off.
  if (fFacts.textFormat != nullptr) MarkTextFormatItem(*fFacts.textFormat, fUpdate);
  // The Font, Style and Text Colour menus are one menu in every bar: a mark
  // set while text could be formatted must not stay where it cannot.
  if (fUpdate.enable == 0) fUpdate.check = fUpdate.radio = 0;
}

// The first matching group wins, and ranges are written so that numbers needing other rules fall
// outside them. A number that matches nothing returns an untouched update, which
// `IsCommandEnabled` counts as enabled; a new command that needs conditions must be added here.
CommandUpdate Rules::Run() {
  uint16_t n = fUpdate.command;
  uint8_t high = n >> 8;
  if (IsEditNumber(n)) Edit();
  else if (n == 0xC001 || n == 0xC002) Preferences();
  else if (In(n, 0xC003, 0xC006)) ModeRule();
  else if (n == 0xC007 || n == 0xC015 || n == 0xC016 || n == 0xC061 || n == 0xC062 || n == 0xC3EB ||
           n == 0xC3F6 || n == 0xC3FD || n == 0xC3FF)
    StatusArea();
  else if (n == 0xC008 || n == 0xC011 || In(n, 0xC046, 0xC048) || n == 0xC3E8 || In(n, 0xC7D2, 0xC7D6) ||
           n == 0xC7D8 || n == 0xC7F7 || In(n, 0xE100, 0xE102) || n == 0xE106 || n == 0xE107 ||
           In(n, 0xE110, 0xE11F) || n == 0xE141)
    File();
  else if (In(n, 0xC00A, 0xC00F)) Spelling();
  else if (n == 0xC054)
    Enable(fDoc != nullptr && StatusShown() && Mode() == kFindMode);
  else if (n == 0xC066 || n == 0xC067) Zoom();
  else if (n == 0xC068) Enable(!fFacts.menuItemDisabled);
  else if (In(n, 0xC3ED, 0xC3F5) || n == 0xC3FB || n == 0xC3FC || In(n, 0xC40E, 0xC411) || In(n, 0xC413, 0xC417) ||
           In(n, 0xC421, 0xC423))
    Records();
  else if (n == 0xC41B || n == 0xC41C || n == 0xC817 || n == 0xC818 || n == 0xC81A || n == 0xC81C) {
    bool on = StateIn(fState, {1, 2, 3, 6, 8, 9});
    Enable(on);
    // The tool bar mark is set only while the item is on; otherwise `check` keeps its untouched
    // value.
    if (on) Check(fFacts.toolBarVisible);
  } else if (n == 0xC45C) Enable(fFacts.localPageExists);
  else if (n >= 0xFF00 || In(n, 0xE131, 0xE134)) Windows();
  else if (In(n, 0xC017, 0xC01A) || In(n, 0xC020, 0xC045) || n == 0xC049 || n == 0xC04A || n == 0xC458 ||
           n == 0xC804 || n == 0xD400 || n == 0xD40C || high == 0xA3 || high == 0xA6)
    TextFormats();
  else if (In(n, 0xC01B, 0xC01D)) Radio(fDoc != nullptr && fFacts.rulerUnit == (n == 0xC01B ? 1 : n == 0xC01C ? 0 : 2));
  else if (n == 0xC064 || n == 0xC3F7 || n == 0xC3F8 || n == 0xC3FA || n == 0xC451) Exchange();
  else if (In(n, 0xC418, 0xC41A)) ViewFormats();
  else if (n == 0xC7D0 || n == 0xC7D1 || In(n, 0xC7E8, 0xC7EB) || In(n, 0xC7ED, 0xC7F2) || In(n, 0xC805, 0xC807))
    Arrange();
  else if (In(n, 0xC7D9, 0xC7DD) || In(n, 0xC7F3, 0xC7F5)) Layouts();
  else if (In(n, 0xC7DE, 0xC7E4) || n == 0xC7E7 || n == 0xC7F6 || In(n, 0xC834, 0xC837)) LayoutFormats();
  else if (In(n, 0xC7F8, 0xC803)) ViewFlags();
  else if (In(n, 0xC828, 0xC82F)) {
    // Tools count from 1: 0xC828 stands for tool 1 and 0xC82F for tool 8.
    Radio(fFacts.currentTool == n - 0xC828 + 1);
    Enable(Mode() == kLayoutMode && fDoc != nullptr);
  } else if (n == 0xC83E) Enable(Mode() == kLayoutMode && fFacts.partSelected);
  else if (n == 0xC063 || n == 0xC065) ContainerField();
  // The palettes' menus (fill and pen colours and patterns, line widths,
  // effects) change the selection or the defaults of the layout shown.
  else if (high == 0xA0 || high == 0xA1 || high == 0xA2 || high == 0xA4 || high == 0xA5 || high == 0xA7)
    Enable(Mode() == kLayoutMode && FormatText());
  // The field choice of a field object: one field in the selection.
  else if (n == 0xC814) Enable(Mode() == kLayoutMode && FormatText() && fFacts.selectionFieldCount == 1);
  // Other pen colour (not for a part, which has a fill only) and other fill colour.
  else if (n == 0xD40A) Enable(Mode() == kLayoutMode && FormatText() && !fFacts.partSelected);
  else if (n == 0xD40B) Enable(Mode() == kLayoutMode && FormatText());
  // The table view items follow rules of table view, which are not built:
  // they stay off.
  else if (In(n, 0xC41E, 0xC420) || high == 0x84)
    Enable(false);
  else if (high == 0x80 || high == 0x87) Enable(StateIn(fState, {3, 6, 8, 9}));
  else if (n == 0xC7D7) Enable(fState == kDocumentState && Priv(kPrivScripts) && !ReadOnly());
  else if (high == 0x81 || high == 0x86) Enable(fDoc != nullptr);
  else if (high == 0x85) Enable(fDoc != nullptr && (StatusShown() || !StatusLocked()));
  return fUpdate;
}

}  // namespace

// The order of tests is the precedence. An open tab order editor hides every other state, and the
// script and privilege states come before the pause. Those middle three apply to full updates
// only, so a script's own commands, tested without `full`, are not stopped by the script that
// issues them.
MenuState ComputeMenuState(const DocRecord* doc, bool full, const MenuFacts& facts) {
  if (doc != nullptr || facts.anyWindow) {
    if (facts.tabOrderEditorOpen) return kTabOrderState;
    if (doc == nullptr) return kNoDocumentState;
    if (facts.scriptRunning && full) return kScriptRunningState;
    if (full && (facts.privileges2 & 0x10)) return kNoMenuCommandsState;
    if (full && (facts.privileges2 & 0x08)) return kEditingOnlyState;
    if (facts.scriptPaused) return kPausedState;
    return kDocumentState;
  }
  // Reached with neither a document nor any window.
  return facts.hiddenWindowListed ? kHiddenWindowState : kNoDocumentState;
}

CommandUpdate UpdateCommandUI(const DocRecord* doc, uint16_t command, bool full, const MenuFacts& facts,
                              MenuTexts& texts) {
  return Rules(doc, command, full, facts, texts).Run();
}

// Shared by several groups. Layout mode needs the right to edit layouts; Browse needs a changeable
// text field being edited whose format is not locked; Find and Preview give false.
bool MayFormatText(const DocRecord* doc, const MenuFacts& facts) {
  if (doc == nullptr) return false;
  // The state is computed as for a full update whatever the caller asked, so a running script and
  // the menu privileges count here even during a test.
  MenuState state = ComputeMenuState(doc, true, facts);
  if (!StateIn(state, {3, 6, 9})) return false;
  if (doc->openState.readOnly != 0 || (doc->docFlags & (kLayoutClosed | kLayoutReadOnly)) != 0) return false;
  if (doc->mode == kLayoutMode) return (facts.privileges1 & kPrivEditLayouts) != 0;
  if (doc->mode == kBrowseMode) return facts.editingKind == 1 && facts.fieldChangeable && !facts.fieldFormatLocked;
  return false;
}

// `facts` is taken by value, so clearing the pause affects this one test and not the caller's
// copy. It clears both the paused state and the rules' own pause checks, as each reads the same
// flag.
bool IsCommandEnabled(const DocRecord* doc, uint16_t command, bool ignorePause, MenuFacts facts, MenuTexts& texts) {
  if (ignorePause) facts.scriptPaused = false;
  return UpdateCommandUI(doc, command, false, facts, texts).enable != 0;  // untouched: enabled
}

}  // namespace tabulo::shell
