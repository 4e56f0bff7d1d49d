// The file sharing dialog and the message to a file's guests
// (file_sharing_dialog.h); their rules are the hosts library's
// file_sharing_model.h.
#include "file_sharing_dialog.h"

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "doc_record.h"
#include "host_search_seam.h"
#include "document_windows_face.h"
#include "resource_texts.h"
#include "event_log.h"
#include "file_sharing_model.h"
#include "file_specs.h"
#include "hosted_files_wiring.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "network_wiring.h"
#include "password_check_wiring.h"
#include "plugin_view_setup_storage.h"
#include "plugin_wiring.h"
#include "qv_dialog.h"
#include "qv_list_ctl.h"
#include "sharing/change_notices.h"
#include "shell_state.h"
#include "status_texts.h"
#include "subsystem_seams.h"
#include "transport_loader.h"
#include "view_setup_sheet.h"

namespace tabulo::app {
namespace {

// The plug-in host's side and the transport loader's, both named hosts.
namespace plugins = ::tabulo::hosts;
namespace transport = ::tabulo::app::hosts;

constexpr UINT kSharingTemplate = 1650, kMessageTemplate = 8407;
constexpr int16_t kMessageTexts = 8400, kMessagePrompt = 23, kMessageEdit = 101;
constexpr int16_t kPlugInName = 128, kPlugInDescription = 130, kPlugInSetupCaption = 132;
constexpr UINT_PTR kGuestCountTimer = 1650;
constexpr UINT kGuestCountInterval = 500;  // 30 ticks

using Pascal = std::basic_string<unsigned char>;
Pascal ToPascal(const std::string& text) { return ParamTextOf(text); }

class CSendMessageDlg : public CQVDialog {
 public:
  explicit CSendMessageDlg(size_t room) : CQVDialog(kMessageTemplate, nullptr, nullptr, 1), m_room(room) {}
  // The base call comes first, and the edit control is then limited to the room the constructor
  // was given.
  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, kMessageEdit, EM_LIMITTEXT, WPARAM(m_room), 0);
    return answer;
  }
  void OnOK() override {
    // GetDlgItemTextA cuts the text to fit and ends it with a zero, so at most 255 characters
    // arrive. They are copied into the member because the control no longer exists once DoModal
    // has returned.
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, kMessageEdit, text, sizeof text);
    message = text;
    CQVDialog::OnOK();
  }
  std::string message;

 private:
  size_t m_room;
};

void RunSendMessageDialog(shell::DocRecord& record) {
  const ShellState* state = Shell();
  // The room for the text depends on the length of the user's name, counted as 0 while there is no
  // shell state.
  CSendMessageDlg dialog(plugins::SharingMessageRoom(state != nullptr ? state->userName.size() : 0));
  // Both strings are locals that outlive DoModal, so the pointers handed to SetParamTexts stay
  // valid while the dialog runs.
  const Pascal prompt = ToPascal(ListItem(kMessageTexts, kMessagePrompt)), name = ToPascal(FileNameOf(record));
  dialog.SetParamTexts(prompt.c_str(), name.c_str(), nullptr, nullptr);
  dialog.SetSubstitution(1);
  if (dialog.DoModal() != IDOK) return;
  core::sharing::SendHostMessage(record.fileSlot, ToPascal(dialog.message).c_str());
  LogEvent("sharing-message %s %s", FileNameOf(record).c_str(), dialog.message.c_str());
}

// Facts takes a snapshot of the document and the network, the model's functions turn it into a
// SharingView, and Show puts that on the controls. The chosen sharing mode waits in m_view and
// m_hidden, and the plug-in marks in the list's check cells, until OnOK applies them. The message,
// configure and view setup buttons act at once, whatever closes the dialog later.
class CFileSharingDlg : public CQVDialog {
 public:
  explicit CFileSharingDlg(shell::DocRecord& record)
      : CQVDialog(kSharingTemplate, nullptr, nullptr, 1), m_record(record) {
    AddCtlDynamic(plugins::kPlugInListItem, RUNTIME_CLASS(CQVListCtl));
  }
  ~CFileSharingDlg() override { LMDisposeList(&m_list, false); }

  INT_PTR DoModal() override {
    // Windows cannot create a dialog whose template names an unregistered control class, so this
    // has to come before the base DoModal.
    CQVListCtl::EnsureWindowClass();
    return CQVDialog::DoModal();
  }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    // Taken once at opening and kept, whereas m_facts.singleUser is read again with every Facts
    // call; ApplySharing passes both to the model.
    m_wasMultiUser = (m_record.docFlags & shell::kDocExclusive) == 0;
    // A single-user file loses its hidden flag already here, not at OK. This precedes LoadValues,
    // which copies the flag into m_hidden.
    if (!m_wasMultiUser) SetHiddenFromLists(m_record, false);
    m_list = LMNewList(m_hWnd, nullptr, plugins::kPlugInListItem, 0, 0, 0, 0x4, false);
    if (m_list == nullptr) {
      // Without the list the dialog ends before its timer starts. DoModal then returns IDCANCEL,
      // so RunFileSharingDialog answers false.
      EndDialog(IDCANCEL);
      return FALSE;
    }
    (**m_list).flags |= kLMStoredRows | kLMCheckBoxes | kLMDimmable;
    (**m_list).checkClickBehaviour = 0x4;
    LMSetCheckStates(m_list, 1580, 2);
    // The rows must exist before ShowSelection below, which looks the selected row up in m_rows
    // and m_plugIns.
    FillPlugIns();
    if (auto* control = dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, plugins::kPlugInListItem))))
      control->SetList(m_list);
    // Runs before the timer starts, so the first tick already has a shown view and a guest count
    // to compare with.
    LoadValues();
    ShowSelection();
    ::SetTimer(m_hWnd, kGuestCountTimer, kGuestCountInterval, nullptr);
    return answer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_TIMER && wParam == kGuestCountTimer) {
      CountGuests();
      *pResult = 0;
      return TRUE;
    }
    if (message == kListSelectionMoved && int(wParam) == plugins::kPlugInListItem) {
      ShowSelection();
      *pResult = 0;
      return TRUE;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The range test needs the three sharing buttons to have consecutive ids, as CheckRadioButton
    // in Show does too. Facts are read afresh so that the choice is judged by the present state,
    // and ChooseSharing may change m_hidden through the pointer.
    if (code == BN_CLICKED && item >= plugins::kSingleUserButton && item <= plugins::kHiddenMultiUserButton) {
      Facts();
      Show(plugins::ChooseSharing(m_view, int16_t(item), m_facts, &m_hidden));
      LogEvent("sharing-dialog chose %d status %d", int(m_view.checked), int(m_view.status.text));
      return TRUE;
    }
    if (code == BN_CLICKED && item == plugins::kSendMessageButton) {
      RunSendMessageDialog(m_record);
      return TRUE;
    }
    // Refresh only shows the selected row's texts and button again; the list of plug-ins is not
    // rebuilt.
    if (code == BN_CLICKED && item == plugins::kPlugInRefreshButton) {
      ShowSelection();
      return TRUE;
    }
    if (code == BN_CLICKED && item == plugins::kPlugInSetupButton) {
      SetUpPlugIn();
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  // The timer stops first: a tick arriving while an alert of ApplyMarks is open would otherwise
  // run CountGuests and replace the view. Facts are then renewed, because guests or the network
  // may have changed since the last tick, and the base call closes the dialog last.
  void OnOK() override {
    ::KillTimer(m_hWnd, kGuestCountTimer);
    Facts();
    ApplySharing();
    ApplyMarks();
    CQVDialog::OnOK();
  }
  void OnCancel() override {
    if (ScriptErrors().scriptRunning) Alerts().NoteScriptError(1);
    ::KillTimer(m_hWnd, kGuestCountTimer);
    LogEvent("sharing-dialog cancelled %s", FileNameOf(m_record).c_str());
    CQVDialog::OnCancel();
  }

 private:
  // Entry n of m_plugIns describes record n of the host, including those no row shows. SetUpPlugIn
  // and ApplyMarks use the same index on both, so no record may be skipped here.
  void FillPlugIns() {
    plugins::PlugInHost& host = ProgramPlugInHost();
    m_plugIns.clear();
    for (size_t index = 0; index < host.records().size(); ++index) {
      const plugins::PlugInRecord& record = host.records()[index];
      // The version is kept as a digit one higher than the record's number: version 0 becomes '1'
      // and version 2 becomes '3'. A mark counts as set only if the user holds the sharing
      // privilege.
      m_plugIns.push_back({PlugInString(index, kPlugInName), char('1' + record.version), record.enabled != 0,
                           HoldsSharingPrivilege(m_record) && plugins::HasPlugInMark(&m_record.core, record.key)});
      if (m_plugIns.back().name.empty()) m_plugIns.back().name = record.name;
    }
    // List row n is m_rows[n], and its plugIn member leads back to the entry in m_plugIns; a row
    // number must not be used as a plug-in index directly.
    m_rows = plugins::ListedPlugIns(m_plugIns);
    LMAddRows(m_list, 0, int32_t(m_rows.size()));
    for (size_t row = 0; row < m_rows.size(); ++row) {
      LMSetCell(m_list, int32_t(row), ToPascal(m_plugIns[m_rows[row].plugIn].name).c_str());
      LMSetCellFlag(m_list, int32_t(row), kLMCodeCheckState, m_rows[row].checked ? 1 : 0);
      if (m_rows[row].dimmed) {
        LMSetCellFlag(m_list, int32_t(row), kLMCodeDimmed, 1);
        LMSetCellFlag(m_list, int32_t(row), kLMCodeCheckDisabled, 1);
      }
      LogEvent("sharing-dialog plug-in %s dimmed %d checked %d", m_plugIns[m_rows[row].plugIn].name.c_str(),
               m_rows[row].dimmed ? 1 : 0, m_rows[row].checked ? 1 : 0);
    }
  }

  // What the dialog knows now of the document and the network.
  void Facts() {
    // Updates m_facts in place rather than starting afresh. networkFailed is not touched and
    // failureText is written only after a failed announcement, so what LoadValues stores there
    // after starting the network can outlast later calls.
    documents::RemoteFile remote;
    const ShellState* state = Shell();
    m_facts.guest = GuestDocumentHost(m_record, &remote);
    m_facts.hostName = remote.nodeName;
    m_facts.singleUser = (m_record.docFlags & shell::kDocExclusive) != 0;
    m_facts.hidden = HiddenFromLists(m_record);
    m_facts.networkRunning = state != nullptr && state->networkStarted;
    // The last announcement of this copy's files, whichever file it was for.
    m_facts.announceError = LastAnnouncement();
    // An old announcement error does not count while the network is not running.
    m_facts.announceFailed = m_facts.networkRunning && m_facts.announceError != 0;
    if (m_facts.announceFailed)
      m_facts.failureText = ListItem(plugins::kSharingTextsList, plugins::kAnnounceFailedReason);
    m_facts.offered = FileOfferedToGuests(m_record);
    m_facts.scriptPaused = ScriptPaused();
    m_facts.guestCount = GuestCountOf(m_record);
    m_facts.fileName = FileNameOf(m_record);
    m_facts.protocolName = transport::TransportProtocolName();
  }

  void LoadValues() {
    Facts();
    bool justStarted = false;
    const ShellState* state = Shell();
    // The network is started from here only for a file that is not a guest's, when it is not
    // running yet and a transport module path is known.
    if (!m_facts.guest && !m_facts.networkRunning && state != nullptr && !transport::TransportModulePath().empty()) {
      std::string failure;
      m_startedNetwork = StartProgramNetwork(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr, false, &failure);
      justStarted = true;
      // The facts are read again because the start may have changed them. The outcome of the start
      // is stored afterwards, since Facts could overwrite failureText.
      Facts();
      m_facts.networkFailed = !m_startedNetwork;
      m_facts.failureText = failure;
      LogEvent("sharing-dialog network-start %d %s", m_startedNetwork ? 1 : 0, failure.c_str());
    }
    // From here on m_hidden is the user's working choice; later Facts calls renew m_facts.hidden
    // but leave this alone.
    m_hidden = m_facts.hidden;
    Show(plugins::InitialSharingView(m_facts, justStarted));
    m_shownGuests = m_facts.guestCount;
    LogEvent("sharing-dialog opened %s mode %d status %d guests %u", m_facts.fileName.c_str(), int(m_view.checked),
             int(m_view.status.text), unsigned(m_facts.guestCount));
  }

  // The view is kept as well as drawn: the next choice, the guest count and ApplySharing all start
  // from m_view. Changing the buttons without going through here would leave it out of step.
  void Show(const plugins::SharingView& view) {
    m_view = view;
    ::CheckRadioButton(m_hWnd, plugins::kSingleUserButton, plugins::kHiddenMultiUserButton, view.checked);
    EnableItem(plugins::kSingleUserButton, view.singleEnabled);
    EnableItem(plugins::kMultiUserButton, view.multiEnabled);
    EnableItem(plugins::kHiddenMultiUserButton, view.multiEnabled);
    EnableItem(plugins::kSendMessageButton, view.sendEnabled);
    // With no status text the string stays empty, which wipes the previous status from the dialog.
    std::string status;
    if (view.status.text > 0)
      status = shell::SubstituteStatusParams(ListItem(plugins::kSharingTextsList, view.status.text), view.status.params);
    ::SetDlgItemTextA(m_hWnd, plugins::kSharingStatusText, status.c_str());
    LogEvent("sharing-dialog status %s", status.c_str());
  }

  void EnableItem(int item, bool on) {
    if (HWND control = ::GetDlgItem(m_hWnd, item)) ::EnableWindow(control, on);
  }

  // Runs on each timer tick. The view is redrawn and m_shownGuests moved on only when the model
  // reports a change, so m_shownGuests stays the count the current view was made for.
  void CountGuests() {
    Facts();
    plugins::SharingView next;
    if (!plugins::GuestCountChanged(m_view, m_facts, m_shownGuests, &next)) return;
    m_shownGuests = m_facts.guestCount;
    Show(next);
  }

  int32_t SelectedRow() const {
    int32_t row = -1;
    // Gives -1 both when there is no list and when no row is selected.
    return m_list != nullptr && LMGetSelection(m_list, &row) ? row : -1;
  }

  void ShowSelection() {
    const int32_t row = SelectedRow();
    const plugins::PlugInSelectionView view = plugins::SelectPlugInRow(m_rows, m_plugIns, row);
    // The texts and the button then stay as they were.
    if (view.unchanged) return;
    // The general caption stands unless the view asks for the plug-in's own. Below, m_rows is
    // indexed without a check, so pluginDescription and pluginCaption may be set only for a valid
    // row, never for -1.
    std::string description, caption = ListItem(plugins::kSharingTextsList, plugins::kViewSetupCaptionText);
    if (view.pluginDescription)
      description = PlugInString(m_rows[size_t(row)].plugIn, kPlugInDescription);
    else if (!view.emptyDescription)
      description = ListItem(plugins::kSharingTextsList, plugins::kNoPlugInChosenText);
    if (view.pluginCaption) caption = PlugInString(m_rows[size_t(row)].plugIn, kPlugInSetupCaption);
    ::SetDlgItemTextA(m_hWnd, plugins::kPlugInDescriptionText, description.c_str());
    ::SetDlgItemTextA(m_hWnd, plugins::kPlugInSetupButton, caption.c_str());
    EnableItem(plugins::kPlugInSetupButton, view.setupEnabled);
  }

  void SetUpPlugIn() {
    const int32_t row = SelectedRow();
    if (row < 0 || size_t(row) >= m_rows.size()) return;
    const size_t index = m_rows[size_t(row)].plugIn;
    plugins::PlugInHost& host = ProgramPlugInHost();
    // The index dates from FillPlugIns, so it is tested against the host's present records before
    // use.
    if (index >= host.records().size()) return;
    // The version digit decides between the plug-in's own configuration, which is given the
    // address of the file's core record, and the view setup sheet for this file.
    if (plugins::SetupRunsPlugInConfiguration(m_plugIns[index].versionDigit)) {
      host.ConfigurePlugIn(&host.records()[index], false, intptr_t(&m_record.core));
      LogEvent("sharing-dialog configure %s", host.records()[index].Id().c_str());
      return;
    }
    LogEvent("sharing-dialog view-setup %s", host.records()[index].Id().c_str());
    RunViewSetupSheet(m_record, index);
  }

  void ApplySharing() {
    const plugins::SharingChange change =
        plugins::SharingChangeOnOK(m_facts, m_view.checked, m_hidden, m_startedNetwork, m_wasMultiUser);
    // A guest's OK changes nothing about the sharing of the file; OnOK still goes on to
    // ApplyMarks.
    if (m_facts.guest) return;
    // The flag first: the announcements below mark the file by it.
    SetHiddenFromLists(m_record, change.hidden);
    if (change.makeSingle) SetDocExclusive(&m_record, false, true);
    // The user has just asked for sharing: a failure to announce the file
    // now is told at once, however recently the last one was.
    if (!change.makeSingle) ForgetAnnouncementAlert();
    if (change.clearInSharing) ClearInSharing(m_record);
    // The exclusive state is lifted before the file goes back into sharing, and the
    // FileOfferedToGuests test below sees what the steps above have left.
    if (change.makeMulti) SetDocExclusive(&m_record, false, false);
    if (change.putBackIntoSharing) {
      // Announced again either way, with the hidden flag as it is now.
      if (FileOfferedToGuests(m_record))
        RestoreFileSharing(m_record, false);
      else
        PutBackIntoSharing(&m_record);
    }
    LogEvent("sharing-dialog ok %s single %d hidden %d offered %d", FileNameOf(m_record).c_str(),
             (m_record.docFlags & shell::kDocExclusive) ? 1 : 0, change.hidden ? 1 : 0,
             FileOfferedToGuests(m_record) ? 1 : 0);
  }

  void ApplyMarks() {
    // Without the privilege FillPlugIns showed every mark as unset, so the check boxes say nothing
    // about the stored marks and must not be written back.
    if (!HoldsSharingPrivilege(m_record)) return;
    // Holds one value per list row, in the order of m_rows, so that the model can compare each box
    // with the mark it started from.
    std::vector<bool> checked;
    for (size_t row = 0; row < m_rows.size(); ++row)
      checked.push_back(LMGetCellFlag(m_list, int32_t(row), kLMCodeCheckState) == 1);
    plugins::PlugInHost& host = ProgramPlugInHost();
    for (const plugins::PlugInMarkChange& change : plugins::PlugInMarkChanges(m_rows, m_plugIns, checked)) {
      if (change.plugIn >= host.records().size()) continue;
      // Any result but 0 is an error. It is shown and only this change is dropped; the remaining
      // ones are still tried.
      if (int16_t error = plugins::SetPlugInMark(&m_record.core, host.records()[change.plugIn].key, change.store)) {
        // The plug-in is not told of a mark the file does not keep.
        LogEvent("sharing-dialog mark not stored (%d)", int(error));
        app::ShowErrorAlert(shell::OSErrorToMessage(error));
        continue;
      }
      // Sent only after the mark is stored, once for each change.
      host.NotifyPlugIns(6, intptr_t(&m_record.core), change.eventExtra);
      LogEvent("sharing-dialog mark %s %d", host.records()[change.plugIn].Id().c_str(), change.store ? 1 : 0);
    }
  }

  // A reference, so the record has to outlive the dialog; the modal run inside
  // RunFileSharingDialog sees to that.
  shell::DocRecord& m_record;
  LMList m_list = nullptr;
  std::vector<plugins::SharingPlugIn> m_plugIns;
  std::vector<plugins::SharingPlugInRow> m_rows;
  plugins::SharingFacts m_facts;
  plugins::SharingView m_view;
  uint32_t m_shownGuests = 0;
  bool m_hidden = false;
  // True only when this dialog itself started the network, not when it was already running;
  // SharingChangeOnOK takes it into account.
  bool m_startedNetwork = false;
  bool m_wasMultiUser = false;
};

}  // namespace

bool HoldsSharingPrivilege(const shell::DocRecord& record) {
  // A guest's password was checked against the list in its own copy.
  const passwords::PasswordDocument* access = WindowPasswords(&record);
  // A window without password access counts as having no privilege; otherwise one matching bit of
  // the mask is enough.
  return access != nullptr && (access->current.privileges & plugins::kSharingPrivilege) != 0;
}

// False covers a null document, a missing privilege and Cancel alike; only the missing privilege
// raises an alert here.
bool RunFileSharingDialog(shell::DocRecord* document) {
  if (document == nullptr) return false;
  if (!HoldsSharingPrivilege(*document)) {
    ShowErrorAlert(2017);
    return false;
  }
  CFileSharingDlg dialog(*document);
  return dialog.DoModal() == IDOK;
}

}  // namespace tabulo::app
