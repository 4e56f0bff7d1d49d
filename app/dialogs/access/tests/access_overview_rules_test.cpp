// The access overview's rules on a file made through the access model: the
// states each pivot shows, which lists may change, what follows a change,
// and what saving writes (read back through the model's own answers).
#include <gtest/gtest.h>

#include "access_fixture.h"
#include "access_overview_rules.h"

namespace tabulo::access_dialogs {
namespace {

using namespace tabulo::passwords;
using States = std::vector<uint8_t>;

class AccessOverview : public passwords::testing::AccessTest {
 protected:
  void SetUp() override {
    AccessTest::SetUp();
    AddField(1);
    AddField(2);
    AddLayout(1);
    AddLayout(2);
    admin_ = Create("Admin", kFullAccessWord);
    clerk_ = Create("clerk", 0x0005);
    ASSERT_EQ(CreateGroup(&document_, "Sales", sales_.get()), 0);
    ASSERT_EQ(CreateGroup(&document_, "Stock", stock_.get()), 0);
    // Sales: clerk; field 1 read-only, layout 2 none. Stock: nobody, field 2 none.
    ASSERT_EQ(SaveObjectGroupCode(document_.fileSlot, FieldPath(core::KeyOfByte(1)).get(), sales_.get(), kReadOnlyAccess), 0);
    ASSERT_EQ(SaveObjectGroupCode(document_.fileSlot, LayoutPath(core::KeyOfByte(2)).get(), sales_.get(), kNoAccess), 0);
    ASSERT_EQ(SaveObjectGroupCode(document_.fileSlot, FieldPath(core::KeyOfByte(2)).get(), stock_.get(), kNoAccess), 0);
    rows_ = LoadOverviewRows(document_.fileSlot);
  }
  OverviewStates Show(int list, int row) {
    return PivotStates(document_.fileSlot, rows_, OverviewPivot{list, row}, fieldsOnLayouts_);
  }

  OwnedKey admin_, clerk_, sales_, stock_;
  OverviewRows rows_;
  // Layout 1 shows field 2; layout 2 shows nothing.
  LayoutFieldsReader fieldsOnLayouts_ = [](const uint8_t* layout) {
    std::vector<OwnedKey> fields;
    if (core::KeyCompare(layout, core::KeyOfByte(1))) fields.emplace_back(core::KeyOfByte(2));
    return fields;
  };
};

TEST_F(AccessOverview, RowsAreTheGroupsPasswordsLayoutsAndFieldsOfTheFile) {
  ASSERT_EQ(rows_.list[kGroupRows].size(), 2u);
  EXPECT_EQ(rows_.list[kGroupRows][0].text, "Sales");
  ASSERT_EQ(rows_.list[kPasswordRows].size(), 2u);
  EXPECT_EQ(rows_.list[kPasswordRows][0].text, "Password 1");
  EXPECT_TRUE(rows_.list[kPasswordRows][0].fullAccess);
  EXPECT_FALSE(rows_.list[kPasswordRows][1].fullAccess);
  EXPECT_EQ(rows_.list[kLayoutRows].size(), 2u);
  EXPECT_EQ(rows_.list[kLayoutRows][0].text, "Lay");
  EXPECT_EQ(rows_.list[kFieldRows].size(), 2u);
}

TEST_F(AccessOverview, EachPivotShowsWhatTheFileGivesIt) {
  struct Case {
    int list, row;
    States groups, passwords, layouts, fields;
  } cases[] = {
      // No pivot: only the entire-file password is checked.
      {kNoPivot, -1, {0, 0}, {1, 0}, {0, 0}, {0, 0}},
      // Sales: its members (Admin was a password when the first group came), its codes.
      {kGroupRows, 0, {1, 0}, {1, 1}, {1, 0}, {2, 1}},
      // Stock: no member but the entire-file password; field 2 none.
      {kGroupRows, 1, {0, 1}, {1, 0}, {1, 1}, {1, 0}},
      // Admin: everything.
      {kPasswordRows, 0, {1, 1}, {1, 0}, {1, 1}, {1, 1}},
      // clerk: Sales, and what Sales gives.
      {kPasswordRows, 1, {1, 0}, {1, 1}, {1, 0}, {2, 1}},
      // Layout 1 (both groups listed): the members of both; the field it shows.
      {kLayoutRows, 0, {1, 1}, {1, 1}, {1, 0}, {0, 1}},
      // Field 2: only Sales is listed (no access took Stock's entry away); layout 1 shows it.
      {kFieldRows, 1, {1, 0}, {1, 1}, {1, 0}, {0, 1}},
  };
  for (const Case& c : cases) {
    OverviewStates states = Show(c.list, c.row);
    SCOPED_TRACE("pivot " + std::to_string(c.list) + " row " + std::to_string(c.row));
    EXPECT_EQ(states.list[kGroupRows], c.groups);
    EXPECT_EQ(states.list[kPasswordRows], c.passwords);
    EXPECT_EQ(states.list[kLayoutRows], c.layouts);
    EXPECT_EQ(states.list[kFieldRows], c.fields);
  }
}

TEST_F(AccessOverview, OnlyTheListsThePivotsEntriesLiveInMayChange) {
  struct Case {
    int pivot;
    bool groups, passwords, layouts, fields;
    bool show112, show113, show114;
  } cases[] = {
      {kNoPivot, false, false, false, false, false, false, false},
      {kGroupRows, false, true, true, true, false, false, false},
      {kPasswordRows, true, false, false, false, false, true, true},
      {kLayoutRows, true, false, false, false, true, false, true},
      {kFieldRows, true, false, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    OverviewPivot pivot{c.pivot, c.pivot == kNoPivot ? -1 : 0};
    EXPECT_EQ(ListEditable(pivot, kGroupRows), c.groups) << c.pivot;
    EXPECT_EQ(ListEditable(pivot, kPasswordRows), c.passwords) << c.pivot;
    EXPECT_EQ(ListEditable(pivot, kLayoutRows), c.layouts) << c.pivot;
    EXPECT_EQ(ListEditable(pivot, kFieldRows), c.fields) << c.pivot;
    PivotTexts texts = PivotTextsOf(pivot);
    EXPECT_EQ(texts.show112, c.show112) << c.pivot;
    EXPECT_EQ(texts.show113, c.show113) << c.pivot;
    EXPECT_EQ(texts.show114, c.show114) << c.pivot;
  }
  EXPECT_EQ(CheckStatesOf(kLayoutRows), 3);
  EXPECT_EQ(CheckStatesOf(kFieldRows), 3);
  EXPECT_EQ(CheckStatesOf(kGroupRows), 2);
  EXPECT_EQ(CheckStatesOf(kPasswordRows), 2);
}

TEST_F(AccessOverview, UncheckingAGroupOfAPasswordPivotClearsWhatItGave) {
  OverviewPivot clerk{kPasswordRows, 1};
  OverviewStates states = Show(clerk.list, clerk.row);
  states.list[kGroupRows] = {0, 1};  // Stock instead of Sales
  FollowChange(document_.fileSlot, rows_, clerk, kGroupRows, &states);
  EXPECT_EQ(states.list[kLayoutRows], (States{1, 1}));
  EXPECT_EQ(states.list[kFieldRows], (States{1, 0}));
  OverviewPivot field{kFieldRows, 0};
  states = Show(field.list, field.row);
  states.list[kGroupRows] = {0, 1};
  FollowChange(document_.fileSlot, rows_, field, kGroupRows, &states);
  EXPECT_EQ(states.list[kPasswordRows], (States{1, 0}));  // Stock has no member but Admin
}

TEST_F(AccessOverview, SavingAGroupPivotWritesMembershipsAndCodes) {
  OverviewPivot stock{kGroupRows, 1};
  OverviewStates states = Show(stock.list, stock.row);
  states.list[kPasswordRows] = {1, 1};  // clerk joins Stock
  states.list[kLayoutRows] = {2, 0};    // layout 1 read-only, layout 2 none
  states.list[kFieldRows] = {1, 2};     // field 2 read-only
  bool changed[kOverviewLists] = {false, false, true, true, true};
  ASSERT_EQ(SaveOverview(&document_, rows_, stock, states, changed), 0);
  EXPECT_TRUE(IsGroupMember(document_.fileSlot, clerk_.get(), stock_.get()));
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, LayoutPath(core::KeyOfByte(1)).get(), stock_.get()), 2);
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, LayoutPath(core::KeyOfByte(2)).get(), stock_.get()), 0);
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, FieldPath(core::KeyOfByte(2)).get(), stock_.get()), 2);
  EXPECT_TRUE(VerifyPasswordList(document_.fileSlot));
  // Shown again from the file, the pivot reads what was saved.
  EXPECT_EQ(Show(stock.list, stock.row).list[kLayoutRows], (States{2, 0}));
  // clerk now: layout 1 full from Sales (an empty entry ends the walk), layout 2 none from both.
  ASSERT_TRUE(OpenAs("clerk"));
  EXPECT_EQ(GetLayoutAccess(&document_, core::KeyOfByte(2)), kNoAccess);
  EXPECT_EQ(GetLayoutAccess(&document_, core::KeyOfByte(1)), kFullAccess);
}

TEST_F(AccessOverview, SavingAnObjectPivotWritesItsGroupsAndAnUncheckedUnrestrictedObjectBecomesRestricted) {
  // Layout 1 for Stock only: Sales (clerk's group) loses it.
  OverviewPivot layout{kLayoutRows, 0};
  OverviewStates states = Show(layout.list, layout.row);
  states.list[kGroupRows] = {0, 1};
  bool changed[kOverviewLists] = {false, true, false, false, false};
  ASSERT_EQ(SaveOverview(&document_, rows_, layout, states, changed), 0);
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, LayoutPath(core::KeyOfByte(1)).get(), sales_.get()), kNoAccess);
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, LayoutPath(core::KeyOfByte(1)).get(), stock_.get()), kFullAccess);
  ASSERT_TRUE(OpenAs("clerk"));
  EXPECT_EQ(GetLayoutAccess(&document_, core::KeyOfByte(1)), kNoAccess);
  // A field without group entries, unchecked under a group pivot, gets the dummy.
  OwnedKey third = AddField(3);
  rows_ = LoadOverviewRows(document_.fileSlot);
  OverviewPivot sales{kGroupRows, 0};
  states = Show(sales.list, sales.row);
  ASSERT_EQ(states.list[kFieldRows].size(), 3u);
  EXPECT_EQ(states.list[kFieldRows][2], kFullAccess);  // no [14]: full
  states.list[kFieldRows][2] = 0;
  bool fieldsChanged[kOverviewLists] = {false, false, false, false, true};
  ASSERT_EQ(SaveOverview(&document_, rows_, sales, states, fieldsChanged), 0);
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, FieldPath(third.get()).get(), sales_.get()), kNoAccess);
  EXPECT_EQ(ObjectGroupCode(document_.fileSlot, FieldPath(third.get()).get(), stock_.get()), kNoAccess);
}

TEST_F(AccessOverview, AnEntireFilePasswordStaysCheckedAndIsNeverWrittenOut) {
  OverviewPivot sales{kGroupRows, 0};
  OverviewStates states = Show(sales.list, sales.row);
  states.list[kPasswordRows] = {0, 0};
  bool changed[kOverviewLists] = {false, false, true, false, false};
  ASSERT_EQ(SaveOverview(&document_, rows_, sales, states, changed), 0);
  // Admin joined Sales when it was the first group and stays; clerk leaves.
  EXPECT_TRUE(IsGroupMember(document_.fileSlot, admin_.get(), sales_.get()));
  EXPECT_FALSE(IsGroupMember(document_.fileSlot, clerk_.get(), sales_.get()));
  EXPECT_EQ(Show(sales.list, sales.row).list[kPasswordRows], (States{1, 0}));
}

}  // namespace
}  // namespace tabulo::access_dialogs
