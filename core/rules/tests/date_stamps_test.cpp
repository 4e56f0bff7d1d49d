// The date stamp: today's text is month/day/year without leading zeros; a
// file whose stored calculations use today's date has them computed again
// when a document opens on another day than its stamp's, and only then (the
// stored value then equals an unstored calculation of the same formula,
// read on the injected day); a file without such calculations keeps no
// stamp and recomputes nothing.
#include <gtest/gtest.h>

#include <string>

#include "calc/calc_environment.h"
#include "rules/date_stamps.h"
#include "related_calc_fixture.h"

namespace tabulo::core::testing {
namespace {

class FixedDay : public CalcEnvironment {
 public:
  int32_t CurrentDay() override { return day; }
  int32_t day = 739000;
};

class DateStamps : public RelatedCalcTest {
 protected:
  void SetUp() override {
    RelatedCalcTest::SetUp();
    SetDefaultCalcEnvironment(&clock_);
  }
  void TearDown() override {
    SetDefaultCalcEnvironment(nullptr);
    RelatedCalcTest::TearDown();
  }
  static std::string Text(const uint8_t* counted) { return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]); }
  static std::vector<uint8_t> Counted(const std::string& text) {
    std::vector<uint8_t> counted{uint8_t(text.size())};
    counted.insert(counted.end(), text.begin(), text.end());
    return counted;
  }
  std::string Stamp() {
    StoreKey key;
    KeyJoin2(key, KeyOfByte(2), KeyOfByte(253));
    uint8_t value[64] = {0};
    uint16_t length = 0;
    return StoreGetData(file_, key, value, &length) ? std::string(reinterpret_cast<char*>(value), length) : "none";
  }
  // Per record: whether the stored calculation holds what the unstored one computes today.
  std::vector<bool> StoredIsCurrent(const Bytes& stored, const Bytes& live) {
    std::vector<bool> current;
    RecordSet* set = OpenAll();
    if (RecordSetGoToIndex(set, 1)) {
      do current.push_back(Read(set, Ref(stored)) == Read(set, Ref(live)));
      while (RecordSetMoveBy(set, 1));
    }
    CloseRecordSet(&set);
    return current;
  }
  void AddRecords(int count) {
    RecordSet* set = OpenAll();
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(price_), std::to_string(i + 1)), 0);
      ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
      ++doc_.totalCount;
    }
    CloseRecordSet(&set);
  }
  FixedDay clock_;
};

TEST_F(DateStamps, TodaysTextHasNoLeadingZeros) {
  struct Case {
    int year, month, day;
    const char* text;
  };
  for (const Case& each : {Case{2001, 3, 14, "3/14/2001"}, Case{2026, 12, 1, "12/1/2026"}, Case{987, 1, 9, "1/9/987"}}) {
    calendar::LocalTime today;
    today.year = each.year;
    today.month = each.month;
    today.day = each.day;
    uint8_t text[40];
    TodayText(today, text);
    EXPECT_EQ(Text(text), each.text);
  }
}

TEST_F(DateStamps, DateCalculationsAreComputedAgainOnceANewDayComes) {
  Bytes dated = Calculation("Dated", "Today + Price", kStoredCalculation);
  Bytes live = Calculation("Live", "Today + Price");
  ASSERT_TRUE(RebuildDependencyLists(&doc_));
  AddRecords(3);
  clock_.day += 1;
  EXPECT_EQ(StoredIsCurrent(dated, live), std::vector<bool>(3, false)) << "the stored values are yesterday's";

  std::vector<uint8_t> first = Counted("3/14/2026"), second = Counted("3/15/2026");
  ASSERT_EQ(CheckDateStamp(&doc_, first.data()), 0);
  EXPECT_EQ(Stamp(), "3/14/2026");
  EXPECT_EQ(StoredIsCurrent(dated, live), std::vector<bool>(3, true));

  // The same day again recomputes nothing: the stored values stay.
  clock_.day += 1;
  ASSERT_EQ(CheckDateStamp(&doc_, first.data()), 0);
  EXPECT_EQ(StoredIsCurrent(dated, live), std::vector<bool>(3, false));
  ASSERT_EQ(CheckDateStamp(&doc_, second.data()), 0);
  EXPECT_EQ(Stamp(), "3/15/2026");
  EXPECT_EQ(StoredIsCurrent(dated, live), std::vector<bool>(3, true));
}

TEST_F(DateStamps, AFileWithoutDateCalculationsKeepsNoStamp) {
  Bytes stored = Calculation("Stored", "Price * 2", kStoredCalculation);
  ASSERT_TRUE(RebuildDependencyLists(&doc_));
  AddRecords(2);
  std::vector<uint8_t> today = Counted("3/14/2026");
  int16_t error = 0;
  EXPECT_FALSE(TakeDateStamp(file_, today.data(), &error));
  ASSERT_EQ(CheckDateStamp(&doc_, today.data()), 0);
  EXPECT_EQ(Stamp(), "none");
}

}  // namespace
}  // namespace tabulo::core::testing
