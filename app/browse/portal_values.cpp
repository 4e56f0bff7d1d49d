// The related records a portal's rows show.
#include "portal_values.h"

#include "records/related_record_set.h"

namespace tabulo::browse {
namespace {
// A relationship that lets records be made through it offers one more row.
constexpr uint16_t kRelationCreates = 0x02;
}  // namespace

bool PortalFieldValues::ValueText(const layout::LayoutObjectRecord& object, int repetition, std::string* text) {
  if (portal_ < 0 || object.portalIndex != portal_) return ChoiceFieldValues::ValueText(object, repetition, text);
  text->clear();
  if (!rowShown_ || rows_ == nullptr) return false;
  // The field is named through this file's relationship; its value is the row's.
  return ReadFieldText(document_, rows_, object, repetition, true, text);
}

bool PortalFieldValues::BeginPortalRows(int16_t portalIndex, const uint8_t* relationKey, int32_t firstRow,
                                        bool* extraRow) {
  EndPortalRows();
  portal_ = portalIndex;
  rowShown_ = false;
  *extraRow = false;
  if (recordSet() == nullptr || relationKey[0] == 0) return false;
  int16_t code = core::OpenRelatedRecordSet(recordSet(), relationKey, firstRow > 0 ? firstRow : 1, &rows_);
  if (rows_ == nullptr) return false;
  *extraRow = (core::RecordSetGetRelationId(rows_) & kRelationCreates) != 0;
  // The open that first gathers the related list may leave the set without
  // a current record: the row is then reached by its place in the list.
  int32_t first = firstRow > 0 ? firstRow : 1;
  if ((code == 0 || code == 204 || code == 101) && core::RecordSetCount(rows_) >= uint32_t(first) &&
      core::RecordSetGoToIndex(rows_, first))
    return true;
  core::CloseRecordSet(&rows_);
  return false;
}

bool PortalFieldValues::NextPortalRow() {
  if (rows_ == nullptr) return rowShown_ = false;
  // The first row is the record the set was opened on; each next one moves on.
  rowShown_ = !started_ || core::RecordSetMoveBy(rows_, 1);
  started_ = true;
  return rowShown_;
}

void PortalFieldValues::EndPortalRows() {
  if (rows_ != nullptr) core::CloseRecordSet(&rows_);
  portal_ = -1;
  rowShown_ = false;
  started_ = false;
}

}  // namespace tabulo::browse
