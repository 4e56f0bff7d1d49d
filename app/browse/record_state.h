// The records a browse window shows: its record set over the found set, the
// current record and the move to another (GoToRecord through the ExitRecord
// gate, which the active field may refuse), a second set that drawing moves
// over the rows of list view, and the field values of layout objects read
// from either.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "active_field.h"
#include "layout_drawing.h"
#include "records/record_set.h"
#include "values/field_ref.h"

namespace tabulo::browse {

class RecordState {
 public:
  ~RecordState() { Close(); }
  // Opens the sets over the document's records; false when none can be had.
  bool Open(core::DocRecord* document);
  void Close();
  // Forgets the sets without closing them (the document closed them already).
  void Abandon() { set_ = rows_ = nullptr; current_ = 0; }
  bool IsOpen() const { return set_ != nullptr; }
  // After the set's records changed under it (a record made, deleted or
  // omitted, all records shown again): the current position is read again
  // and the drawing set follows the window's list.
  void Resync();
  // Whether the window shows a found subset of the records rather than all.
  bool IsSubset() const;
  // Find mode: the sets walk the find requests (the first one made when
  // there is none) instead of the records, and back; false when no request
  // can be had.
  bool UseFindRequests(bool requests);
  bool InFindRequests() const { return requests_; }
  // While on the find requests: goes to the first one again, made first when
  // there is none (after the requests were reset).
  bool StartRequests();
  // Whether the stored requests hold a criterion (Modify Last Find has
  // something to show), as of the last time the window entered or left them.
  bool HasLastFind() const { return hasLastFind_; }
  // Whether a new request should be asked about: once a visit to the
  // requests, when they number `requests` or the current one holds at least
  // `criteria` criteria. Asking once clears it.
  bool TakeAskOnNewRequest(uint32_t requests, int criteria);
  // The list and position the window shows outside find mode.
  const uint8_t* BrowseList() const { return requests_ ? browseList_ : (set_ != nullptr ? set_->listKey : nullptr); }
  int32_t BrowsePosition() const { return requests_ ? browsePosition_ : current_; }
  // The records the window goes back to after find mode: a list and a position.
  void SetBrowseList(const uint8_t* listKey, int32_t position);
  int32_t Count() const;
  int32_t Current() const { return current_; }
  // Moves to a record (1-based); refused when the position is out of range or
  // the gate (leaving the active field) says no. The gate is set by the window.
  bool GoToRecord(int32_t position);
  void SetExitGate(std::function<bool()> gate) { exitGate_ = std::move(gate); }
  // After the records were put in a new order: the first one is current.
  void Restart();
  core::RecordSet* set() { return set_; }
  core::DocRecord* document() { return document_; }
  // The set drawing reads from, placed on a row's record.
  core::RecordSet* RowSet(int32_t position);
  // The same set placed on a record by its key (length byte first), wherever
  // the record stands now; null when the window's records no longer hold it
  // (deleted meanwhile, through another window's portal or by another user).
  core::RecordSet* RowSetOfKey(const uint8_t* key);
  // The record whose field was entered last (its edit ends before the window
  // leaves it): once another record is current it is the last record,
  // which Insert > From Last Record reads. Find requests do not count.
  void NoteRecordEntered();
  // The last record's key (length byte first); null while there is none.
  const uint8_t* LastRecordKey() const { return lastRecord_[0] != 0 ? lastRecord_ : nullptr; }

 private:
  core::DocRecord* document_ = nullptr;
  core::RecordSet* set_ = nullptr;
  core::RecordSet* rows_ = nullptr;
  int32_t current_ = 0;
  std::function<bool()> exitGate_;
  // Counts the stored find requests into the document's counter; true when
  // one of them holds a criterion.
  bool CountFindRequests();

  // After a move: the record entered last becomes the last record when it
  // is no longer the current one.
  void NoteRecordLeft();
  uint8_t lastLeft_[core::kCurrentKeyBytes] = {};
  uint8_t lastRecord_[core::kCurrentKeyBytes] = {};

  bool requests_ = false;
  bool hasLastFind_ = false;
  bool askOnNewRequest_ = false;
  uint8_t browseList_[16] = {};
  int32_t browsePosition_ = 0;
};

// The text of one repetition of a field object's field in the current
// record of a set; with reuse the set is read whatever relationship the
// object names (a portal row's related set).
// A summary field's value over the group of the set's current record that a
// sub-summary part (type 3 leading, 5 trailing) by breakField shows, as text.
void GroupSummaryResult(core::DocRecord* document, core::RecordSet* set, const core::FieldRef& summary,
                        uint8_t partType, const uint8_t* breakField, std::string* text);

bool ReadFieldText(core::DocRecord* document, core::RecordSet* set, const layout::LayoutObjectRecord& object,
                   int repetition, bool reuse, std::string* text);
// The same with the styles the text carries (machine order; empty when it
// has none or they are damaged).
bool ReadFieldText(core::DocRecord* document, core::RecordSet* set, const layout::LayoutObjectRecord& object,
                   int repetition, bool reuse, std::string* text, FieldStyles* styles);

// Field values of layout objects from a record set of the core.
class CoreFieldValues : public FieldValues {
 public:
  CoreFieldValues(core::DocRecord* document, core::RecordSet* set) : document_(document), set_(set) {}
  void SetRecordSet(core::RecordSet* set) { set_ = set; }
  core::RecordSet* recordSet() const { return set_; }
  bool ValueText(const layout::LayoutObjectRecord& object, int repetition, std::string* text) override;
  bool ValueStyles(const layout::LayoutObjectRecord& object, int repetition, std::vector<uint8_t>* runs,
                   std::vector<uint8_t>* paragraphs) override;
  std::string FieldName(const layout::LayoutObjectRecord& object) override;
  std::string SampleText(const layout::LayoutObjectRecord& object, int repetition) override;
  // The current record's position in its set (none for 0) and the date and
  // time now in the file's formats.
  TextSymbolValues TextSymbols() override;
  int DefinedRepetitions(const layout::LayoutObjectRecord& object) override;
  std::string RelationshipName(const uint8_t* relationKey) override;
  bool MergeFieldText(const uint8_t* valueKey, int16_t portalIndex, bool names, std::string* text,
                      uint8_t* dataType) override;
  // Container values: container_values.cpp.
  void RefreshOleLink(const layout::LayoutObjectRecord& object, int repetition) override;
  bool ContainerPictureOf(const layout::LayoutObjectRecord& object, int repetition, ContainerPicture* picture) override;
  bool PictureObjectPicture(const layout::LayoutObjectRecord& object, ContainerPicture* picture) override;
  // Where texts' user-name symbol takes the name from (the preferences'
  // name as it is when drawn).
  void SetUserNameSource(std::function<std::string()> source) { userName_ = std::move(source); }
  // The object being edited and the record it edits (none: any record). In
  // list view every row shows the object: only the edited record's row
  // leaves it to the editor, the other rows draw their own values.
  void SetActiveObject(int16_t index, const uint8_t* recordKey = nullptr);
  bool IsActiveField(int16_t index) override;
  void SummariesOfPart(const layout::PartRecord* part) override;

 private:
  // A summary field's value over the group of the current record that the
  // sub-summary part being drawn breaks on; false outside such parts.
  bool GroupSummaryText(const layout::LayoutObjectRecord& object, std::string* text);

  core::DocRecord* document_;
  core::RecordSet* set_;
  int16_t active_ = -1;
  uint8_t activeRecord_[core::kCurrentKeyBytes] = {};
  std::function<std::string()> userName_;
  uint8_t summaryPartType_ = 0;  // a sub-summary part's type while one is drawn, else 0
  uint8_t summaryBreakField_[16] = {};
};

}  // namespace tabulo::browse
