// The assistant's choices and page flow (layout_assistant_model.h).
#include "layout_assistant_model.h"

#include <algorithm>

#include "fields/field_area.h"

namespace tabulo::assistant {
namespace {

// Free functions map a layout kind to its first-page row, picture, generation kind, page set and
// view flags; the model keeps the user's choices and walks the pages. Its page list starts with
// the first page and the report layout page, and the current kind's set follows from position 2.
// Next asks Buttons and NextRefusal before it changes anything, puts the kind's set in place when
// it leaves position 0 or 1, then advances; Back walks the same list the other way. Source rows
// are copied into the chosen list with their keys and names, so a later change of source leaves
// the chosen fields as they were.
constexpr int32_t kRowKinds[kFirstPageRows] = {kKindStandardForm, kKindReport, kKindTableView,
                                               kKindLabels,       kKindEnvelope, kKindBlank};

// The range covers 11 to 13; 10 falls between the grouped kinds and is no report kind.
bool IsReportKind(int32_t kind) {
  return kind == kKindReport || kind == kKindFittedColumns || kind == kKindColumns || kind == kKindGrouped ||
         (kind >= kKindGroupedSubTotals && kind <= kKindGroupedBothTotals);
}

}  // namespace

int32_t FirstPageKind(int32_t row) { return row >= 0 && row < kFirstPageRows ? kRowKinds[row] : kKindNotSet; }

int32_t FirstPageRow(int32_t kind) {
  for (int32_t row = 0; row < kFirstPageRows; ++row)
    if (kRowKinds[row] == kind) return row;
  return -1;
}

int32_t ReportKindPicture(int32_t kind) {
  switch (kind) {
    case kKindFittedColumns: return 165;
    case kKindColumns: return 154;
    case kKindGrouped: return 150;
    case kKindGroupedSubTotals: return 151;
    case kKindGroupedGrandTotals: return 152;
    case kKindGroupedBothTotals: return 153;
    default: return 0;
  }
}

// The three totals kinds share 8, so the generation kind alone does not tell which totals were
// chosen.
int32_t GenerationKindOf(int32_t kind) {
  switch (kind) {
    case kKindNotSet: case kKindStandardForm: return 1;
    case kKindTableView: return 9;
    case kKindBlank: return 2;
    case kKindLabels: return 5;
    case kKindEnvelope: return 6;
    case kKindFittedColumns: return 3;
    case kKindColumns: return 4;
    case kKindGrouped: return 7;
    case kKindGroupedSubTotals: case kKindGroupedGrandTotals: case kKindGroupedBothTotals: return 8;
    default: return -1;
  }
}

bool KindIsBuilt(int32_t kind) {
  return kind == kKindStandardForm || kind == kKindTableView || kind == kKindBlank || kind == kKindEnvelope ||
         kind == kKindLabels || IsReportKind(kind);
}

std::string MergeFieldText(const std::string& fieldName) { return "<<" + fieldName + ">>"; }

std::vector<AssistantPageEntry> PageSetOf(int32_t kind) {
  using P = AssistantPage;
  // Built for any kind, but returned just for the report subtypes. With both totals (13) the set
  // is field order, grouping, sort, totals twice, style, header and footer, script and finish:
  // nine pages, at positions 2 to 10 of the model's list.
  std::vector<AssistantPageEntry> reports = {{P::kFieldOrder, 5114}};
  if (kind == kKindGrouped || (kind >= kKindGroupedSubTotals && kind <= kKindGroupedBothTotals))
    reports.push_back({P::kGroupRecords, 0});
  reports.push_back({P::kSortOrder, 0});
  if (kind == kKindGroupedSubTotals || kind == kKindGroupedGrandTotals) reports.push_back({P::kTotals, 0});
  // The two totals pages carry the same page value, so activePage cannot tell them apart; the
  // position can.
  if (kind == kKindGroupedBothTotals) reports.insert(reports.end(), 2, {P::kTotals, 0});
  reports.insert(reports.end(), {{P::kStyle, 0}, {P::kHeaderFooter, 0}, {P::kScript, 0}, {P::kFinish, 5113}});
  switch (kind) {
    // No finish page here: the style page ends the set, and Buttons offers Finish on it.
    case kKindStandardForm: return {{P::kFieldOrder, 5114}, {P::kStyle, 0}};
    case kKindTableView: return {{P::kFieldOrder, 5114}, {P::kStyle, 0}, {P::kFinish, 5118}};
    case kKindLabels: return {{P::kLabelSetup, 5101}, {P::kLabelContent, 5140}, {P::kFinish, 5119}};
    case kKindEnvelope: return {{P::kLayoutContent, 5102}, {P::kFinish, 5119}};
    case kKindFittedColumns: case kKindColumns: case kKindGrouped: case kKindGroupedSubTotals:
    case kKindGroupedGrandTotals: case kKindGroupedBothTotals: return reports;
    default: return {};
  }
}

// Bits are added and never cleared. A columnar layout (4) left out of the menu turns 0 into
// 0x0A00, then 0x2A00.
uint16_t FinishedViewFlags(uint16_t flags, int32_t generationKind, bool inMenu) {
  switch (generationKind) {
    case 3: case 4: flags |= 0x0A00; break;
    case 5: flags |= 0x0D00; break;
    case 7: case 8: flags |= 0x0800; break;
    case 9: flags |= 0x4200; break;
    default: break;
  }
  if (!inMenu) flags |= 0x2000;
  return flags;
}

int32_t InitialThemeRow(size_t themesFound) { return themesFound > 0 ? 2 : 1; }

void LayoutAssistantModel::SetLayoutKind(int32_t kind) {
  if (kind == kind_) return;
  // Back on the report row after a subtype was chosen: that subtype again.
  if (kind == kKindReport && lastReportKind_ != kKindReport) kind = lastReportKind_;
  // The page list still holds the old kind's set until Next replaces it.
  kind_ = kind;
  if (IsReportKind(kind)) lastReportKind_ = kind;
}

void LayoutAssistantModel::SetLayoutName(const std::string& name) {
  name_ = name.empty() ? std::string(" ") : name.substr(0, kAssistantNameLimit);
}

void LayoutAssistantModel::SetRelatedSourceFields(std::vector<uint8_t> relation, std::string relationName,
                                                  std::vector<SourceField> fields) {
  source_ = std::move(fields);
  relation_ = relation.empty() || relation[0] == 0 ? std::vector<uint8_t>() : std::move(relation);
  // Tests the member, since the argument may have been moved from just above. A relation of length
  // 0 counts as none, and its name is dropped with it.
  relationName_ = relation_.empty() ? std::string() : std::move(relationName);
}

std::string LayoutAssistantModel::SourceRowText(size_t row) const {
  if (row >= source_.size()) return std::string();
  return relation_.empty() ? source_[row].name : "::" + source_[row].name;
}

std::string LayoutAssistantModel::QualifiedSourceName(size_t row) const {
  if (row >= source_.size()) return std::string();
  return relation_.empty() ? source_[row].name : relationName_ + "::" + source_[row].name;
}

// Rows out of range and fields whose key cannot be made are skipped without an alert. A field
// already chosen is added again.
int16_t LayoutAssistantModel::MoveFields(const std::vector<size_t>& sourceRows) {
  for (size_t row : sourceRows) {
    if (row >= source_.size()) continue;
    if (chosen_.size() >= kChosenFieldLimit) return kTooManyRowsAlert;
    uint8_t valueKey[256] = {};
    if (!core::MakeFieldValueKey(relation_.empty() ? nullptr : relation_.data(), source_[row].fieldKey.data(), 1,
                                 valueKey))
      continue;
    // The first byte is the key's length, so a key of length 5 is copied as 6 bytes.
    chosen_.push_back({std::vector<uint8_t>(valueKey, valueKey + valueKey[0] + 1), QualifiedSourceName(row)});
  }
  return 0;
}

int16_t LayoutAssistantModel::MoveAllFields() {
  std::vector<size_t> rows(source_.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  return MoveFields(rows);
}

void LayoutAssistantModel::ClearFields(std::vector<size_t> chosenRows) {
  // From the last row up, so that the rows still to go keep their places.
  std::sort(chosenRows.begin(), chosenRows.end());
  // A row given twice would take its neighbour too: 2 and 2 on a, b, c, d would remove c and then
  // d.
  chosenRows.erase(std::unique(chosenRows.begin(), chosenRows.end()), chosenRows.end());
  for (auto row = chosenRows.rbegin(); row != chosenRows.rend(); ++row)
    if (*row < chosen_.size()) chosen_.erase(chosen_.begin() + std::ptrdiff_t(*row));
}

bool LayoutAssistantModel::MoveChosenField(size_t from, size_t to) {
  if (from >= chosen_.size() || to >= chosen_.size()) return false;
  ChosenField moved = std::move(chosen_[from]);
  chosen_.erase(chosen_.begin() + std::ptrdiff_t(from));
  // The target is the row's final place, so it needs no correction after the erase: moving 0 to 2
  // in a, b, c, d gives b, c, a, d. The last place becomes the end of the shortened list, which
  // insert accepts.
  chosen_.insert(chosen_.begin() + std::ptrdiff_t(to), std::move(moved));
  return true;
}

void LayoutAssistantModel::SetPageSet(int32_t kind) {
  if (kind == pageSetKind_) return;
  // Keeps the two fixed pages. Next calls this at position 0 or 1, so the active position stays
  // within the shortened list.
  pages_.resize(2);
  for (const AssistantPageEntry& entry : PageSetOf(kind)) pages_.push_back(entry.page);
  pageSetKind_ = kind;
}

// Position 1 needs its own test: before a set is in place the list has two pages, and the report
// layout page would pass for the last one and offer Finish.
uint32_t LayoutAssistantModel::Buttons() const {
  if (active_ == 0) {
    if (kind_ == kKindNotSet || kind_ == kKindBlank) return kButtonFinish;
    return KindIsBuilt(kind_) ? uint32_t(kButtonNext) : 0u;
  }
  // The report layout page leads to the pages of the kind it chooses; the
  // last page of a set finishes.
  if (active_ == 1 || active_ + 1 != pages_.size()) return kButtonNext | kButtonBack;
  return kButtonBack | kButtonFinish;
}

int16_t LayoutAssistantModel::NextRefusal() const {
  if (activePage() == AssistantPage::kScript) return report_.ScriptPageNext();
  if (activePage() == AssistantPage::kLabelContent && labelLineHeight_ > 0) {
    // Works on a copy, so a refused Next leaves the user's text whole.
    std::string text = contentText_;
    if (!CutToLineLimit(&text, LabelLineLimit(), false)) return kAlertTooManyLines;
  }
  return 0;
}

int32_t LayoutAssistantModel::LabelLineLimit() const {
  return MaxLabelLines(labelSetup_.verticalPitch, labelSetup_.labelHeight, labelLineHeight_);
}

void LayoutAssistantModel::CutContentToLabelLines() {
  // The answer says whether the text was within the limit; it is cut to the limit either way.
  if (labelLineHeight_ > 0) (void)CutToLineLimit(&contentText_, LabelLineLimit(), true);
}

bool LayoutAssistantModel::Next() {
  if ((Buttons() & kButtonNext) == 0 || NextRefusal() != 0) return false;
  if (active_ == 0 && IsReportKind(kind_)) {
    // The report layout page shows the generic report as a columnar one.
    if (kind_ == kKindReport) SetLayoutKind(kKindColumns);
    // The set waits for the next call, because the subtype can still change on this page. In a new
    // model the report row (kind 2) becomes 8 here; the following Next adds six pages and moves to
    // position 2.
    active_ = 1;
    return true;
  }
  if (active_ <= 1) SetPageSet(kind_);
  if (active_ == 0 || active_ == 1) {
    // A kind without a page set leaves just the two fixed pages, so there is nowhere to go.
    if (pages_.size() < 3) return false;
    active_ = 2;
  } else {
    if (active_ + 1 >= pages_.size()) return false;
    ++active_;
  }
  if (activePage() == AssistantPage::kSortOrder) report_.ShowSortPage();
  return true;
}

bool LayoutAssistantModel::DoubleClickRow(int32_t row) {
  if (active_ != 0 || FirstPageKind(row) == kKindNotSet) return false;
  SetLayoutKind(FirstPageKind(row));
  if (kind_ == kKindBlank) return true;
  // The result is dropped because true from this method means Finish, not that the page moved.
  Next();
  return false;
}

bool LayoutAssistantModel::Back() {
  if (active_ == 0) return false;
  // The page set's first page of a kind chosen on the first page goes back
  // there, past the report layout page.
  const bool setStart = active_ == 2 && !IsReportKind(kind_);
  const AssistantPage page = pages_[active_];
  if (setStart || (page == AssistantPage::kFieldOrder && (kind_ == kKindStandardForm || kind_ == kKindTableView)) ||
      (page == AssistantPage::kLayoutContent && kind_ == kKindEnvelope)) {
    // Labels go from position 2 straight to 0, while a columnar report goes from 2 to 1. The kind
    // and its page set stay, so Next with the same kind finds them in place.
    active_ = 0;
    return true;
  }
  --active_;
  if (activePage() == AssistantPage::kSortOrder) report_.ShowSortPage();
  return true;
}

}  // namespace tabulo::assistant
