// The order dialog's rules: the choices each format leaves open, moving
// fields (containers, fields without access, twice), Move All, Clear, OK on
// an empty order, and the summary-by rows of checked group-by fields; the
// summary dialog's rows and what its OK gives.
#include <gtest/gtest.h>

#include "export_order_choices.h"
#include "export_summary_choices.h"

namespace tabulo::exchange {
namespace {

OrderFieldChoice Choice(const std::string& key, uint8_t type = 1, uint8_t kind = 1, const std::string& relation = "") {
  OrderFieldChoice field;
  field.reference.relationshipName = relation;
  field.reference.fieldKey = std::string(1, char(key.size())) + key;
  field.dataType = type;
  field.storageKind = kind;
  return field;
}

std::string KeyOf(const std::string& key) { return std::string(1, char(key.size())) + key; }

TEST(ExportOrderChoices, WhatEachFormatLeavesOpen) {
  ExportFormatSetting stored;
  stored.formatFlag = true;
  stored.characterSet = kExportWindows;
  struct Case {
    FileTypeCode format;
    bool restoring;
    bool formatEnabled, formatFlag, charsetEnabled;
    uint8_t charset;
  } cases[] = {{kDbfType, false, false, false, false, kExportDos850},
               {kWksType, false, true, true, true, kExportDos437},
               {kWksType, true, true, true, true, kExportWindows},
               {kHtmlType, false, true, true, false, kExportWindows},
               {kSylkType, false, false, false, true, kExportWindows},
               {kDifType, false, false, false, true, kExportWindows},
               {kTabsType, false, true, true, true, kExportWindows}};
  for (const Case& c : cases) {
    ExportOrderChoices choices(c.format, stored, c.restoring, {});
    const std::string name = FileTypeText(c.format);
    EXPECT_EQ(choices.formatChoiceEnabled(), c.formatEnabled) << name;
    EXPECT_EQ(choices.setting().formatFlag, c.formatFlag) << name;
    EXPECT_EQ(choices.characterSetEnabled(), c.charsetEnabled) << name;
    EXPECT_EQ(choices.setting().characterSet, c.charset) << name;
    choices.ChooseCharacterSet(kExportAsStored);
    choices.ChooseFormatted(false);
    EXPECT_EQ(choices.setting().characterSet, c.charsetEnabled ? uint8_t(kExportAsStored) : c.charset) << name;
    EXPECT_FALSE(choices.setting().formatFlag) << name;
  }
}

TEST(ExportOrderChoices, MovingFields) {
  ExportOrderChoices tabs(kTabsType, {}, false, {});
  EXPECT_EQ(tabs.Move(Choice("A")), 0);
  EXPECT_EQ(tabs.Move(Choice("A")), 0);  // twice: one row
  EXPECT_EQ(tabs.Move(Choice("P", 5)), kContainerNotExportedAlert);
  OrderFieldChoice hidden = Choice("H");
  hidden.accessible = false;
  EXPECT_EQ(tabs.Move(hidden), kNoAccessAlert);
  EXPECT_EQ(tabs.Move(Choice("T", 2, 1, "Orders")), 0);
  ASSERT_EQ(tabs.order().size(), 2u);
  EXPECT_EQ(tabs.order()[0].packed, std::string("\0\x01" "A", 3));
  EXPECT_EQ(tabs.order()[1].packed, std::string("Orders\0\x01T", 9));

  ExportOrderChoices newFile(kOwnFormatType, {}, false, {});
  EXPECT_EQ(newFile.Move(Choice("P", 5)), 0);  // a new database takes containers
  EXPECT_EQ(newFile.order().size(), 1u);

  // Move All adds what may be exported and is not there yet, without alerts.
  tabs.MoveAll({Choice("A"), Choice("B"), Choice("P", 5), hidden});
  ASSERT_EQ(tabs.order().size(), 3u);
  EXPECT_EQ(tabs.order()[2].packed, std::string("\0\x01" "B", 3));
  tabs.Clear(0);
  EXPECT_EQ(tabs.order().size(), 2u);
  std::vector<std::string> stored;
  EXPECT_EQ(tabs.Confirm(&stored), 0);
  EXPECT_EQ(stored.size(), 2u);
  tabs.ClearAll();
  EXPECT_EQ(tabs.Confirm(&stored), kEmptyOrderAlert);
}

TEST(ExportOrderChoices, SummaryByRowsFollowTheCheckedFields) {
  ExportOrderChoices choices(kTabsType, {}, false, {});
  const OrderFieldChoice total = Choice("S", 2, 3), count = Choice("C", 2, 3);
  choices.Move(Choice("N"));
  choices.Move(total);
  choices.Move(count);
  choices.ApplyGroupBy({KeyOf("R"), KeyOf("Y")}, {total, count});
  std::vector<std::string> packed;
  for (const OrderRow& row : choices.order()) packed.push_back(row.packed);
  const std::vector<std::string> want = {
      std::string("\0\x01N", 3),
      std::string("\0\x01S", 3), std::string("\0\x01S\0\x01R", 6), std::string("\0\x01S\0\x01Y", 6),
      std::string("\0\x01" "C", 3), std::string("\0\x01" "C\0\x01R", 6), std::string("\0\x01" "C\0\x01Y", 6)};
  EXPECT_EQ(packed, want);
  EXPECT_TRUE(choices.order()[2].summaryBy());
  EXPECT_FALSE(choices.order()[1].summaryBy());
  EXPECT_EQ(ExportOrderChoices::GroupByNames({"Region", "Year"}), "Region...");
  EXPECT_EQ(ExportOrderChoices::GroupByNames({"Region"}), "Region");

  // Unchecking Y removes its rows; the others stay, none are added twice.
  choices.ApplyGroupBy({KeyOf("R")}, {total, count});
  packed.clear();
  for (const OrderRow& row : choices.order()) packed.push_back(row.packed);
  EXPECT_EQ(packed, (std::vector<std::string>{want[0], want[1], want[2], want[4], want[5]}));
}

// The summary dialog lists the sort fields (checked when grouped by already);
// unsorted records give no field to check; OK gives the checked fields in
// list order, as value keys to store, break keys for the order and names.
TEST(ExportSummaryChoices, CheckedFieldsInListOrder) {
  const std::vector<SummarySortField> sorted = {{"Region", KeyOf("R"), "R", true},
                                                {"Year", KeyOf("Y"), "Y", false},
                                                {"Rel::Name", KeyOf("N"), std::string("\0\x01N", 3), false}};
  ExportSummaryChoices unsorted(false, sorted);
  EXPECT_FALSE(unsorted.sorted());
  EXPECT_TRUE(unsorted.rows().empty());
  EXPECT_TRUE(unsorted.CheckedValueKeys().empty());

  ExportSummaryChoices summary(true, sorted);
  EXPECT_EQ(summary.CheckedNames(), std::vector<std::string>{"Region"});
  summary.SetChecked(2, true);
  summary.SetChecked(0, false);
  summary.SetChecked(1, true);
  summary.SetChecked(7, true);  // no such row: nothing changes
  EXPECT_EQ(summary.CheckedNames(), (std::vector<std::string>{"Year", "Rel::Name"}));
  EXPECT_EQ(summary.CheckedBreakKeys(), (std::vector<std::string>{KeyOf("Y"), KeyOf("N")}));
  EXPECT_EQ(summary.CheckedValueKeys(), (std::vector<std::string>{"Y", std::string("\0\x01N", 3)}));
  EXPECT_EQ(ExportOrderChoices::GroupByNames(summary.CheckedNames()), "Year...");
}

}  // namespace
}  // namespace tabulo::exchange
