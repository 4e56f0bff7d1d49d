// List data: the run lists against a plain per-row model under random
// changes, and the list-data cases as tables (inheriting styles, styling
// past the end, enabled and grey rows, separators, check marks, moving rows
// clearing the sort), with every call the data makes on its controls
// recorded by a control that keeps its items as the list view would.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "xlistdata.h"
#include "core/xstring.h"

namespace {

// A control that keeps items (text or callback, image) and logs the calls.
class RecordingControl : public XListDataClient {
 public:
  // The defaults describe a row that was counted but never given a text, which is what SetListData
  // and SetItemCount create.
  struct Item {
    std::string text;
    bool callback = true;
    long image = 0;
  };
  // Not owned. Null means detached, and the destructor relies on that to know whether there is
  // still a data object to leave.
  XListDataSpec* data = nullptr;
  std::vector<Item> items;
  std::vector<std::string> log;

  // Rebuilds the items from the new row count with default items, so texts stored earlier are
  // dropped. Null leaves no items and logs "data 0".
  void SetListData(XListDataSpec* newData) override {
    // The old data is left only when the pointer really changes, so attaching the same data again
    // just refreshes the items.
    if (data != nullptr && data != newData) data->RemoveListCtrl(this);
    data = newData;
    items.assign(newData != nullptr ? static_cast<size_t>(newData->GetItemCount()) : 0, Item{});
    log.push_back("data " + std::to_string(items.size()));
  }
  // Inserts the copies one by one at the same row, which is harmless because they are identical.
  // Returns the last row inserted: row 2 with count 3 gives 4. A null text makes a callback item,
  // and the log shows which kind arrived but not the count.
  long InsertItem(long row, const char* text, long image, long count) override {
    for (long i = 0; i < count; ++i)
      items.insert(items.begin() + row, Item{text != nullptr ? text : "", text == nullptr, image});
    log.push_back("insert " + std::to_string(row) + (text == nullptr ? " callback" : " text"));
    return row + count - 1;
  }
  // Does no range check. The caller must keep first + count within the items, since erasing past
  // the end is undefined.
  int DeleteItem(long first, long count) override {
    items.erase(items.begin() + first, items.begin() + first + count);
    log.push_back("delete " + std::to_string(first) + " " + std::to_string(count));
    return 1;
  }
  int DeleteAllItems() override {
    items.clear();
    log.push_back("delete all");
    return 1;
  }
  // Growing appends default items and shrinking drops the tail; rows that remain keep their text
  // and image.
  void SetItemCount(long count) override {
    items.resize(static_cast<size_t>(count));
    log.push_back("count " + std::to_string(count));
  }
  void RedrawItems(long first, long last) override {
    log.push_back("redraw " + std::to_string(first) + "-" + std::to_string(last));
  }
  void RedrawAll() override { log.push_back("redraw all"); }
  // A row out of range returns 0 and leaves the buffer untouched. Otherwise the result is the
  // length copied, not the stored length: "Alpha" into a buffer of 4 gives "Alp" and 3. The size
  // must be at least 1.
  long GetStoredText(long row, long, char* buffer, long size) override {
    if (row < 0 || row >= static_cast<long>(items.size())) return 0;
    std::strncpy(buffer, items[static_cast<size_t>(row)].text.c_str(), static_cast<size_t>(size - 1));
    // strncpy writes no terminator when it cuts the text, so the last byte is set by hand before
    // strlen reads the buffer.
    buffer[size - 1] = '\0';
    return static_cast<long>(std::strlen(buffer));
  }
  // Writes no log entry, so after a text change the last entry is the redraw that the data asked
  // for.
  int SetStoredText(long row, long, const char* text) override {
    items[static_cast<size_t>(row)].text = text;
    return 1;
  }
  long GetStoredImage(long row) override { return items[static_cast<size_t>(row)].image; }
  // Leaves the data only if the pointer is still set. A data object that dies first must therefore
  // have cleared it, or this would call into a destroyed object.
  ~RecordingControl() override {
    if (data != nullptr) data->RemoveListCtrl(this);
  }
};

// Application list data over a vector of two-column rows.
class TableData : public XListDataSpec {
 public:
  // The row count is kept separately by the base, so a test fills this and then calls SetItemCount
  // with the same number. GetItemText indexes it unchecked.
  std::vector<std::vector<std::string>> rows;
  long GetItemText(long row, long column, char* buffer, long size) override {
    std::strncpy(buffer, rows[static_cast<size_t>(row)][static_cast<size_t>(column)].c_str(), static_cast<size_t>(size - 1));
    buffer[size - 1] = '\0';
    return static_cast<long>(std::strlen(buffer));
  }
};

// The tests tell rows apart by comparing these three styles, so they must stay unequal to one
// another.
const CWinListCtrlStyle kPlain;
const CWinListCtrlStyle kBold(CWinListCtrlStyle::kBold, 0);
const CWinListCtrlStyle kItalic(CWinListCtrlStyle::kItalic, 4);

TEST(RunList, MatchesAPerRowModelUnderRandomChanges) {
  // The fixed seed makes a failing step number reproducible.
  std::mt19937 random(7);
  XRunList<int32_t> runs(0);
  std::vector<int32_t> model;
  for (int step = 0; step < 4000; ++step) {
    const auto count = static_cast<int32_t>(model.size());
    // With only three values, neighbouring runs are often equal, which exercises merging.
    const int32_t value = static_cast<int32_t>(random() % 3);
    // Runs from 0 to count inclusive, so appending is covered and so is a start just past the last
    // row.
    const int32_t at = static_cast<int32_t>(random() % (count + 1));
    // Includes 0, so empty inserts, removals and sets are tried as well.
    const int32_t n = static_cast<int32_t>(random() % 5);
    switch (random() % 4) {
      case 0:
        ASSERT_TRUE(runs.Insert(at, n, value));
        model.insert(model.begin() + at, static_cast<size_t>(n), value);
        break;
      case 1: {
        // Remove refuses a range past the end, so the length is cut first: 10 rows, at 8, n 4
        // removes 2. At the very end this becomes 0, which must still succeed.
        const int32_t removed = std::min(n, count - at);
        ASSERT_TRUE(runs.Remove(at, removed));
        model.erase(model.begin() + at, model.begin() + at + removed);
        break;
      }
      case 2:
        if (at < count) {
          ASSERT_TRUE(runs.Set(at, n, value));
          // Set cuts the range itself: with 10 rows, at 8 and n 4, it succeeds and changes rows 8
          // and 9 only.
          for (int32_t r = at; r < std::min(count, at + n); ++r) model[static_cast<size_t>(r)] = value;
        } else {
          // A start at the row count is refused even when n is 0.
          ASSERT_FALSE(runs.Set(at, n, value));
        }
        break;
      default: {
        const int32_t newCount = static_cast<int32_t>(random() % 40);
        // Rows added by growing repeat the last row's value, or take 0 when the list was empty. It
        // is read before the resize, while the old last row is still at the back.
        const int32_t last = model.empty() ? 0 : model.back();
        ASSERT_TRUE(runs.SetCount(newCount));
        model.resize(static_cast<size_t>(newCount), last);
      }
    }
    ASSERT_EQ(runs.Count(), static_cast<int32_t>(model.size()));
    for (size_t r = 0; r < model.size(); ++r) ASSERT_EQ(runs.Get(static_cast<int32_t>(r)), model[r]) << "step " << step;
    // The rows can read correctly from a badly formed list, so the runs are checked too: the first
    // starts at 0, starts rise strictly and lie below the count. An empty list can hold no run at
    // all, as a start of 0 would not be below a count of 0.
    const auto& list = runs.Runs();
    for (size_t i = 0; i < list.size(); ++i) {
      ASSERT_LT(list[i].first, runs.Count());
      if (i == 0) {
        ASSERT_EQ(list[i].first, 0);
      }
      if (i > 0) {
        ASSERT_LT(list[i - 1].first, list[i].first);
        ASSERT_NE(list[i - 1].value, list[i].value);  // merged with equal neighbours
      }
    }
  }
}

TEST(RunList, RefusesRangesOutsideTheRows) {
  XRunList<int32_t> runs(0);
  ASSERT_TRUE(runs.Insert(0, 3, 1));
  // With three rows, 3 is the last valid insertion place, so 4 is refused.
  EXPECT_FALSE(runs.Insert(4, 1, 1));
  // Rows 2 and 3 are asked for but row 3 does not exist; the whole removal is refused instead of
  // being cut, and the count below stays 3.
  EXPECT_FALSE(runs.Remove(2, 2));
  EXPECT_FALSE(runs.Insert(-1, 1, 1));
  EXPECT_EQ(runs.Count(), 3);
}

TEST(ListData, NewRowIsUncheckedEnabledNotGreyWithTheGivenStyle) {
  RecordingControl control;
  XListData data(&control);
  EXPECT_EQ(data.GetItemCount(), 0);
  EXPECT_EQ(data.InsertItem(0, "Alpha", 3, kBold, 0), 0);
  EXPECT_EQ(data.GetItemCount(), 1);
  EXPECT_EQ(data.GetCheck(0, 0), 0);
  EXPECT_EQ(data.IsItemEnabled(0), 1);
  EXPECT_EQ(data.IsItemInGray(0), 0);
  EXPECT_EQ(data.GetItemStyle(0), kBold);
  EXPECT_EQ(data.GetItemImage(0, 0), 3);
  // The image given at insertion belongs to column 0 alone; column 1 answers -2 instead of
  // repeating 3.
  EXPECT_EQ(data.GetItemImage(0, 1), -2);
  XString text;
  data.GetItemStr(0, 0, text, 255);
  // The string is built from pointer and length, so a wrong Length fails the test as well as wrong
  // characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Text()), static_cast<size_t>(text.Length())), "Alpha");
}

TEST(ListData, InheritTakesTheStyleOfTheRowAtTheInsertionPlace) {
  struct Case {
    const char* name;
    std::vector<CWinListCtrlStyle> rows;
    // May lie past the end: 9 in a two-row list appends, and the style then comes from the last
    // row. Otherwise the style comes from the row that the new one pushes down, so inserting at 1
    // between bold and plain gives plain.
    long at;
    CWinListCtrlStyle given;
    int inherit;
    CWinListCtrlStyle expected;
  };
  const Case cases[] = {
      {"between bold and plain", {kBold, kPlain}, 1, kItalic, 1, kPlain},
      {"before the bold first row", {kBold, kPlain}, 0, kItalic, 1, kBold},
      {"appended after a bold row", {kPlain, kBold}, 2, kItalic, 1, kBold},
      {"empty list takes the given", {}, 0, kItalic, 1, kItalic},
      {"without inherit", {kBold, kPlain}, 1, kItalic, 0, kItalic},
      {"past the end appends", {kPlain, kBold}, 9, kItalic, 1, kBold},
  };
  for (const Case& c : cases) {
    RecordingControl control;
    XListData data(&control);
    // Inherit is off here so that each row gets exactly the style listed in the case.
    for (size_t i = 0; i < c.rows.size(); ++i) data.InsertItem(static_cast<long>(i), "row", 0, c.rows[i], 0);
    // The checks use the returned row, not the requested one, because a place past the end is
    // moved. The assertion that it is not negative must come before it is used as an index.
    const long row = data.InsertItem(c.at, "new", 0, c.given, c.inherit);
    ASSERT_GE(row, 0) << c.name;
    EXPECT_EQ(data.GetItemStyle(row), c.expected) << c.name;
    EXPECT_EQ(control.items[static_cast<size_t>(row)].text, "new") << c.name;
    EXPECT_EQ(data.GetItemCount(), static_cast<long>(c.rows.size() + 1)) << c.name;
  }
}

// A range that starts inside the rows is cut: 5 with count 10 styles rows 5 to 7 and returns 1. A
// start at 8 or at -1 is refused whole, even though -1 with count 2 would reach row 0.
TEST(ListData, SetItemStyleIsCutAtTheRowCount) {
  struct Case {
    long first;
    long count;
    int result;
    std::vector<bool> boldRows;
  };
  const Case cases[] = {
      {5, 10, 1, {false, false, false, false, false, true, true, true}},
      {8, 1, 0, std::vector<bool>(8, false)},
      {0, 2, 1, {true, true, false, false, false, false, false, false}},
      {-1, 2, 0, std::vector<bool>(8, false)},
  };
  for (const Case& c : cases) {
    RecordingControl control;
    XListData data(&control);
    data.SetItemCount(8);
    EXPECT_EQ(data.SetItemStyle(c.first, kBold, c.count), c.result) << c.first;
    // Looks at all eight rows, so a style that spills outside the range is caught too.
    for (long r = 0; r < 8; ++r) EXPECT_EQ(data.GetItemStyle(r) == kBold, c.boldRows[static_cast<size_t>(r)]) << c.first << " row " << r;
  }
}

TEST(ListData, EnableAndGreyStates) {
  RecordingControl control;
  XListData data(&control);
  // All five rows start in the same state, so a change to row 3 that leaks into rows 2 or 4 shows
  // up.
  for (long r = 0; r < 5; ++r) data.InsertItem(r, "row", 0, kPlain, 1);
  struct Step {
    const char* action;
    int enabled;
    int grey;
  };
  // The steps run on one row and build on each other. Disabling also greys, and enabling clears
  // both; greying alone leaves the row enabled.
  const Step steps[] = {{"disable", 0, 1}, {"enable", 1, 0}, {"grey", 1, 1}, {"ungrey", 1, 0}, {"disable", 0, 1}};
  for (const Step& s : steps) {
    const std::string action = s.action;
    if (action == "disable") {
      EXPECT_EQ(data.EnableItem(3, 0), 1);
    }
    if (action == "enable") {
      EXPECT_EQ(data.EnableItem(3, 1), 1);
    }
    if (action == "grey") {
      EXPECT_EQ(data.ShowItemInGray(3, 1), 1);
    }
    if (action == "ungrey") {
      EXPECT_EQ(data.ShowItemInGray(3, 0), 1);
    }
    EXPECT_EQ(data.IsItemEnabled(3), s.enabled) << s.action;
    EXPECT_EQ(data.IsItemInGray(3), s.grey) << s.action;
    EXPECT_EQ(data.IsItemEnabled(2), 1) << "neighbour after " << s.action;
    EXPECT_EQ(data.IsItemEnabled(4), 1) << "neighbour after " << s.action;
  }
  // Row 5 is the first one past the end; both calls must report 0.
  EXPECT_EQ(data.EnableItem(5, 0), 0);
  EXPECT_EQ(data.ShowItemInGray(-1, 1), 0);
}

TEST(ListData, Separators) {
  RecordingControl control;
  XListData data(&control);
  data.InsertItem(0, "Alpha", 0, kPlain, 0);
  EXPECT_EQ(data.InsertSeparator(1), 1);
  // Rows 2 to 4 are ordinary rows judged by their text: an empty text or a single "\r" makes a
  // separator, while "\r\r\rX" does not. They stay enabled, unlike the row from InsertSeparator,
  // which is disabled and grey.
  data.InsertItem(2, "", 0, kPlain, 0);
  data.InsertItem(3, "\r\r\rX", 0, kPlain, 0);
  data.InsertItem(4, "\r", 0, kPlain, 0);
  struct Expect {
    long row;
    int separator;
    int enabled;
    int grey;
  };
  const Expect expected[] = {{0, 0, 1, 0}, {1, 1, 0, 1}, {2, 1, 1, 0}, {3, 0, 1, 0}, {4, 1, 1, 0}};
  for (const Expect& e : expected) {
    EXPECT_EQ(data.IsItemSeparator(e.row), e.separator) << e.row;
    EXPECT_EQ(data.IsItemEnabled(e.row), e.enabled) << e.row;
    EXPECT_EQ(data.IsItemInGray(e.row), e.grey) << e.row;
  }
  EXPECT_EQ(control.items[1].text, "\r\r\r");
  EXPECT_EQ(data.IsItemMoveable(0), 0);
}

TEST(ListData, OneCheckMarkPerRowInTheFirstColumn) {
  RecordingControl control;
  XListData data(&control);
  for (long r = 0; r < 3; ++r) data.InsertItem(r, "row", 0, kPlain, 1);
  // Drops the entries of the three inserts so the comparison below sees only the redraw.
  control.log.clear();
  // Column 1 is passed, yet the mark lands in column 0 and column 1 still reads 0. The last
  // argument asks for the redraw.
  data.SetCheck(1, 1, 1, 1);
  EXPECT_EQ(data.GetCheck(1, 0), 1);
  EXPECT_EQ(data.GetCheck(1, 1), 0);
  EXPECT_EQ(data.GetCheck(0, 0), 0);
  EXPECT_EQ(control.log, std::vector<std::string>{"redraw 1-1"});
  data.SetCheck(1, 0, 0, 0);
  EXPECT_EQ(data.GetCheck(1, 0), 0);
  // With the last argument 0 the mark changes but no redraw is logged, so the count stays at one.
  EXPECT_EQ(control.log.size(), 1u);
  // Two rows remain, and row 1 is now the former row 2; marking it must not touch row 0.
  data.DeleteItem(0, 1);
  data.SetCheck(1, 0, 1, 0);
  EXPECT_EQ(data.GetCheck(1, 0), 1);
  EXPECT_EQ(data.GetCheck(0, 0), 0);
}

TEST(ListData, MovingARowClearsTheSortAndMovesOnlyItsStyle) {
  TableData data;
  // Declared after the data, so it is destroyed first and detaches while the data still exists.
  RecordingControl control;
  data.AddListCtrl(&control);
  data.rows = {{"a", "x"}, {"b", "y"}, {"c", "z"}};
  data.SetItemCount(3);
  data.SetItemStyle(0, kBold, 1);
  data.SetSortSubItem(1);
  data.SetSortAscending(0);
  EXPECT_EQ(data.Sort(), 0);  // the base sorts nothing
  // The bold style goes from row 0 to row 2 and the rows between shift up, leaving row 0 plain.
  data.MoveItem(0, 2);
  EXPECT_EQ(data.GetSortSubItem(), -1);
  EXPECT_EQ(data.GetItemStyle(0), kPlain);
  EXPECT_EQ(data.GetItemStyle(2), kBold);
  EXPECT_EQ(data.IsItemMoveable(1), 1);
  EXPECT_EQ(data.IsItemEnabled(1), 1);

  RecordingControl textControl;
  XListData list(&textControl);
  list.InsertItem(0, "one", 0, kBold, 0);
  list.InsertItem(1, "two", 0, kPlain, 0);
  list.SetSortSubItem(0);
  list.MoveItem(0, 1);
  EXPECT_EQ(list.GetSortSubItem(), -1);
  EXPECT_EQ(list.GetItemStyle(1), kBold);
  EXPECT_EQ(textControl.items[0].text, "one");  // texts do not move
}

TEST(ListData, OneDataFeedsSeveralControls) {
  RecordingControl first;
  RecordingControl second;
  // The control given to the constructor becomes the text control: it receives the texts, while
  // controls added later get callback items.
  XListData data(&first);
  data.InsertItem(0, "Alpha", 1, kPlain, 0);
  data.AddListCtrl(&second);
  EXPECT_EQ(second.log, std::vector<std::string>{"data 1"});  // a later control gets the current count
  EXPECT_EQ(data.TextControl(), &first);
  data.InsertItem(1, "Beta", 2, kPlain, 0);
  EXPECT_EQ(first.log.back(), "insert 1 text");
  EXPECT_EQ(second.log.back(), "insert 1 callback");
  data.SetItemText(0, 0, "Aleph");
  EXPECT_EQ(first.items[0].text, "Aleph");
  EXPECT_EQ(first.log.back(), "redraw 0-0");
  EXPECT_EQ(second.log.back(), "redraw 0-0");
  EXPECT_EQ(data.DeleteItem(0, 1), 1);
  EXPECT_EQ(first.log.back(), "delete 0 1");
  EXPECT_EQ(second.log.back(), "delete 0 1");
  EXPECT_EQ(data.GetItemCount(), 1);
  data.DeleteAllItems();
  EXPECT_EQ(first.log.back(), "delete all");
  EXPECT_EQ(second.log.back(), "delete all");
  EXPECT_EQ(data.GetItemCount(), 0);
  data.RemoveListCtrl(&first);
  // The data is declared later and so destroyed earlier; a pointer left here would make this
  // control's destructor call into it.
  first.data = nullptr;  // as a control's own detaching leaves it
  EXPECT_EQ(data.TextControl(), nullptr);
  // The insert still succeeds, but "Gamma" has no control to be stored in, so the row reads as
  // empty.
  EXPECT_EQ(data.InsertItem(0, "Gamma", 0, kPlain, 0), 0);
  EXPECT_EQ(data.IsItemSeparator(0), 1);  // no text control: an empty first column
}

TEST(ListData, DataDestroyedFirstReleasesItsControls) {
  RecordingControl control;
  {
    XListData data(&control);
    data.InsertItem(0, "Alpha", 0, kPlain, 0);
  }
  // The inner scope ends the data before the control, whose destructor then finds null and makes
  // no call.
  EXPECT_EQ(control.data, nullptr);
}

TEST(ListData, CompareItemFallsBackToTheFirstColumnAndHonoursTheOrder) {
  TableData data;
  data.rows = {{"beta", "same"}, {"alpha", "same"}, {"Alpha", "other"}, {"gamma", "zeta"}};
  data.SetItemCount(4);
  struct Case {
    long row1, row2, column;
    int ascending;
    int sign;
  };
  // Rows 0 and 1 tie on "same" in column 1, so "beta" against "alpha" decides: 1 ascending, -1
  // descending. "alpha" and "Alpha" compare equal, so case is ignored.
  const Case cases[] = {
      {0, 1, 1, 1, 1},  {0, 1, 1, 0, -1}, {1, 0, 0, 1, -1}, {2, 3, 1, 1, -1},
      {1, 2, 0, 1, 0},  {3, 3, 1, 1, 0},  {3, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    const int result = data.CompareItem(c.row1, c.row2, c.column, c.ascending);
    // Reduces the result to -1, 0 or 1, so only its sign matters.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.row1 << " " << c.row2 << " col " << c.column;
  }
}

}  // namespace
