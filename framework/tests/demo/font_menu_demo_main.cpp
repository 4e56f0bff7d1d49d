// A demonstration of font menus and the font menu dialog for
// font_menu_demo_test.sh. The first word of the command line chooses:
//   menu    makes a font menu and says "item <pos> <command> owner|text
//           <name>" for each item, then pops it up over a small window and
//           says, for each owner-drawn item once drawn, "sample <pos> l t w h"
//           (screen rectangle of its sample, whose bits it writes to
//           sample<pos>.pbm in the work folder given as the second word),
//           then "popup" once every item was drawn; a click elsewhere closes it;
//   dialog  says "face <name>" for every installed face, opens the font menu
//           dialog and says "row <n> l t r b" for its first rows of all faces
//           and "button <id> l t r b" for Add and OK (screen rectangles),
//           "ready", and when it ends "result <n>".
// Both end with "done".
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "demo_startup.h"
#include "xapp.h"
#include "xfontmenu.h"
#include "xfontmenudialog.h"
#include "xmdiframe.h"

namespace {

std::string gWorkFolder;

void SayScreenRect(const char* what, int index, HWND window, RECT rect) {
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  Say("%s %d %ld %ld %ld %ld", what, index, rect.left, rect.top, rect.right, rect.bottom);
}

// A font menu that says where it drew each sample.
class DemoFontMenu : public XFontMenu {
  DECLARE_DYNCREATE(DemoFontMenu)
 public:
  std::set<int> drawn;
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    XFontMenu::DrawItem(item);
    const int pos = static_cast<int>(item->itemID - kFontMenuBaseCommand);
    CString name;
    GetItemCString(pos, name, 0, 0);
    const XFontSample* bits = GetGlobalMenuFontList()->GetFontBitmap(name);
    if (bits == nullptr || drawn.count(pos) != 0) return;
    drawn.insert(pos);
    XFontBitmapHeader sample;
    sample.Read(bits->data());
    POINT at{item->rcItem.left + GetLeftMargin(),
             item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - sample.height) / 2};
    ::ClientToScreen(::WindowFromDC(item->hDC), &at);
    // The sample as a plain PBM: 1 is a black pixel, as in the bitmap's 0 bits.
    std::ofstream out(gWorkFolder + "/sample" + std::to_string(pos) + ".pbm");
    out << "P1\n" << sample.width << " " << sample.height << "\n";
    const uint8_t* row = bits->data() + kFontBitmapHeaderSize;
    for (int y = 0; y < sample.height; ++y, row += sample.widthBytes) {
      for (int x = 0; x < sample.width; ++x) out << (((row[x / 8] >> (7 - x % 8)) & 1) != 0 ? "0 " : "1 ");
      out << "\n";
    }
    out.close();
    Say("sample %d %ld %ld %d %d", pos, at.x, at.y, sample.width, sample.height);
    if (static_cast<int>(drawn.size()) == GetMenuItemCount()) Say("popup");
  }
};
IMPLEMENT_DYNCREATE(DemoFontMenu, XFontMenu)
XRTClassInfo gDemoFontMenuClass{RUNTIME_CLASS(DemoFontMenu), nullptr};
XRTClassInit gDemoFontMenuClassInit(gDemoFontMenuClass);

class PopupOwner : public CDialog {
 public:
  explicit PopupOwner(XMenu* menu) : CDialog(702u), fMenu(menu) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ::PostMessageA(m_hWnd, WM_APP, 0, 0);
    return TRUE;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    if (XHandleMenuItemMessage(message, wParam, lParam, &result)) return result;
    if (message == WM_APP) {
      RECT rect{};
      ::GetWindowRect(m_hWnd, &rect);
      ::TrackPopupMenu(fMenu->m_hMenu, TPM_LEFTALIGN | TPM_RETURNCMD, rect.left + 20, rect.top + 40, 0, m_hWnd, nullptr);
      EndDialog(IDOK);
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

 private:
  XMenu* fMenu;
};

class FontMenuDemoApp : public XApp {
 public:
  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    // The words after the program's name: the scenario, then the work folder.
    std::istringstream words(m_lpCmdLine != nullptr ? m_lpCmdLine : "");
    std::string word;
    std::string scenario;
    while (words >> word) {
      if (word == "menu" || word == "menu-off" || word == "dialog") {
        scenario = word == "dialog" ? word : "menu";
        words >> gWorkFolder;
      }
    }
    XString title;
    title.DoStrCopy("Fonts", 5);
    XMenu* menu = XMenu::Create(300, title, "DemoFontMenu");
    if (menu == nullptr) {
      Say("no font menu");
      return FALSE;
    }
    if (scenario == "menu") {
      const int count = menu->GetMenuItemCount();
      for (int pos = 0; pos < count; ++pos) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_TYPE;
        ::GetMenuItemInfoA(menu->m_hMenu, static_cast<UINT>(pos), TRUE, &info);
        CString name;
        menu->GetItemCString(pos, name, 0, 0);
        Say("item %d 0x%X %s %s", pos, info.wID, (info.fType & MFT_OWNERDRAW) != 0 ? "owner" : "text",
            static_cast<const char*>(name));
      }
      Say("items %d", count);
      if (count > 0 && static_cast<XFontMenu*>(menu)->DrawsSamples() != 0) {
        PopupOwner owner(menu);
        owner.DoModal();
      }
    } else if (scenario == "dialog") {
      XMenuFontList* list = GetGlobalMenuFontList();
      for (long index = 0; index < list->GetListSize(); ++index) Say("face %s", list->GetFontName(index));
      DialogDemo dialog(static_cast<XFontMenu*>(menu));
      Say("result %d", static_cast<int>(dialog.DoModal()));
    }
    menu->Destroy();
    Say("done");
    return FALSE;
  }

 private:
  class DialogDemo : public XFontMenuDialog {
   public:
    explicit DialogDemo(XFontMenu* menu) : XFontMenuDialog(menu, nullptr) {}
    BOOL OnInitDialog() override {
      const BOOL result = XFontMenuDialog::OnInitDialog();
      HWND all = ::GetDlgItem(m_hWnd, kAvailableList);
      for (int row = 0; row < 3; ++row) {
        RECT rect{};
        ::SendMessageA(all, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        SayScreenRect("row", row, all, rect);
      }
      for (int id : {static_cast<int>(kMove), IDOK}) {
        RECT rect{};
        HWND button = ::GetDlgItem(m_hWnd, id);
        ::GetClientRect(button, &rect);
        SayScreenRect("button", id, button, rect);
      }
      Say("ready");
      return result;
    }
  };
};

FontMenuDemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-font-menu-demo"); }
