// The script editor's rows: an If added with no row chosen is appended
// with its End If, only the If chosen, and the next step lands between
// them; several available steps with an If give each If its End If and
// choose every row added; new steps follow the last row chosen; Clear
// chooses the row at the first deleted place (the new last row when the
// last was deleted); Duplicate copies after the last chosen row; levels
// follow the nesting; a header chosen with a Loop leaves the End Loop
// unchosen; hidden steps show in italics, comments in bold; a row read from a stored script that refers to
// another file holds one use of the reference from its load until it is
// cleared, so that Clear All (and Cancel) after a load leaves the stored
// reference in place, and a duplicate takes a use of its own.
#include <gtest/gtest.h>

#include <cstring>

#include "catalog/catalog.h"
#include "editing_fixture.h"
#include "script_edit_list.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace tabulo::core;

class EditList : public testing::EditingTest {
 protected:
  std::vector<int> CodesOf(ScriptEditList& list) {
    std::vector<int> codes;
    for (uint8_t code : list.Codes()) codes.push_back(code);
    return codes;
  }
  // A file reference object with one use.
  StoreKey reference_;
  void MakeReference() {
    ItemList items;
    ItemListClear(&items);
    XHandle handle = _XNewHandle(8);
    std::memcpy(*handle, "Other.TQ", 8);
    ItemListAdd(&items, FourCharCode("NAME"), handle, false);
    KeyClear(reference_);
    ASSERT_TRUE(CatalogPutItems(&doc_, kCatalogFileReferences, reference_, &items, CatalogStore::kReplace,
                                ContentIndex::kNone));
    ItemListDispose(&items);
    ASSERT_TRUE(CatalogSetUseCount(&doc_, kCatalogFileReferences, reference_, 1));
  }
  bool ReferenceExists() {
    ItemList items;
    const bool found = CatalogGetItems(&doc_, kCatalogFileReferences, reference_, &items);
    ItemListDispose(&items);
    return found;
  }
  ScriptStep OpenStep() {
    ScriptStep open = NewStepRecord(114, StepKindFlagsOf(114));
    open.SetFlags(kStepFileRef);
    std::memcpy(open.record.data() + 22, reference_, size_t(reference_[0]) + 1);
    return open;
  }
};

TEST_F(EditList, AnIfBringsItsEndIfAndTheNextStepGoesBetween) {
  ScriptEditList list(&doc_, StepLineNames());
  list.Load({NewStepRecord(2, StepKindFlagsOf(2))});
  EXPECT_EQ(list.MoveSteps({kIfCode}), (std::vector<int>{1}));  // the End If left unchosen
  EXPECT_EQ(list.MoveSteps({93}), (std::vector<int>{2}));
  EXPECT_EQ(CodesOf(list), (std::vector<int>{2, kIfCode, 93, kEndIfCode}));
  EXPECT_EQ(list.Levels(), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(list.Check().error, StructureError::kNone);
  EXPECT_EQ(list.rows().ItemText(1, 0), "If []");
  EXPECT_EQ(list.rows().ItemText(3, 0), "End If");
}

TEST_F(EditList, SeveralStepsWithIfsAreAllChosen) {
  ScriptEditList list(&doc_, StepLineNames());
  list.Load({});
  // A header of the available list (0) adds nothing.
  EXPECT_EQ(list.MoveSteps({0, kIfCode, 93, kLoopCode}), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(CodesOf(list), (std::vector<int>{kIfCode, 93, kLoopCode, kEndLoopCode, kEndIfCode}));
}

TEST_F(EditList, AHeaderAndAnIfLeaveTheEndIfUnchosen) {
  ScriptEditList list(&doc_, StepLineNames());
  list.Load({});
  EXPECT_EQ(list.MoveSteps({0, kLoopCode}), (std::vector<int>{0}));
  EXPECT_EQ(CodesOf(list), (std::vector<int>{kLoopCode, kEndLoopCode}));
}

TEST_F(EditList, StoredHiddenStepsAndComments) {
  // A hidden step read from a stored script is named by the last names
  // of the step list and shown in italics; a comment in bold.
  ScriptEditList list(&doc_, StepLineNames());
  list.Load({NewStepRecord(66, 0), NewStepRecord(67, 0), NewStepRecord(89, StepKindFlagsOf(89)), NewStepRecord(2, 0)});
  EXPECT_EQ(list.rows().ItemText(0, 0), "Hidden Step");
  EXPECT_EQ(list.RowStyle(0), ScriptEditList::kItalicRowStyle);
  EXPECT_EQ(list.RowStyle(1), ScriptEditList::kItalicRowStyle);
  EXPECT_EQ(list.RowStyle(2), ScriptEditList::kBoldRowStyle);
  EXPECT_EQ(list.RowStyle(3), 0);
}

TEST_F(EditList, NewStepsFollowTheLastRowChosen) {
  ScriptEditList list(&doc_, StepLineNames());
  list.Load({NewStepRecord(2, 0), NewStepRecord(8, 0), NewStepRecord(9, 0)});
  EXPECT_EQ(list.insertionRow(), 2);
  list.RowsChosen({0});
  EXPECT_EQ(list.MoveSteps({93, 90}), (std::vector<int>{1, 2}));
  EXPECT_EQ(CodesOf(list), (std::vector<int>{2, 93, 90, 8, 9}));
  list.RowsChosen({0, 3});
  EXPECT_EQ(list.DuplicateSteps({0, 3}), (std::vector<int>{4, 5}));
  EXPECT_EQ(CodesOf(list), (std::vector<int>{2, 93, 90, 8, 2, 8, 9}));
}

TEST_F(EditList, ClearChoosesTheRowAtTheFirstDeletedPlace) {
  struct Case {
    const char* what;
    std::vector<int> cleared;
    std::vector<int> left;
    int chosen;
  };
  const std::vector<Case> cases = {
      {"a middle row", {1}, {2, 9, 93}, 1},
      {"two rows", {0, 2}, {8, 93}, 0},
      {"the last row", {3}, {2, 8, 9}, 2},
      {"every row", {0, 1, 2, 3}, {}, -1},
  };
  for (const Case& c : cases) {
    ScriptEditList list(&doc_, StepLineNames());
    list.Load({NewStepRecord(2, 0), NewStepRecord(8, 0), NewStepRecord(9, 0), NewStepRecord(93, 0)});
    EXPECT_EQ(list.ClearSteps(c.cleared), c.chosen) << c.what;
    EXPECT_EQ(CodesOf(list), c.left) << c.what;
  }
}

TEST_F(EditList, RowsHoldTheirUseOfAFileReference) {
  MakeReference();
  {
    ScriptEditList list(&doc_, StepLineNames());
    list.Load({OpenStep()});
    list.ClearAll();  // as Cancel: the row's own use given back
    EXPECT_TRUE(ReferenceExists());
  }
  {
    ScriptEditList list(&doc_, StepLineNames());
    list.Load({OpenStep()});
    EXPECT_EQ(list.DuplicateSteps({0}), (std::vector<int>{1}));
    EXPECT_EQ(list.ClearSteps({0}), 0);
    list.ClearAll();
    EXPECT_TRUE(ReferenceExists());
  }
  // The stored step's own use is the last.
  ASSERT_TRUE(CatalogRelease(&doc_, kCatalogFileReferences, reference_, true));
  EXPECT_FALSE(ReferenceExists());
}

}  // namespace
}  // namespace tabulo::scripts_dialog
