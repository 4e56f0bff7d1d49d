// The rules of the Sort Records dialog, apart from its window: the sort
// order being edited (rows in list order, summary entries locked at the
// end), what Move, Clear, Clear All, a direction, a language and the
// include-summaries box do to it, which items are enabled, how each button
// ends the dialog, and the check of a stored order. Every change is handed
// to the working copy, so a cancelled run leaves its edits for the next.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "sort_order_store.h"

namespace tabulo::sort_dialog {

// The flags a caller gives the dialog.
enum DialogFlag : uint8_t {
  kNoDirection = 0x01,     // every entry ascending, no direction items
  kNoRelationship = 0x02,  // no relationship popup; working copy [240][10][10]
  kNoSummaryBox = 0x04,    // summary fields stay dimmed
  kSmallTemplate = 0x08,   // template 5021: no Sort or Unsort, OK is the default
  kNoCancel = 0x10,        // closing saves like OK
  kNoLanguage = 0x20,
};
// The flags of the callers.
constexpr uint8_t kBrowseSortFlags = kNoCancel;
constexpr uint8_t kPortalSortFlags = kNoRelationship | kNoSummaryBox | kSmallTemplate;

// Alerts (error codes).
enum : int16_t {
  kNoSuchFieldAlert = 102,
  kFieldNotAccessibleAlert = 200,
  kBadStoredOrderAlert = 404,
  kSecondSummaryAlert = 4050,
  kUnsortableFieldAlert = 4051,
  kAlreadyInOrderAlert = 4052,
  kOnlySummariesAlert = 4053,
};

// What the result byte tells the caller to do.
enum : uint8_t { kResultNothing = 0, kResultSort = 1, kResultUnsort = 2 };
// The dialog's result after Sort, Unsort or a saving OK.
constexpr int kSortDialogDone = 101;

// What the dialog reads of a field (through a relationship or not).
struct FieldFacts {
  bool exists = false;
  uint8_t kind = 0;  // storage kind: 3 summary, 5 global
  uint8_t type = 0;  // data type: 1 text ... 5 container
  bool accessible = true;
};
using FieldFactsOf = std::function<FieldFacts(const uint8_t* relationshipKey, const uint8_t* fieldKey)>;

// Where the edits of the working copy go.
class WorkingCopy {
 public:
  virtual ~WorkingCopy() = default;
  virtual void Put(const SortRow& row) = 0;
  virtual void Remove(uint16_t number) = 0;
  virtual void RemoveAll() = 0;
};

// A working copy in storage.
class StoredWorkingCopy : public WorkingCopy {
 public:
  StoredWorkingCopy(int16_t slot, const uint8_t* key);
  // The working copy only keeps the rows for a dialog run again after a
  // cancel: the order is saved from the editor's rows (SaveWorkingCopy),
  // so a row the disk refused here loses nothing the dialog shows.
  void Put(const SortRow& row) override { static_cast<void>(PutSortRow(slot_, key_, row)); }
  void Remove(uint16_t number) override { DeleteSortRow(slot_, key_, number); }
  void RemoveAll() override { ClearSortRows(slot_, key_); }

 private:
  int16_t slot_;
  uint8_t key_[16];
};

// What a button that ends the dialog does.
enum class EndButton { kSort, kUnsort, kOK, kCancel };
struct Ending {
  bool stays = false;      // the dialog stays open
  int16_t alert = 0;       // shown first when not 0
  bool saves = false;
  uint8_t resultByte = 0;
  int result = 0;          // kSortDialogDone or 2 (Cancel)
};

// The enabled state of the dialog's items after a change.
struct Enabling {
  bool sort = false, clearAll = false, moveOrClear = false;
  bool ascending = false, descending = false, byValueList = false;
  bool languageBox = false, languagePopup = false, valueListPopup = false;
  bool directionFallsBack = false;  // a summary entry selected with by-value-list chosen: ascending
  int defaultButton = 0;            // 0: as it is
};

// What is selected: nothing, a field of the field list or a row of the order.
struct Selection {
  enum Kind { kNone, kField, kEntry } kind = kNone;
  FieldFacts field;  // the selected field's, or the selected entry's field's
  bool summaryEntry = false;
};

// No language of the entry's own: the field's index language sorts.
constexpr int kLanguageOff = -1;

class SortOrderEditor {
 public:
  SortOrderEditor(uint8_t flags, FieldFactsOf facts, WorkingCopy* copy);
  // The working copy's rows (in key order); the summary count follows them.
  void Load(std::vector<SortRow> rows);

  const std::vector<SortRow>& rows() const { return rows_; }
  int summaryCount() const { return summaries_; }
  bool orderValid() const { return valid_; }
  uint8_t flags() const { return flags_; }

  // Adds the field with the chosen direction (kAscending, kDescending or
  // kByValueList with its key), language (kLanguageOff: the field's own);
  // 0, or the alert that refused it. `row` gets the new row's index.
  int16_t Move(const uint8_t* relationshipKey, const uint8_t* fieldKey, uint8_t direction, const uint8_t* valueListKey,
               int language, int* row = nullptr);
  void Clear(int row);
  void ClearAll();
  // Rows dragged: the row moves to a new index, summary rows staying last.
  void MoveRow(int from, int to);
  // A new direction for a row; true when the row was rewritten.
  bool SetDirection(int row, uint8_t direction, const uint8_t* valueListKey);
  // The language option of a row (kLanguageOff: off). Language 0 is a
  // language like the others.
  void SetLanguage(int row, int language);
  // The include-summaries box switched off drops every summary row.
  void IncludeSummaries(bool on);

  Enabling Enable(const Selection& selection, uint8_t chosenDirection, bool languageChecked) const;
  // The ending of a button; `resultByte` is the byte as it stands.
  Ending End(EndButton button, uint8_t resultByte) const;

  // Checks the rows against their fields and repairs the summary flags;
  // the alert it would show (0 none); true when the order is valid.
  bool Check(int16_t* alert);

 private:
  bool OnlySummaries() const;
  uint8_t flags_;
  FieldFactsOf facts_;
  WorkingCopy* copy_;
  std::vector<SortRow> rows_;
  int summaries_ = 0;
  bool valid_ = true;
};

}  // namespace tabulo::sort_dialog
