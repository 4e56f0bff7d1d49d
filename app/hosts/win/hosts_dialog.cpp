// The hosts dialog and the host search over the loaded transport
// (hosts_dialog.h).
#include "hosts_dialog.h"

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "event_log.h"
#include "host_search.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "qv_dialog.h"
#include "qv_list_ctl.h"
#include "shell_state.h"
#include "subsystem_seams.h"
#include "transport_loader.h"
#include "xqdwnd.h"

namespace tabulo::app {
namespace {

// Lets the user pick a file that another node shares, and finds the node serving a given file,
// both through the loaded transport module. RunHostsDialog fetches the zones and hands them to
// CHostsDlg, whose ShowZone looks up one zone's nodes at a time and fills the node list. The nodes
// and the rows made from them are replaced together, so a selected row can be traced back to its
// node or file on OK. LoadedTransport copies the module's blocks into vectors and gives the blocks
// back.
constexpr UINT kNodesTemplate = 5034, kZonesAndNodesTemplate = 5035;
constexpr int16_t kNodeListItem = 102, kZoneListItem = 103;

// While a lookup waits: the program's windows keep painting. A module's own
// dialog (a non-zero handle) runs its own loop.
void LookupIdle(intptr_t dialog) {
  if (dialog != 0) return;
  MSG message;
  while (::PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageA(&message);
  ::Sleep(1);
}

// Tests NS_GetNodeList as well as the network, because LoadedTransport::NodeList calls that entry
// without a test of its own; check here before any node lookup.
bool TransportReady() {
  const ShellState* state = Shell();
  return state != nullptr && state->networkStarted && hosts::Transport().NS_GetNodeList != nullptr;
}

// `out` needs room for `most` + 1 bytes, and `most` may not pass 255, the highest count the first
// byte can hold.
void ToPascal(const std::string& text, uint8_t* out, size_t most) {
  out[0] = uint8_t(std::min(text.size(), most));
  std::memcpy(out + 1, text.data(), out[0]);
}

// The loaded module's lookups.
class LoadedTransport : public documents::HostTransport {
 public:
  // An empty result is a normal answer, as from a module without the entry; the dialog then uses
  // the template without a zone list.
  std::vector<std::string> ZoneList(int16_t* defaultIndex) override {
    const hosts::TransportEntryTable& t = hosts::Transport();
    *defaultIndex = 0;
    if (t.NS_GetZoneList == nullptr) return {};
    uint8_t* block = t.NS_GetZoneList(defaultIndex, LookupIdle, 0);
    std::vector<std::string> zones = documents::ParseZoneList(block);
    // The names are strings of their own by now, so the block can go back to the module that
    // handed it out.
    if (block != nullptr && t.NS_FreeZoneList != nullptr) t.NS_FreeZoneList(block);
    return zones;
  }
  std::vector<documents::NodeWithFiles> NodeList(std::string* zoneName) override {
    const hosts::TransportEntryTable& t = hosts::Transport();
    // In and out: at most 32 characters go in, but the module may leave another zone name here, so
    // the buffer has room for the longest counted string. The name is read back into `zoneName`
    // after the call.
    uint8_t zone[256] = {};
    ToPascal(*zoneName, zone, 32);
    uint8_t* block = t.NS_GetNodeList(zone, LookupIdle, 0);
    std::vector<documents::NodeWithFiles> nodes = documents::ParseNodeList(block);
    if (block != nullptr && t.NS_FreeNodeList != nullptr) t.NS_FreeNodeList(block);
    zoneName->assign(reinterpret_cast<const char*>(zone + 1), zone[0]);
    LogEvent("node-list %s %d", zoneName->c_str(), int(nodes.size()));
    return nodes;
  }
  bool NodeStatus(const uint8_t* address, std::vector<uint8_t>* status) override {
    const hosts::TransportEntryTable& t = hosts::Transport();
    if (t.NS_GetNodeStatus == nullptr) return false;
    uint16_t length = 0;
    uint8_t* block = t.NS_GetNodeStatus(&length, address, LookupIdle, 0);
    // On false `status` keeps what it held; on success the bytes are copied before the block is
    // freed.
    if (block == nullptr) return false;
    status->assign(block, block + length);
    if (t.NS_FreeNodeStatus != nullptr) t.NS_FreeNodeStatus(block);
    return true;
  }
};

// Takes at most 32 characters of the counted zone name; empty when there is no default zone entry.
std::string OwnZone() {
  const uint8_t* zone = hosts::DefaultZoneEntry();
  return zone != nullptr ? std::string(reinterpret_cast<const char*>(zone + 1), std::min<uint8_t>(zone[0], 32))
                         : std::string();
}

class ProgramHostSearch : public documents::DocumentHostSearch {
 public:
  bool NetworkStarted() override { return TransportReady(); }
  bool FindFileHost(documents::RemoteFile* file, bool tryOtherName) override {
    if (!TransportReady()) return false;
    LoadedTransport transport;
    bool found = documents::FindFileHost(transport, file, tryOtherName, file->zoneFromFile, OwnZone(), "TQ5");
    LogEvent("host-search %s %s %d %s", file->fileName.c_str(), file->zoneName.c_str(), found ? 1 : 0,
             file->nodeName.c_str());
    return found;
  }
};

// Replaces all rows. Each cell takes a counted string, so the text is cut to 255 and its length
// put in front: "abc" becomes the bytes 3, a, b, c.
void SetRows(LMList list, const std::vector<std::string>& texts) {
  if ((**list).rowCount > 0) LMDeleteRows(list, 0, (**list).rowCount);
  LMAddRows(list, 0, int32_t(texts.size()));
  for (size_t row = 0; row < texts.size(); ++row) {
    std::string text = texts[row].substr(0, 255);
    text.insert(text.begin(), char(text.size()));
    LMSetCell(list, int32_t(row), reinterpret_cast<const unsigned char*>(text.data()));
  }
}

class CHostsDlg : public CQVDialog {
 public:
  // The base is initialised before the members, so `zones` is still full when the template is
  // chosen. The body has to test m_zones, as the parameter has been moved from by then.
  CHostsDlg(std::vector<std::string> zones, int16_t defaultZone, bool chooseNode, bool hideMarked)
      : CQVDialog(zones.empty() ? kNodesTemplate : kZonesAndNodesTemplate, nullptr, nullptr, 1),
        m_zones(std::move(zones)),
        m_defaultZone(defaultZone),
        m_chooseNode(chooseNode),
        m_hideMarked(hideMarked) {
    AddCtlDynamic(kNodeListItem, RUNTIME_CLASS(CQVListCtl));
    if (!m_zones.empty()) AddCtlDynamic(kZoneListItem, RUNTIME_CLASS(CQVListCtl));
  }
  ~CHostsDlg() override {
    LMDisposeList(&m_nodeList, false);
    LMDisposeList(&m_zoneList, false);
  }

  INT_PTR DoModal() override {
    WNDCLASSA known;
    // A window class must be registered before a window of it can be created, so this comes ahead
    // of the base's DoModal. Later dialogs find the class known and skip it.
    if (!::GetClassInfoA(::GetModuleHandleA(nullptr), "QDWnd", &known)) CWinQDWnd::RegisterWndClass();
    return CQVDialog::DoModal();
  }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    // The default zone counts from 1: a negative one is the any-zone entry
    // (its nodes are looked up in every zone), a positive one this node's
    // own zone, whose name is shown.
    const int16_t shown = int16_t((m_defaultZone < 0 ? -m_defaultZone : m_defaultZone) - 1);
    // A default of -1 gives row 0 as the any-zone row and leaves m_zone at "*"; 3 gives row 2, no
    // any-zone row and the name from m_zones[2]; 0 gives row -1, so no zone is selected and "*" is
    // looked up.
    m_anyZone = m_defaultZone < 0 ? shown : -1;
    if (m_defaultZone > 0 && shown < int16_t(m_zones.size())) m_zone = m_zones[size_t(shown)];
    m_nodeList = LMNewList(m_hWnd, nullptr, kNodeListItem, 0, 0, 0, 0x4, false);
    if (!m_zones.empty()) m_zoneList = LMNewList(m_hWnd, nullptr, kZoneListItem, 0, 0, 0, 0x4, false);
    // Ends as a cancel before any row is set, since the code below uses the lists without further
    // tests.
    if (m_nodeList == nullptr || (!m_zones.empty() && m_zoneList == nullptr)) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    (**m_nodeList).flags |= kLMStoredRows;
    (**m_nodeList).defaultItem = IDOK;
    if (CQVListCtl* control = List(kNodeListItem)) control->SetList(m_nodeList);
    if (m_zoneList != nullptr) {
      (**m_zoneList).flags |= kLMStoredRows;
      SetRows(m_zoneList, m_zones);
      if (CQVListCtl* control = List(kZoneListItem)) control->SetList(m_zoneList);
      if (shown >= 0 && shown < int16_t(m_zones.size())) {
        LMSelectRow(m_zoneList, shown, true);
        LMScrollToSelection(m_zoneList);
        m_shownZoneRow = shown;
      }
    }
    ShowZone();
    return answer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == kListSelectionMoved && int(wParam) == kZoneListItem) {
      int32_t row = -1;
      // A message for the row already shown is dropped, which spares a second lookup in the
      // module.
      if (LMGetSelection(m_zoneList, &row) && row >= 0 && row < int32_t(m_zones.size()) && row != m_shownZoneRow) {
        m_shownZoneRow = row;
        // The any-zone row's text is only its label; the lookup needs "*".
        m_zone = row == m_anyZone ? std::string("*") : m_zones[size_t(row)];
        ShowZone();
      }
      *pResult = 0;
      return TRUE;
    }
    if (message == kListSelectionMoved && int(wParam) == kNodeListItem) {
      UpdateButtons();
      *pResult = 0;
      return TRUE;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    int32_t row = -1;
    // Without a selected row OK does nothing and the dialog stays open.
    if (m_nodeList == nullptr || !LMGetSelection(m_nodeList, &row) || row < 0) return;
    documents::RemoteFile chosen;
    // The list's row number serves directly as the index, because the rows were made from these
    // same m_nodes. If nothing is found, or the node gives no file name below, the dialog stays
    // open too.
    if (!documents::FindInNodeList(int(row), m_nodes, m_chooseNode, &chosen, &nodeChosen)) return;
    // A node chosen itself is asked for the name of the file it offers.
    if (nodeChosen && !AskNodeForFileName(chosen.nodeAddress, &chosen.fileName)) return;
    // Both row numbers start at -1, so without the first test a dialog with no zone list would
    // seem to have the any-zone row chosen.
    chosen.zoneName = m_shownZoneRow >= 0 && m_shownZoneRow == m_anyZone ? std::string("*") : m_zone;
    // Set on this path only; after a cancel it still holds its default value.
    file = chosen;
    CQVDialog::OnOK();
  }

  documents::RemoteFile file;
  bool nodeChosen = false;

 private:
  // FromHandlePermanent finds only windows MFC already has an object for, so the result can be
  // null and the callers test it.
  CQVListCtl* List(int16_t item) const {
    return dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, item)));
  }

  // Looks up the nodes of m_zone and rebuilds the node list. m_zone must be set first; the lookup
  // may change it, which is why the name asked for is kept for comparison.
  void ShowZone() {
    LoadedTransport transport;
    const std::string asked = m_zone;
    m_nodes = documents::GetZoneNodeList(transport, &m_zone, m_hideMarked);
    // The transport named the zone anew (its host prompt): the new name joins the zones.
    if (m_zoneList != nullptr && m_zone != asked) {
      // Added at the end, so the earlier rows and m_anyZone keep their numbers: with three zones
      // the new one becomes row 3.
      m_zones.push_back(m_zone);
      SetRows(m_zoneList, m_zones);
      // Set before the row is selected, so that a selection message for it finds the row already
      // shown and starts no new lookup.
      m_shownZoneRow = int32_t(m_zones.size() - 1);
      LMSelectRow(m_zoneList, m_shownZoneRow, true);
      LMInvalidate(m_zoneList);
    }
    std::vector<documents::HostRow> rows = documents::HostRows(m_nodes);
    std::vector<std::string> texts;
    // A file stands under its node, set in.
    for (const documents::HostRow& row : rows) texts.push_back(row.isNode ? row.text : "    " + row.text);
    SetRows(m_nodeList, texts);
    int32_t firstFile = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
      // File rows can always be chosen; a node's own row only when the caller allows nodes and the
      // node was listed without files.
      const bool selectable = !rows[i].isNode || (m_chooseNode && m_nodes[size_t(rows[i].node)].listedWithoutFiles());
      if (!selectable) LMSetCellFlag(m_nodeList, int32_t(i), kLMCodeUnselectable, 1);
      if (!rows[i].isNode && firstFile < 0) firstFile = int32_t(i);
    }
    // With no file in the zone nothing is preselected, even if a node could be chosen, and
    // UpdateButtons sets the OK button by the selection.
    if (firstFile >= 0) LMSelectRow(m_nodeList, firstFile, true);
    LMInvalidate(m_nodeList);
    UpdateButtons();
    if (EventLogEnabled()) {
      std::string listed;
      for (const documents::HostRow& row : rows) listed += (row.isNode ? " node:" : " file:") + row.text;
      RECT list{};
      ::GetWindowRect(::GetDlgItem(m_hWnd, kNodeListItem), &list);
      LogEvent("hosts-dialog zone %s rows %d selected %d list %ld %ld %ld %ld row-height %d%s", m_zone.c_str(),
               int(rows.size()), int(firstFile), list.left, list.top, list.right, list.bottom,
               int((**m_nodeList).rowHeight), listed.c_str());
    }
  }

  void UpdateButtons() {
    int32_t row = -1;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_nodeList != nullptr && LMGetSelection(m_nodeList, &row) && row >= 0);
  }

  std::vector<std::string> m_zones;
  int16_t m_defaultZone;
  bool m_chooseNode, m_hideMarked;
  int32_t m_anyZone = -1, m_shownZoneRow = -1;
  std::string m_zone = "*";
  std::vector<documents::NodeWithFiles> m_nodes;
  LMList m_nodeList = nullptr, m_zoneList = nullptr;
};

// Has static lifetime because InstallNetworkHostSearch hands out its address.
ProgramHostSearch gHostSearch;

}  // namespace

// False covers both a transport that is not ready and a cancelled dialog; in both cases `file`
// keeps what it held.
bool RunHostsDialog(documents::RemoteFile* file, bool chooseNode, bool hideMarked) {
  if (!TransportReady()) return false;
  LoadedTransport transport;
  int16_t defaultZone = 0;
  std::vector<std::string> zones = transport.ZoneList(&defaultZone);
  CHostsDlg dialog(zones, defaultZone, chooseNode, hideMarked);
  const bool chosen = dialog.DoModal() == IDOK;
  LogEvent("hosts-chosen %d %s %s %s", chosen ? 1 : 0, dialog.file.fileName.c_str(), dialog.file.nodeName.c_str(),
           dialog.file.zoneName.c_str());
  if (chosen) *file = dialog.file;
  return chosen;
}

void InstallNetworkHostSearch() { documents::InstallHostSearch(&gHostSearch); }

// The object lives as long as the program, but readiness is tested only in this call. Ask again
// before each use, as a kept pointer does not show that the network has stopped.
documents::HostTransport* RunningHostTransport() {
  static LoadedTransport loaded;
  return TransportReady() ? &loaded : nullptr;
}

std::string OwnNetworkZone() { return OwnZone(); }

}  // namespace tabulo::app
