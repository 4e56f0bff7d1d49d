// Keys and clicks of a document window, the guards of its system commands,
// and the steps of switching its mode, closing it and deciding a paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_window_ops.h"
#include "key_events.h"

namespace tabulo::shell {
namespace {

// These are Windows virtual-key numbers. The tables below also write some of them bare: 0x21 is
// Page Up, and 0x25 to 0x28 are the arrows Left, Up, Right and Down.
constexpr int kVkPageDown = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkDelete = 0x2E, kVkTab = 0x09, kVkF3 = 0x72,
              kVkDigit1 = 0x31, kVkReturn = 0x0D;

// The same key gives another code when text is active: End alone gives 119, the end of the
// window's content, but in active text it gives 29, the code of the right arrow, and with Control
// 31, the down arrow. Tab is taken with Control and left alone without it.
TEST(KeyEvents, TranslatedKeys) {
  struct Case {
    int vk;
    bool control, activeText;
    bool taken;
    uint8_t code;
    // -1 is no set of key bits from Windows: it marks a key the program made itself, which
    // MakeKeyEvent in the next test turns into kKeyMadeByProgram.
    int32_t flags;
  } cases[] = {
      {kVkPageDown, false, false, true, 121, 0}, {0x21, false, false, true, 116, 0},
      {kVkEnd, false, false, true, 119, 0},      {kVkEnd, false, true, true, 29, -1},
      {kVkEnd, true, true, true, 31, -1},        {kVkHome, false, false, true, 115, 0},
      {kVkHome, false, true, true, 28, -1},      {kVkHome, true, true, true, 30, -1},
      {0x25, false, false, true, 28, 0},         {0x26, false, false, true, 30, 0},
      {0x27, false, false, true, 29, 0},         {0x28, false, false, true, 31, 0},
      {kVkDelete, false, false, true, 127, 0},   {kVkTab, false, false, false, 0, 0},
      {kVkTab, true, false, true, 9, 0},         {kVkDigit1, false, false, false, 0, 0},
      {kVkReturn, false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    TranslatedKey key;
    // The second member stays false in every row, so the expected codes depend on Control and
    // active text alone.
    KeyState state{c.control, false, c.activeText};
    EXPECT_EQ(TranslateKeyDown(c.vk, 0, state, &key), c.taken) << c.vk;
    // A key that is not taken promises nothing about the output, so the zeros in those rows are
    // fillers and are not compared.
    if (!c.taken) continue;
    EXPECT_EQ(key.code, c.code) << c.vk;
    EXPECT_EQ(key.keyFlags, c.flags) << c.vk;
    // The flag is needed because the codes overlap: Home yields 115, which is also the virtual-key
    // number of F4.
    EXPECT_FALSE(key.functionKey);
  }
  // A function key keeps its virtual-key number as its code: 0x72 is 114.
  TranslatedKey f3;
  ASSERT_TRUE(TranslateKeyDown(kVkF3, 0, KeyState{}, &f3));
  EXPECT_EQ(f3.code, 114);
  EXPECT_TRUE(f3.functionKey);
}

// A character map for the last row of the next table, easy to tell from no mapping at all: 0xE9
// must arrive as 0xEA.
uint8_t UpperHalfPlusOne(uint8_t c) { return uint8_t(c + 1); }

// One call must settle three things together: the message, the modifiers and who receives the key.
// Rows that differ in one input show what decides; for instance F3 goes to the status area, but to
// nobody while the tab-order dialog is up.
TEST(KeyEvents, CharactersModifiersAndHandlers) {
  struct Case {
    const char* what;
    uint32_t character;
    // kExtendedKeyBit tells the keypad's Return from the main one: the same '\r' becomes 3 with
    // the bit and stays 13 without it. A line feed becomes 3 as well.
    int32_t flags;
    bool function;
    // Filled by position: mode, active input, Control, Shift, tab-order dialog, character map.
    // Members left out are zero, so {0} is browse mode with nothing active and no map.
    KeyContext context;
    // Escape carries its key code in the high byte: 0x351B is key 0x35 with character 0x1B.
    // Control+Delete in layout text is turned into the same message, while in a field it stays
    // 127.
    int32_t message;
    // A Control that has already changed the message is not reported again: Control+Space in a
    // field becomes 202 with no modifiers, whereas Control+x keeps its character and carries
    // kKeyControl.
    uint16_t modifiers;
    KeyTarget target;
  } cases[] = {
      {"ctrl+space in a field", ' ', 0, false, {0, kFieldInput, true}, 202, 0, KeyTarget::kActiveInput},
      {"keypad return", '\r', kExtendedKeyBit | 0x1C0001, false, {0}, 3, 0, KeyTarget::kRecords},
      {"main return", '\r', 0x1C0001, false, {0}, 13, 0, KeyTarget::kRecords},
      {"line feed", '\n', 0, false, {1}, 3, 0, KeyTarget::kRecords},
      {"escape with nothing active", 27, 0, false, {0}, 0x351B, 0, KeyTarget::kStatusArea},
      {"escape in a field", 27, 0, false, {0, kFieldInput}, 0x351B, 0, KeyTarget::kActiveInput},
      {"page down", 121, 0, false, {0}, 121, 0, KeyTarget::kRecords},
      {"shifted letter in layout", 'A', 0, false, {2, 0, false, true}, 'A', kKeyShift, KeyTarget::kLayout},
      {"tab-order dialog", 'a', 0, false, {2, 0, false, false, true}, 'a', 0, KeyTarget::kTabOrderDialog},
      {"preview", 'a', 0, false, {3}, 'a', 0, KeyTarget::kStatusArea},
      {"ctrl+delete in layout text", 127, 0, false, {2, kLayoutTextInput, true}, 0x351B, 0,
       KeyTarget::kActiveInput},
      {"ctrl+delete in a field", 127, 0, false, {0, kFieldInput, true}, 127, kKeyControl, KeyTarget::kActiveInput},
      {"ctrl+letter", 'x', 0, false, {0, 0, true}, 'x', kKeyControl, KeyTarget::kRecords},
      {"size palette", 'x', 0, false, {2, kSizePaletteInput}, 'x', 0, KeyTarget::kNone},
      {"program's key", 29, -1, false, {0, kFieldInput}, 29, kKeyMadeByProgram, KeyTarget::kActiveInput},
      {"F2", 113, 0, true, {0}, 113, kKeyFunction, KeyTarget::kStatusArea},
      {"F3", 114, 0, true, {0}, 114, kKeyFunction, KeyTarget::kStatusArea},
      {"F3 beside the tab-order dialog", 114, 0, true, {2, 0, false, false, true}, 114, kKeyFunction,
       KeyTarget::kNone},
      {"upper half mapped", 0xE9, 0, false, {0, 0, false, false, false, UpperHalfPlusOne}, 0xEA, 0,
       KeyTarget::kRecords},
  };
  for (const Case& c : cases) {
    KeyEvent event = MakeKeyEvent(c.character, c.flags, c.function, c.context);
    EXPECT_EQ(event.what, kKeyDownEvent) << c.what;
    EXPECT_EQ(event.message, c.message) << c.what;
    EXPECT_EQ(event.modifiers, c.modifiers) << c.what;
    EXPECT_EQ(event.target, c.target) << c.what << ": " << KeyTargetName(event.target);
  }
}

// The first argument sets 0x0100; the other three together set 0x1A00 and leave that bit clear.
TEST(KeyEvents, ClickModifiersAndNonClientHits) {
  EXPECT_EQ(ClickModifiers(true, false, false, false), 0x0100);
  EXPECT_EQ(ClickModifiers(false, true, true, true), 0x0200 | 0x0800 | 0x1000);
  for (int hit = 0; hit <= 21; ++hit) {
    // In Windows' hit codes 2 is the caption, 4 the size box, 8 and 9 the minimize and maximize
    // buttons, and 10 to 17 the sizing borders and corners. The loop goes up to 21, so the
    // neighbours 7 and 18 are checked to pass the filter.
    bool endsHelp = hit == 2 || hit == 4 || (hit >= 8 && hit <= 17);
    EXPECT_EQ(NCHitFilter(hit), !endsHelp) << hit;
  }
}

TEST(KeyEvents, GuardsOfSystemCommands) {
  // Windows keeps the low four bits of a system command for itself, so they must be masked off
  // before comparing; the row with kPrevious | 0x2 covers that.
  constexpr uint32_t kMinimize = 0xF020, kNext = 0xF040, kPrevious = 0xF050, kMaximize = 0xF030;
  struct Case {
    uint32_t command;
    // The last member is the number of windows, and going to the next or previous one needs at
    // least two. The second member blocks that switch but not minimizing, while the third blocks
    // both.
    SystemCommandState state;
    bool allowed;
  } cases[] = {
      {kNext, {false, false, false, 1}, false},  // one window: next does nothing
      {kNext, {false, false, false, 2}, true},
      {kPrevious | 0x2, {false, false, false, 2}, true},
      {kNext, {false, true, false, 2}, false},
      {kNext, {false, false, true, 3}, false},
      {kMinimize, {false, true, false, 1}, true},
      {kMinimize, {false, false, true, 1}, false},
      {kMinimize, {true, false, false, 1}, false},
      {kMaximize, {true, true, true, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemCommandAllowed(c.command, c.state), c.allowed) << std::hex << c.command;
  // Maximize is outside the guards, which is why its row is allowed with all three flags set and a
  // window count of 0.
  EXPECT_FALSE(IsGuardedSystemCommand(kMaximize));

  // The last argument swaps two groups of items: true offers restore and takes away move, size and
  // maximize; false offers move and maximize.
  ChildSystemMenu free = ChildSystemMenuItems(false, false, false, true);
  EXPECT_TRUE(free.nextWindow && free.minimize && free.restore);
  EXPECT_FALSE(free.move || free.size || free.maximize);
  // The menu agrees with the command guards above: a paused script blocks both next window and
  // minimize, a running one next window alone.
  ChildSystemMenu paused = ChildSystemMenuItems(false, true, false, false);
  EXPECT_FALSE(paused.nextWindow || paused.minimize);
  EXPECT_TRUE(paused.move && paused.maximize);
  ChildSystemMenu running = ChildSystemMenuItems(true, false, false, false);
  EXPECT_FALSE(running.nextWindow);
  EXPECT_TRUE(running.minimize);
}

// Plain Page Down and the plain down arrow are not taken; with Shift or Control they are
// translated and passed on. Tab, Return and Escape are taken but not passed on.
TEST(KeyEvents, KeysOfAPopupValueList) {
  struct Case {
    int vk;
    int32_t flags;
    bool shift, control;
    bool taken;
    // Return gives 13, but 3 when it comes from the keypad or with Control. Escape gives 53, which
    // is 0x35, the high byte of the Escape message in the key-event table, not character 27.
    uint8_t character;
    bool passOn;
  } cases[] = {
      {0x08, 0, false, false, true, 127, true},   {0x0C, 0, false, false, true, 127, true},
      {0x2E, 0, false, false, true, 127, true},   {0x09, 0, false, false, true, 9, false},
      {0x0A, 0, false, false, true, 3, false},    {0x0D, 0, false, false, true, 13, false},
      {0x0D, kExtendedKeyBit, false, false, true, 3, false}, {0x0D, 0, false, true, true, 3, false},
      {0x1B, 0, false, false, true, 53, false},   {0x22, 0, false, false, false, 0, false},
      {0x22, 0, true, false, true, 121, true},    {0x21, 0, true, false, true, 116, true},
      {0x28, 0, false, false, false, 0, false},   {0x28, 0, false, true, true, 31, true},
      {0x26, 0, false, true, true, 30, true},     {0x41, 0, false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    PopupListKey key;
    EXPECT_EQ(TranslatePopupListKey(c.vk, c.flags, c.shift, c.control, &key), c.taken) << std::hex << c.vk;
    if (!c.taken) continue;
    EXPECT_EQ(key.character, c.character) << std::hex << c.vk;
    EXPECT_EQ(key.passOn, c.passOn) << std::hex << c.vk;
  }
}

// Records every step; leaving a mode and the guests' agreement answer as set.
class StepRecorder : public DocWindowHost {
 public:
  // The return value means different things by step: for leaving a mode, asking guests and taking
  // out of sharing, 0 is a refusal, but for the closing script 0 means no error.
  int Do(DocStep step, DocRecord& record) override {
    // Names are joined by single spaces with none in front, so a whole run can be compared with
    // one string, order included.
    steps += std::string(steps.empty() ? "" : " ") + DocStepName(step);
    if (step == DocStep::kLeaveMode) return canLeave;
    if (step == DocStep::kAskGuestsToClose) return guestsAgree;
    if (step == DocStep::kPerformClosingScript) return scriptError;
    if (step == DocStep::kTakeOutOfSharing) return sharingLets;
    // The count goes down on this step alone, because the step is tested first. The work bit is
    // cleared in the last round: with 3 rounds the caller has to ask three times before it finds
    // the bit gone.
    if (step == DocStep::kFinishBackgroundRecords && --backgroundRounds <= 0)
      record.deferredWork &= uint8_t(~kWorkBackgroundRecords);
    return 1;
  }
  bool ScriptRunning() override { return running; }
  bool ScriptPaused() override { return paused; }
  bool HasClosingScript(const DocRecord&) override { return closingScript; }
  bool OpenedHere(const DocRecord&) override { return here; }
  bool WindowGone(const DocRecord&) override { return false; }
  bool NetworkRunning() override { return network; }
  bool BusyWithoutWindow() override { return busy; }
  std::string steps;
  bool sharingLets = true, network = false, busy = false;
  int backgroundRounds = 1;
  // As they stand, the defaults describe the plain case: a document opened here, no script running
  // or paused, and everybody agreeing. A test sets just what it wants to differ.
  bool canLeave = true, guestsAgree = true, running = false, paused = false, closingScript = false, here = true;
  int scriptError = 0;
};

// Switching browse to browse does nothing, yet find to find runs the full sequence. Form views of
// layout and preview get layout-controls in place of the scroll-bar and status updates; a list in
// preview gets those updates after refresh-scroll-ranges.
TEST(DocWindowOps, ModeSwitches) {
  const std::string tail = " update-scroll-bars update-status-controls scroll-into-view paint restore-cursor";
  const std::string head = "leave-mode wait-cursor enter-mode";
  struct Case {
    uint8_t from, to;
    // A paused script is halted only after the new mode has been entered, so a refusal to leave
    // the old mode does not cost the script.
    bool paused, listView;
    std::string steps;
  } cases[] = {
      {0, 0, false, false, ""},
      {1, 1, false, false,
       head + " switch-layout rebuild-menu-bar inval-doc mark-text-ruler redraw-record" + tail},
      {0, 1, true, false,
       head + " halt-script switch-layout rebuild-menu-bar inval-doc mark-text-ruler redraw-record" + tail},
      {0, 2, false, false,
       head + " switch-layout rebuild-menu-bar inval-doc mark-text-ruler inval-content layout-controls"
              " scroll-into-view paint restore-cursor"},
      {2, 3, false, false,
       head + " switch-layout rebuild-menu-bar inval-doc mark-text-ruler inval-content refresh-scroll-ranges"
              " layout-controls scroll-into-view paint restore-cursor"},
      {0, 3, false, true,
       head + " switch-layout rebuild-menu-bar inval-doc mark-text-ruler inval-content refresh-scroll-ranges" + tail},
      {3, 0, false, true, head + " switch-layout rebuild-menu-bar inval-doc mark-text-ruler inval-content" + tail},
  };
  for (const Case& c : cases) {
    StepRecorder host;
    host.paused = c.paused;
    DocRecord record;
    record.mode = c.from;
    // Bit 0x02 of the first browse-state byte stands for list view.
    record.browseState[0] = c.listView ? 0x02 : 0;
    EXPECT_TRUE(SetDocWindowMode(record, c.to, host));
    EXPECT_EQ(host.steps, c.steps) << int(c.from) << " to " << int(c.to);
    EXPECT_EQ(record.mode, c.to);
    // Any suppression raised during the switch must be taken back by its end; a count left at 1
    // would make DecidePaint queue the window's paints.
    EXPECT_EQ(record.paintSuppress, 0);
  }
  // Leaving the old mode comes first because it may be refused: then no further step runs and the
  // mode stays as it was.
  StepRecorder refusing;
  refusing.canLeave = false;
  DocRecord record;
  EXPECT_FALSE(SetDocWindowMode(record, kLayoutMode, refusing));
  EXPECT_EQ(refusing.steps, "leave-mode");
  EXPECT_EQ(record.mode, kBrowseMode);
  StepRecorder running;
  running.running = true;
  SetDocWindowMode(record, kFindMode, running);
  // While a script runs the switch itself goes ahead but must not paint. The search is for a
  // substring, so any step with "paint" in its name would fail it.
  EXPECT_EQ(running.steps.find("paint"), std::string::npos);
}

// The step strings are put together from a start, a release and an end part; what lies between
// them differs by who opened the document and whether it may be written. Guests are asked before
// anything is stored or released, so a refusal leaves the document whole.
TEST(DocWindowOps, Closing) {
  const std::string release =
      "close-ole close-layout release-record-sets drop-drag-tracking close-sharing";
  const std::string end = "free-cursor delete-temp-file free-window clear-os-error restore-cursor";
  const std::string start = "ask-guests plug-ins-closing wait-cursor leave-script-stack usage-statistics title-parameter";
  {
    StepRecorder host;
    DocRecord record;
    EXPECT_TRUE(CloseDocWindowSteps(record, false, host));
    EXPECT_EQ(host.steps, start + " store-sharing store-window-record store-view-bytes compact " + release + " " + end);
  }
  {
    StepRecorder host;  // read-only: nothing is stored
    DocRecord record;
    record.openState.readOnly = 1;
    EXPECT_TRUE(CloseDocWindowSteps(record, false, host));
    EXPECT_EQ(host.steps, start + " " + release + " " + end);
  }
  {
    StepRecorder host;  // a guest: no guests asked, its open entry removed
    host.here = false;
    DocRecord record;
    EXPECT_TRUE(CloseDocWindowSteps(record, false, host));
    // The four storing steps are missing here too, although the record is not read-only: storing
    // is left to the one who opened the document.
    EXPECT_EQ(host.steps, "plug-ins-closing wait-cursor leave-script-stack usage-statistics title-parameter " +
                              release + " remove-open-entry " + end);
  }
  {
    StepRecorder host;  // a closing script runs first and the window waits for it
    host.closingScript = true;
    host.scriptError = 3;
    DocRecord record;
    EXPECT_FALSE(CloseDocWindowSteps(record, true, host));
    EXPECT_EQ(host.steps, "closing-script script-error quit-pending");
    // This bit is how the second call knows that the script has already run. Without it the script
    // would start again at each attempt and the window would not get closed.
    EXPECT_EQ(record.deferredWork & kWorkClosePending, kWorkClosePending);
    host.steps.clear();
    EXPECT_TRUE(CloseDocWindowSteps(record, true, host));  // the timer finishes it
    // Ten characters are the length of "ask-guests": the second call starts there instead of with
    // the script.
    EXPECT_EQ(host.steps.substr(0, 10), "ask-guests");
  }
  {
    StepRecorder host;  // guests refuse
    host.guestsAgree = false;
    DocRecord record;
    record.deferredWork = kWorkClosePending | kWorkCatalogList;
    EXPECT_FALSE(CloseDocWindowSteps(record, true, host));
    EXPECT_EQ(host.steps, "ask-guests clear-quit-pending");
    // A refusal withdraws the pending close and nothing else, so other deferred work waiting in
    // the same byte survives.
    EXPECT_EQ(record.deferredWork, kWorkCatalogList);
  }
}

TEST(DocWindowOps, ExclusiveAndSharedUse) {
  const std::string exclusive = "unload-layout reset-layout-store delete-first-temp-key tell-scripts switch-layout"
                                " refresh-record-counts rebuild-temp-lists delete-second-temp-key";
  // Besides purging the temporary lists instead of rebuilding them, this way tells the scripts
  // after the layout switch, not before it.
  const std::string networkShared = "unload-layout reset-layout-store delete-first-temp-key switch-layout"
                                    " tell-scripts refresh-record-counts purge-temp-lists";
  struct Case {
    const char* name;
    uint32_t flags;
    // With toggle set the current state is flipped and wanted is ignored: the row "shared without
    // network" asks for true, yet goes from 0x1 to 0x0.
    bool toggle, wanted, sharingLets, network, busy;
    int backgroundRounds;
    bool changed;
    uint32_t flagsAfter;
    // It starts at 9. Going exclusive sets it to the file slot, 5; sharing over a network sets it
    // to the cursor, 7; a refusal or a change without network leaves 9.
    int16_t requestSlot;
    std::string steps;
  } cases[] = {
      {"already exclusive", 0x1, false, true, true, false, false, 1, false, 0x1, 9, ""},
      {"already shared", 0x0, false, false, true, false, false, 1, false, 0x0, 9, ""},
      {"refused", 0x0, true, false, false, false, false, 1, false, 0x0, 9, "take-out-of-sharing"},
      {"made exclusive, background work in three rounds", 0x0, true, false, true, false, false, 3, true, 0x1, 5,
       "take-out-of-sharing finish-background-records finish-background-records finish-background-records " +
           exclusive},
      {"shared without network", 0x1, true, true, true, false, true, 1, true, 0x0, 9, "put-back-into-sharing"},
      {"shared with network", 0x1, false, false, true, true, false, 1, true, 0x0, 7,
       networkShared + " put-back-into-sharing"},
      {"shared while busy", 0x1, false, false, true, true, true, 1, true, 0x0, 7,
       networkShared + " copy-second-key-tree put-back-into-sharing"},
  };
  for (const Case& c : cases) {
    DocRecord record;
    record.docFlags = c.flags;
    record.fileSlot = 5;
    record.cursor = 7;
    record.requestSlot = 9;
    // The bit is set in every row, but just the change to exclusive use works it off; sharing
    // takes no finish-background-records step.
    record.deferredWork = kWorkBackgroundRecords;
    StepRecorder host;
    host.sharingLets = c.sharingLets;
    host.network = c.network;
    host.busy = c.busy;
    host.backgroundRounds = c.backgroundRounds;
    EXPECT_EQ(SetDocExclusive(record, c.toggle, c.wanted, host), c.changed) << c.name;
    EXPECT_EQ(record.docFlags, c.flagsAfter) << c.name;
    EXPECT_EQ(record.requestSlot, c.requestSlot) << c.name;
    EXPECT_EQ(host.steps, c.steps) << c.name;
  }
}

TEST(DocWindowOps, PaintsRunOrAreQueued) {
  DocRecord record;
  struct Case {
    // By position: the second member queues the paint unless the first or third is set. A nonzero
    // fourth member queues it even with the first set, and the last one accepts the paint without
    // drawing.
    PaintState state;
    int16_t suppress;
    PaintDecision decision;
  } cases[] = {
      {{false, false, false, 0, false}, 0, PaintDecision::kPaint},
      {{false, true, false, 0, false}, 0, PaintDecision::kQueue},
      {{true, true, false, 0, false}, 0, PaintDecision::kPaint},
      {{false, true, true, 0, false}, 0, PaintDecision::kPaint},
      {{false, false, false, 0, false}, 1, PaintDecision::kQueue},
      {{true, false, false, 2, false}, 0, PaintDecision::kQueue},
      {{false, false, false, 0, true}, 0, PaintDecision::kAcceptEmpty},
  };
  for (const Case& c : cases) {
    record.paintSuppress = c.suppress;
    EXPECT_EQ(DecidePaint(record, c.state), c.decision);
  }
}

TEST(DocWindowOps, WindowsThatCountInSearchesByKind) {
  // The two kinds are separate numberings that overlap: 9 as windowKind is a palette, while 9 as
  // kind asks for the front non-floating window. Swapping the two arguments would still compile.
  const struct Case {
    int16_t windowKind;
    bool visible, includeHidden;
    int16_t kind;
    bool counts;
  } kCases[] = {
      // Documents: document windows alone, hidden ones only when asked.
      {8, true, false, 8, true},    {8, false, false, 8, false},  {8, false, true, 8, true},
      {9, true, false, 8, false},   {2, true, false, 8, false},   {0, true, false, 8, false},
      // The front non-floating window: anything visible but palettes.
      {8, true, false, 9, true},    {2, true, false, 9, true},    {9, true, false, 9, false},
      {10, true, false, 9, false},  {2, false, false, 9, false},
      // The first listed window: hidden ones too, not dialogs nor palettes.
      {8, false, true, 2, true},    {2, true, true, 2, false},    {10, true, true, 2, false},
      {9, false, true, 2, false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(WindowCountsForKind(c.windowKind, c.visible, c.includeHidden, c.kind), c.counts)
        << c.windowKind << " visible " << c.visible << " hidden too " << c.includeHidden << " kind " << c.kind;
}

}  // namespace
}  // namespace tabulo::shell
