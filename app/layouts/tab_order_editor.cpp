// The tab order editor's numbering, and the order stored from it.
#include "tab_order_editor.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "loaded_layouts.h"

namespace tabulo::layout {

namespace {

// Top to bottom, then left to right. Object and repetition settle entries at the same place, so
// the order does not depend on how the sort treats equals.
bool LayoutBefore(const TabOrderEntryState& a, const TabOrderEntryState& b) {
  return std::tie(a.top, a.left, a.object, a.repetition) < std::tie(b.top, b.left, b.object, b.repetition);
}

}  // namespace

int TabOrderEditor::Find(int16_t object, int16_t repetition) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].object == object && entries_[i].repetition == repetition) return int(i);
  return -1;
}

// Gives indexes and leaves entries_ in its own order, because current_ and the callers' `index`
// arguments refer to positions in it.
std::vector<int> TabOrderEditor::LayoutOrder() const {
  std::vector<int> order(entries_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return LayoutBefore(entries_[size_t(a)], entries_[size_t(b)]); });
  return order;
}

void TabOrderEditor::Load(std::vector<TabOrderEntryState> entries) {
  entries_ = std::move(entries);
  // A stored order first by its numbers (two of one number both kept, in
  // object order), then those not set, then those left out, both in layout
  // order.
  std::vector<int> numbered, unset, out;
  for (int i : LayoutOrder()) {
    const int16_t w = entries_[size_t(i)].stored;
    (w > 0 ? numbered : w < 0 ? unset : out).push_back(i);
  }
  // Stored numbers only rank the entries; the loop below numbers them afresh. Stored 5, 2, -1, 0,
  // 2 become 3, 1, 4, 0, 2.
  std::stable_sort(numbered.begin(), numbered.end(), [&](int a, int b) {
    const TabOrderEntryState &x = entries_[size_t(a)], &y = entries_[size_t(b)];
    return std::tie(x.stored, x.object, x.repetition) < std::tie(y.stored, y.object, y.repetition);
  });
  numbered_ = 0;
  current_ = -1;
  for (const std::vector<int>* list : {&numbered, &unset}) {
    for (int i : *list) {
      entries_[size_t(i)].number = int16_t(++numbered_);
      if (current_ < 0) current_ = i;
    }
  }
  for (int i : out) entries_[size_t(i)].number = 0;
  lastAssigned_ = 0;
  createMode_ = false;
  EndSelection();
}

// Keeps numbered_ equal to the count of positive numbers. Leaving an entry out does not move the
// others up, so a gap can remain until CloseGaps.
TabOrderChange TabOrderEditor::Type(int index, int typed, int* other) {
  *other = -1;
  if (index < 0 || index >= Total()) return TabOrderChange::kNone;
  TabOrderEntryState& entry = entries_[size_t(index)];
  if (typed < 0) {
    if (entry.number > 0) --numbered_;
    entry.number = 0;
    return TabOrderChange::kLeftOut;
  }
  if (typed == 0 || typed > Total()) return TabOrderChange::kBeep;
  if (entry.number == typed) return TabOrderChange::kNone;
  // A number already taken is exchanged: typing 2 into entry 4 gives the former 2 the number 4. If
  // the entry had no number, the other one loses its own, so numbered_ stays right in both cases.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].number != typed) continue;
    entries_[i].number = entry.number;
    entry.number = int16_t(typed);
    *other = int(i);
    return TabOrderChange::kSwapped;
  }
  if (entry.number <= 0) ++numbered_;
  entry.number = int16_t(typed);
  return TabOrderChange::kNumbered;
}

// Does not check the index or an existing number; CreateClick has done both. While a selection is
// open, the object is also listed under its new number.
void TabOrderEditor::Assign(int index) {
  entries_[size_t(index)].number = int16_t(++lastAssigned_);
  ++numbered_;
  if (selected_ >= 0) selectedList_[lastAssigned_] = entries_[size_t(index)].object;
}

void TabOrderEditor::EndSelection() {
  selected_ = -1;
  selectedList_.clear();
}

TabOrderChange TabOrderEditor::CreateClick(int index) {
  if (!createMode_ || index < 0 || index >= Total()) return TabOrderChange::kNone;
  // A copy, so the tests below see the state before the click.
  const TabOrderEntryState entry = entries_[size_t(index)];
  const bool several = entry.repetitions > 1;
  const bool unassigned = entry.number < 0;
  bool objectAssigned = false;
  // True when any repetition of the clicked object has a number, not just the clicked one.
  for (const TabOrderEntryState& e : entries_) objectAssigned |= e.object == entry.object && e.number > 0;
  // Codes: 1 number the entry, 2 take the last number back, 3 beep, 4 number it and open a
  // selection, 5 number the selected fields row by row, 6 close the selection and number the
  // entry.
  int code = 0;
  // While a selection is open, clicking the first repetition of the field that opened it numbers
  // the rows. A later repetition without a number closes the selection instead, as the user is
  // then numbering one by one.
  if (several && selected_ >= 0) {
    if (entry.repetition == 1) code = !unassigned ? (entry.object == selected_ ? 5 : 3) : (objectAssigned ? 6 : 1);
    else code = unassigned ? 6 : 3;
  } else if (several && entry.repetition == 1 && !objectAssigned) {
    code = 4;
  } else {
    // Only the latest number can be taken back, so the numbers given so far stay without a gap.
    code = unassigned ? 1 : entry.number == lastAssigned_ ? 2 : 3;
  }
  switch (code) {
    case 1: Assign(index); break;
    case 2:
      entries_[size_t(index)].number = -1;
      // The list is keyed by number, so the entry has to go before lastAssigned_ steps back.
      selectedList_.erase(lastAssigned_);
      --lastAssigned_;
      --numbered_;
      if (selected_ < 0) selectedList_.clear();
      break;
    case 3: return TabOrderChange::kBeep;
    case 4:
      // Set before Assign, which lists the object only while a selection is open; otherwise the
      // opening field would be missing from the rows.
      selected_ = entry.object;
      Assign(index);
      break;
    case 5: {
      // Row by row: every selected field's repetition 2, then 3, and so on.
      std::vector<int16_t> objects;
      for (const auto& [number, object] : selectedList_)
        if (std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
      // Two fields of three repetitions whose first ones are 1 and 2 get 3 and 4 in row 2, then 5
      // and 6 in row 3. Fields with fewer repetitions are skipped, and the loop ends at the first
      // row that no field has.
      for (int16_t r = 2;; ++r) {
        bool any = false;
        for (int16_t object : objects) {
          const int at = Find(object, r);
          if (at < 0) continue;
          any = true;
          // A repetition numbered earlier keeps its number, but still counts as present, so the
          // rows after it are reached.
          if (entries_[size_t(at)].number < 0) {
            entries_[size_t(at)].number = int16_t(++lastAssigned_);
            ++numbered_;
          }
        }
        if (!any) break;
      }
      EndSelection();
      return TabOrderChange::kRowsNumbered;
    }
    default:  // 6
      EndSelection();
      Assign(index);
      break;
  }
  // Not reached after a beep or the row numbering, which leave the current entry where it was.
  current_ = index;
  return code == 2 ? TabOrderChange::kTakenBack : code == 4 ? TabOrderChange::kSelected : TabOrderChange::kNumbered;
}

// Numbers every entry, those left out included, and drops whatever numbers they had.
void TabOrderEditor::NumberInLayoutOrder() {
  int16_t n = 0;
  const std::vector<int> order = LayoutOrder();
  for (int i : order) entries_[size_t(i)].number = ++n;
  numbered_ = n;
  current_ = order.empty() ? -1 : order.front();
  createMode_ = false;
  EndSelection();
}

void TabOrderEditor::ToEditMode() {
  int16_t next = 0;
  // New numbers follow the highest one, not the count, so they cannot meet a number beyond a gap:
  // 1, 5, -1, 0 become 1, 5, 6, 0.
  for (const TabOrderEntryState& e : entries_) next = std::max(next, e.number);
  for (int i : LayoutOrder())
    if (entries_[size_t(i)].number < 0) entries_[size_t(i)].number = ++next;
  // Counted anew, as the highest number may be above the count.
  numbered_ = 0;
  for (const TabOrderEntryState& e : entries_) numbered_ += e.number > 0;
  createMode_ = false;
  EndSelection();
}

void TabOrderEditor::ToCreateMode() {
  // Entries left out become unset too, so each can be clicked.
  for (TabOrderEntryState& e : entries_) e.number = -1;
  numbered_ = lastAssigned_ = 0;
  current_ = -1;
  createMode_ = true;
  EndSelection();
}

// Numbers 2, 5, 9 become 1, 2, 3; equal ones follow layout order. True means that some entry has
// no number, which Settle can then decide.
bool TabOrderEditor::CloseGaps() {
  std::vector<int> numbered;
  for (int i : LayoutOrder())
    if (entries_[size_t(i)].number > 0) numbered.push_back(i);
  std::stable_sort(numbered.begin(), numbered.end(),
                   [&](int a, int b) { return entries_[size_t(a)].number < entries_[size_t(b)].number; });
  int16_t n = 0;
  for (int i : numbered) entries_[size_t(i)].number = ++n;
  numbered_ = lastAssigned_ = n;
  return n < Total();
}

// Run CloseGaps first: new numbers continue from numbered_, which is the highest number only when
// there are no gaps. With 1 and 3 in use the next would be a second 3. Adding takes in entries
// left out as well as unset ones.
void TabOrderEditor::Settle(bool addThem) {
  for (int i : LayoutOrder()) {
    int16_t& number = entries_[size_t(i)].number;
    if (number > 0) continue;
    if (addThem) {
      number = int16_t(++numbered_);
      lastAssigned_ = numbered_;
    } else {
      number = 0;
    }
  }
}

std::map<int16_t, std::vector<int16_t>> TabOrderEditor::Words() const {
  std::map<int16_t, std::vector<int16_t>> words;
  for (const TabOrderEntryState& e : entries_) {
    std::vector<int16_t>& list = words[e.object];
    // Later entries of an object resize to the same length, which keeps the words already filled
    // in. Repetitions without an entry stay at -1, and the list has at least one word.
    list.resize(size_t(std::max<int16_t>(e.repetitions, 1)), int16_t(-1));
    if (e.repetition >= 1 && e.repetition <= int(list.size())) list[size_t(e.repetition - 1)] = e.number;
  }
  return words;
}

// Lists only numbered entries, by number; the numbers themselves are not stored, as the place in
// the list stands for them.
std::vector<TabOrderEntry> TabOrderEditor::Index() const {
  std::vector<const TabOrderEntryState*> numbered;
  for (const TabOrderEntryState& e : entries_)
    if (e.number > 0) numbered.push_back(&e);
  std::stable_sort(numbered.begin(), numbered.end(), [](auto* a, auto* b) { return a->number < b->number; });
  std::vector<TabOrderEntry> index;
  for (const TabOrderEntryState* e : numbered) index.push_back(TabOrderEntry{e->object, e->repetition});
  return index;
}

std::vector<TabOrderEntryState> TabOrderEntriesOf(int16_t layoutId) {
  std::vector<TabOrderEntryState> entries;
  int16_t count = 0;
  LookupLayoutEntry(layoutId, &count);
  for (int16_t i = 0; i < count; ++i) {
    // Reading the words selects the layout's stores: the array is looked up again.
    const LayoutObjectRecord record = LookupLayoutEntry(layoutId, &count)[i];
    if (!TakesPartInTabOrder(record)) continue;
    // One word for each repetition, so the number of words is also the repetition count given to
    // each entry.
    const std::vector<int16_t> words = TabOrderWords(layoutId, record);
    for (int16_t r = 1; r <= int16_t(words.size()); ++r) {
      const LayoutPoint place = TabOrderRepetitionPlace(record, r);
      // The number starts at -1; Load works it out from the stored word.
      entries.push_back(TabOrderEntryState{i, r, place.v, place.h, int16_t(words.size()), words[size_t(r - 1)], -1});
    }
  }
  return entries;
}

// The words go first and the index last, so the index is written only when every object's words
// were. A failure stops at once, and words written before it stay.
bool StoreTabOrder(int16_t slot, const uint8_t* layoutKey, int16_t layoutId, const TabOrderEditor& editor) {
  for (const auto& [object, words] : editor.Words())
    if (!WriteTabOrderWords(layoutId, object, words)) return false;
  return WriteTabOrderIndex(slot, layoutKey, editor.Index());
}

}  // namespace tabulo::layout
