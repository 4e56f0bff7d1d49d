// Layout mode's context menu for each situation: which menu a click gives
// (groups none, a part its own), the entries in order with the bar's
// disabled commands greyed, the palette menus a selection's kinds of
// object take (a line neither fill nor effect, a picture no fill), the
// default item, the marks from the selection's formats, and the palette
// commands' format codes.
#include "layout_context_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "layout_records.h"

namespace tabulo::layout {
namespace {

// "-" a separator, "[n]" a submenu, "~" greyed, "*" default, "+k" marks k.
std::string Render(const std::vector<LayoutMenuEntry>& entries) {
  std::string out;
  for (const LayoutMenuEntry& e : entries) {
    if (!out.empty()) out += ' ';
    if (e.kind == LayoutMenuEntry::Kind::kSeparator) out += '-';
    else if (e.kind == LayoutMenuEntry::Kind::kSubmenu) out += "[" + std::to_string(e.submenu) + "]";
    else out += std::to_string(e.command);
    if (!e.enabled) out += '~';
    if (e.isDefault) out += '*';
    if (e.checked >= 0) out += "+" + std::to_string(e.checked);
  }
  return out;
}

uint16_t Types(std::initializer_list<uint8_t> types) {
  uint16_t bits = 0;
  for (uint8_t t : types) bits |= uint16_t(1u << t);
  return bits;
}

// The bar as tests see it: Paste and the button definition are off.
bool Enabled(uint16_t command) { return command != kMenuPaste && command != 51167; }

TEST(LayoutContextMenu, EachSituationGetsItsMenu) {
  struct Case {
    const char* name;
    LayoutMenuSituation situation;
    LayoutMenuKind kind;
    std::string entries;
  };
  const std::string edits = "57635 57634 57637~";
  const std::string objectDialogs = "- 51204 51170 51168 51175 51171 51172 - 51169 51166 - 51167~ 51220";
  const std::string pens = "[184] [185] [180]";
  const Case cases[] = {
      {"nothing selected", {}, LayoutMenuKind::kLayout,
       "57642 - 51164 51165 - 51204 51170 51168 51175 51171 51172 - 51169 51166 - [182] [183]+0 [68]+1 " + pens},
      {"a line", {1, Types({kRisingLine})}, LayoutMenuKind::kObject, edits + " " + objectDialogs + " - " + pens + " - [139]"},
      {"a picture", {1, Types({kPictureObject})}, LayoutMenuKind::kObject,
       edits + " - 51204 51170 51168 51175 51171* 51172 - 51169 51166 - 51167~ 51220 - [68]+1 " + pens + " - [139]"},
      {"a field", {1, Types({kFieldObject})}, LayoutMenuKind::kObject,
       edits + " " + objectDialogs + "* - [182] [183]+0 [68]+1 " + pens + " - [139]"},
      {"a portal", {1, Types({kPortalObject})}, LayoutMenuKind::kObject,
       edits + " - 51204 51170 51168 51175 51171 51172* - 51169 51166 - 51167~ 51220 - [182] [183]+0 [68]+1 " + pens +
           " - [139]"},
      {"a field and a line: no default", {2, Types({kFieldObject, kFallingLine})}, LayoutMenuKind::kSelection,
       edits + " " + objectDialogs + " - [182] [183]+0 [68]+1 " + pens + " - [139]"},
      {"a group", {1, Types({kGroupStart})}, LayoutMenuKind::kNone, ""},
      {"a part", {0, 0, true}, LayoutMenuKind::kPart, "51262* - [182] [183]+0"},
      {"a part over objects", {3, Types({kRectangle}), true}, LayoutMenuKind::kPart, "51262* - [182] [183]+0"},
      {"a text being typed", {0, 0, false, true}, LayoutMenuKind::kTextEdit, edits + " - [-1]"},
  };
  PaletteMarks marks;
  marks.fillPattern = 0;
  marks.effect = 1;  // pen pattern and width mixed
  for (const Case& c : cases) {
    const LayoutMenuKind kind = ChooseLayoutMenu(c.situation);
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(Render(LayoutMenuEntries(kind, c.situation, marks, true, Enabled)), c.entries) << c.name;
  }
}

TEST(LayoutContextMenu, PaletteMenusGreyWhenTheLayoutMayNotChange) {
  const LayoutMenuSituation oval{1, Types({kOval})};
  const std::string shown = Render(LayoutMenuEntries(LayoutMenuKind::kObject, oval, {}, false, Enabled));
  EXPECT_NE(shown.find("[182]~ [183]~ [68]~ [184]~ [185]~ [180]~ - [139]"), std::string::npos) << shown;
}

TEST(LayoutContextMenu, PaletteCommandsNameTheirFormatCodes) {
  struct Case {
    uint16_t command;
    bool palette;
    int code, index;
  } cases[] = {{0xA003, true, 9, 3},  {0xA10A, true, 8, 10}, {0xA202, true, 5, 2}, {0xA307, true, 21, 7},
               {0xA400, true, 7, 0},  {0xA501, true, 6, 1},  {0xA702, true, 44, 2}, {0xA600, false, 0, 0},
               {51171, false, 0, 0}};
  for (const Case& c : cases) {
    int code = 0, index = 0;
    EXPECT_EQ(PaletteCommandCode(c.command, &code, &index), c.palette) << c.command;
    if (!c.palette) continue;
    EXPECT_EQ(code, c.code) << c.command;
    EXPECT_EQ(index, c.index) << c.command;
  }
}

}  // namespace
}  // namespace tabulo::layout
