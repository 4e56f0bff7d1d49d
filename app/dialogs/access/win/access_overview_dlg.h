// The access overview dialog (template 16318, Windows build): four lists of
// the list manager with check boxes, groups, passwords, layouts and fields,
// one of whose rows is the pivot. The others show what the file gives the
// pivot; the lists the pivot's entries live in may be changed, and Save
// writes the marks into the file. Leaving or changing the pivot with marks
// not saved asks alert 3500.
#pragma once
#include <cstdint>
#include <string>

#include "access_dialogs.h"
#include "access_overview_rules.h"
#include "list_record.h"

namespace tabulo::access_dialogs {

class CAccessOverviewDlg : public CAccessDialog {
 public:
  // pivotList 0 (none), 1 a group, 2 a password; pivotKey its key.
  CAccessOverviewDlg(passwords::PasswordDocument* document, const std::string& displayName, AccessSharing* sharing,
                     int pivotList, const uint8_t* pivotKey);
  ~CAccessOverviewDlg() override;
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnOK() override { Leave(IDOK); }
  void OnCancel() override { Leave(IDCANCEL); }

  // The list of an overview list (kGroupRows...), for tests and drawing.
  LMList List(int list) const { return m_lists[list]; }

 private:
  int ListOfItem(int item) const;
  bool AnyChanged() const;
  // 1 saved, 2 stay, 3 discarded; 3 at once when nothing waits.
  int AskToSave();
  void ChoosePivot(int list, int row);
  void SelectOnly(int list, int row);
  void ShowStates();
  void ShowButtons();
  void ReadChecks(int list);
  void Save();
  void Leave(int result);
  void TraceListPlaces() const;
  void TraceStates(const char* what) const;

  passwords::PasswordDocument* m_document;
  AccessSharing* m_sharing;
  SharingStateKeeper m_keeper;
  int m_initialList;
  passwords::OwnedKey m_initialKey;
  LMList m_lists[kOverviewLists] = {};
  OverviewRows m_rows;
  OverviewStates m_states;
  OverviewPivot m_pivot;
  bool m_changed[kOverviewLists] = {};
  LayoutFieldsReader m_layoutFields;
};

// Runs the overview; afterwards the field access of the current password
// follows what it saved.
void RunAccessOverview(passwords::PasswordDocument* document, const std::string& displayName, AccessSharing* sharing,
                       int pivotList, const uint8_t* pivotKey);

}  // namespace tabulo::access_dialogs
