// The Define Fields dialog (Windows build, template 6005): the fields of
// one file in a list view whose rows the field list model answers, the
// name and type of the current row, and the buttons that create, save,
// delete and duplicate fields through the database core. The dialog's run
// is one definition run: its close applies the changes to the records.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "define_fields_rules.h"
#include "field_definer.h"
#include "field_list_model.h"
#include "function_views.h"
#include "qv_dialog.h"

namespace tabulo::fields_dialog {

// What the dialog needs of the program.
struct DefineFieldsHost {
  // Shows the alert of a core code with the field's name and the other
  // name; the code is cleared when the user lets the change go on.
  std::function<void(const std::string& field, int16_t* code, const std::string& other)> alert;
  // Asks whether the current row's edits are saved (1), kept for more
  // editing (2) or dropped (anything else).
  std::function<int(const std::string& field)> confirmPending;
  // One line of the program's trace.
  std::function<void(const std::string& line)> trace;
  // The program's Define Relationships path, offered by the relationship
  // pop-ups of the options editors.
  std::function<void(core::DocRecord* document)> defineRelationships;
  // Whether the user may define value lists of the document, and the
  // program's Define Value Lists path, offered by the value-list pop-up.
  std::function<bool(core::DocRecord* document)> mayDefineValueLists;
  std::function<void(core::DocRecord* document, uint8_t* closingKey)> defineValueLists;
  // The enabled plug-ins and their functions, for the calculation editor.
  std::function<std::vector<PlugInFunctions>()> plugInFunctions;
  // Before the run, what the file's sharing needs (false: the run does not
  // start), and after it, the sharing's end of the run; either may be empty.
  std::function<bool()> beforeRun;
  std::function<void()> afterRun;
};

class CDefineFieldsDlg : public CQVDialog {
 public:
  CDefineFieldsDlg(core::DocRecord* document, const std::string& displayName, const DefineFieldsHost& host);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override { Close(IDOK); }
  void OnCancel() override { Close(IDCANCEL); }

 private:
  HWND List() const { return ::GetDlgItem(m_hWnd, kFieldList); }
  void Trace(const std::string& line) const;
  void ShowRows();
  void SelectRows(int first, int count);
  int ListSelection() const;
  int Radio() const;
  void SetRadio(int radio);
  std::string EditedName() const;
  void UpdateButtons();
  void UpdateCount();
  void LoadCurrent(int row);
  void SelectionChanged();
  bool ConfirmPending();
  bool Save();
  void Create();
  void Options();
  void Delete();
  void Duplicate();
  void ViewChosen();
  void ShowView();
  void Close(int result);
  void GetDisplayInfo(NMLVDISPINFOA* info);
  void EndDrag(bool drop);

  core::DocRecord* m_document;
  std::string m_displayName;
  DefineFieldsHost m_host;
  std::unique_ptr<CFieldListDataSpec> m_model;
  int m_current = kNoRow;
  FieldKey m_currentKey{};
  int m_busy = 0;
  uint8_t m_lastDataType = core::kNumberType;
  std::string m_countTemplate;
  std::string m_cellText;
  int m_dragRow = -1;
};

// Runs the dialog over the document: the definition run begins, the dialog
// shows, and its changes are applied to the records when it closes. False
// when the file cannot take definition changes.
bool RunDefineFields(core::DocRecord* document, const std::string& displayName, const DefineFieldsHost& host);

}  // namespace tabulo::fields_dialog
