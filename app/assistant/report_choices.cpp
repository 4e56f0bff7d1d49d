// The report pages' choices (report_choices.h).
#include "report_choices.h"

#include <algorithm>
#include <cstring>

#include "defined_summary_fields.h"

namespace tabulo::assistant {
namespace {

// The field key of a value key naming a field of the file itself; empty otherwise.
KeyBytes OwnFieldKey(const KeyBytes& valueKey) {
  // Byte 0 of the field key is its length, so a length of 2 returns three bytes. A related field,
  // a failed split or a length outside 1 to 5 gives the empty key, which callers take as no field
  // of this file.
  uint8_t relationship[256] = {}, fieldKey[256] = {};
  uint16_t repetition = 0;
  if (valueKey.empty() || !core::SplitFieldValueKey(valueKey.data(), relationship, fieldKey, &repetition) ||
      relationship[0] != 0 || fieldKey[0] == 0 || fieldKey[0] > 5)
    return {};
  return KeyBytes(fieldKey, fieldKey + fieldKey[0] + 1);
}

bool HasSummaryFlag(const SortRow& row) { return (row.flags & 0x08) != 0; }

}  // namespace

SortDirectionControls DirectionControlsFor(bool summary, uint8_t direction) {
  SortDirectionControls on;
  // Custom order asked for a summary field becomes ascending before the pop-up is worked out, so
  // popup is true only for a field that is no summary field.
  on.direction = summary && direction == kSortCustom ? uint8_t(kSortAscending) : std::min<uint8_t>(direction, 2);
  on.custom = !summary;
  on.popup = on.custom && on.direction == kSortCustom;
  return on;
}

bool IsSummarySortField(core::FieldDocument* fields, const KeyBytes& valueKey) {
  const KeyBytes fieldKey = OwnFieldKey(valueKey);
  uint8_t kind = 0, type = 0;
  if (!fieldKey.empty()) core::GetFieldTypeAndKind(fields, fieldKey.data(), &kind, &type);
  return kind == core::kSummaryField;
}

int16_t ReportChoices::AddGroups(core::FieldDocument* fields, const std::vector<KeyBytes>& valueKeys) {
  for (const KeyBytes& valueKey : valueKeys) {
    // The limit is tested before each key, and keys already taken stay. With nine groups and three
    // good new keys, the first becomes the tenth group, the second returns 3421 and the third is
    // not looked at.
    if (groups_.size() >= kMostGroups) return kTooManyGroupsAlert;
    // A break field must be a stored or calculated field of the file that is no picture.
    const KeyBytes fieldKey = OwnFieldKey(valueKey);
    uint8_t kind = 0, type = 0;
    if (!fieldKey.empty()) core::GetFieldTypeAndKind(fields, fieldKey.data(), &kind, &type);
    if (kind == 0 || kind == core::kSummaryField || kind == core::kGlobalField || type == core::kContainerType)
      return kCannotGroupAlert;
    if (std::find(groups_.begin(), groups_.end(), valueKey) != groups_.end()) return kAlreadyGroupAlert;
    groups_.push_back(valueKey);
  }
  return 0;
}

void ReportChoices::RemoveGroup(size_t row) {
  if (row >= groups_.size()) return;
  // Copied, because after the erase a reference would no longer name the removed group when its
  // sub-totals are sought.
  const KeyBytes gone = groups_[row];
  groups_.erase(groups_.begin() + long(row));
  // Sub-totals of a group that is no more have nowhere to go.
  totals_.erase(std::remove_if(totals_.begin(), totals_.end(),
                               [&gone](const ReportTotal& total) { return total.group == gone; }),
                totals_.end());
}

void ReportChoices::ClearGroups() {
  groups_.clear();
  totals_.erase(std::remove_if(totals_.begin(), totals_.end(),
                               [](const ReportTotal& total) { return !total.group.empty(); }),
                totals_.end());
}

// Rebuilds sort_ from groups_ and added_; a change to the groups reaches the sort rows only here.
// The old sort_ supplies the group directions, so it must stay untouched until the rows are
// collected.
void ReportChoices::ShowSortPage() {
  std::vector<SortRow> rows;
  for (const KeyBytes& group : groups_) {
    // A group without a row yet starts ascending; one the user had already added as a sort field
    // takes over that row's direction and value list.
    SortRow row{group, 0x01, {}};
    for (const SortRow& last : sort_)
      if (last.field == group) row = last;
    rows.push_back(row);
  }
  std::vector<SortRow> added;
  for (const SortRow& row : added_)
    if (std::find(groups_.begin(), groups_.end(), row.field) == groups_.end()) added.push_back(row);
  // added_ itself is pruned, so a field that became a group does not return as an added sort when
  // the group is later removed.
  added_ = added;
  rows.insert(rows.end(), added.begin(), added.end());
  sort_ = rows;
}

bool ReportChoices::IsGroupRow(size_t row) const {
  return row < sort_.size() && std::find(groups_.begin(), groups_.end(), sort_[row].field) != groups_.end();
}

int16_t ReportChoices::AddSort(core::FieldDocument* fields, const KeyBytes& valueKey, uint8_t direction,
                               const KeyBytes& valueList) {
  const KeyBytes fieldKey = OwnFieldKey(valueKey);
  TFieldDefinition definition;
  // GetFieldDef answers true when the field has no stored definition.
  if (fieldKey.empty() || core::GetFieldDef(fields, fieldKey.data(), &definition)) return kNoSortFieldAlert;
  uint8_t kind = 0, type = 0;
  core::GetFieldTypeAndKind(fields, fieldKey.data(), &kind, &type);
  if (kind == core::kGlobalField || type == core::kContainerType) return kSortFieldRefusedAlert;
  for (const SortRow& row : sort_)
    if (row.field == valueKey) return kAlreadySortedAlert;
  const bool summary = kind == core::kSummaryField;
  const bool summarySorted = std::any_of(sort_.begin(), sort_.end(), HasSummaryFlag);
  if (summary && summarySorted) return kSecondSummarySortAlert;
  // A summary field sorts only up or down.
  if (summary && direction == kSortCustom) direction = kSortAscending;
  // One bit for the direction, plus 0x08 for a summary field: descending gives 1 << 1 = 0x02, or
  // 0x0A for a summary field. The value list is kept only with custom order.
  SortRow row{valueKey, uint8_t((1u << std::min<uint8_t>(direction, 2)) | (summary ? 0x08 : 0)),
              direction == kSortCustom ? valueList : KeyBytes{}};
  // The summary row stays last.
  auto place = summarySorted ? sort_.end() - 1 : sort_.end();
  sort_.insert(place, row);
  added_.push_back(row);
  return 0;
}

bool ReportChoices::RemoveSort(size_t row) {
  // A group row would only come back at the next ShowSortPage, so it is refused here.
  if (row >= sort_.size() || IsGroupRow(row)) return false;
  const KeyBytes field = sort_[row].field;
  sort_.erase(sort_.begin() + long(row));
  // Without this the next ShowSortPage would bring the row back.
  added_.erase(std::remove_if(added_.begin(), added_.end(), [&field](const SortRow& r) { return r.field == field; }),
               added_.end());
  return true;
}

void ReportChoices::ClearAddedSorts() {
  added_.clear();
  ShowSortPage();
}

bool ReportChoices::SetSortDirection(size_t row, uint8_t direction, const KeyBytes& valueList) {
  if (row >= sort_.size() || direction > kSortCustom) return false;
  SortRow& changed = sort_[row];
  if (HasSummaryFlag(changed) && direction == kSortCustom) return false;
  // The low three bits hold the direction and are replaced, while 0x08 survives: a summary row
  // turned from ascending to descending goes from 0x09 to 0x0A.
  changed.flags = uint8_t((1u << direction) | (changed.flags & 0xF8));
  changed.valueList = direction == kSortCustom ? valueList : KeyBytes{};
  // The copy in added_ must follow, or the next ShowSortPage would restore the old direction.
  for (SortRow& added : added_)
    if (added.field == changed.field) added = changed;
  return true;
}

int16_t ReportChoices::AddTotal(const KeyBytes& summary, int groupRow, uint8_t position) {
  if (summary.empty()) return kNoSummaryChosenAlert;
  if (groupRow >= 0 && size_t(groupRow) >= groups_.size()) return kNoGroupChosenAlert;
  // The total stores the group's value key rather than its row, so removing another group does not
  // attach it to the wrong one. A position above 2 is stored as both.
  totals_.push_back({summary, groupRow >= 0 ? groups_[size_t(groupRow)] : KeyBytes{},
                     std::min<uint8_t>(position, kTotalBoth)});
  return 0;
}

std::vector<ReportTotal> ReportChoices::totals(bool subTotals) const {
  std::vector<ReportTotal> listed;
  for (const ReportTotal& total : totals_)
    if (total.group.empty() != subTotals) listed.push_back(total);
  return listed;
}

bool ReportChoices::RemoveTotal(bool subTotals, size_t row) {
  size_t seen = 0;
  for (auto it = totals_.begin(); it != totals_.end(); ++it) {
    // row counts only totals of the asked kind. With a grand total followed by two sub-totals,
    // RemoveTotal(true, 1) passes over the grand total, counts the first sub-total as 0 and
    // removes the second.
    if (it->group.empty() == subTotals) continue;
    if (seen++ != row) continue;
    totals_.erase(it);
    return true;
  }
  return false;
}

int16_t ReportChoices::DefineSummaryField(core::FieldDocument* fields, bool mayDefineFields, const std::string& name,
                                          const uint8_t* options, KeyBytes* key) {
  // Cleared first, so an empty key tells the caller that nothing was defined: unusable options, a
  // name already taken and a failed provisional key return 0, just as success does.
  key->clear();
  if (!mayDefineFields) return kNoScriptPrivilegeAlert;
  if (name.empty() || options[2] == 0 || options[2] > 15) return 0;
  for (const DefinedSummary& defined : defined_)
    if (defined.name == name) return 0;
  DefinedSummary made;
  if (!ProvisionalFieldKey(fields, uint32_t(defined_.size()), &made.key)) return 0;
  made.name = name.substr(0, 255);
  std::memcpy(made.options.data(), options, made.options.size());
  *key = made.key;
  defined_.push_back(std::move(made));
  return 0;
}

bool ReportChoices::HasOtherPictureSlot(size_t slot) const {
  if (slot >= kReportItemSlots) return false;
  // Slots 0 to 2 form one band and 3 to 5 the other, so slot 4 looks at 3 and 5. The slot itself
  // is skipped, which lets its own picture be chosen anew.
  const size_t first = slot < 3 ? 0 : 3;
  for (size_t other = first; other < first + 3; ++other)
    if (other != slot && items_[other].kind == kItemPicture) return true;
  return false;
}

int16_t ReportChoices::SetItem(size_t slot, uint8_t kind, const std::string& text) {
  if (slot >= kReportItemSlots || kind > kItemPicture) return 0;
  if (kind == kItemPicture && HasOtherPictureSlot(slot)) {
    // The refused place loses whatever it showed before, text included.
    items_[slot] = {};
    return kSecondPictureAlert;
  }
  items_[slot] = {kind, text.substr(0, 255)};
  return 0;
}

int16_t ReportChoices::SetPicture(size_t slot, const ReportPicture& picture) {
  if (slot >= kReportItemSlots) return 0;
  // The band's picture is replaced only once SetItem has accepted the place, so a refusal leaves
  // the picture another place shows.
  if (const int16_t alert = SetItem(slot, kItemPicture, "")) return alert;
  pictures_[BandOfSlot(slot)] = picture;
  return 0;
}

int16_t ReportChoices::ChooseScript(bool create, bool mayCreateScripts) {
  // A refusal returns before the choice is stored, so the earlier choice stands.
  if (create && !mayCreateScripts) return kNoScriptPrivilegeAlert;
  createScript_ = create;
  return 0;
}

int16_t ReportChoices::ScriptPageNext() const {
  return createScript_ && scriptName_.empty() ? kEmptyScriptNameAlert : 0;
}

ReportWork ReportChoices::Work() const {
  ReportWork work;
  for (const KeyBytes& group : groups_) {
    ReportWorkGroup entry{group, {}, {}};
    for (const ReportTotal& total : totals_) {
      if (total.group != group) continue;
      // kTotalBoth passes this test and the next, so such a total enters both lists.
      if (total.position != kTotalTrailing) entry.leading.push_back(total.summary);
      if (total.position != kTotalLeading) entry.trailing.push_back(total.summary);
    }
    work.groups.push_back(std::move(entry));
  }
  for (const ReportTotal& total : totals_) {
    if (!total.group.empty()) continue;
    if (total.position != kTotalTrailing) work.grandLeading.push_back(total.summary);
    if (total.position != kTotalLeading) work.grandTrailing.push_back(total.summary);
  }
  for (const SortRow& row : sort_) {
    const KeyBytes fieldKey = OwnFieldKey(row.field);
    if (fieldKey.empty()) continue;
    core::SortSpec spec = SortRecordOf(fieldKey.data(), false);
    // The row's flags replace the options SortRecordOf set, so the direction and summary bits
    // reach the spec unchanged.
    spec.options = row.flags;
    if (!row.valueList.empty() && row.valueList[0] <= 5)
      std::memcpy(spec.valueListKey, row.valueList.data(), row.valueList.size());
    work.sort.push_back(spec);
  }
  return work;
}

}  // namespace tabulo::assistant
