// The report pages' choices in the model: the grouping page's refusals
// (an eleventh group 3421 with the ten before kept, a group twice 3751, a
// summary, global or picture field 3058), the sort page (group fields
// first in group order, regrouping keeping their directions, a summary row
// last without custom order, group rows not removable, a field twice 4052,
// a second summary 4050, a picture 4051), the totals pages (Add with
// nothing chosen 3422, a group not found 3423, a removed group taking its
// sub-totals with it), the header and footer places (a second picture in a
// band 3420, the other band free, the file chosen kept as its band's picture), the script page (create without the
// privilege 3353 leaves it off, an empty name 3704 on Next), summary fields
// defined on the totals page (3353 without the privilege, one a name, keys
// after the file's last field) and the work
// area entries Finish writes from them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "fields/field_options.h"
#include "layout_assistant_model.h"
#include "report_choices.h"
#include "storage_fixture.h"
#include "store_key.h"

namespace tabulo::assistant {
namespace {

class ReportChoicesTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("report.TQ5");
    fields_ = core::FieldDocument{slot_, slot_, 0, 0, false, false};
    for (const auto& [name, kind, type] : std::vector<std::tuple<std::string, uint8_t, uint8_t>>{
             {"City", 1, core::kTextType}, {"Customer", 1, core::kTextType}, {"Amount", 1, core::kNumberType},
             {"Rate", core::kGlobalField, core::kNumberType}, {"Photo", 1, core::kContainerType},
             {"Total", core::kSummaryField, core::kNumberType}, {"Average", core::kSummaryField, core::kNumberType}}) {
      uint8_t pascal[256] = {uint8_t(name.size())};
      std::memcpy(pascal + 1, name.data(), name.size());
      TFieldDefinition definition{kind, type, 0, 0, 0, 1, 0, 0, 1};
      core::FieldEntryOptions options{};
      core::StoreKey key;
      ASSERT_EQ(core::CreateField(&fields_, pascal, definition, options, key), 0) << name;
      keys_[name] = KeyBytes(key, key + key[0] + 1);
      core::StoreKey value;
      ASSERT_TRUE(core::MakeFieldValueKey(nullptr, key, 1, value));
      values_[name] = KeyBytes(value, value + value[0] + 1);
    }
  }

  std::vector<KeyBytes> Values(const std::vector<std::string>& names) {
    std::vector<KeyBytes> values;
    for (const std::string& name : names) values.push_back(values_.at(name));
    return values;
  }

  // The sort rows as "NAME:FLAGS".
  std::vector<std::string> SortText(const ReportChoices& choices) {
    std::vector<std::string> text;
    for (const SortRow& row : choices.sortRows())
      for (const auto& [name, value] : values_)
        if (value == row.field) text.push_back(name + ":" + std::to_string(row.flags));
    return text;
  }

  int16_t slot_ = 0;
  core::FieldDocument fields_{};
  std::map<std::string, KeyBytes> keys_, values_;
};

TEST_F(ReportChoicesTest, GroupingRefusals) {
  const struct {
    std::vector<std::string> added;
    int16_t alert;
    size_t groups;
  } cases[] = {
      {{"City", "Customer"}, 0, 2},
      {{"City", "City"}, kAlreadyGroupAlert, 1},
      {{"City", "Total"}, kCannotGroupAlert, 1},
      {{"Rate"}, kCannotGroupAlert, 0},
      {{"Photo"}, kCannotGroupAlert, 0},
  };
  for (const auto& c : cases) {
    ReportChoices choices;
    EXPECT_EQ(choices.AddGroups(&fields_, Values(c.added)), c.alert) << c.added.front();
    EXPECT_EQ(choices.groups().size(), c.groups) << c.added.front();
  }
  // Ten groups are the most: of eleven distinct groupable fields (City's
  // repetitions stand for them) the eleventh is refused once, the ten kept.
  ReportChoices choices;
  std::vector<KeyBytes> groupable;
  for (uint16_t repetition = 1; repetition <= 11; ++repetition) {
    core::StoreKey value;
    ASSERT_TRUE(core::MakeFieldValueKey(nullptr, keys_.at("City").data(), repetition, value));
    groupable.emplace_back(value, value + value[0] + 1);
  }
  EXPECT_EQ(choices.AddGroups(&fields_, groupable), kTooManyGroupsAlert);
  EXPECT_EQ(choices.groups().size(), kMostGroups);
  EXPECT_EQ(choices.groups().back(), groupable[9]);
}

TEST_F(ReportChoicesTest, SortRowsFollowTheGroupsAndKeepASummaryLast) {
  ReportChoices choices;
  ASSERT_EQ(choices.AddGroups(&fields_, Values({"City"})), 0);
  choices.ShowSortPage();
  EXPECT_EQ(SortText(choices), (std::vector<std::string>{"City:1"}));
  const KeyBytes none;
  EXPECT_EQ(choices.AddSort(&fields_, values_.at("Total"), kSortCustom, none), 0);
  // An ordinary field goes before the summary row, which sorted custom only up.
  EXPECT_EQ(choices.AddSort(&fields_, values_.at("Amount"), kSortDescendingRow, none), 0);
  EXPECT_EQ(SortText(choices), (std::vector<std::string>{"City:1", "Amount:2", "Total:9"}));
  EXPECT_FALSE(choices.SetSortDirection(2, kSortCustom, keys_.at("City")));
  EXPECT_EQ(choices.AddSort(&fields_, values_.at("Average"), kSortAscending, none), kSecondSummarySortAlert);
  EXPECT_EQ(choices.AddSort(&fields_, values_.at("Amount"), kSortAscending, none), kAlreadySortedAlert);
  EXPECT_EQ(choices.AddSort(&fields_, values_.at("Photo"), kSortAscending, none), kSortFieldRefusedAlert);
  EXPECT_EQ(choices.AddSort(&fields_, values_.at("Rate"), kSortAscending, none), kSortFieldRefusedAlert);
  // The group's row stays; its direction is the user's.
  EXPECT_FALSE(choices.RemoveSort(0));
  EXPECT_TRUE(choices.SetSortDirection(0, kSortDescendingRow, none));
  // Regrouping: Customer first, City kept descending, Amount (now a group) no added row.
  choices.ClearGroups();
  ASSERT_EQ(choices.AddGroups(&fields_, Values({"Customer", "City", "Amount"})), 0);
  choices.ShowSortPage();
  EXPECT_EQ(SortText(choices), (std::vector<std::string>{"Customer:1", "City:2", "Amount:2", "Total:9"}));
  choices.RemoveGroup(2);
  choices.ShowSortPage();
  EXPECT_EQ(SortText(choices), (std::vector<std::string>{"Customer:1", "City:2", "Total:9"}));
  EXPECT_TRUE(choices.RemoveSort(2));
  EXPECT_EQ(SortText(choices), (std::vector<std::string>{"Customer:1", "City:2"}));
}

// The sort page's direction controls: a summary field offers only
// ascending and descending, a checked custom order falling back to
// ascending; the value-list pop-up only with custom order checked.
TEST(SortDirectionControlsTest, CustomOrderOnlyForFieldsThatAreNoSummaries) {
  struct Case {
    bool summary;
    uint8_t direction;
    bool custom, popup;
    uint8_t shown;
  };
  const Case cases[] = {
      {false, kSortAscending, true, false, kSortAscending},
      {false, kSortDescendingRow, true, false, kSortDescendingRow},
      {false, kSortCustom, true, true, kSortCustom},
      {true, kSortCustom, false, false, kSortAscending},
      {true, kSortDescendingRow, false, false, kSortDescendingRow},
      {true, kSortAscending, false, false, kSortAscending},
  };
  for (const Case& c : cases) {
    const SortDirectionControls on = DirectionControlsFor(c.summary, c.direction);
    EXPECT_TRUE(on.upDown);
    EXPECT_EQ(on.custom, c.custom);
    EXPECT_EQ(on.popup, c.popup);
    EXPECT_EQ(on.direction, c.shown) << c.summary << int(c.direction);
  }
}

// A custom order keeps its value list into the stored sort record (flag
// 0x04 and the list's key); a row set back to ascending drops the key.
TEST_F(ReportChoicesTest, ACustomOrderKeepsItsValueListInTheSortRecord) {
  ReportChoices choices;
  ASSERT_EQ(choices.AddGroups(&fields_, Values({"City"})), 0);
  choices.ShowSortPage();
  const KeyBytes list{2, 0x01, 0x07};
  EXPECT_TRUE(choices.SetSortDirection(0, kSortCustom, list));
  ASSERT_EQ(choices.AddSort(&fields_, values_.at("Customer"), kSortCustom, list), 0);
  EXPECT_TRUE(IsSummarySortField(&fields_, values_.at("Total")));
  EXPECT_FALSE(IsSummarySortField(&fields_, values_.at("Customer")));
  std::vector<core::SortSpec> sort = choices.Work().sort;
  ASSERT_EQ(sort.size(), 2u);
  for (const core::SortSpec& spec : sort) {
    EXPECT_EQ(spec.options & 0x07, 0x04);
    EXPECT_EQ(KeyBytes(spec.valueListKey, spec.valueListKey + 3), list);
  }
  EXPECT_TRUE(choices.SetSortDirection(1, kSortAscending, list));
  sort = choices.Work().sort;
  EXPECT_EQ(sort[1].options & 0x07, 0x01);
  EXPECT_EQ(sort[1].valueListKey[0], 0);
}

TEST_F(ReportChoicesTest, TotalsItemsAndScriptRefusals) {
  ReportChoices choices;
  ASSERT_EQ(choices.AddGroups(&fields_, Values({"City", "Customer"})), 0);
  EXPECT_EQ(choices.AddTotal(KeyBytes{}, 0, kTotalTrailing), kNoSummaryChosenAlert);
  EXPECT_EQ(choices.AddTotal(keys_.at("Total"), 2, kTotalTrailing), kNoGroupChosenAlert);
  EXPECT_EQ(choices.AddTotal(keys_.at("Total"), 0, kTotalTrailing), 0);
  EXPECT_EQ(choices.AddTotal(keys_.at("Average"), 1, kTotalBoth), 0);
  EXPECT_EQ(choices.AddTotal(keys_.at("Total"), -1, kTotalTrailing), 0);
  EXPECT_EQ(choices.totals(true).size(), 2u);
  EXPECT_EQ(choices.totals(false).size(), 1u);

  // A second picture in the header is refused and its place emptied; the footer may have its own.
  EXPECT_EQ(choices.SetItem(0, kItemPicture, ""), 0);
  EXPECT_EQ(choices.SetItem(2, kItemPicture, ""), kSecondPictureAlert);
  EXPECT_EQ(choices.items()[2].kind, kItemNone);
  EXPECT_EQ(choices.SetItem(4, kItemPicture, ""), 0);
  EXPECT_EQ(choices.SetItem(1, kItemText, "Orders"), 0);
  // A chosen picture file becomes its band's; the band's other places still refuse one.
  EXPECT_TRUE(choices.HasOtherPictureSlot(1));
  EXPECT_FALSE(choices.HasOtherPictureSlot(0));
  EXPECT_EQ(choices.SetPicture(0, {"C:\\logo.gif", true}), 0);
  EXPECT_EQ(choices.SetPicture(1, {"C:\\other.gif", false}), kSecondPictureAlert);
  EXPECT_EQ(choices.items()[1].kind, kItemNone);
  EXPECT_EQ(choices.pictures()[kHeaderBand].path, "C:\\logo.gif");
  EXPECT_TRUE(choices.pictures()[kHeaderBand].asReference);
  EXPECT_EQ(choices.SetPicture(3, {"footer.jpg", false}), kSecondPictureAlert);
  EXPECT_TRUE(choices.pictures()[kFooterBand].path.empty());

  EXPECT_EQ(choices.ChooseScript(true, false), kNoScriptPrivilegeAlert);
  EXPECT_FALSE(choices.createsScript());
  EXPECT_EQ(choices.ScriptPageNext(), 0);
  EXPECT_EQ(choices.ChooseScript(true, true), 0);
  EXPECT_EQ(choices.ScriptPageNext(), kEmptyScriptNameAlert);
  choices.SetScriptName("Print by city");
  EXPECT_EQ(choices.ScriptPageNext(), 0);

  // What Finish writes: the groups' leading and trailing lists, the grand totals.
  ReportWork work = choices.Work();
  ASSERT_EQ(work.groups.size(), 2u);
  EXPECT_TRUE(work.groups[0].leading.empty());
  EXPECT_EQ(work.groups[0].trailing, (std::vector<KeyBytes>{keys_.at("Total")}));
  EXPECT_EQ(work.groups[1].leading, (std::vector<KeyBytes>{keys_.at("Average")}));
  EXPECT_EQ(work.groups[1].trailing, (std::vector<KeyBytes>{keys_.at("Average")}));
  EXPECT_TRUE(work.grandLeading.empty());
  EXPECT_EQ(work.grandTrailing, (std::vector<KeyBytes>{keys_.at("Total")}));
  // Taking City out takes its sub-total with it.
  choices.RemoveGroup(0);
  EXPECT_EQ(choices.totals(true).size(), 1u);
  EXPECT_EQ(choices.Work().groups.size(), 1u);
}

TEST_F(ReportChoicesTest, SummaryFieldsDefinedOnTheTotalsPage) {
  ReportChoices choices;
  uint8_t options[core::kSummaryOptionsBytes] = {1, 0};
  std::memcpy(options + 2, keys_.at("Amount").data(), keys_.at("Amount").size());
  KeyBytes first, second, again;
  EXPECT_EQ(choices.DefineSummaryField(&fields_, false, "Sum", options, &first), kNoScriptPrivilegeAlert);
  EXPECT_TRUE(first.empty());
  ASSERT_EQ(choices.DefineSummaryField(&fields_, true, "Sum", options, &first), 0);
  ASSERT_EQ(choices.DefineSummaryField(&fields_, true, "Sum", options, &again), 0);
  EXPECT_TRUE(again.empty());  // one name, one field
  ASSERT_EQ(choices.DefineSummaryField(&fields_, true, "Sum 2", options, &second), 0);
  // Two provisional keys in a row after the file's last field.
  KeyBytes next = keys_.at("Average");
  ASSERT_TRUE(core::KeyIncSerial(next.data()));
  EXPECT_EQ(first, next);
  ASSERT_TRUE(core::KeyIncSerial(next.data()));
  EXPECT_EQ(second, next);
  EXPECT_EQ(choices.definedSummaries().size(), 2u);
  // A defined field is a summary the totals can take.
  ASSERT_EQ(choices.AddGroups(&fields_, Values({"City"})), 0);
  EXPECT_EQ(choices.AddTotal(first, 0, kTotalBoth), 0);
  EXPECT_EQ(choices.Work().groups[0].leading, (std::vector<KeyBytes>{first}));
}

TEST_F(ReportChoicesTest, TheScriptPageStaysWithoutAName) {
  LayoutAssistantModel model("Layout #1");
  model.SetLayoutKind(kKindReport);
  ASSERT_TRUE(model.Next());
  model.SetLayoutKind(kKindGroupedSubTotals);
  while (model.activePage() != AssistantPage::kScript) ASSERT_TRUE(model.Next());
  ASSERT_EQ(model.report().ChooseScript(true, true), 0);
  EXPECT_EQ(model.NextRefusal(), kEmptyScriptNameAlert);
  EXPECT_FALSE(model.Next());
  EXPECT_EQ(model.activePage(), AssistantPage::kScript);
  model.report().SetScriptName("Print");
  EXPECT_TRUE(model.Next());
  EXPECT_EQ(model.activePage(), AssistantPage::kFinish);
}

}  // namespace
}  // namespace tabulo::assistant
