// The Sort Records dialog (Windows build, templates 5022 and 5021): the
// fields of the file or of a relationship, the sort order being edited in
// its working copy, the direction, value-list, language and
// include-summaries items, and the buttons that end it. Also the one call
// the browse Sort command (and any other browse command that sorts) uses:
// the dialog, then the sort or unsort of the shown records it asks for.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog_list_dlg.h"
#include "field_editor_host.h"
#include "language_popup.h"
#include "qv_dialog.h"
#include "records/record_set.h"
#include "sort_field_source.h"
#include "sort_order_editor.h"

namespace tabulo::sort_dialog {

// Shows an alert by its error code.
using AlertByCode = std::function<void(int16_t code)>;

// The items of the dialog.
enum : int {
  kSortButton = 100,
  kDoneButton = 101,
  kMoveButton = 102,
  kUnsortButton = 103,
  kClearAllButton = 104,
  kFieldList = 105,
  kOrderList = 106,
  kAscendingRadio = 107,
  kDescendingRadio = 108,
  kValueListRadio = 109,
  kRelationshipPopup = 110,
  kSummaryBox = 113,
  kValueListPopup = 114,
  kLanguageBox = 115,
  kLanguagePopup = 116,
};

// What the dialog reads of a running script: whether it runs without
// dialogs and the code of the step being performed. The script engine sets
// where it is read from; none: no script runs and the dialog is shown.
struct ScriptDialogState {
  bool withoutDialogs = false;
  int16_t stepCode = 0;
  // The step restores the settings kept with its script (step flag 0x40):
  // the script's id and the slot its entries are edited in.
  bool restoresKeptSettings = false;
  int16_t scriptSlot = 0;
  std::vector<uint8_t> scriptId;  // length byte first
};
void SetSortScriptState(std::function<ScriptDialogState()> state);
// The steps that sort and unsort the records.
enum : int16_t { kSortRecordsStep = 39, kUnsortStep = 21 };

class CSortRecordsDlg : public CQVDialog {
 public:
  // The order at `orderKey` of `orderSlot` is edited (first replaced by the
  // order kept with the running script when its step restores that); the
  // result byte says what the caller does next (kResultSort, kResultUnsort
  // or nothing). A custom order offers the value lists of
  // `valueListDocument` (null: the document's own). A dialog that runs it
  // passes itself as the parent, so that closing this one gives the
  // activation back to that dialog.
  CSortRecordsDlg(core::DocRecord* document, int16_t orderSlot, const uint8_t* orderKey, uint8_t flags,
                  uint8_t* resultByte, AlertByCode alert, core::DocRecord* valueListDocument = nullptr,
                  CWnd* parent = nullptr);
  // While a script runs without dialogs the dialog is not shown: the step
  // sorts (result byte 1) or unsorts (2) and the answer is 101; any other
  // step cancels.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override { Finish(EndButton::kOK); }
  void OnCancel() override { Finish(EndButton::kCancel); }

 private:
  void LoadFields();
  void FillOrderList(int select);
  std::string RowText(const SortRow& row);
  void Refresh();
  Selection CurrentSelection() const;
  uint8_t ChosenDirection() const;
  const uint8_t* ChosenValueList() const;
  void ValueListChosen();
  bool HaveValueLists() const;
  int ChosenLanguage() const;
  void FieldSelected();
  void EntrySelected();
  void MoveOrClear();
  void DirectionChosen(uint8_t direction);
  void LanguageChosen();
  void Finish(EndButton button);
  void ShowItem(int item, bool shown);
  void EnableItem(int item, bool on);
  void DrawFieldRow(const DRAWITEMSTRUCT* item);
  bool Dimmed(const field_lists::ListedField& field) const;

  core::DocRecord* m_document;
  int16_t m_orderSlot;
  uint8_t m_orderKey[16];
  uint8_t m_flags;
  uint8_t* m_resultByte;
  AlertByCode m_alert;
  core::DocRecord* m_valueListDocument;
  valuelists::ValueListPopup m_valueListPopup{fields_dialog::FieldEditorValueListDefining()};
  uint8_t m_chosenList[6] = {};  // the value list the pop-up shows (empty: none)
  uint8_t m_workKey[16];
  StoredWorkingCopy m_copy;
  SortOrderEditor m_editor;
  std::vector<field_lists::ListedRelationship> m_relationships;
  uint8_t m_relationship[6] = {};
  std::vector<field_lists::ListedField> m_fields;
  catalog_list::DragListRows m_drag;
  int m_lastField = -1;  // the field row chosen last, for the direction of the keys
  LanguagePopup m_languages;
};

// The browse Sort command's dialog (flags for the browse window), then the
// shown records sorted or unsorted as it asks, with the document's sort
// order [10] of its private slot. True when the records were reordered.
bool RunSortRecords(core::DocRecord* document, core::RecordSet* shown, const AlertByCode& alert);

}  // namespace tabulo::sort_dialog
