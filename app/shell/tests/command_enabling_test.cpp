// The enabling rules against fixtures of the moment: no document, a
// document in front in each mode, a paused or running script, privileges
// that allow no menu commands, fifty windows open; menu state, enabled
// state, marks and the texts of Undo, Paste and Delete All.
#include "command_enabling.h"

#include <gtest/gtest.h>

#include <string>

namespace tabulo::shell {
namespace {

class ListTexts : public MenuTexts {
 public:
  std::string Item(int16_t list, int index) override {
    return "[" + std::to_string(list) + ":" + std::to_string(index) + "]";
  }
};

enum Fixture { kNoDoc, kBrowse, kBrowseEmpty, kFind, kLayout, kPreview, kPaused, kPausedLocked, kRunning,
               kNoCommands, kEditOnly, kTabOrder, kFiftyWindows, kUndoTyping, kFieldText, kReadOnlyNoPriv, kSpelling, kFieldTyped,
               kFieldLockedText, kLayoutPicture, kContainerObject, kSpellingLayout, kSpellingNoRecords };

struct Moment {
  DocRecord doc;
  MenuFacts facts;
  bool hasDoc = true;
};

Moment Make(Fixture f) {
  Moment m;
  m.doc.fileSlot = m.doc.ownSlot = 3;
  m.doc.recordCount = 12;
  m.doc.foundCount = 12;
  m.facts.anyWindow = true;
  m.facts.documentWindows = 1;
  m.facts.windowListed = true;
  switch (f) {
    case kNoDoc: m.hasDoc = false; m.facts.anyWindow = false; m.facts.documentWindows = 0; m.facts.windowListed = false; break;
    case kBrowse: break;
    case kBrowseEmpty: m.doc.recordCount = m.doc.foundCount = 0; break;
    case kFind: m.doc.mode = kFindMode; break;
    case kLayout: m.doc.mode = kLayoutMode; break;
    case kPreview: m.doc.mode = kPreviewMode; break;
    case kPaused: m.facts.scriptPaused = true; break;
    case kPausedLocked: m.facts.scriptPaused = m.facts.pauseLocked = true; break;
    case kRunning: m.facts.scriptRunning = true; break;
    case kNoCommands: m.facts.privileges2 = 0x10; break;
    case kEditOnly: m.facts.privileges2 = 0x08; break;
    case kTabOrder: m.doc.mode = kLayoutMode; m.facts.tabOrderEditorOpen = true; break;
    case kFiftyWindows: m.facts.documentWindows = 50; break;
    case kUndoTyping: m.doc.undoKind = 1; break;
    case kFieldText: m.facts.editingKind = 1; m.facts.fieldChangeable = true; m.facts.clipboardBits = 0x03;
                     m.facts.pastedTypeText = 3; break;
    case kReadOnlyNoPriv: m.doc.openState.readOnly = 1; m.facts.privileges1 = 0x04; break;
    case kSpelling: m.facts.spellerAvailable = m.facts.mainDictionaryNamed = true; break;
    // A layout of a file without records: its texts can still be checked.
    case kSpellingLayout: m.doc.mode = kLayoutMode; m.doc.recordCount = m.doc.foundCount = 0;
                          m.facts.spellerAvailable = m.facts.mainDictionaryNamed = true; break;
    case kSpellingNoRecords: m.doc.recordCount = m.doc.foundCount = 0;
                             m.facts.spellerAvailable = m.facts.mainDictionaryNamed = true; break;
    case kFieldTyped: m.facts.editingKind = 1; m.facts.fieldChangeable = m.facts.recordModified = true; break;
    // Text on the clipboard, but the field being edited may not be changed.
    case kFieldLockedText: m.facts.editingKind = 1; m.facts.clipboardBits = 0x03; m.facts.pastedTypeText = 3; break;
    case kLayoutPicture: m.doc.mode = kLayoutMode; m.facts.clipboardBits = 0x04; m.facts.pastedTypeText = 7; break;
    // An object in its second form has no name of its own in Paste Special.
    case kContainerObject: m.facts.editingKind = 2; m.facts.fieldChangeable = true; m.facts.clipboardBits = 0x8000;
                          m.facts.pastedTypeText = 1; break;
  }
  return m;
}

TEST(CommandEnabling, MenuStates) {
  struct Case { Fixture f; bool full; MenuState expected; } cases[] = {
      {kNoDoc, true, kNoDocumentState}, {kBrowse, true, kDocumentState}, {kPaused, true, kPausedState},
      {kRunning, true, kScriptRunningState}, {kRunning, false, kDocumentState},
      {kNoCommands, true, kNoMenuCommandsState}, {kNoCommands, false, kDocumentState},
      {kEditOnly, true, kEditingOnlyState}, {kTabOrder, true, kTabOrderState}, {kTabOrder, false, kTabOrderState},
  };
  for (const Case& c : cases) {
    Moment m = Make(c.f);
    EXPECT_EQ(ComputeMenuState(m.hasDoc ? &m.doc : nullptr, c.full, m.facts), c.expected) << c.f;
  }
  MenuFacts hidden;
  hidden.hiddenWindowListed = true;
  EXPECT_EQ(ComputeMenuState(nullptr, true, hidden), kHiddenWindowState);
}

// e: enabled (1/0, -1 untouched); k: check; r: radio; text: "" none.
struct Row { Fixture f; uint16_t command; int e; int k; int r; const char* text; };

TEST(CommandEnabling, FullUpdates) {
  const Row rows[] = {
      // Undo: off without an undo kind, its text from list 1020
      {kBrowse, 0xE12B, 0, -1, -1, "[1020:2]"},
      {kNoDoc, 0xE12B, 0, -1, -1, "[1020:2]"},
      {kUndoTyping, 0xE12B, 1, -1, -1, "[1020:0][1020:3]"},
      {kTabOrder, 0xE12B, 0, -1, -1, "[1020:2]"},
      // Copy, Paste, Cut
      {kBrowse, 0xE122, 1, -1, -1, ""},
      {kBrowseEmpty, 0xE122, 0, -1, -1, ""},
      {kBrowse, 0xE125, 0, -1, -1, "[1057:0]"},
      {kFieldText, 0xE125, 1, -1, -1, "[1057:0] [1058:3]"},
      {kFieldLockedText, 0xE125, 0, -1, -1, "[1057:0]"},
      {kLayoutPicture, 0xE125, 1, -1, -1, "[1057:0] [1058:7]"},
      {kContainerObject, 0xE125, 1, -1, -1, "[1057:0]"},
      {kFieldText, 0xE123, 0, -1, -1, ""},  // no text selected
      {kFieldText, 0xE12A, 1, -1, -1, ""},
      {kFind, 0xE122, 1, -1, -1, ""},
      {kPreview, 0xE122, 0, -1, -1, ""},
      {kRunning, 0xE122, 0, -1, -1, ""},
      {kLayout, 0xE12A, 1, -1, -1, ""},
      {kLayout, 0xE123, 0, -1, -1, ""},
      {kNoCommands, 0xE122, 0, -1, -1, ""},
      // File
      {kNoDoc, 0xE100, 1, -1, -1, ""},
      {kNoDoc, 0xE101, 1, -1, -1, ""},
      {kNoDoc, 0xE102, 0, -1, -1, ""},
      {kNoDoc, 0xE141, 1, -1, -1, ""},
      {kNoDoc, 0xC008, 0, -1, -1, ""},
      {kBrowse, 0xE102, 1, -1, -1, ""},
      {kBrowse, 0xC008, 1, -1, -1, ""},
      {kBrowse, 0xE107, 1, -1, -1, ""},
      {kBrowse, 0xC048, 1, -1, -1, ""},
      {kBrowse, 0xC7D2, 1, -1, -1, ""},
      {kBrowse, 0xC3E8, 0, -1, -1, ""},  // no privilege block
      {kFiftyWindows, 0xE100, 0, -1, -1, ""},
      {kFiftyWindows, 0xE101, 0, -1, -1, ""},
      {kFiftyWindows, 0xE110, 0, -1, -1, ""},
      {kPaused, 0xE101, 0, -1, -1, ""},
      {kPaused, 0xE102, 1, -1, -1, ""},
      {kPausedLocked, 0xE102, 0, -1, -1, ""},
      {kPausedLocked, 0xE141, 0, -1, -1, ""},
      {kRunning, 0xE141, 1, -1, -1, ""},
      {kRunning, 0xE101, 0, -1, -1, ""},
      {kTabOrder, 0xE141, 0, -1, -1, ""},
      {kNoCommands, 0xC008, 0, -1, -1, ""},
      {kReadOnlyNoPriv, 0xC7D2, 0, -1, -1, ""},
      // Preferences and modes
      {kNoDoc, 0xC001, 1, -1, -1, ""},
      {kNoDoc, 0xC002, 0, -1, -1, ""},
      {kPaused, 0xC001, 0, -1, -1, ""},
      {kBrowse, 0xC003, 1, -1, 1, ""},
      {kBrowse, 0xC004, 1, -1, 0, ""},
      {kLayout, 0xC004, 1, -1, 1, ""},
      {kFind, 0xC006, 1, -1, 1, ""},
      {kBrowseEmpty, 0xC006, 0, -1, 0, ""},
      {kReadOnlyNoPriv, 0xC004, 0, -1, 0, ""},
      {kPausedLocked, 0xC003, 0, -1, 1, ""},
      {kNoDoc, 0xC003, 0, -1, 0, ""},
      // Status area and zoom
      {kBrowse, 0xC015, 1, 0, -1, ""},
      {kBrowse, 0xC061, 1, -1, -1, ""},
      {kNoDoc, 0xC061, 0, -1, -1, ""},
      {kBrowse, 0xC066, 1, -1, -1, ""},
      {kBrowse, 0xC067, 1, -1, -1, ""},
      {kNoDoc, 0xC066, 0, -1, -1, ""},
      // Records
      {kBrowse, 0xC3ED, 1, -1, -1, ""},
      {kBrowse, 0xC3EF, 1, -1, -1, "[5002:0]"},
      {kBrowseEmpty, 0xC3EE, 0, -1, -1, ""},
      {kReadOnlyNoPriv, 0xC3ED, 0, -1, -1, ""},
      {kFind, 0xC3ED, 1, -1, -1, ""},
      {kFind, 0xC3EE, 0, -1, -1, ""},  // one request only
      {kFind, 0xC3FC, 1, -1, -1, ""},
      {kBrowse, 0xC3FC, 0, -1, -1, ""},
      {kBrowse, 0xC414, 1, -1, -1, ""},
      {kPaused, 0xC414, 0, -1, -1, ""},
      {kNoCommands, 0xC3ED, 0, -1, -1, ""},
      // Revert Record: only while the record holds typed edits
      {kBrowse, 0xC3F0, 0, -1, -1, ""},
      {kFieldText, 0xC3F0, 0, -1, -1, ""},
      {kFieldTyped, 0xC3F0, 1, -1, -1, ""},
      // Scripts, tool bars, windows
      {kBrowse, 0x8000, 1, -1, -1, ""},
      {kBrowse, 0x87FF, 1, -1, -1, ""},
      {kNoDoc, 0x8000, 0, -1, -1, ""},
      {kTabOrder, 0x8003, 0, -1, -1, ""},
      {kBrowse, 0xC7D7, 1, -1, -1, ""},
      {kPaused, 0xC7D7, 0, -1, -1, ""},
      {kNoDoc, 0xC41B, 1, 0, -1, ""},
      {kRunning, 0xC41B, 0, -1, -1, ""},
      {kBrowse, 0xFF00, 1, -1, -1, ""},
      {kPaused, 0xFF00, 0, -1, -1, ""},
      {kBrowse, 0xE132, 0, -1, -1, ""},  // the MDI client holds no window
      // Spelling: the speller, then a main dictionary named in the document
      {kBrowse, 0xC00A, 0, -1, -1, ""},
      {kSpelling, 0xC00A, 1, -1, -1, ""},
      {kSpelling, 0xC00C, 1, -1, -1, ""},
      {kSpellingLayout, 0xC00C, 1, -1, -1, ""},
      {kSpellingLayout, 0xC00D, 0, -1, -1, ""},
      {kSpellingNoRecords, 0xC00C, 0, -1, -1, ""},
      {kSpelling, 0xC00D, 1, -1, -1, ""},
      {kSpelling, 0xC00E, 0, -1, -1, ""},
      {kSpelling, 0xC00B, 0, -1, -1, ""},
      {kBrowse, 0xC00F, 1, -1, -1, ""},
      {kPreview, 0xC00F, 0, -1, -1, ""},
      {kReadOnlyNoPriv, 0xC00F, 1, -1, -1, ""},
      {kNoDoc, 0xC00F, 0, -1, -1, ""},
      // numbers without a rule are left as they are
      {kBrowse, 0xC809, -1, -1, -1, ""},
      {kBrowse, 0x8203, -1, -1, -1, ""},
  };
  ListTexts texts;
  for (const Row& row : rows) {
    Moment m = Make(row.f);
    CommandUpdate u = UpdateCommandUI(m.hasDoc ? &m.doc : nullptr, row.command, true, m.facts, texts);
    std::string where = "fixture " + std::to_string(row.f) + " command " + std::to_string(row.command);
    EXPECT_EQ(u.enable, row.e) << where;
    EXPECT_EQ(u.check, row.k) << where;
    EXPECT_EQ(u.radio, row.r) << where;
    EXPECT_EQ(u.setsText ? u.text : std::string(), row.text) << where;
  }
}

TEST(CommandEnabling, AliasesShowTheirPrimaryCommand) {
  ListTexts texts;
  Moment m = Make(kBrowse);
  EXPECT_EQ(UpdateCommandUI(&m.doc, 0xC459, true, m.facts, texts).command, 0xC41A);
  EXPECT_EQ(UpdateCommandUI(&m.doc, 0xC466, true, m.facts, texts).command, 0xC00A);
  EXPECT_EQ(UpdateCommandUI(&m.doc, 0xC463, true, m.facts, texts).command, 0xC03D);
  m.doc.mode = kLayoutMode;
  EXPECT_EQ(UpdateCommandUI(&m.doc, 0xC45A, true, m.facts, texts).command, 0xC804);
}

TEST(CommandEnabling, TestUpdates) {
  ListTexts texts;
  {
    // the running script and the privileges count only for full updates
    Moment m = Make(kRunning);
    EXPECT_TRUE(IsCommandEnabled(&m.doc, 0xE101, false, m.facts, texts));
    Moment n = Make(kNoCommands);
    EXPECT_TRUE(IsCommandEnabled(&n.doc, 0xC3ED, false, n.facts, texts));
  }
  {
    // ignoring the pause enables what the pause alone disables
    Moment m = Make(kPaused);
    EXPECT_FALSE(IsCommandEnabled(&m.doc, 0xC001, false, m.facts, texts));
    EXPECT_TRUE(IsCommandEnabled(&m.doc, 0xC001, true, m.facts, texts));
    EXPECT_TRUE(m.facts.scriptPaused);
  }
  {
    // a test update sets no text, and the window numbers are left alone
    Moment m = Make(kUndoTyping);
    CommandUpdate u = UpdateCommandUI(&m.doc, 0xE12B, false, m.facts, texts);
    EXPECT_FALSE(u.setsText);
    EXPECT_EQ(UpdateCommandUI(&m.doc, 0xFF01, false, m.facts, texts).enable, -1);
    EXPECT_TRUE(IsCommandEnabled(&m.doc, 0xE12B, false, m.facts, texts));
    Moment empty = Make(kBrowseEmpty);
    EXPECT_FALSE(IsCommandEnabled(&empty.doc, 0xE122, false, empty.facts, texts));
  }
  {
    // zoom stops at 400 per cent, or 200 on a large screen
    Moment m = Make(kBrowse);
    m.doc.zoom = 400;
    EXPECT_FALSE(IsCommandEnabled(&m.doc, 0xC066, false, m.facts, texts));
    m.doc.zoom = 200;
    EXPECT_TRUE(IsCommandEnabled(&m.doc, 0xC066, false, m.facts, texts));
    m.facts.largeScreen = true;
    EXPECT_FALSE(IsCommandEnabled(&m.doc, 0xC066, false, m.facts, texts));
    m.doc.zoom = 25;
    EXPECT_FALSE(IsCommandEnabled(&m.doc, 0xC067, false, m.facts, texts));
  }
}

}  // namespace
}  // namespace tabulo::shell

namespace tabulo::shell {
namespace {

// The groups over the layout, the selection and data exchange: each row a
// moment changed from a browse or layout fixture and the expected update.
struct LayoutRow {
  const char* name;
  uint8_t mode;
  void (*change)(Moment&);
  uint16_t command;
  int e, k, r;
};

void NoChange(Moment&) {}
void Selected(Moment& m) { m.facts.selectionCount = 1; m.facts.selectionSummary = 0x0101; }
void TwoSelected(Moment& m) { m.facts.selectionCount = 2; }
void TextField(Moment& m) { m.facts.editingKind = 1; m.facts.fieldChangeable = true; }
void LockedTextField(Moment& m) { TextField(m); m.facts.fieldFormatLocked = true; }
void NoLayoutPrivilege(Moment& m) { m.facts.privileges1 = 0xF7; }
void ReadOnly(Moment& m) { m.doc.openState.readOnly = 1; }
void Exchange(Moment& m) { m.facts.exchangeFlag = true; m.facts.privilegeBlockFirst = 0x02; }
void Movies(Moment& m) { m.facts.systemEnvFlags = 0x10050; m.facts.editingKind = 2; m.facts.fieldChangeable = true; }
void ListView(Moment& m) { m.facts.layoutViewBits = 0x0200 | 0x1000; m.facts.layoutFlags = 0x08; }
void Flags(Moment& m) { m.doc.docFlags = 0x00000800 | 0x00000002 | 0x00040000; m.facts.systemFormatsItemAdded = true; }
void Layouts(Moment& m) { m.facts.layoutCount = 2; m.facts.currentTool = 3; m.facts.rulerUnit = 2; }
void PartSelected(Moment& m) { m.facts.partSelected = true; }
void ObjectsSelected(Moment& m) { m.facts.layoutSelection = true; }
void Baseline(Moment& m) { Selected(m); m.facts.selectionSummary = 0x0004; m.facts.baselineSetting = 2; }
void Guest(Moment& m) { m.doc.ownSlot = 4; }

TEST(CommandEnabling, LayoutSelectionAndExchangeGroups) {
  const uint8_t B = kBrowseMode, L = kLayoutMode, F = kFindMode, P = kPreviewMode;
  const LayoutRow rows[] = {
      // Text formats follow MayFormatText: a formattable text field in
      // browse mode, privilege 0x08 in layout mode, never in find mode; a
      // greyed one loses its mark (its menu may be another bar's too).
      {"text browse", B, TextField, 0xC020, 1, -1, -1}, {"text locked", B, LockedTextField, 0xC020, 0, 0, 0},
      {"text none", B, NoChange, 0xA600, 0, 0, 0},    {"text layout", L, NoChange, 0xA312, 1, -1, -1},
      {"text part", L, PartSelected, 0xC030, 0, 0, 0}, {"size step part", L, PartSelected, 0xC017, 1, -1, -1},
      {"align layout only", B, TextField, 0xC041, 0, 0, 0}, {"text find", F, TextField, 0xC020, 0, 0, 0},
      {"text no privilege", L, NoLayoutPrivilege, 0xC020, 0, 0, 0},
      {"ruler unit", L, Layouts, 0xC01D, -1, -1, 1},     {"ruler unit other", L, Layouts, 0xC01B, -1, -1, 0},
      // Exchange.
      {"export", B, Exchange, 0xC3F7, 1, -1, -1},        {"export no flag", B, NoChange, 0xC3F7, 0, -1, -1},
      {"import", B, Exchange, 0xC3FA, 1, -1, -1},        {"import read-only", B, [](Moment& m) { Exchange(m); ReadOnly(m); }, 0xC3FA, 0, -1, -1},
      {"export find", F, Exchange, 0xC3F7, 0, -1, -1},   {"movie", B, Movies, 0xC3F8, 1, -1, -1},
      {"movie no object", B, [](Moment& m) { Movies(m); m.facts.editingKind = 0; }, 0xC3F8, 0, -1, -1},
      {"movie layout", L, Movies, 0xC3F8, 0, -1, -1},    {"sound", B, Movies, 0xC064, 1, -1, -1},
      {"object layout", L, NoChange, 0xC451, 1, -1, -1}, {"object layout read-only", L, ReadOnly, 0xC451, 0, -1, -1},
      // View formats and the view kinds of Records.
      {"view flag", B, ListView, 0xC418, 1, 1, -1},      {"view flag layout", L, ListView, 0xC418, 0, -1, -1},
      {"system formats first", B, NoChange, 0xC419, 1, -1, -1},
      {"system formats added", B, Flags, 0xC419, 0, 1, -1},
      {"system formats differ", B, [](Moment& m) { Flags(m); m.doc.docFlags |= 0x00020000; }, 0xC419, 1, 1, -1},
      {"view text format", B, TextField, 0xC41A, 1, -1, -1}, {"view text format none", B, NoChange, 0xC41A, 0, -1, -1},
      {"form view", B, NoChange, 0xC415, 1, -1, 1},      {"list view", B, ListView, 0xC416, 1, -1, 1},
      {"table forbidden", B, ListView, 0xC417, 0, -1, 0}, {"form in preview", P, NoChange, 0xC415, 0, -1, 1},
      // Cut and Copy of layout objects need a selection, Paste something on the clipboard.
      {"copy none", L, NoChange, 0xE122, 0, -1, -1},     {"copy selected", L, ObjectsSelected, 0xE122, 1, -1, -1},
      {"cut none", L, NoChange, 0xE123, 0, -1, -1},      {"cut selected", L, ObjectsSelected, 0xE123, 1, -1, -1},
      {"paste nothing", L, ObjectsSelected, 0xE125, 0, -1, -1},
      {"paste objects", L, [](Moment& m) { m.facts.clipboardBits = 0x10; }, 0xE125, 1, -1, -1},
      // Arrange, layouts, layout formats, view flags, tools.
      {"arrange none", L, NoChange, 0xC7EA, 0, -1, -1},  {"arrange one", L, Selected, 0xC7EA, 1, -1, -1},
      {"turn none", L, NoChange, 0xC805, 0, -1, -1},     {"turn right one", L, Selected, 0xC807, 1, -1, -1},
      {"turn browse", B, Selected, 0xC806, 0, -1, -1},
      {"align two", L, Selected, 0xC7E8, 0, -1, -1},     {"align two ok", L, TwoSelected, 0xC7E8, 1, -1, -1},
      {"summary 0x100", L, Selected, 0xC7E9, 1, -1, -1}, {"grid check", L, Flags, 0xC7D1, 1, 1, -1},
      {"arrange browse", B, Selected, 0xC7D1, 0, -1, -1}, {"arrange no privilege", L, NoLayoutPrivilege, 0xC7F2, 0, -1, -1},
      {"new layout", L, NoChange, 0xC7D9, 1, -1, -1},    {"new layout read-only", L, ReadOnly, 0xC7D9, 0, -1, -1},
      {"delete one layout", L, NoChange, 0xC7DA, 0, -1, -1}, {"delete of two", L, Layouts, 0xC7DA, 1, -1, -1},
      {"layout browse", B, Layouts, 0xC7DA, 0, -1, -1},  {"guest layout", L, Guest, 0xC7F3, 0, -1, -1},
      {"local layout", L, NoChange, 0xC7F3, 1, -1, -1},
      {"format none", L, NoChange, 0xC7DE, 0, -1, -1},   {"format part", L, PartSelected, 0xC7DE, 1, -1, -1},
      {"format part off", L, PartSelected, 0xC7F6, 0, -1, -1}, {"format selected", L, Selected, 0xC7DE, 1, -1, -1},
      {"format bit 0x800", L, Selected, 0xC7E4, 0, -1, -1}, {"baseline", L, Baseline, 0xC836, 1, -1, 1},
      {"baseline other", L, Baseline, 0xC834, 1, -1, 0},
      {"view flag set", L, Flags, 0xC7F8, 1, 1, -1},     {"view flag clear", L, Flags, 0xC7F9, 1, 0, -1},
      {"view flag browse", B, Flags, 0xC7F8, 0, -1, -1},
      {"tool", L, Layouts, 0xC82A, 1, -1, 1},            {"tool other", L, Layouts, 0xC828, 1, -1, 0},
      {"tool browse", B, Layouts, 0xC82A, 0, -1, 1},     {"part command", L, PartSelected, 0xC83E, 1, -1, -1},
      // Edit > Links: only while there are links.
      {"links", B, [](Moment& m) { m.facts.oleLinks = true; }, 0xE201, 1, -1, -1},
      {"no links", B, [](Moment&) {}, 0xE201, 0, -1, -1},
      {"links paused", B, [](Moment& m) { m.facts.oleLinks = true; m.facts.scriptPaused = true; }, 0xE201, 0, -1, -1},
      // Edit > Convert: only while the selected container holds an object.
      {"convert", B, [](Moment& m) { m.facts.oleObject = true; }, 0xE202, 1, -1, -1},
      {"convert no object", B, [](Moment&) {}, 0xE202, 0, -1, -1},
      {"convert paused", B, [](Moment& m) { m.facts.oleObject = true; m.facts.scriptPaused = true; }, 0xE202, 0, -1, -1},
      // Revert Record: only while the record (request) holds changes not stored.
      {"revert changed", B, [](Moment& m) { TextField(m); m.facts.recordModified = true; }, 0xC3F0, 1, -1, -1},
      {"revert unchanged", B, TextField, 0xC3F0, 0, -1, -1},
      {"revert request", F, [](Moment& m) { TextField(m); m.facts.recordModified = true; }, 0xC3F0, 1, -1, -1},
      {"revert preview", P, [](Moment& m) { m.facts.recordModified = true; }, 0xC3F0, 0, -1, -1},
      // From Last Record (and then the next field): a field being edited, in
      // browse mode only when the last record holds another value.
      {"last record same", B, TextField, 0xC05A, 0, -1, -1},
      {"last record differs", B, [](Moment& m) { TextField(m); m.facts.lastRecordDiffers = true; }, 0xC05A, 1, -1, -1},
      {"last record next", B, [](Moment& m) { TextField(m); m.facts.lastRecordDiffers = true; }, 0xC05F, 1, -1, -1},
      {"last record no field", B, [](Moment& m) { m.facts.lastRecordDiffers = true; }, 0xC05A, 0, -1, -1},
      {"last record request", F, TextField, 0xC05F, 1, -1, -1},
      // From Index: a text being edited that may be changed, in browse or find mode.
      {"index field", B, TextField, 0xC05E, 1, -1, -1},
      {"index request", F, TextField, 0xC05E, 1, -1, -1},
      {"index no field", B, NoChange, 0xC05E, 0, -1, -1},
      {"index read only", B, [](Moment& m) { TextField(m); m.facts.fieldChangeable = false; }, 0xC05E, 0, -1, -1},
      {"index container", B, [](Moment& m) { TextField(m); m.facts.editingKind = 2; }, 0xC05E, 0, -1, -1},
      {"index preview", P, TextField, 0xC05E, 0, -1, -1},
      {"last record preview", P, [](Moment& m) { TextField(m); m.facts.lastRecordDiffers = true; }, 0xC05A, 0, -1, -1},
      // The active container: Play for any container being edited, Play or
      // Stop for one showing a movie; neither for text or without a field.
      {"play container", B, [](Moment& m) { m.facts.editingKind = 2; }, 0xC063, 1, -1, -1},
      {"play read-only container", B, [](Moment& m) { m.facts.editingKind = 2; m.facts.fieldChangeable = false; },
       0xC063, 1, -1, -1},
      {"play text", B, TextField, 0xC063, 0, -1, -1},
      {"play nothing", B, NoChange, 0xC063, 0, -1, -1},
      {"play or stop picture", B, [](Moment& m) { m.facts.editingKind = 2; }, 0xC065, 0, -1, -1},
      {"play or stop movie", B, [](Moment& m) { m.facts.editingKind = 2; m.facts.movieShown = true; }, 0xC065, 1, -1, -1},
      {"play or stop movie text", B, [](Moment& m) { TextField(m); m.facts.movieShown = true; }, 0xC065, 0, -1, -1},
      // Rules of subsystems not built keep their items off.
      {"table view", B, NoChange, 0x8401, 0, -1, -1},
      // The palettes' menus change the layout: on in layout mode where it
      // may be changed (the effects too), off elsewhere.
      {"fill pattern menu", L, NoChange, 0xA105, 1, -1, -1},
      {"effect menu", L, NoChange, 0xA702, 1, -1, -1},
      {"pen colour menu in browse", B, NoChange, 0xA403, 0, -1, -1},
      {"line width menu without layout rights", L, NoLayoutPrivilege, 0xA202, 0, -1, -1},
      {"fill colour menu on a read-only layout", L, [](Moment& m) { m.doc.docFlags |= 0x00080000; }, 0xA003, 0, -1,
       -1},
  };
  ListTexts texts;
  for (const LayoutRow& row : rows) {
    Moment m = Make(kBrowse);
    m.doc.mode = row.mode;
    row.change(m);
    CommandUpdate u = UpdateCommandUI(&m.doc, row.command, true, m.facts, texts);
    EXPECT_EQ(u.enable, row.e) << row.name;
    EXPECT_EQ(u.check, row.k) << row.name;
    EXPECT_EQ(u.radio, row.r) << row.name;
  }
}

}  // namespace
}  // namespace tabulo::shell

namespace tabulo::shell {
namespace {

// The record commands with a portal row active in browse mode: the row's
// related records decide delete and duplicate; the window's own record
// commands stay out of the menus.
void PortalRow(Moment& m) {
  m.facts.portalRowActive = true;
  m.facts.portalRecords = 2;
}
void DeletingPortal(Moment& m) { PortalRow(m); m.facts.portalDeletes = true; }
void MakingPortal(Moment& m) { PortalRow(m); m.facts.portalCreates = true; }
void RelatedWithoutRights(Moment& m) {
  PortalRow(m);
  m.facts.portalDeletes = m.facts.portalCreates = true;
  m.facts.relatedPrivileges1 = 0x0F;  // no create (0x20) or delete (0x40) in the related file
}
void EmptyDeletingPortal(Moment& m) { DeletingPortal(m); m.facts.portalRecords = 0; }
void PortalFieldTyped(Moment& m) {
  PortalRow(m);
  m.facts.editingKind = 1;
  m.facts.fieldChangeable = m.facts.recordModified = true;
}

TEST(CommandEnabling, PortalRowRecordCommands) {
  struct Row {
    const char* name;
    void (*change)(Moment&);
    uint16_t command;
    int menu, test;  // the enabled state of a full update and of a test update
  } rows[] = {
      // Delete Record, Delete Without Asking, Delete Request: the portal's
      // delete option, the related file's privilege 0x40 and a related record.
      {"delete, portal deletes", DeletingPortal, 0xC3EE, 1, 1},
      {"delete unasked, portal deletes", DeletingPortal, 0xC40F, 1, 1},
      {"delete request number, portal deletes", DeletingPortal, 0xC423, 1, 1},
      {"delete, portal keeps", PortalRow, 0xC3EE, 0, 0},
      {"delete, no related record", EmptyDeletingPortal, 0xC3EE, 0, 0},
      {"delete, related file without the right", RelatedWithoutRights, 0xC3EE, 0, 0},
      // Duplicate, New Without Asking, Duplicate Request: the relationship
      // makes records and the related file grants 0x20.
      {"duplicate, relationship makes", MakingPortal, 0xC3F1, 1, 1},
      {"new unasked, relationship makes", MakingPortal, 0xC410, 1, 1},
      {"duplicate request number, relationship makes", MakingPortal, 0xC422, 1, 1},
      {"duplicate, relationship does not make", DeletingPortal, 0xC3F1, 0, 0},
      {"duplicate, related file without the right", RelatedWithoutRights, 0xC3F1, 0, 0},
      // New Record, Add New Request, Sort and Delete All: for scripts only.
      {"new record", PortalRow, 0xC3ED, 0, 1},
      {"new request number", PortalRow, 0xC421, 0, 1},
      {"sort", PortalRow, 0xC414, 0, 1},
      {"delete all", DeletingPortal, 0xC3EF, 0, 1},
      // Replace and Relookup are off in a row; Revert follows the typed text.
      {"replace", PortalFieldTyped, 0xC40E, 0, 0},
      {"relookup", PortalFieldTyped, 0xC413, 0, 0},
      {"revert", PortalFieldTyped, 0xC3F0, 1, 1},
      // The found-set commands keep the window's rules.
      {"omit", PortalRow, 0xC3F2, 1, 1},
      {"show all", PortalRow, 0xC3F4, 0, 0},
  };
  ListTexts texts;
  for (const Row& row : rows) {
    Moment m = Make(kBrowse);
    row.change(m);
    EXPECT_EQ(UpdateCommandUI(&m.doc, row.command, true, m.facts, texts).enable, row.menu) << row.name;
    EXPECT_EQ(IsCommandEnabled(&m.doc, row.command, false, m.facts, texts), row.test != 0) << row.name;
  }
  // Without an active row the same moment follows the window's privileges.
  Moment m = Make(kBrowse);
  EXPECT_EQ(UpdateCommandUI(&m.doc, 0xC3ED, true, m.facts, texts).enable, 1);
  EXPECT_EQ(UpdateCommandUI(&m.doc, 0xC3F1, true, m.facts, texts).enable, 1);
  EXPECT_EQ(UpdateCommandUI(&m.doc, 0xC410, true, m.facts, texts).enable, 0);
  // Find mode keeps the request rules, an active row or not.
  Moment find = Make(kFind);
  PortalRow(find);
  EXPECT_EQ(UpdateCommandUI(&find.doc, 0xC3ED, true, find.facts, texts).enable, 1);
  EXPECT_EQ(UpdateCommandUI(&find.doc, 0xC3EE, true, find.facts, texts).enable, 0);
}

}  // namespace
}  // namespace tabulo::shell
