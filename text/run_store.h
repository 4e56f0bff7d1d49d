// Runs of values over a text: the store behind both the character styles and
// the paragraph formats. A run array in ascending start (the first at 0, run i
// ending where run i+1 starts, the last at the text length) points into a
// table that holds each distinct value once with a reference count.
//
// Invariants (CheckInvariants reports the first one broken): the text is
// empty exactly when there are no runs; starts ascend strictly below the
// length; two neighbouring runs never share a value; each table entry is
// used by exactly as many runs as its count says, never by none; the table
// holds no value twice.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct XRun {
  int32_t start;
  int32_t index;
};

template <class Value>
class XRunStore {
 public:
  struct Entry {
    int32_t refCount;
    Value value;
  };
  // One element of a scrap being inserted: start relative to the inserted text.
  using ScrapElement = std::pair<int32_t, Value>;
  using Equal = std::function<bool(const Value&, const Value&)>;
  using Prepare = std::function<Value(const Value&)>;

  explicit XRunStore(Equal equal, Prepare prepare = nullptr)
      : equal_(std::move(equal)), prepare_(std::move(prepare)) {}

  int32_t Length() const { return length_; }
  int32_t RunCount() const { return static_cast<int32_t>(runs_.size()); }
  const XRun& RunAtIndex(int32_t i) const { return runs_[i]; }
  int32_t RunEnd(int32_t i) const { return i + 1 < RunCount() ? runs_[i + 1].start : length_; }
  const Value& RunValue(int32_t i) const { return table_[runs_[i].index].value; }
  const std::vector<Entry>& Table() const { return table_; }
  const std::vector<XRun>& Runs() const { return runs_; }

  // The run holding `offset`: offsets below 1 give run 0, offsets at or past
  // the last start the last run; `exact` tells whether a run starts there.
  int32_t RunAt(int32_t offset, bool* exact = nullptr) const {
    int32_t found = 0;
    if (offset >= 1 && !runs_.empty()) {
      if (offset >= runs_.back().start) {
        found = RunCount() - 1;
      } else {
        int32_t low = 0, high = RunCount() - 1;
        while (low < high) {
          int32_t middle = (low + high + 1) / 2;
          if (runs_[middle].start <= offset) low = middle; else high = middle - 1;
        }
        found = low;
      }
    }
    if (exact) *exact = !runs_.empty() && runs_[found].start == offset;
    return found;
  }

  // The runs covering [a, b): the run of a and the run of b, one back when b
  // is exactly a run start.
  void RunsCovering(int32_t a, int32_t b, int32_t* first, int32_t* last) const {
    *first = RunAt(a);
    bool exact = false;
    int32_t end = RunAt(b, &exact);
    if (exact && end > *first) --end;
    *last = end;
  }

  // Makes the store one run of `value` over `length` characters (none when 0).
  void Reset(const Value& value, int32_t length) {
    runs_.clear();
    table_.clear();
    length_ = 0;
    emptyValue_ = value;
    if (length > 0) {
      runs_.push_back(XRun{0, AddValue(value)});
      length_ = length;
    }
  }

  // The value a run store without text hands to the next insertion without a
  // scrap (the first run's value when the whole text was deleted).
  const std::optional<Value>& EmptyValue() const { return emptyValue_; }

  // Inserts n characters at p with the scrap's runs; elements are sanitised
  // (starts clamped into the text and made ascending). False for n < 1.
  bool InsertScrap(int32_t p, int32_t n, const std::vector<ScrapElement>& scrap) {
    if (n < 1 || p < 0 || p > length_ || scrap.empty()) return false;
    std::vector<XRun> inserted;
    for (const ScrapElement& element : scrap) {
      int32_t start = element.first < 0 ? 0 : element.first >= n ? n - 1 : element.first;
      if (inserted.empty()) start = 0;
      if (!inserted.empty() && start <= inserted.back().start - p) {
        if (start < inserted.back().start - p) continue;  // out of order: dropped
        Release(inserted.back().index, &inserted);       // an empty run: the later one wins
        inserted.pop_back();
        if (inserted.empty()) start = 0;
      }
      inserted.push_back(XRun{p + start, AddValue(element.second)});
    }
    int32_t at = SplitAt(p);
    for (int32_t i = at; i < RunCount(); ++i) runs_[i].start += n;
    runs_.insert(runs_.begin() + at, inserted.begin(), inserted.end());
    length_ += n;
    JoinAround(at - 1, at + static_cast<int32_t>(inserted.size()));
    return true;
  }

  // Inserts n characters that join run `runIndex`: later runs move up by n.
  bool InsertJoining(int32_t runIndex, int32_t n) {
    if (n < 1 || runs_.empty() || runIndex < 0 || runIndex >= RunCount()) return false;
    for (int32_t i = runIndex + 1; i < RunCount(); ++i) runs_[i].start += n;
    length_ += n;
    return true;
  }

  // Deletes [a, b); the value handed back is the first run's for the whole
  // text, else the value of the run starting exactly at a, if one does.
  std::optional<Value> Delete(int32_t a, int32_t b) {
    if (a < 0) a = 0;
    if (b > length_) b = length_;
    if (a >= b || runs_.empty()) return std::nullopt;
    if (a == 0 && b == length_) {
      Value first = RunValue(0);
      runs_.clear();
      table_.clear();
      length_ = 0;
      emptyValue_ = first;
      return first;
    }
    std::optional<Value> handedBack;
    bool exact = false;
    int32_t firstRun = RunAt(a, &exact);
    if (exact) handedBack = RunValue(firstRun);
    int32_t removed = b - a;
    std::vector<XRun> kept;
    std::vector<int32_t> released;
    int32_t gap = -1;  // index in `kept` of the first run after the gap
    for (int32_t i = 0; i < RunCount(); ++i) {
      XRun run = runs_[i];
      int32_t end = RunEnd(i);
      if (run.start < a) {
        kept.push_back(run);
        continue;
      }
      if (gap < 0) gap = static_cast<int32_t>(kept.size());
      if (run.start >= b) {
        run.start -= removed;
      } else if (end <= b) {
        released.push_back(run.index);
        continue;
      } else {
        run.start = a;
      }
      kept.push_back(run);
    }
    runs_ = std::move(kept);
    length_ -= removed;
    // Highest first: removing an entry never moves the ones still to release.
    std::sort(released.begin(), released.end(), std::greater<int32_t>());
    for (int32_t index : released) Release(index);
    if (gap >= 0) JoinAround(gap - 1, gap);
    return handedBack;
  }

  // Changes the values of [a, b) by `change`; false (nothing changed) when
  // the range is empty or outside the text.
  bool Apply(int32_t a, int32_t b, const std::function<Value(const Value&)>& change) {
    if (a < 0) a = 0;
    if (b > length_) b = length_;
    if (a >= b || runs_.empty()) return false;
    runs_.reserve(runs_.size() + 2);
    int32_t first = SplitAt(a);
    int32_t last = SplitAt(b) - 1;
    for (int32_t i = first; i <= last; ++i) {
      const Value old = RunValue(i);
      Value changed = change(old);
      if (equal_(changed, old)) continue;
      int32_t oldIndex = runs_[i].index;
      runs_[i].index = AddValue(changed);
      Release(oldIndex);
    }
    JoinAround(first - 1, last + 1);
    return true;
  }

  // The runs over [a, b) as scrap elements, starts relative to a.
  std::vector<ScrapElement> CopyRange(int32_t a, int32_t b) const {
    std::vector<ScrapElement> scrap;
    if (runs_.empty()) return scrap;
    int32_t first, last;
    RunsCovering(a, b, &first, &last);
    for (int32_t i = first; i <= last; ++i) {
      int32_t start = runs_[i].start > a ? runs_[i].start - a : 0;
      scrap.emplace_back(start, RunValue(i));
    }
    return scrap;
  }

  // Empty when every invariant holds, else a description of the first break.
  std::string CheckInvariants() const {
    if (length_ < 0) return "negative length";
    if ((length_ == 0) != runs_.empty()) return "runs do not match the length";
    std::vector<int32_t> uses(table_.size(), 0);
    for (int32_t i = 0; i < RunCount(); ++i) {
      const XRun& run = runs_[i];
      if (i == 0 && run.start != 0) return "first run does not start at 0";
      if (i > 0 && run.start <= runs_[i - 1].start) return "starts do not ascend at run " + std::to_string(i);
      if (run.start >= length_) return "run starts past the text at run " + std::to_string(i);
      if (run.index < 0 || run.index >= static_cast<int32_t>(table_.size())) return "bad table index";
      if (i > 0 && run.index == runs_[i - 1].index) return "neighbouring runs share a value at " + std::to_string(i);
      ++uses[run.index];
    }
    for (size_t e = 0; e < table_.size(); ++e) {
      if (uses[e] != table_[e].refCount) return "reference count wrong at entry " + std::to_string(e);
      if (uses[e] == 0) return "unused entry " + std::to_string(e);
      for (size_t other = 0; other < e; ++other) {
        if (equal_(table_[other].value, table_[e].value)) return "value held twice";
      }
    }
    return std::string();
  }

 private:
  // Adds a reference to `value`, appending an entry when it is new.
  int32_t AddValue(const Value& value) {
    for (size_t e = 0; e < table_.size(); ++e) {
      if (equal_(table_[e].value, value)) {
        ++table_[e].refCount;
        return static_cast<int32_t>(e);
      }
    }
    table_.push_back(Entry{1, prepare_ ? prepare_(value) : value});
    return static_cast<int32_t>(table_.size()) - 1;
  }

  // Drops a reference; an entry nobody uses leaves the table and the indexes
  // above it (in the array and in runs waiting in `pending`) drop by one.
  void Release(int32_t index, std::vector<XRun>* pending = nullptr) {
    if (--table_[index].refCount > 0) return;
    table_.erase(table_.begin() + index);
    for (XRun& run : runs_) {
      if (run.index > index) --run.index;
    }
    if (pending) {
      for (XRun& run : *pending) {
        if (run.index > index) --run.index;
      }
    }
  }

  // Splits the run holding `offset` there; the index of the run that starts
  // at `offset` afterwards (RunCount() when offset is the text length).
  int32_t SplitAt(int32_t offset) {
    if (offset >= length_) return RunCount();
    bool exact = false;
    int32_t i = RunAt(offset, &exact);
    if (exact) return i;
    ++table_[runs_[i].index].refCount;
    runs_.insert(runs_.begin() + i + 1, XRun{offset, runs_[i].index});
    return i + 1;
  }

  // Joins equal neighbours among runs [from, to] (clamped).
  void JoinAround(int32_t from, int32_t to) {
    if (from < 1) from = 1;
    if (to > RunCount() - 1) to = RunCount() - 1;
    for (int32_t i = to; i >= from; --i) {
      if (runs_[i].index == runs_[i - 1].index) {
        int32_t index = runs_[i].index;
        runs_.erase(runs_.begin() + i);
        Release(index);
      }
    }
  }

  Equal equal_;
  Prepare prepare_;
  std::vector<XRun> runs_;
  std::vector<Entry> table_;
  int32_t length_ = 0;
  std::optional<Value> emptyValue_;
};
