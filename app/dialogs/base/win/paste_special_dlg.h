// The Paste Special dialog (template 24050): the clipboard's source (102),
// the forms its data may be pasted in (list 104) and what the selected one
// gives (106). The caller offers only the forms the clipboard holds; the
// first is selected at the start, and a double click chooses like OK.
#pragma once
#include <string>
#include <vector>

#include "qv_dialog.h"

constexpr UINT kPasteSpecialTemplate = 24050;
constexpr int kPasteSpecialSource = 102, kPasteSpecialList = 104, kPasteSpecialResult = 106;

struct PasteSpecialEntry {
  std::string name;    // shown in the list
  std::string result;  // what pasting it gives
};

class CPasteSpecialDlg : public CQVDialog {
 public:
  CPasteSpecialDlg(std::vector<PasteSpecialEntry> entries, std::string source, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The entry chosen with OK; -1 before.
  int Chosen() const { return m_chosen; }

 private:
  void ShowResult();

  std::vector<PasteSpecialEntry> m_entries;
  std::string m_source;
  int m_chosen = -1;
};

// Runs the dialog; the index of the chosen entry, or -1 when cancelled or
// there is nothing to choose.
int RunPasteSpecialDialog(const std::vector<PasteSpecialEntry>& entries, const std::string& source);
