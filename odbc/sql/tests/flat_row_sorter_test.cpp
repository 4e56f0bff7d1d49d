// The external merge sort of rows: results equal an in-memory stable sort
// however many runs spill to temporary files, a NULL standing for a value
// its source could not hold keeps its warning through the files (and no
// other value gains one), the files are gone afterwards, and a temporary
// file that cannot be made or written fails with a diagnostic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "base_error.h"
#include "flat_row_sorter.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

namespace fs = std::filesystem;

FlatRowValue text(const std::string& bytes) {
  FlatRowValue value;
  value.isNull = false;
  value.bytes = bytes;
  return value;
}

// Rows of (number or NULL, short text, position added): many equal keys, so
// stability shows in the third column.
std::vector<FlatRow> sampleRows(size_t count) {
  std::mt19937 generator(65);
  std::vector<FlatRow> rows;
  for (size_t i = 0; i < count; ++i) {
    FlatRowValue number = generator() % 20 == 0 ? FlatRowValue{} : flatNumberValue(static_cast<double>(generator() % 50));
    rows.push_back({number, text("t" + std::to_string(generator() % 7)), flatNumberValue(static_cast<double>(i))});
  }
  return rows;
}

int byFirstTwo(const FlatRow& left, const FlatRow& right) {
  for (size_t i = 0; i < 2; ++i) {
    int sign = flatCompareRowValues(left[i], right[i]);
    if (sign != 0) return sign;
  }
  return 0;
}

bool sameRows(const std::vector<FlatRow>& left, const std::vector<FlatRow>& right) {
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i)
    for (size_t j = 0; j < left[i].size(); ++j)
      if (flatCompareRowValues(left[i][j], right[i][j]) != 0) return false;
  return true;
}

class RowSorter : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("tabulo-sorter-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    settings.folder = folder.string();
    errors.beginCall(0);
  }
  void TearDown() override {
    errors.endCall();
    QeErrorKeeper::giveUpErrorList();
    fs::remove_all(folder);
  }
  size_t filesLeft() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }
  std::string firstError() const {
    if (errors.count() == 0) return "none";
    return static_cast<BaseError*>(errors.at(0))->sqlState() + " " + errors.at(0)->text();
  }
  // Sorts the rows through the sorter; false when a call failed.
  bool sortThrough(const std::vector<FlatRow>& rows, FlatRowSorter::Compare compare, std::vector<FlatRow>* out,
                   size_t* runs) {
    FlatRowSorter sorter(std::move(compare), settings);
    for (const FlatRow& row : rows)
      if (sorter.add(row) != kQeSuccess) return false;
    if (sorter.finishAdding() != kQeSuccess) return false;
    for (;;) {
      FlatRow row;
      bool end = false;
      if (sorter.next(&row, &end) != kQeSuccess) return false;
      if (end) break;
      out->push_back(std::move(row));
    }
    *runs = sorter.spilledRuns();
    return true;
  }

  fs::path folder;
  FlatSpillSettings settings;
  BaseErrorList errors;
};

}  // namespace

TEST_F(RowSorter, EqualsAStableSortWhateverTheLimit) {
  std::vector<FlatRow> rows = sampleRows(3000);
  std::vector<FlatRow> expected = rows;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const FlatRow& a, const FlatRow& b) { return byFirstTwo(a, b) < 0; });
  // In memory; a few runs; so many runs that merges take several passes.
  for (size_t limit : {size_t{1} << 30, size_t{64} << 10, size_t{1} << 10}) {
    settings.memoryLimit = limit;
    std::vector<FlatRow> sorted;
    size_t runs = 0;
    ASSERT_TRUE(sortThrough(rows, byFirstTwo, &sorted, &runs)) << limit << ": " << firstError();
    EXPECT_TRUE(sameRows(sorted, expected)) << "limit " << limit;
    if (limit < (size_t{1} << 20)) EXPECT_GT(runs, limit < 4096 ? 16u : 1u) << limit;
    else EXPECT_EQ(runs, 0u);
    EXPECT_EQ(filesLeft(), 0u) << "limit " << limit;
  }
}

TEST_F(RowSorter, AnUnreadableValueKeepsItsWarningThroughSpills) {
  // Every third NULL of the first column is an unreadable value, its
  // warning naming the row's position (the third column).
  std::vector<FlatRow> rows = sampleRows(2000);
  std::vector<std::string> wanted(rows.size());
  size_t nulls = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i][0].isNull || nulls++ % 3 != 0) continue;
    wanted[i] = "row " + std::to_string(i) + ": cannot be held";
    rows[i][0].unreadable = std::make_shared<const std::string>(wanted[i]);
  }
  ASSERT_GT(nulls, 30u);
  for (size_t limit : {size_t{1} << 30, size_t{16} << 10}) {
    settings.memoryLimit = limit;
    std::vector<FlatRow> sorted;
    size_t runs = 0;
    ASSERT_TRUE(sortThrough(rows, byFirstTwo, &sorted, &runs)) << limit << ": " << firstError();
    EXPECT_EQ(runs > 1, limit < (size_t{1} << 20)) << limit;
    ASSERT_EQ(sorted.size(), rows.size());
    for (const FlatRow& row : sorted) {
      double position = 0;
      std::memcpy(&position, row[2].bytes.data(), sizeof position);
      const std::string& expected = wanted[static_cast<size_t>(position)];
      for (size_t column = 0; column < row.size(); ++column) {
        std::string got = row[column].unreadable != nullptr ? *row[column].unreadable : "";
        EXPECT_EQ(got, column == 0 ? expected : "") << "limit " << limit << ", row " << position;
        if (row[column].isNull) EXPECT_TRUE(row[column].bytes.empty()) << "limit " << limit << ", row " << position;
      }
    }
  }
}

TEST_F(RowSorter, CallingEveryPairEqualKeepsTheOrder) {
  std::vector<FlatRow> rows = sampleRows(500);
  settings.memoryLimit = 2048;
  std::vector<FlatRow> kept;
  size_t runs = 0;
  ASSERT_TRUE(sortThrough(rows, [](const FlatRow&, const FlatRow&) { return 0; }, &kept, &runs));
  EXPECT_GT(runs, 16u);
  EXPECT_TRUE(sameRows(kept, rows));
  EXPECT_EQ(filesLeft(), 0u);
}

TEST_F(RowSorter, AMissingFolderFailsWithADiagnostic) {
  settings.folder = (folder / "missing").string();
  settings.memoryLimit = 1024;
  std::vector<FlatRow> sorted;
  size_t runs = 0;
  EXPECT_FALSE(sortThrough(sampleRows(100), byFirstTwo, &sorted, &runs));
  EXPECT_NE(firstError().find("HY000 Cannot make the temporary file"), std::string::npos) << firstError();
}

#ifndef _WIN32
TEST_F(RowSorter, AFailedWriteFailsAndLeavesNoFile) {
  // Files may grow to 4 KB only: the runs of 60 KB of rows cannot be written.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  settings.memoryLimit = 32 << 10;
  std::vector<FlatRow> sorted;
  size_t runs = 0;
  bool sortedAll = sortThrough(sampleRows(2000), byFirstTwo, &sorted, &runs);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(sortedAll);
  EXPECT_NE(firstError().find("HY000 Cannot write the temporary file"), std::string::npos) << firstError();
  EXPECT_EQ(filesLeft(), 0u);
}
#endif
