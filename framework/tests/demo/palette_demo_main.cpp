// A demonstration of the palettes for the test on the display: one dialog
// with a palette picker (colour, pattern and line buttons and a sample), six
// samples of their own and a button that chooses colour palette 2. It keeps
// the colour button's menu (182) alive, so that a palette change relays out
// the same menu. It writes what a test needs to standard output, one line
// each:
//
// "enabled <when>: <colour> <pattern> <line> <sample> type <t>" (whether the
// picker's controls are enabled as the picker switches style types and
// enables and disables its buttons), "control <id> l t r b" (screen
// rectangles of the buttons), "sample <id>
// <type> <width> <colour> l t r b" (screen rectangle of each sample's client
// area; the colour as 0xBBGGRR), "layout <rows> <columns> <items> <choice>"
// (the kept colour menu), "ready"; while a pop-up menu is open "item <pos>
// <command> l t r b <expected colour>" for its items (the colour of the
// command's index in the colour palette) and "popup <items>", "closed" when
// it is gone; "dialog open" when another dialog (the system colour dialog)
// shows; "model <colour> <pattern> <width>" for every change of the
// picker's model; after "Palette 2" "palette <choice>" and the layout again.
// The program ends when the file named by --stop-file appears (or after a
// minute and a half) and writes "result <n>".
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_startup.h"
#include "xapp.h"
#include "xdialog.h"
#include "xml_library.h"
#include "xpalette_buttons.h"
#include "xpalette_menus.h"
#include "xpalette_sample.h"
#include "xqd.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr int kMaximumPolls = 900;
constexpr int kPaletteTwoButton = 221;
constexpr int kFirstSample = 211;

void SayScreenRect(const char* what, int id, HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  Say("%s %d %ld %ld %ld %ld", what, id, rect.left, rect.top, rect.right, rect.bottom);
}

// Writes the picker's model after every change.
class ModelLog : public XObserver {
 public:
  explicit ModelLog(XPaletteCtlModel* model) : fModel(model) {}
  void OnNotify(const XAspect&) override {
    Say("model 0x%06X %d %d", fModel->GetColor(-1), fModel->GetPattern(-1), fModel->GetLineWidth(-1));
  }

 private:
  XPaletteCtlModel* fModel;
};

class PaletteDialog : public XDialog {
 public:
  explicit PaletteDialog(std::string stopFile)
      : XDialog(620, nullptr, nullptr), fStopFile(std::move(stopFile)), fPicker(201, 202, 203, 204, &fModel),
        fLog(&fModel) {
    fPicker.Initialize(this);
    for (int i = 0; i < 6; ++i) AddCtlDynamic(kFirstSample + i, RUNTIME_CLASS(XPaletteSample));
  }
  ~PaletteDialog() override {
    fModel.RemoveObserver(&fLog);
    if (fKeptMenu != nullptr) {
      fKeptMenu->DecrementOwnerCount();
      fKeptMenu->Destroy();
    }
  }

  BOOL OnInitDialog() override {
    XDialog::OnInitDialog();
    fPicker.OnInitDialog();
    // The picker's switches, before the model is logged: the line button
    // follows the style type; Enable leaves the sample alone.
    fPicker.ChangeStyleType(0);
    SayEnabled("type 0");
    fPicker.ChangeStyleType(2);
    SayEnabled("type 2");
    fPicker.ChangeStyleType(0);
    SayEnabled("back to 0");
    fPicker.Enable(false);
    SayEnabled("disabled");
    fPicker.Enable(true);
    SayEnabled("enabled");
    fModel.AddObserver(&fLog);
    fKeptMenu = XMenu::Create(kXColorMenuID);
    if (fKeptMenu != nullptr) fKeptMenu->IncrementOwnerCount();
    for (int id : {201, 202, 203, kPaletteTwoButton, IDOK}) SayScreenRect("control", id, ::GetDlgItem(m_hWnd, id));
    // Samples of style types 0, 1 and 2, each with widths -1 and 0.
    for (int i = 0; i < 6; ++i) {
      int id = kFirstSample + i;
      int type = i / 2, width = i % 2 == 0 ? -1 : 0;
      XPaletteCtlModel& model = fSampleModels[i];
      model.SetCurStyleType(type);
      model.SetPaletteStyle(XPaletteStyle{0xC04020, 1, width}, -1);
      if (auto* sample = dynamic_cast<XPaletteSample*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, id))))
        sample->InitCtl(&model);
      HWND item = ::GetDlgItem(m_hWnd, id);
      RECT client;
      ::GetClientRect(item, &client);
      ::MapWindowPoints(item, nullptr, reinterpret_cast<POINT*>(&client), 2);
      Say("sample %d %d %d 0x%06X %ld %ld %ld %ld", id, type, width, 0xC04020u, client.left, client.top, client.right,
          client.bottom);
    }
    SayLayout();
    ::SetTimer(m_hWnd, kPollTimer, 100, nullptr);
    Say("ready");
    return TRUE;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_TIMER && wParam == kPollTimer) {
      Poll();
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kPaletteTwoButton && HIWORD(wParam) == BN_CLICKED) {
      XColorPalette* palette = XColorPalette::GetGlobalColorPalette();
      palette->SetPaletteToUse(2);
      Say("palette %d", palette->GetPaletteToUse());
      SayLayout();
      return TRUE;
    }
    return XDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

 private:
  void SayEnabled(const char* what) {
    Say("enabled %s: %d %d %d %d type %d", what, ::IsWindowEnabled(::GetDlgItem(m_hWnd, 201)),
        ::IsWindowEnabled(::GetDlgItem(m_hWnd, 202)), ::IsWindowEnabled(::GetDlgItem(m_hWnd, 203)),
        ::IsWindowEnabled(::GetDlgItem(m_hWnd, 204)), fModel.GetCurStyleType());
  }

  void SayLayout() {
    auto* menu = dynamic_cast<XColorMenu*>(fKeptMenu);
    if (menu == nullptr) return;
    Say("layout %d %d %u %d", menu->GetShape().rows, menu->GetShape().columns, menu->GetMenuItemCount(),
        menu->GetLaidOutChoice());
  }

  // Pop-up menus run their own message loop, which still hands timer
  // messages to this dialog: the open menu is found by its window class.
  void Poll() {
    HWND popup = ::FindWindowA("#32768", nullptr);
    bool open = popup != nullptr && ::IsWindowVisible(popup);
    if (open && !fReported) {
      HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, MN_GETHMENU, 0, 0));
      int count = menu != nullptr ? ::GetMenuItemCount(menu) : 0;
      if (count <= 0) return;
      XColorPalette* palette = XColorPalette::GetGlobalColorPalette();
      for (int pos = 0; pos < count; ++pos) {
        RECT rect;
        ::GetMenuItemRect(nullptr, menu, static_cast<UINT>(pos), &rect);
        UINT cmd = ::GetMenuItemID(menu, pos);
        Say("item %d 0x%04X %ld %ld %ld %ld 0x%06X", pos, cmd, rect.left, rect.top, rect.right, rect.bottom,
            palette->CmdIndexToColorRef(static_cast<int>(cmd & 0xFF)));
      }
      Say("popup %d", count);
      fReported = true;
    } else if (!open && fReported) {
      Say("closed");
      fReported = false;
    }
    HWND dialog = OtherDialog();
    if (dialog != nullptr && !fDialogReported) Say("dialog open");
    fDialogReported = dialog != nullptr;
    bool stop = !fStopFile.empty() && ::GetFileAttributesA(fStopFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (stop || ++fPolls >= kMaximumPolls) {
      ::KillTimer(m_hWnd, kPollTimer);
      EndDialog(IDOK);
    }
  }

  // A visible dialog of this thread other than this one (the colour dialog).
  HWND OtherDialog() const {
    struct Search {
      HWND self, found;
    } search{m_hWnd, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          char name[16] = {};
          ::GetClassNameA(window, name, sizeof name);
          if (window != s->self && ::IsWindowVisible(window) && std::strcmp(name, "#32770") == 0) s->found = window;
          return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  std::string fStopFile;
  XPaletteCtlModel fModel;
  XPalettePicker fPicker;
  ModelLog fLog;
  XPaletteCtlModel fSampleModels[6];
  XMenu* fKeptMenu = nullptr;
  bool fReported = false;
  bool fDialogReported = false;
  int fPolls = 0;
};

class PaletteDemoApp : public XApp {
 public:
  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    std::string stopFile;
    if (const char* stop = std::strstr(m_lpCmdLine, "--stop-file ")) {
      stopFile = stop + std::strlen("--stop-file ");
      stopFile = stopFile.substr(0, stopFile.find(' '));
    }
    // The toolbox's graphics, as the application starts them.
    if (!XMLLibraryProcessAttach(AfxGetInstanceHandle())) return FALSE;
    XQD::InitGraf();
    CWinQDControl::RegisterControlClass();
    INT_PTR result;
    {
      PaletteDialog dialog(stopFile);
      result = dialog.DoModal();
    }
    Say("result %d", static_cast<int>(result));
    XMLLibraryProcessDetach();
    return FALSE;
  }
};

PaletteDemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-palette-demo"); }
