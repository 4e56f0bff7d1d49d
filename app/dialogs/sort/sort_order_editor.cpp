// The sort order being edited and the rules of the Sort Records dialog.
#include "sort_order_editor.h"

#include <algorithm>
#include <cstring>

#include "fields/field_area.h"

namespace tabulo::sort_dialog {
namespace {

using core::SortSpec;

// Copies a length-prefixed key into a 6-byte field: a length byte and at most 5 characters, so a
// length of 9 is stored as 5. The bytes past the key are zeroed, and a null `from` gives the empty
// key, which is how SetDirection clears a value list.
void CopyKey(uint8_t* to, const uint8_t* from) {
  std::memset(to, 0, 6);
  if (from == nullptr) return;
  uint8_t length = from[0] > 5 ? 5 : from[0];
  to[0] = length;
  std::memcpy(to + 1, from + 1, length);
}

// The lengths are compared first, so memcmp stays within both keys; bytes past the length do not
// count.
bool SameKey(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

bool Sortable(const FieldFacts& facts) {
  return facts.exists && facts.kind != core::kGlobalField && facts.type != core::kContainerType;
}

bool IsSummary(const SortRow& row) { return (row.spec.options & kSummaryEntry) != 0; }

}  // namespace

StoredWorkingCopy::StoredWorkingCopy(int16_t slot, const uint8_t* key) : slot_(slot) {
  std::memcpy(key_, key, size_t(key[0]) + 1);
}

SortOrderEditor::SortOrderEditor(uint8_t flags, FieldFactsOf facts, WorkingCopy* copy)
    : flags_(flags), facts_(std::move(facts)), copy_(copy) {}

// Counts the summary rows by the bit stored in each row; whether the fields still agree with it is
// left to Check. Move and MoveRow expect the summary rows at the end.
void SortOrderEditor::Load(std::vector<SortRow> rows) {
  rows_ = std::move(rows);
  summaries_ = int(std::count_if(rows_.begin(), rows_.end(), IsSummary));
}

// Adds a field to the order. A refused field returns its alert code before anything is changed;
// otherwise the result is 0 and `row`, if given, receives the new row's index.
int16_t SortOrderEditor::Move(const uint8_t* relationshipKey, const uint8_t* fieldKey, uint8_t direction,
                              const uint8_t* valueListKey, int language, int* row) {
  static const uint8_t kNone[1] = {0};
  if (relationshipKey == nullptr) relationshipKey = kNone;
  FieldFacts facts = facts_(relationshipKey, fieldKey);
  if (!facts.exists) return kNoSuchFieldAlert;
  if (!Sortable(facts)) return kUnsortableFieldAlert;
  if (!facts.accessible) return kFieldNotAccessibleAlert;
  for (const SortRow& existing : rows_)
    if (SameKey(existing.spec.fieldKey, fieldKey) && SameKey(existing.spec.relationshipKey, relationshipKey))
      return kAlreadyInOrderAlert;
  bool summary = facts.kind == core::kSummaryField;
  if (summary && summaries_ > 0) return kSecondSummaryAlert;

  SortRow added;
  // One above the highest number in use, not the row count plus one, because Clear leaves gaps:
  // after clearing 3 from 1 to 5 the next is 6.
  for (const SortRow& existing : rows_) added.number = std::max(added.number, existing.number);
  ++added.number;
  // A dialog without directions, or a direction with no bits set, gives ascending.
  uint8_t options = (flags_ & kNoDirection) ? uint8_t(kAscending) : uint8_t(direction & kDirectionBits);
  if (options == 0) options = kAscending;
  if (summary) options |= kSummaryEntry;
  bool languageOffered = (flags_ & (kNoDirection | kNoLanguage)) == 0;
  if (languageOffered && language != kLanguageOff) {
    options |= kLanguageGiven;
    added.spec.sortByte = uint8_t(language);
  }
  added.spec.options = options;
  CopyKey(added.spec.fieldKey, fieldKey);
  CopyKey(added.spec.relationshipKey, relationshipKey);
  if (options & kByValueList) CopyKey(added.spec.valueListKey, valueListKey);

  // Summary entries stay locked at the end; others go in before them.
  size_t at = summary ? rows_.size() : rows_.size() - size_t(summaries_);
  // With 5 rows of which 1 is a summary, an ordinary field goes in at index 4, just before the
  // summary.
  rows_.insert(rows_.begin() + long(at), added);
  if (summary) ++summaries_;
  copy_->Put(added);
  if (row != nullptr) *row = int(at);
  return 0;
}

void SortOrderEditor::Clear(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  // The count and the working copy both need the row, so they are updated before the erase.
  if (IsSummary(rows_[size_t(row)])) --summaries_;
  copy_->Remove(rows_[size_t(row)].number);
  rows_.erase(rows_.begin() + row);
}

void SortOrderEditor::ClearAll() {
  copy_->RemoveAll();
  rows_.clear();
  summaries_ = 0;
  valid_ = true;
}

void SortOrderEditor::MoveRow(int from, int to) {
  int movable = int(rows_.size()) - summaries_;
  if (from < 0 || from >= movable) return;  // summary rows stay where they are locked
  // `from` has passed the test above, so movable is at least 1 and the clamp range is valid. `to`
  // is the final index, counted with the row taken out: moving 0 to 2 in A, B, C gives B, C, A.
  to = std::clamp(to, 0, movable - 1);
  SortRow moved = rows_[size_t(from)];
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, moved);
}

bool SortOrderEditor::SetDirection(int row, uint8_t direction, const uint8_t* valueListKey) {
  if (row < 0 || row >= int(rows_.size())) return false;
  SortSpec& spec = rows_[size_t(row)].spec;
  // Replaces only the direction bits; the summary and language bits are kept.
  uint8_t options = uint8_t((direction & kDirectionBits) | (spec.options & ~kDirectionBits));
  // Another list under the same direction counts as a change too; without either change the
  // working copy is not written and the result is false.
  bool listChanged = false;
  if (direction & kByValueList) {
    uint8_t key[6];
    CopyKey(key, valueListKey);
    listChanged = !SameKey(key, spec.valueListKey);
    CopyKey(spec.valueListKey, key);
  }
  if (options == spec.options && !listChanged) return false;
  spec.options = options;
  if (!(options & kByValueList)) CopyKey(spec.valueListKey, nullptr);
  copy_->Put(rows_[size_t(row)]);
  return true;
}

void SortOrderEditor::SetLanguage(int row, int language) {
  if (row < 0 || row >= int(rows_.size())) return;
  SortSpec& spec = rows_[size_t(row)].spec;
  const bool given = language != kLanguageOff;
  spec.options = uint8_t(given ? spec.options | kLanguageGiven : spec.options & ~kLanguageGiven);
  spec.sortByte = given ? uint8_t(language) : 0;
  copy_->Put(rows_[size_t(row)]);
}

void SortOrderEditor::IncludeSummaries(bool on) {
  if (on) return;
  // Runs backwards because Clear erases the row and shifts the later ones down.
  for (int row = int(rows_.size()) - 1; row >= 0; --row)
    if (IsSummary(rows_[size_t(row)])) Clear(row);
  summaries_ = 0;
}

bool SortOrderEditor::OnlySummaries() const {
  return !rows_.empty() && std::all_of(rows_.begin(), rows_.end(), IsSummary);
}

Enabling SortOrderEditor::Enable(const Selection& selection, uint8_t chosenDirection, bool languageChecked) const {
  Enabling on;
  bool selected = selection.kind != Selection::kNone;
  on.sort = !rows_.empty() && valid_ && !(flags_ & kSmallTemplate);
  on.clearAll = !rows_.empty();
  on.moveOrClear = selected;
  if (!(flags_ & kNoDirection)) {
    bool summary = selection.summaryEntry || selection.field.kind == core::kSummaryField;
    on.ascending = on.descending = selected;
    on.byValueList = selected && !summary;
    // A summary field cannot be ordered by a value list, so with that direction chosen the dialog
    // is told to fall back, and the list pop-up stays off.
    on.directionFallsBack = selected && summary && chosenDirection == kByValueList;
    if (!(flags_ & kNoLanguage)) {
      on.languageBox = selected && selection.field.type == core::kTextType;
      on.languagePopup = on.languageBox && languageChecked;
    }
    on.valueListPopup = selected && chosenDirection == kByValueList && !on.directionFallsBack;
  }
  if (!(flags_ & kSmallTemplate)) on.defaultButton = rows_.empty() ? 101 : 100;
  return on;
}

Ending SortOrderEditor::End(EndButton button, uint8_t resultByte) const {
  Ending ending;
  ending.resultByte = resultByte;
  if (button == EndButton::kSort || button == EndButton::kUnsort) {
    // Only Sort is held back here; Unsort goes through with an order of summaries alone.
    if (button == EndButton::kSort && OnlySummaries()) {
      ending.stays = true;
      ending.alert = kOnlySummariesAlert;
      return ending;
    }
    ending.resultByte = button == EndButton::kSort ? kResultSort : kResultUnsort;
    ending.saves = true;
    ending.result = kSortDialogDone;
    return ending;
  }
  // With kNoCancel every button that gets this far saves, not just OK.
  bool saving = button == EndButton::kOK || (flags_ & kNoCancel) != 0;
  if (!(flags_ & kSmallTemplate)) {
    ending.resultByte = kResultNothing;
    if (OnlySummaries()) {
      ending.stays = true;
      ending.alert = kOnlySummariesAlert;
      return ending;
    }
  } else if (OnlySummaries()) {
    // The small template closes in spite of the alert and keeps the result byte passed in, where
    // the full one stays open.
    ending.alert = kOnlySummariesAlert;
  } else {
    ending.resultByte = rows_.empty() ? kResultUnsort : kResultSort;
  }
  ending.saves = saving;
  ending.result = saving ? kSortDialogDone : 2;
  return ending;
}

// Compares each row with its field as it is now, corrects the summary bit where the two disagree
// and writes only the corrected rows to the working copy. It also sets valid_, on which the Sort
// button in Enable depends.
bool SortOrderEditor::Check(int16_t* alert) {
  bool bad = false;
  int summaries = 0;
  for (SortRow& row : rows_) {
    FieldFacts facts = facts_(row.spec.relationshipKey, row.spec.fieldKey);
    if (!Sortable(facts)) {
      bad = true;
      // An unusable row is neither corrected nor counted as a summary, but the remaining rows are
      // still gone through.
      continue;
    }
    bool summary = facts.kind == core::kSummaryField;
    bool rewrite = summary != IsSummary(row);
    row.spec.options = uint8_t(summary ? row.spec.options | kSummaryEntry : row.spec.options & ~kSummaryEntry);
    // A summary field cannot be ordered by a value list: it sorts ascending.
    if (summary && (row.spec.options & kByValueList)) {
      row.spec.options = uint8_t((row.spec.options & ~kDirectionBits) | kAscending);
      CopyKey(row.spec.valueListKey, nullptr);
      rewrite = true;
    }
    if (rewrite) copy_->Put(row);
    if (summary) ++summaries;
  }
  summaries_ = summaries;
  int16_t shown = 0;
  valid_ = !bad;
  // The alert for a bad row comes first; the tests below set theirs only when none is set, so one
  // alert at most is reported.
  if (bad) shown = kBadStoredOrderAlert;
  if (summaries >= 2) {
    valid_ = false;
    if (shown == 0) shown = kSecondSummaryAlert;
  } else if (rows_.size() == 1 && summaries == 1) {
    valid_ = false;
    if (shown == 0) shown = kOnlySummariesAlert;
  }
  if (alert != nullptr) *alert = shown;
  return valid_;
}

}  // namespace tabulo::sort_dialog
