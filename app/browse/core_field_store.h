// The active field's values read from and stored into the current record of
// a record set through the database core: entering a field holds the
// record's edit (another user's edit refuses it), a store writes with the
// field's rules (validation) into that edit, or reverts it when the value
// was refused, and leaving the field commits it; dates are normalised with
// the file's date format.
#pragma once
#include <functional>

#include "active_field.h"
#include "value_formats.h"
#include "records/record_set.h"

namespace tabulo::browse {

// The separators and date order the display formatters read, from a file's format record.
DocFormats DocFormatsOf(const TFileFormatRec* formats);
// The document's values shown with the formats in use, read with the ones they were stored with.
DocFormats DisplayFormatsOf(const core::DocRecord& document);

// Asked when the field's rules refuse a typed value (codes 500 to 509):
// answers 0 to store the value all the same, kValueReverted to give the
// record back its stored values, or the code to keep the value refused.
using RefusalHandler = std::function<int16_t(const core::FieldRef& field, int16_t code)>;

class CoreFieldStore : public FieldValueStore {
 public:
  explicit CoreFieldStore(core::RecordSet* set) : set_(set) {}
  void SetRecordSet(core::RecordSet* set) { set_ = set; }
  void SetRefusalHandler(RefusalHandler handler) { onRefused_ = std::move(handler); }
  bool Read(const layout::LayoutObjectRecord& object, int repetition, std::string* text) override;
  int16_t Store(const layout::LayoutObjectRecord& object, int repetition, const std::string& text) override;
  // Text fields keep their text's styles with the value.
  bool ReadStyles(const layout::LayoutObjectRecord& object, int repetition, FieldStyles* styles) override;
  int16_t StoreStyled(const layout::LayoutObjectRecord& object, int repetition, const std::string& text,
                      const FieldStyles& styles) override;
  std::string NormaliseDate(const std::string& typed) override;
  bool LeavesDatesAsTyped(const layout::LayoutObjectRecord& object) override;
  // A field of a portal row reads and stores the row's related record,
  // opened through the field's relationship from the current record. In the
  // extra row of a relationship that makes records the field reads empty,
  // and the first value stored there makes the related record.
  bool UseRow(const layout::LayoutObjectRecord& object, int32_t row) override;
  // The current record's edit is opened (or an edit already open is taken
  // over, as a new record's), then the portal row's related record's; the
  // values stored meanwhile go into these edits, and Release commits them.
  int16_t Hold(const layout::LayoutObjectRecord& object) override;
  int16_t Release() override;
  // Before the document's record sets close under an active field: its
  // record is let go (what was stored is committed) and the row's set closed.
  void LetGo() {
    // A commit the disk refuses is reported by the engine's own alert: nothing is left here to tell.
    static_cast<void>(Release());
    CloseRow();
  }
  ~CoreFieldStore() override {
    // A commit the disk refuses is reported by the engine's own alert: nothing is left here to tell.
    static_cast<void>(Release());
    CloseRow();
  }

 private:
  int16_t StoreOnce(core::RecordSet* set, core::FieldRef* reference, const std::string& text,
                    const FieldStyles& styles, bool validate);
  void CloseRow();

  core::RecordSet* set_;
  core::RecordSet* row_ = nullptr;  // the related record of the active portal row
  // The sets whose current record Hold opened the edit of (none: not held).
  core::RecordSet* heldRecord_ = nullptr;
  core::RecordSet* heldRow_ = nullptr;
  // The relationship of the extra row being entered (empty outside it).
  uint8_t newRowRelation_[core::kRelationKeyBytes] = {};
  RefusalHandler onRefused_;
};

}  // namespace tabulo::browse
