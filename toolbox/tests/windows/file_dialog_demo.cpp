// A program for looking at the Standard File open dialog from outside: it
// opens a frame and runs XNSF::SFGetFile over the current folder with a
// filter list of two filters. Once the dialog is shown and centred it prints
// "dialog <x> <y> <width> <height>", the button face colour as
// "face <r>,<g>,<b>", the file name field as "name-field <x> <y> <width>
// <height>" and "dialog-ready"; when the dialog ends it prints the
// reply as "reply good=<0|1> name=<name> folder=<folder> version=<n>".
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>
#include <string>

#include "afxwin.h"
#include "test_desktop.h"
#include "xml_library.h"
#include "xnsf.h"
#include "xqd.h"

namespace {

constexpr UINT kShowPosition = WM_APP + 17;

class DemoApp : public CWinApp {};

UINT_PTR CALLBACK CallerHook(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
    // The library centres the dialog after this hook has seen the notice.
    PostMessageA(window, kShowPosition, 0, 0);
  } else if (message == kShowPosition) {
    RECT box{};
    GetWindowRect(GetParent(window), &box);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The file name field: an edit box, or the edit box inside a combo box.
    HWND dialog = GetParent(window);
    HWND field = GetDlgItem(dialog, edt1);
    if (field == nullptr && GetDlgItem(dialog, cmb13) != nullptr)
      field = FindWindowExA(GetDlgItem(dialog, cmb13), nullptr, "Edit", nullptr);
    RECT fieldBox{};
    if (field != nullptr) GetWindowRect(field, &fieldBox);
    std::printf("dialog %ld %ld %ld %ld\nface %d,%d,%d\nname-field %ld %ld %ld %ld\ndialog-ready\n", box.left,
                box.top, box.right - box.left, box.bottom - box.top, GetRValue(face), GetGValue(face),
                GetBValue(face), fieldBox.left, fieldBox.top, fieldBox.right - fieldBox.left,
                fieldBox.bottom - fieldBox.top);
    std::fflush(stdout);
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  if (!TabuloUseOwnDesktop() || !XMLLibraryProcessAttach(GetModuleHandleA(nullptr))) return 2;
  XQD::InitGraf();
  DemoApp app;
  CFrameWnd* frame = new CFrameWnd;
  if (!frame->Create(nullptr, "Tabulo file dialogs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300}))
    return 3;
  app.m_pMainWnd = frame;
  XNSF::SetUseFrameAsParent(TRUE);

  static const char kFilters[] = "Tabulo files (*.tq5)\0*.tq5\0Text files (*.txt)\0*.txt\0";
  static const unsigned char kPrompt[] = "\x0C" "Open a table";
  XNSFReply reply{};
  reply.good = 7;  // must be overwritten
  XNSF::SFGetFile(XNPoint{0, 0}, kPrompt, nullptr, 1, kFilters, CallerHook, &reply, 0);
  std::string name(reinterpret_cast<const char*>(reply.fileName + 1), reply.fileName[0]);
  std::printf("reply good=%d name=%s folder=%s version=%d standard-file=%d\n", reply.good, name.c_str(),
              reply.folder, reply.version, XNSF::GetIsStandardFile());
  std::fflush(stdout);
  frame->DestroyWindow();
  XQD::ShutDownGraf();
  XMLLibraryProcessDetach();
  return 0;
}
