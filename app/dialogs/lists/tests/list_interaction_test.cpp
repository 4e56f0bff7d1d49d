// Selection, click tracking, keys, the Ctrl move and type-ahead of the list
// manager, on lists drawn on a recording surface.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "list_cells.h"
#include "list_interaction.h"
#include "list_surface.h"

namespace {

class RecordingSurface : public LMSurface {
 public:
  int32_t TopRow() override { return top; }
  void SetTopRow(int32_t row) override {
    calls.push_back("top " + std::to_string(row));
    top = row;
  }
  void RedrawRow(int32_t row, LMDrawMode mode) override {
    calls.push_back("row " + std::to_string(row) + "/" + std::to_string(mode));
  }
  void RefreshFocus() override {}
  bool HasKeyboardFocus() override { return true; }
  bool IsVisible() override { return true; }
  int32_t top = 0;
  std::vector<std::string> calls;
};

std::string P(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

class ListInteraction : public ::testing::Test {
 protected:
  void Make(uint32_t flags, const std::vector<std::string>& rows, int16_t visible = 4, uint32_t ticks = 0) {
    list = LMAllocateList(kLMStoredRows | flags, ticks);
    ASSERT_NE(list, nullptr);
    (*list)->port = &surface;
    (*list)->visibleRows = visible;
    ASSERT_TRUE(LMAddRows(list, -1, static_cast<int32_t>(rows.size())));
    for (size_t r = 0; r < rows.size(); ++r)
      ASSERT_TRUE(LMSetCell(list, static_cast<int32_t>(r), reinterpret_cast<const unsigned char*>(P(rows[r]).data())));
  }
  void TearDown() override { LMFreeList(&list); }

  std::string Order() {
    std::string out;
    for (int32_t r = 0; r < (*list)->rowCount; ++r) {
      unsigned char text[256];
      LMGetCell(list, r, text);
      out += std::string(reinterpret_cast<char*>(text + 1), text[0]);
    }
    return out;
  }
  std::string Checks() {
    std::string out;
    for (int32_t r = 0; r < (*list)->rowCount; ++r) out += static_cast<char>('0' + LMGetCellFlag(list, r, kLMCodeCheckState));
    return out;
  }
  void Drag(int32_t from, int32_t to, bool handle, bool check = false, bool inBox = false) {
    LMHit hit{from, true, check, inBox, handle};
    LMClickTracking tracking(list, hit, 1);
    tracking.MoveTo(to, true);
    tracking.Release();
  }
  void Type(char c, uint32_t when) { LMKey(list, LMKeyEvent{static_cast<uint8_t>(c), 0, 0, when}); }

  RecordingSurface surface;
  LMList list = nullptr;
};

TEST_F(ListInteraction, HandleDragsMoveOrExchangeRowsAndStopAtLockedRows) {
  struct Case {
    uint32_t flags;
    int32_t from, to, locked;
    const char* order;
    bool changed;
  } cases[] = {
      {kLMHandles, 0, 3, -1, "BCDAE", true},               // rows between shift up by one
      {kLMHandles, 4, 1, -1, "AEBCD", true},
      {kLMHandles | kLMDragExchanges, 0, 3, -1, "DBCAE", true},  // only the two rows change places
      {kLMHandles, 0, 4, 2, "BACDE", true},                // never past a locked row
      {kLMHandles | kLMDragExchanges, 4, 0, 2, "ABCED", true},
      {kLMHandles, 2, 4, 2, "ABCDE", false},               // a locked row does not move at all
      {kLMHandles, 1, 1, -1, "ABCDE", false},
  };
  for (const Case& c : cases) {
    Make(c.flags | kLMLockedHandles, {"A", "B", "C", "D", "E"}, 5);
    if (c.locked >= 0) LMSetCellFlag(list, c.locked, kLMCodeLocked, 1);
    Drag(c.from, c.to, true);
    EXPECT_EQ(Order(), c.order) << c.from << "->" << c.to << " flags " << c.flags;
    EXPECT_EQ((*list)->changedByUser != 0, c.changed) << c.order;
    if (c.locked >= 0) {
      EXPECT_EQ(LMGetCellFlag(list, c.locked, kLMCodeLocked), 1) << "the locked row stays in place";
    }
    LMFreeList(&list);
  }
  Make(kLMHandles, {"A", "B", "C"});
  Drag(0, 2, true);
  EXPECT_EQ(LMLastAction, kLMActionMove);
  EXPECT_EQ((*list)->focusRow, 2);
  EXPECT_EQ((*list)->selection, 2);  // the dragged row stays selected
}

TEST_F(ListInteraction, DraggingOverCheckBoxesPaintsOneState) {
  Make(kLMCheckBoxes, {"A", "B", "C", "D", "E"});
  LMSetCellFlag(list, 2, kLMCodeCheckDisabled, 1);
  LMSetCellFlag(list, 3, kLMCodeCheckState, 1);
  Drag(0, 4, false, true, true);
  EXPECT_EQ(Checks(), "11011");  // the disabled row keeps its state
  EXPECT_EQ(LMLastAction, kLMActionCheck);
  EXPECT_EQ((*list)->changedByUser, 1);
  EXPECT_EQ((*list)->selection, 0);  // check-click bit 0x1: the clicked row is selected
  Drag(4, 3, false, true, true);  // 1 -> 0, painted upwards
  EXPECT_EQ(Checks(), "11000");
}

TEST_F(ListInteraction, CheckClicksThatMayNotChange) {
  Make(kLMCheckBoxes, {"A", "B", "C"});
  LMSetCellFlag(list, 1, kLMCodeCheckDisabled, 1);
  Drag(1, 1, false, true, true);  // a disabled box: only selects
  EXPECT_EQ(Checks(), "000");
  EXPECT_EQ((*list)->selection, 1);
  EXPECT_EQ(LMLastAction, kLMActionClick);
  (*list)->checkClickBehaviour = 1;  // the user may not change checks
  Drag(0, 0, false, true, true);
  EXPECT_EQ(Checks(), "000");
  EXPECT_EQ((*list)->selection, 0);
  Drag(2, 2, false, true, false);  // the check column beside the box still counts
  EXPECT_EQ(Checks(), "001");
  (*list)->selectionBehaviour = 0;  // a list that ignores clicks
  Drag(0, 0, false, true, false);
  EXPECT_EQ(Checks(), "001");
}

TEST_F(ListInteraction, SelectionFollowsThePointerAndLeavesDimmedRows) {
  Make(kLMDimmable, {"A", "B", "C", "D"});
  LMSetCellFlag(list, 3, kLMCodeDimmed, 1);
  LMHit hit{0, true, false, false, false};
  LMClickTracking tracking(list, hit, 1);
  tracking.MoveTo(2, true);
  EXPECT_EQ((*list)->selection, 2);
  tracking.MoveTo(2, false);  // outside the row area: no selection
  EXPECT_EQ((*list)->selection, -1);
  tracking.MoveTo(3, true);
  EXPECT_EQ((*list)->selection, 3);
  tracking.Release();  // a dimmed row cannot stay selected
  EXPECT_EQ((*list)->selection, -1);
}

TEST_F(ListInteraction, KeysMoveTheSelection) {
  Make(kLMCheckBoxes, {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}, 4);
  (*list)->focusRow = 2;
  Type(' ', 1);  // nothing selected: space selects the focus row
  EXPECT_EQ((*list)->selection, 2);
  EXPECT_EQ(Checks(), "0000000000");
  Type(' ', 2);
  EXPECT_EQ(Checks(), "0010000000");
  EXPECT_EQ(LMLastAction, kLMActionCheck);
  struct Step {
    uint8_t charCode, keyCode;
    int32_t selection, top;
  } steps[] = {
      {31, 0, 3, 0}, {31, 0, 4, 1},  // down arrow, scrolling one row when needed
      {0, kLMKeyPageDown, 8, 5}, {0, kLMKeyPageDown, 9, 6},  // page down near the end: the last row
      {30, 0, 8, 6}, {0, kLMKeyHome, 0, 0}, {30, 0, 0, 0},  // up at row 0 stays
      {0, kLMKeyEnd, 9, 6}, {0, kLMKeyPageUp, 5, 5}, {29, 0, 6, 5},
  };
  for (const Step& s : steps) {
    LMKey(list, LMKeyEvent{s.charCode, s.keyCode, 0, 3});
    EXPECT_EQ((*list)->selection, s.selection) << int(s.charCode) << "/" << int(s.keyCode);
    EXPECT_EQ(surface.top, s.top) << int(s.charCode) << "/" << int(s.keyCode);
  }
  LMKey(list, LMKeyEvent{31, 0, kLMCommandModifier, 4});  // command keys are not the list's
  EXPECT_EQ((*list)->selection, 6);
}

TEST_F(ListInteraction, TypeAheadExtendsWithinTheDoubleClickTimeAndStartsAfresh) {
  LMSetDoubleClickTicks(30);
  Make(0, {"apple", "cherry", "cabbage", "date", "dill", "::carrot"});
  Type('c', 100);
  EXPECT_EQ((*list)->selection, 1);  // cherry
  Type('a', 110);
  EXPECT_EQ((*list)->selection, 2);  // "ca": cabbage
  Type('d', 200);  // after a pause only "d", from the row after the selection
  EXPECT_EQ((*list)->selection, 3);
  Type('d', 300);
  EXPECT_EQ((*list)->selection, 4);
  Type('c', 400);
  Type('a', 405);
  Type('r', 410);
  EXPECT_EQ((*list)->selection, 5);  // a leading "::" is not part of the text
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LMTypedBuffer() + 1), LMTypedBuffer()[0]), "car");
  Type('z', 500);
  EXPECT_EQ((*list)->selection, 5);  // nothing found: the selection stays
}

// A dialog opened again makes a new list while the old one's letters are
// still within the double-click time: the new list searches only for what
// was typed into it, also when it is made at the freed list's address.
TEST_F(ListInteraction, TypeAheadStartsAfreshInAnotherList) {
  LMSetDoubleClickTicks(30);
  Make(0, {"Name", "Amount", "Note"});
  Type('A', 100);
  Type('m', 105);
  EXPECT_EQ((*list)->selection, 1);
  LMFreeList(&list);
  Make(0, {"Name", "Amount", "Note"}, 4, 108);  // made as the dialog opens
  Type('N', 110);
  Type('a', 112);
  EXPECT_EQ((*list)->selection, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LMTypedBuffer() + 1), LMTypedBuffer()[0]), "Na");
  LMList other = LMAllocateList(kLMStoredRows, 113);
  ASSERT_NE(other, nullptr);
  (*other)->port = &surface;
  ASSERT_TRUE(LMAddRows(other, -1, 2));
  ASSERT_TRUE(LMSetCell(other, 0, reinterpret_cast<const unsigned char*>(P("Oak").data())));
  ASSERT_TRUE(LMSetCell(other, 1, reinterpret_cast<const unsigned char*>(P("Note").data())));
  LMKey(other, LMKeyEvent{'N', 0, 0, 114});  // a list still open beside the first
  EXPECT_EQ((*other)->selection, 1);
  LMFreeList(&other);
}

TEST_F(ListInteraction, OneCharacterStartsAfterTheSelectionAndWraps) {
  std::vector<std::string> rows;
  for (int r = 0; r < 50; ++r) rows.push_back((r == 3 || r == 12 ? "k" : "m") + std::to_string(r));
  Make(0, rows);
  LMSelectRow(list, 10, true);
  Type('k', 1000);
  EXPECT_EQ((*list)->selection, 12);
  Type('k', 2000);
  EXPECT_EQ((*list)->selection, 3);  // wrapped
}

TEST_F(ListInteraction, SortedListsBisect) {
  Make(0, {"Able", "Baker", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"});
  (*list)->sorted = 1;
  struct Case {
    const char* text;
    int32_t row;
  } cases[] = {{"delta", 3}, {"d", 3}, {"Ec", 4}, {"A", 0}, {"Zulu", 6}, {"Bz", 2}};
  uint32_t when = 10000;
  for (const Case& c : cases) {
    for (const char* p = c.text; *p; ++p) Type(*p, when += 1);
    when += 1000;
    EXPECT_EQ((*list)->selection, c.row) << c.text;
  }
  int32_t row;
  const unsigned char given[] = "\x04" "Golf";
  EXPECT_TRUE(LMTypeAhead(list, given, &row));
  EXPECT_EQ(row, 6);
  const unsigned char missing[] = "\x02" "Go";
  EXPECT_FALSE(LMTypeAhead(list, missing, &row));  // a given text must equal an item
}

TEST_F(ListInteraction, CtrlMoveStepsOverNeitherEndsNorLockedRows) {
  Make(kLMHandles, {"A", "B", "C", "D"});
  LMSetCellFlag(list, 3, kLMCodeLocked, 1);
  EXPECT_FALSE(LMMoveSelectedRow(list, 1));  // nothing selected
  LMSelectRow(list, 1, true);
  EXPECT_TRUE(LMMoveSelectedRow(list, 1));
  EXPECT_EQ(Order(), "ACBD");
  EXPECT_FALSE(LMMoveSelectedRow(list, 1));  // onto the locked row
  EXPECT_TRUE(LMMoveSelectedRow(list, -1));
  EXPECT_TRUE(LMMoveSelectedRow(list, -1));
  EXPECT_FALSE(LMMoveSelectedRow(list, -1));
  EXPECT_EQ(Order(), "BACD");
  EXPECT_EQ((*list)->selection, 0);
  EXPECT_EQ(LMLastAction, kLMActionMove);
}

TEST_F(ListInteraction, ScrollingToTheSelectionMovesTheLeastRows) {
  Make(0, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 3);
  LMScrollToSelection(list);
  EXPECT_TRUE(surface.calls.empty() || surface.calls.back().rfind("top", 0) != 0);
  LMSelectRow(list, 7, true);
  LMScrollToSelection(list);
  EXPECT_EQ(surface.top, 5);  // row 7 becomes the bottom row
  LMSelectRow(list, 2, true);
  LMScrollToSelection(list);
  EXPECT_EQ(surface.top, 2);  // row 2 becomes the top row
  LMScrollRows(list, 100);
  EXPECT_EQ(surface.top, 7);  // clamped to rows - visible
  LMSelectFirstEnabled(list);
  EXPECT_EQ((*list)->selection, 0);
  EXPECT_EQ(surface.top, 0);
}

}  // namespace
