// Field values of a window's records with portal rows: while a portal draws
// a row, its fields read the row's related record (or none, in the extra
// empty row); everything else reads as CoreFieldValues does.
#pragma once
#include "choice_values.h"

namespace tabulo::browse {

// The records of a relationship from the current record of `parent`, the
// n-th one (1-based) current; null when there is no such record. The row's
// record is read, edited, duplicated and deleted through this set.
core::RecordSet* OpenPortalRow(core::RecordSet* parent, const uint8_t* relationKey, int32_t row);
// The rows a portal offers for entry: its related records, and one more
// when the relationship makes records (*creates then tells so).
int32_t PortalRowCount(core::RecordSet* parent, const uint8_t* relationKey, bool* creates);
// A new record of the relationship's file for a portal's extra row, whose
// match field takes the match value of `parent`'s current record: it is one
// of that record's related records once committed. It is left being edited
// (the caller writes into it and commits, or deletes it). Null with *code:
// 200 when the relationship makes no records, 407 when it or its match
// fields are missing or the parent's match value is empty (the record would
// belong to no record), else the core's code.
core::RecordSet* NewPortalRowRecord(core::RecordSet* parent, const uint8_t* relationKey, int16_t* code);
// Deletes such a record when no value was stored into it after all; a
// record that could not be deleted is shown by the engine error alert.
void GiveUpPortalRowRecord(core::RecordSet* set);

class PortalFieldValues : public ChoiceFieldValues {
 public:
  PortalFieldValues(core::DocRecord* document, core::RecordSet* set)
      : ChoiceFieldValues(document, set), document_(document) {}
  ~PortalFieldValues() override { EndPortalRows(); }
  bool ValueText(const layout::LayoutObjectRecord& object, int repetition, std::string* text) override;
  bool ValueStyles(const layout::LayoutObjectRecord& object, int repetition, std::vector<uint8_t>* runs,
                   std::vector<uint8_t>* paragraphs) override;
  bool BeginPortalRows(int16_t portalIndex, const uint8_t* relationKey, int32_t firstRow, bool* extraRow) override;
  bool NextPortalRow() override;
  void EmptyPortalRow() override;
  void EndPortalRows() override;
  // The portal row (1-based) of the active field, 0 outside portals: the
  // field's control draws it there, the other rows draw the object as usual.
  void SetActiveRow(int32_t row) { activeRow_ = row; }
  // The portal scrolled to show `row` first, and the rest back at row 1.
  void SetPortalFirstRow(int16_t portal, int32_t row) {
    scrolledPortal_ = row > 1 ? portal : -1;
    scrolledFirst_ = row;
  }
  int32_t PortalFirstRow(int16_t portal) override { return portal == scrolledPortal_ ? scrolledFirst_ : 1; }
  // The portal whose scroll bar's arrow `hit` is held down (kOutside: none).
  void SetPortalArrowPressed(int16_t portal, ScrollBarHit hit) {
    pressedPortal_ = portal;
    pressedArrow_ = hit;
  }
  ScrollBarHit PortalArrowPressed(int16_t portal) override {
    return portal == pressedPortal_ ? pressedArrow_ : ScrollBarHit::kOutside;
  }
  int32_t PortalRecordCount(const uint8_t* relationKey) override;
  bool IsActiveField(int16_t index) override;

 private:
  core::DocRecord* document_;
  core::RecordSet* rows_ = nullptr;
  int16_t portal_ = -1;
  bool rowShown_ = false;
  bool started_ = false;
  int32_t row_ = 0;  // the row being drawn
  int32_t activeRow_ = 0;
  int16_t scrolledPortal_ = -1;
  int32_t scrolledFirst_ = 1;
  int16_t pressedPortal_ = -1;
  ScrollBarHit pressedArrow_ = ScrollBarHit::kOutside;
};

}  // namespace tabulo::browse
