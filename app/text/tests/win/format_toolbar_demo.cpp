// A frame with the text format tool bar, for format_toolbar_test.sh. The
// first four faces of the menu font list are shown in font menus; the
// current text format starts with the second face and size 12; the host
// takes a document's font table to be the menu font list's faces in order.
// It says:
//   "face <i> <name>"            each face of the font list, in order;
//   "size <text>"                each text of the size list;
//   "list font|size l t r b"     the lists' screen rectangles, then "ready";
//   "drawn <i> l t w h list|edit" once per face and place, where the face's
//                                sample was drawn (its bits in sample<i>.pbm
//                                of the work folder, 1 a black pixel);
//   "dropped l t r b"            the dropped list's visible area, before
//                                its first item is told;
//   "applied font <name>", "applied size <n>" as the lists apply;
//   "notify <code>"              each report to the frame;
//   "shows <font>|<size>"        what the lists show, when it changes.
// It ends when the file named by --stop-file appears, or after two minutes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "demo_startup.h"
#include "format_list_rules.h"
#include "format_toolbar.h"
#include "text_format.h"
#include "xapp.h"
#include "xfontfile.h"
#include "xmdiframe.h"

namespace {

using namespace tabulo;

constexpr UINT_PTR kPollTimer = 1;
constexpr int kMaximumPolls = 600;
constexpr long kFacesShown = 4;
std::string gWorkFolder;

std::string FaceName(long index) {
  XMenuFontList* list = GetGlobalMenuFontList();
  return list != nullptr && index >= 0 && index < list->GetListSize() ? list->GetFontName(index) : "";
}

class DemoHost : public fieldtext::FormatToolBarHost {
 public:
  bool FontCommandsEnabled() override { return true; }
  bool SizeCommandsEnabled() override { return true; }
  std::string CurrentFontName() override { return FaceName(shell::CurrentTextFormat().format.font); }
  void ApplyFont(const std::string& name) override {
    long index = -1;
    XMenuFontList* list = GetGlobalMenuFontList();
    if (list == nullptr || !list->GetFontIndex(name.c_str(), &index)) return;
    shell::CurrentTextFormat().format.font = static_cast<int16_t>(index);
    Say("applied font %s", name.c_str());
  }
  void ApplySize(int16_t size) override {
    shell::StoreTextSize(shell::CurrentTextFormat(), size);
    Say("applied size %d", size);
  }
};
DemoHost gHost;

// Writes a face's cached sample as a plain PBM; its size, or 0 x 0.
std::pair<int, int> WriteSample(const char* face, int index) {
  const XFontSample* bits = GetGlobalMenuFontList()->GetFontBitmap(face);
  if (bits == nullptr) return {0, 0};
  XFontBitmapHeader sample;
  sample.Read(bits->data());
  std::ofstream out(gWorkFolder + "/sample" + std::to_string(index) + ".pbm");
  out << "P1\n" << sample.width << " " << sample.height << "\n";
  const uint8_t* row = bits->data() + kFontBitmapHeaderSize;
  for (int y = 0; y < sample.height; ++y, row += sample.widthBytes) {
    for (int x = 0; x < sample.width; ++x) out << (((row[x / 8] >> (7 - x % 8)) & 1) != 0 ? "0 " : "1 ");
    out << "\n";
  }
  return {sample.width, sample.height};
}

class DemoFrame : public XMDIFrameWnd {
 public:
  std::string stopFile;
  int polls = 0;
  std::string shown;
  std::set<std::pair<long, bool>> drawn;
  bool droppedReported = false;
  fieldtext::FormatToolBar formatBar;

  BOOL MakeBars() {
    // The first faces are those the user chose for font menus.
    XMenuFontList* list = GetGlobalMenuFontList();
    for (long i = 0; i < list->GetListSize(); ++i) list->SetFontInMenu(i, i < kFacesShown ? 1 : 0);
    EnableDocking(CBRS_ALIGN_ANY);
    formatBar.SetHost(&gHost);
    formatBar.itemDrawn = [this](const char* face, const RECT& screen, bool edit) { ItemDrawn(face, screen, edit); };
    if (!formatBar.Init(this, 1023, 1, reinterpret_cast<const unsigned char*>("\x04Text"), fieldtext::kFormatBarControl,
                        CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, TRUE))
      return FALSE;
    formatBar.SetInThisMode(1);
    DockControlBar(&formatBar);
    ShowControlBar(&formatBar, TRUE, FALSE);
    return TRUE;
  }

  void ItemDrawn(const char* face, const RECT& screen, bool edit) {
    long index = -1;
    GetGlobalMenuFontList()->GetFontIndex(face, &index);
    if (!drawn.insert({index, edit}).second) return;
    if (!edit && !droppedReported) {
      // The dropped list's visible area: items beyond it are drawn clipped.
      COMBOBOXINFO info{};
      info.cbSize = sizeof info;
      if (::GetComboBoxInfo(formatBar.FontList().m_hWnd, &info) && info.hwndList != nullptr) {
        RECT area;
        ::GetClientRect(info.hwndList, &area);
        ::MapWindowPoints(info.hwndList, nullptr, reinterpret_cast<POINT*>(&area), 2);
        Say("dropped %ld %ld %ld %ld", area.left, area.top, area.right, area.bottom);
        droppedReported = true;
      }
    }
    auto [width, height] = WriteSample(face, static_cast<int>(index));
    if (width == 0) return;
    // The list draws a sample 2 pixels in, centred in the item's height.
    const long top = screen.top + (screen.bottom - screen.top - height) / 2;
    Say("drawn %ld %ld %ld %d %d %s", index, screen.left + 2, top, width, height, edit ? "edit" : "list");
  }

  void Report() {
    XMenuFontList* list = GetGlobalMenuFontList();
    for (long i = 0; i < list->GetListSize(); ++i)
      if (list->FontInMenu(i) != 0) Say("face %ld %s", i, list->GetFontName(i));
    CComboBox& sizes = formatBar.SizeList();
    for (int i = 0; i < sizes.GetCount(); ++i) {
      CString text;
      sizes.GetLBText(i, text);
      Say("size %s", static_cast<const char*>(text));
    }
    for (auto [name, window] : {std::pair<const char*, CWnd*>{"font", &formatBar.FontList()},
                                std::pair<const char*, CWnd*>{"size", &formatBar.SizeList()}}) {
      RECT rect;
      ::GetWindowRect(window->m_hWnd, &rect);
      Say("list %s %ld %ld %ld %ld", name, rect.left, rect.top, rect.right, rect.bottom);
    }
    Say("ready");
  }

  void OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPollTimer) return;
    if (++polls == 3) Report();
    std::string now = formatBar.FontList().SelectedText() + "|" + formatBar.SizeList().SelectedText();
    if (polls >= 3 && now != shown) {
      shown = now;
      Say("shows %s", now.c_str());
    }
    bool stop = !stopFile.empty() && ::GetFileAttributesA(stopFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (stop || polls >= kMaximumPolls) {
      KillTimer(kPollTimer);
      PostMessage(WM_CLOSE);
    }
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY && wParam == fieldtext::kFormatBarControl) {
      const int code = static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code);
      if (code == NM_SETFOCUS || code == NM_KILLFOCUS || code == NM_RETURN) Say("notify %d", code);
    }
    return XMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DemoFrame, XMDIFrameWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

std::string Argument(const char* commandLine, const char* name) {
  const char* at = std::strstr(commandLine, name);
  if (at == nullptr) return {};
  std::string value = at + std::strlen(name);
  return value.substr(0, value.find(' '));
}

class DemoApp : public XApp {
 public:
  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    shell::TextFormatState& state = shell::CurrentTextFormat();
    shell::LoadStandardSizes(state, {{0xC020, "9"}, {0xC021, "12"}, {0xC022, "14"}});
    state.format.font = 1;
    shell::StoreTextSize(state, 12);
    DemoFrame* frame = new DemoFrame;
    frame->stopFile = Argument(m_lpCmdLine, "--stop-file ");
    gWorkFolder = Argument(m_lpCmdLine, "--work ");
    if (!LoadMainFrame(frame, 1)) {
      std::fprintf(stderr, "the frame of resource 1 did not load\n");
      return FALSE;
    }
    if (!frame->MakeBars()) {
      std::fprintf(stderr, "the format bar was not made\n");
      return FALSE;
    }
    frame->MoveWindow(20, 20, 760, 400);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->SetTimer(kPollTimer, 200);
    return TRUE;
  }
};

DemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-format-bar-demo"); }
