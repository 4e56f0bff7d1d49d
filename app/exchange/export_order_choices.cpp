// The order dialog's rules.
#include "export_order_choices.h"

#include <algorithm>

namespace tabulo::exchange {
namespace {

// Keeps the export order as rows of packed field references, together with the setting the dialog
// edits. The constructor first settles what the format leaves open, and the Choose functions then
// respect that. Move and MoveAll append fields, ApplyGroupBy removes and inserts the summary-by
// rows, and Confirm hands out the packed references. Rows are told apart by their packed bytes
// alone.
constexpr uint8_t kContainerType = 5;
constexpr uint8_t kSummaryKind = 3;

}  // namespace

bool OrderRow::summaryBy() const {
  return std::find(attributes.begin(), attributes.end(), kSummaryByRowAttribute) != attributes.end();
}

ExportOrderChoices::ExportOrderChoices(FileTypeCode format, const ExportFormatSetting& setting, bool restoring,
                                       std::vector<OrderRow> storedOrder)
    : format_(format), setting_(setting), order_(std::move(storedOrder)) {
  // A new export starts with the DOS set of its format; a restored one keeps its stored set. WKS
  // leaves the choice open afterwards, DBF does not.
  if (!restoring && format == kDbfType) setting_.characterSet = kExportDos850;
  if (!restoring && format == kWksType) setting_.characterSet = kExportDos437;
  characterSetEnabled_ = format != kDbfType && format != kHtmlType;
  if (format == kDbfType || format == kDifType || format == kSylkType) {
    // Cleared even in a restored setting, since ChooseFormatted can no longer change it.
    setting_.formatFlag = false;
    formatEnabled_ = false;
  }
}

void ExportOrderChoices::ChooseFormatted(bool formatted) {
  if (formatEnabled_) setting_.formatFlag = formatted;
}

void ExportOrderChoices::ChooseCharacterSet(uint8_t choice) {
  if (characterSetEnabled_ && choice <= kExportDos437) setting_.characterSet = choice;
}

bool ExportOrderChoices::Exportable(const OrderFieldChoice& field) const {
  // The same conditions Move tests one by one; here a field that fails is passed over without an
  // alert.
  return field.resolves && field.accessible && (field.dataType != kContainerType || format_ == kOwnFormatType);
}

bool ExportOrderChoices::InOrder(const std::string& packed) const {
  // A break key is part of the packed bytes, so a summary-by row does not count as its field's own
  // row.
  return std::any_of(order_.begin(), order_.end(), [&](const OrderRow& row) { return row.packed == packed; });
}

int16_t ExportOrderChoices::Move(const OrderFieldChoice& field) {
  if (!field.resolves) return 0;
  // Tested before access, so a container field without access gets the container alert.
  if (field.dataType == kContainerType && format_ != kOwnFormatType) return kContainerNotExportedAlert;
  if (!field.accessible) return kNoAccessAlert;
  const std::string packed = PackFieldRef(field.reference);
  if (!InOrder(packed)) order_.push_back(OrderRow{packed, {}});
  return 0;
}

void ExportOrderChoices::Clear(size_t row) {
  if (row < order_.size()) order_.erase(order_.begin() + std::ptrdiff_t(row));
}

void ExportOrderChoices::MoveAll(const std::vector<OrderFieldChoice>& fields) {
  for (const OrderFieldChoice& field : fields) {
    const std::string packed = PackFieldRef(field.reference);
    // InOrder sees the rows just added, so a field listed twice in `fields` joins once.
    if (Exportable(field) && !InOrder(packed)) order_.push_back(OrderRow{packed, {}});
  }
}

// Works in two passes, first removing and then adding, so that a field whose summary-by rows have
// all gone gets new ones. With keys k1 and k2 checked, the order A, S, where S is a summary field,
// becomes A, S, S by k1, S by k2.
void ExportOrderChoices::ApplyGroupBy(const std::vector<std::string>& checkedBreakKeys,
                                      const std::vector<OrderFieldChoice>& summaryFields) {
  // Summary-by rows whose break field is no longer checked go.
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [&](const OrderRow& row) {
                                PackedFieldRef parts;
                                // A row that cannot be split is kept. Break keys are compared as
                                // bytes, so the checked keys need the form in which they were
                                // packed.
                                return row.summaryBy() && SplitPackedFieldRef(row.packed, &parts) &&
                                       std::find(checkedBreakKeys.begin(), checkedBreakKeys.end(),
                                                 parts.breakFieldKey) == checkedBreakKeys.end();
                              }),
               order_.end());
  // Every summary field of the order without summary-by rows gets one per
  // checked field, right after its own row.
  for (size_t row = 0; row < order_.size(); ++row) {
    if (order_[row].summaryBy()) continue;
    // `own` holds copies, which stay valid when the insertions below move the rows.
    PackedFieldRef own;
    if (!SplitPackedFieldRef(order_[row].packed, &own)) continue;
    auto field = std::find_if(summaryFields.begin(), summaryFields.end(), [&](const OrderFieldChoice& f) {
      return f.storageKind == kSummaryKind && f.reference.relationshipName == own.relationshipName &&
             f.reference.fieldKey == own.fieldKey;
    });
    if (field == summaryFields.end()) continue;
    // Only the row directly below is looked at, which is enough because summary-by rows are
    // inserted right after their field. Applying the same keys again therefore adds nothing.
    const bool hasRows = row + 1 < order_.size() && order_[row + 1].summaryBy() && [&] {
      PackedFieldRef next;
      return SplitPackedFieldRef(order_[row + 1].packed, &next) && next.relationshipName == own.relationshipName &&
             next.fieldKey == own.fieldKey;
    }();
    if (hasRows) continue;
    size_t at = row + 1;
    for (const std::string& breakKey : checkedBreakKeys) {
      PackedFieldRef byRow = own;
      byRow.breakFieldKey = breakKey;
      OrderRow added{PackFieldRef(byRow), {kSummaryByRowAttribute}};
      if (!field->resolves || !field->accessible) added.attributes.push_back(kUnavailableRowAttribute);
      // Counting `at` up keeps the rows in the order of the checked keys.
      order_.insert(order_.begin() + std::ptrdiff_t(at++), added);
    }
    // Steps over the added rows: with row 0 and two keys, `at` ends at 3, row becomes 2 and the
    // loop goes on at 3.
    row = at - 1;
  }
}

std::string ExportOrderChoices::GroupByNames(const std::vector<std::string>& names) {
  if (names.empty()) return std::string();
  return names.size() > 1 ? names[0] + "..." : names[0];
}

int16_t ExportOrderChoices::Confirm(std::vector<std::string>* packedOrder) const {
  // An empty order returns before `packedOrder` is cleared, so the caller's list stays as it was.
  if (order_.empty()) return kEmptyOrderAlert;
  packedOrder->clear();
  for (const OrderRow& row : order_) packedOrder->push_back(row.packed);
  return 0;
}

}  // namespace tabulo::exchange
