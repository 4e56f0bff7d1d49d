// The mapping dialog's rows, arrangements, update mode and stored result.
#include "import_mapping_model.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace tabulo::exchange {
namespace {

std::string Folded(const std::string& text) {
  std::string folded = text;
  // The cast matters: tolower is undefined for the negative values that characters above 127 have
  // where char is signed.
  for (char& c : folded) c = char(std::tolower(uint8_t(c)));
  return folded;
}

// A name as the matching compares it the second time: "_" read as a blank,
// runs of blanks as one, no trailing blank, letter case aside.
std::string Loosened(const std::string& text) {
  std::string loose;
  for (char c : Folded(text)) {
    if (c == '_') c = ' ';
    // Skipping a blank while the result is still empty also drops leading ones, so "_First__Name "
    // ends as "first name".
    if (c == ' ' && (loose.empty() || loose.back() == ' ')) continue;
    loose += c;
  }
  if (!loose.empty() && loose.back() == ' ') loose.pop_back();
  return loose;
}

// A merge file's names may come quoted.
std::string Unquoted(const std::string& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return name;
}

constexpr uint8_t kTextType = 1;
constexpr uint8_t kSummaryKind = 3;

}  // namespace

std::vector<ImportOrderEntry> DefaultImportOrder(const std::vector<MappingTargetField>& fields) {
  std::vector<ImportOrderEntry> order;
  for (const MappingTargetField& field : fields)
    order.push_back({field.facts.storageKind == kImportStandardKind ? uint8_t(kImported) : uint8_t(kNotImported),
                     field.key});
  return order;
}

// An order longer than the field list is still kept while the source has at least as many columns:
// 12 entries for 10 fields stand with a 12-column source but are outgrown with an 8-column one.
// The comparison is signed so that a negative column count does not turn into a huge one.
bool StoredOrderOutgrown(const std::vector<ImportOrderEntry>& order, size_t fieldCount, int32_t sourceFieldCount) {
  return order.empty() || (order.size() > fieldCount && int64_t(order.size()) > int64_t(sourceFieldCount));
}

// The user's rights override the stored action before it is split into the choice, the update mode
// and the also-add flag, which ActionToStore joins again. Arrange has to come last because the row
// rules it applies read the update mode. The comparisons rely on update and update-and-add being
// the highest action values.
ImportMappingModel::ImportMappingModel(MappingFacts facts, const std::vector<ImportOrderEntry>& storedOrder,
                                       ImportAction storedAction)
    : facts_(std::move(facts)), storedOrder_(storedOrder) {
  int action = storedAction;
  if (!facts_.mayCreateRecords) action = kImportReplace;
  else if (!facts_.mayEditRecords) action = kImportAdd;
  actionChoice_ = action >= kImportUpdate ? int(kImportUpdate) : action;
  updateMode_ = action >= kImportUpdate;
  alsoAdd_ = action == kImportUpdateAndAdd;
  Arrange(kArrangeLastOrder);
}

// Blank rows pass -1 here and to CanBeMatched; both answer false for an index outside the field
// list.
bool ImportMappingModel::CanReceiveData(int32_t field) const {
  if (field < 0 || size_t(field) >= facts_.fields.size()) return false;
  const ImportFieldFacts& facts = facts_.fields[size_t(field)].facts;
  return (facts.storageKind == kImportStandardKind || facts.storageKind == kImportGlobalKind) &&
         (facts.dataType != kImportContainerType || facts_.ownFormatSource) && facts.modifiable;
}

// Unlike receiving data, matching does not ask that the field be modifiable, and it takes
// calculations but not globals. A field can therefore serve for matching while being closed to
// import.
bool ImportMappingModel::CanBeMatched(int32_t field) const {
  if (field < 0 || size_t(field) >= facts_.fields.size()) return false;
  const ImportFieldFacts& facts = facts_.fields[size_t(field)].facts;
  return facts.dataType != kImportContainerType &&
         (facts.storageKind == kImportStandardKind || facts.storageKind == kImportCalculationKind);
}

// Brings a row's enabled state and mark in line with its field and the update mode. Without
// `keepMark` the mark starts from the default; with it, a mark the field cannot carry is replaced.
// For example, a calculation marked as imported becomes a match field in update mode, but is
// disabled and not imported outside it.
void ImportMappingModel::ApplyRowRules(MappingRow* row, bool keepMark) const {
  if (row->field < 0) {
    *row = MappingRow{};
    return;
  }
  const bool receives = CanReceiveData(row->field);
  const bool matches = updateMode_ && CanBeMatched(row->field);
  row->enabled = receives || matches;
  if (!row->enabled) row->mark = kNotImported;
  else if (!keepMark) row->mark = receives ? uint8_t(kImported) : uint8_t(kNotImported);
  if (row->mark == kMatchField && !matches) row->mark = receives ? uint8_t(kImported) : uint8_t(kNotImported);
  if (row->mark == kImported && !receives) row->mark = matches ? uint8_t(kMatchField) : uint8_t(kNotImported);
}

// `marks`, when given, runs parallel to `order` and must be at least as long. Without it each row
// gets its default mark. Padding at the end gives every source column a row, blank where no field
// is left for it.
void ImportMappingModel::FillRows(const std::vector<int32_t>& order, const std::vector<uint8_t>* marks) {
  rows_.clear();
  for (size_t i = 0; i < order.size(); ++i) {
    MappingRow row;
    row.field = order[i];
    if (marks != nullptr) row.mark = (*marks)[i];
    ApplyRowRules(&row, marks != nullptr);
    rows_.push_back(row);
  }
  PadRows(size_t(std::max<int32_t>(facts_.sourceFieldCount, 0)));
}

// Grows only: rows beyond the source's columns hold fields that must stay in the list.
void ImportMappingModel::PadRows(size_t count) {
  if (rows_.size() < count) rows_.resize(count);
}

// The exact pass covers all fields before the loose one starts, so a loose match earlier in the
// list cannot win over an exact one later. With fields "First Name" and "First_Name", the name
// "first_name" finds the second.
int32_t ImportMappingModel::FieldNamed(const std::string& name) const {
  const std::string exact = Folded(name), loose = Loosened(name);
  for (size_t i = 0; i < facts_.fields.size(); ++i)
    if (Folded(facts_.fields[i].name) == exact) return int32_t(i);
  for (size_t i = 0; i < facts_.fields.size(); ++i)
    if (Loosened(facts_.fields[i].name) == loose) return int32_t(i);
  return -1;
}

std::vector<int32_t> ImportMappingModel::MatchingNamesOrder(std::vector<uint8_t>* marks) const {
  std::vector<int32_t> order;
  std::unordered_set<int32_t> placed;
  for (size_t column = 0; column < facts_.sourceNames.size(); ++column) {
    const std::string& name = facts_.sourceNames[column];
    const int32_t field = FieldNamed(Unquoted(name));
    // A row's position is its source column, so an unknown name, or one whose field an earlier
    // column already took, leaves a blank row. Without it the later columns would shift onto the
    // wrong fields.
    if (field < 0 || placed.count(field)) {
      order.push_back(-1);
      marks->push_back(kNotImported);
      continue;
    }
    placed.insert(field);
    order.push_back(field);
    // Equal types, or text with anything but a container; a source without
    // types gives text.
    const ImportFieldFacts& facts = facts_.fields[size_t(field)].facts;
    const uint8_t sourceType = column < facts_.sourceTypes.size() ? facts_.sourceTypes[column] : kTextType;
    // An incompatible field still keeps its place beside the column it is named after; it just
    // isn't marked, so the user sees the pairing.
    const bool compatible =
        facts.storageKind != kSummaryKind &&
        (sourceType == facts.dataType ||
         ((sourceType == kTextType || facts.dataType == kTextType) &&
          sourceType != kImportContainerType && facts.dataType != kImportContainerType));
    marks->push_back(CanReceiveData(field) && compatible ? uint8_t(kImported) : uint8_t(kNotImported));
  }
  for (size_t i = 0; i < facts_.fields.size(); ++i) {
    if (placed.count(int32_t(i))) continue;
    order.push_back(int32_t(i));
    marks->push_back(CanReceiveData(int32_t(i)) ? uint8_t(kImported) : uint8_t(kNotImported));
  }
  return order;
}

// Rebuilds the rows for an arrangement and remembers it for UpdateFields. An unknown number
// changes nothing, and the custom one is recorded without touching the rows.
void ImportMappingModel::Arrange(int arrangement) {
  if (arrangement < kArrangeMatchingNames || arrangement > kArrangeCustom) return;
  arrangement_ = arrangement;
  std::vector<int32_t> order;
  std::vector<uint8_t> marks;
  switch (arrangement) {
    case kArrangeMatchingNames:
      order = MatchingNamesOrder(&marks);
      FillRows(order, &marks);
      return;
    case kArrangeLastOrder: {
      std::vector<bool> listed(facts_.fields.size(), false);
      for (const ImportOrderEntry& entry : storedOrder_) {
        // An entry whose key is empty, no longer exists or was already listed becomes a blank row
        // instead of being skipped, which keeps the entries after it on their source columns.
        int32_t field = -1;
        for (size_t i = 0; i < facts_.fields.size(); ++i)
          if (facts_.fields[i].key == entry.fieldKey && !entry.fieldKey.empty()) field = int32_t(i);
        if (field >= 0 && listed[size_t(field)]) field = -1;
        if (field >= 0) listed[size_t(field)] = true;
        order.push_back(field);
        marks.push_back(field < 0 ? uint8_t(kNotImported) : entry.mode);
      }
      // Fields defined after the order was stored follow, not imported.
      for (size_t i = 0; i < facts_.fields.size(); ++i)
        if (!listed[i]) order.push_back(int32_t(i)), marks.push_back(kNotImported);
      FillRows(order, &marks);
      return;
    }
    case kArrangeCreationOrder:
    case kArrangeFieldNames:
    case kArrangeFieldTypes:
      for (size_t i = 0; i < facts_.fields.size(); ++i) order.push_back(int32_t(i));
      // Both sorts are stable, so fields with equal names or types stay in creation order.
      if (arrangement == kArrangeFieldNames)
        std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
          return Folded(facts_.fields[size_t(a)].name) < Folded(facts_.fields[size_t(b)].name);
        });
      if (arrangement == kArrangeFieldTypes)
        std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
          return facts_.fields[size_t(a)].facts.dataType < facts_.fields[size_t(b)].facts.dataType;
        });
      FillRows(order, nullptr);
      return;
    default:
      return;  // custom: the rows stay as the user left them
  }
}

void ImportMappingModel::UpdateFields(std::vector<MappingTargetField> fields) {
  std::vector<std::string> rowKeys;
  // Rows refer to fields by index into the old list, so their keys must be collected before that
  // list is replaced.
  for (const MappingRow& row : rows_) rowKeys.push_back(row.field >= 0 ? facts_.fields[size_t(row.field)].key : "");
  facts_.fields = std::move(fields);
  if (arrangement_ != kArrangeCustom) {
    Arrange(arrangement_);
    return;
  }
  std::vector<bool> placed(facts_.fields.size(), false);
  for (size_t i = 0; i < rows_.size(); ++i) {
    int32_t field = -1;
    for (size_t f = 0; f < facts_.fields.size() && !rowKeys[i].empty(); ++f)
      if (facts_.fields[f].key == rowKeys[i]) field = int32_t(f);
    rows_[i].field = field;
    if (field >= 0) placed[size_t(field)] = true;
    ApplyRowRules(&rows_[i], true);
  }
  // New fields fill blank rows from the top and are appended once none is left. With rows A,
  // blank, B and new fields C and D, C takes the second row and D becomes the fourth.
  size_t blank = 0;
  for (size_t f = 0; f < facts_.fields.size(); ++f) {
    if (placed[f]) continue;
    while (blank < rows_.size() && rows_[blank].field >= 0) ++blank;
    if (blank == rows_.size()) rows_.emplace_back();
    rows_[blank].field = int32_t(f);
    ApplyRowRules(&rows_[blank], false);
  }
}

// Only opens rows that can now be matched, such as calculations; the marks stay as they are until
// the user changes them.
void ImportMappingModel::EnterUpdateMode() {
  if (updateMode_) return;
  updateMode_ = true;
  for (MappingRow& row : rows_)
    if (!row.enabled && CanBeMatched(row.field)) row.enabled = true;
}

// A match mark has no meaning outside update mode: it turns into an import mark where the field
// can receive data, and other rows are cleared and disabled.
void ImportMappingModel::LeaveUpdateMode() {
  updateMode_ = false;
  alsoAdd_ = false;
  for (MappingRow& row : rows_) {
    if (CanReceiveData(row.field)) {
      if (row.mark == kMatchField) row.mark = kImported;
    } else {
      row.mark = kNotImported;
      row.enabled = false;
    }
  }
}

// A choice that is not enabled leaves the state untouched. Updating with adding is not chosen here
// but through SetAlsoAdd, which takes effect only once update mode is on.
void ImportMappingModel::ChooseAction(int choice) {
  if (choice == kImportUpdate) {
    if (!updateEnabled()) return;
    actionChoice_ = choice;
    EnterUpdateMode();
    return;
  }
  if ((choice == kImportAdd && !addEnabled()) || (choice == kImportReplace && !replaceEnabled())) return;
  if (choice != kImportAdd && choice != kImportReplace) return;
  actionChoice_ = choice;
  LeaveUpdateMode();
}

void ImportMappingModel::SetAlsoAdd(bool on) { alsoAdd_ = on && updateMode_; }

// Takes field and mark from the dialog but works out the enabled state anew, and ignores rows
// beyond the model's own. Changing marks alone keeps the arrangement; moving a field makes it
// custom.
void ImportMappingModel::TakeUserRows(const std::vector<MappingRow>& rows) {
  const size_t count = std::min(rows.size(), rows_.size());
  bool moved = false;
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].field != rows_[i].field) moved = true;
    rows_[i].field = rows[i].field;
    rows_[i].mark = rows[i].mark;
    if (rows_[i].field < 0) {
      rows_[i] = MappingRow{};
      continue;
    }
    rows_[i].enabled = CanReceiveData(rows_[i].field) || (updateMode_ && CanBeMatched(rows_[i].field));
    if (!rows_[i].enabled) rows_[i].mark = kNotImported;
    // In update mode, marking a field that can be matched but not filled means matching by it.
    // This must precede the next check, which drops match marks that are not allowed.
    if (updateMode_ && rows_[i].mark == kImported && !CanReceiveData(rows_[i].field) && CanBeMatched(rows_[i].field))
      rows_[i].mark = kMatchField;
    if (rows_[i].mark == kMatchField && !(updateMode_ && CanBeMatched(rows_[i].field))) rows_[i].mark = kNotImported;
  }
  if (moved) arrangement_ = kArrangeCustom;
}

int16_t ImportMappingModel::Validate() const {
  size_t marked = 0, matches = 0;
  for (const MappingRow& row : rows_) {
    if (row.field < 0 || row.mark == kNotImported) continue;
    ++marked;
    if (row.mark == kMatchField) ++matches;
  }
  // If every marked row is a match field, records could be found but nothing would be written to
  // them, so this counts as nothing marked.
  if (marked == 0 || marked == matches) return kAlertNothingMarked;
  if (actionChoice_ == kImportUpdate && matches == 0) return kAlertNoMatchField;
  return 0;
}

// Trailing blank rows are cut, while inner ones are stored with an empty key, which Arrange reads
// back as blank. Rows A, blank, B, blank give three entries.
std::vector<ImportOrderEntry> ImportMappingModel::OrderToStore() const {
  size_t last = 0;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].field >= 0) last = i + 1;
  std::vector<ImportOrderEntry> order;
  for (size_t i = 0; i < last; ++i) {
    const MappingRow& row = rows_[i];
    ImportOrderEntry entry;
    if (row.field >= 0) {
      entry.fieldKey = facts_.fields[size_t(row.field)].key;
      entry.mode = row.mark;
      // Rows past the last source column have no data to take, so their marks are not stored as
      // imports.
      if (facts_.ownFormatSource && int64_t(i) >= int64_t(facts_.sourceFieldCount)) entry.mode = kNotImported;
    }
    order.push_back(entry);
  }
  return order;
}

ImportAction ImportMappingModel::ActionToStore() const {
  if (alsoAdd_ && updateMode_) return kImportUpdateAndAdd;
  return ImportAction(actionChoice_);
}

}  // namespace tabulo::exchange
