// Field values of a window's records with portal rows: while a portal draws
// a row, its fields read the row's related record (or none, in the extra
// empty row); everything else reads as CoreFieldValues does.
#pragma once
#include "choice_values.h"

namespace tabulo::browse {

class PortalFieldValues : public ChoiceFieldValues {
 public:
  PortalFieldValues(core::DocRecord* document, core::RecordSet* set)
      : ChoiceFieldValues(document, set), document_(document) {}
  ~PortalFieldValues() override { EndPortalRows(); }
  bool ValueText(const layout::LayoutObjectRecord& object, int repetition, std::string* text) override;
  bool BeginPortalRows(int16_t portalIndex, const uint8_t* relationKey, int32_t firstRow, bool* extraRow) override;
  bool NextPortalRow() override;
  void EmptyPortalRow() override { rowShown_ = false; }
  void EndPortalRows() override;

 private:
  core::DocRecord* document_;
  core::RecordSet* rows_ = nullptr;
  int16_t portal_ = -1;
  bool rowShown_ = false;
  bool started_ = false;
};

}  // namespace tabulo::browse
