// Per-row values of a list kept as runs: (first row, value) pairs in
// ascending order of first row, so that a style, a check mark or an enabled
// state set on a thousand rows costs one entry. A row's value is that of the
// last run starting at or before it; lookups are binary searches. Inserting
// or removing rows shifts the runs behind them, and neighbouring runs of an
// equal value are merged, so two lists holding the same values per row hold
// the same runs. The value that rows appended later inherit is the last
// row's (the default value while the list is empty).
#pragma once
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

template <typename Value>
class XRunList {
 public:
  struct Run {
    int32_t first;
    Value value;
  };

  explicit XRunList(Value defaultValue = Value()) : fDefault(defaultValue) {}

  int32_t Count() const { return fCount; }
  const std::vector<Run>& Runs() const { return fRuns; }

  // The value of a row; rows past the end have the value appended rows inherit.
  Value Get(int32_t row) const {
    if (fRuns.empty()) return fDefault;
    auto after = std::upper_bound(fRuns.begin(), fRuns.end(), row,
                                  [](int32_t r, const Run& run) { return r < run.first; });
    if (after == fRuns.begin()) return fRuns.front().value;
    return (after - 1)->value;
  }
  Value LastValue() const { return fRuns.empty() ? fDefault : fRuns.back().value; }

  // Replaces `removeCount` rows at `first` by `insertCount` rows of `value`.
  // False (the list unchanged) when the range lies outside the rows or
  // memory runs out.
  bool Replace(int32_t first, int32_t removeCount, int32_t insertCount, const Value& value) {
    if (first < 0 || removeCount < 0 || insertCount < 0 || first > fCount || removeCount > fCount - first) return false;
    try {
      std::vector<Run> runs;
      runs.reserve(fRuns.size() + 2);
      auto add = [&runs](int32_t start, const Value& v) {
        if (runs.empty() || !(runs.back().value == v)) runs.push_back(Run{start, v});
      };
      const int32_t end = first + removeCount;
      const int32_t shift = insertCount - removeCount;
      // The rows before the range, the new rows, then the rows behind it.
      for (size_t i = 0; i < fRuns.size() && fRuns[i].first < first; ++i) add(fRuns[i].first, fRuns[i].value);
      if (insertCount > 0) add(first, value);
      for (size_t i = 0; i < fRuns.size(); ++i) {
        const int32_t stop = i + 1 < fRuns.size() ? fRuns[i + 1].first : fCount;
        if (stop > end) add(std::max(fRuns[i].first, end) + shift, fRuns[i].value);
      }
      fRuns.swap(runs);
      fCount += shift;
      if (fCount == 0) fRuns.clear();
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  bool Insert(int32_t row, int32_t count, const Value& value) { return Replace(row, 0, count, value); }
  bool Remove(int32_t first, int32_t count) { return Replace(first, count, 0, fDefault); }
  // Sets `count` rows from `first`, cut at the row count.
  bool Set(int32_t first, int32_t count, const Value& value) {
    if (first < 0 || first >= fCount || count < 0) return false;
    count = std::min(count, fCount - first);
    return Replace(first, count, count, value);
  }
  // Grows by rows that inherit the last row's value, or shrinks.
  bool SetCount(int32_t count) {
    if (count < 0) return false;
    if (count >= fCount) return Insert(fCount, count - fCount, LastValue());
    return Remove(count, fCount - count);
  }
  void Clear() {
    fRuns.clear();
    fCount = 0;
  }

 private:
  Value fDefault;
  std::vector<Run> fRuns;  // no run is empty; neighbours differ in value
  int32_t fCount = 0;
};
