// The dialogs' own controls under Wine on a display, driven by typed keys and
// mouse clicks: the popup's arrow keys over separators and greyed items, a
// mouse choice of a greyed item put back, Return on an unchanged dropped
// list; the list control's notifications for clicks, double clicks and
// keys; the sample control's drawing through its dialog. Each run records
// what the dialog heard and compares it with the expected sequence.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dialog_script.h"
#include "list_cells.h"
#include "list_window.h"
#include "qv_dialog.h"
#include "qv_list_ctl.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "qv_sample_ctl.h"
#include "xapp.h"
#include "xmenu.h"

namespace {

using namespace dialog_script;

constexpr int kPopup = 20, kList = 21, kSample = 22, kOpen = 4, kDelete = 5;

// The template's dialog: binds the list and sample controls, fills the popup
// from a menu and the list from rows, and records what it hears.
class ControlsDialog : public CQVDialog {
 public:
  explicit ControlsDialog(XMenu* menu) : CQVDialog(31024, nullptr, nullptr, 0), m_menu(menu) {
    AddCtlDynamic(kList, RUNTIME_CLASS(CQVListCtl));
    AddCtlDynamic(kSample, RUNTIME_CLASS(CQVDlogSampleCtl));
  }
  ~ControlsDialog() override { LMDisposeList(&m_list, false); }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    DialogHostRef(this).SetPopupMenu(kPopup, 0, 1, m_menu, 1, 1, 0);
    m_list = LMNewList(m_hWnd, nullptr, kList, 0, 0, 0, 0x4, false);
    (**m_list).flags |= kLMStoredRows;
    LMAddRows(m_list, 0, 3);
    for (int row = 0; row < 3; ++row) {
      const std::string name = Pascal("Row " + std::to_string(row + 1));
      LMSetCell(m_list, row, Bytes(name));
    }
    (**m_list).defaultItem = kOpen;
    (**m_list).deleteItem = kDelete;
    ::EnableWindow(::GetDlgItem(m_hWnd, kOpen), FALSE);
    ListControl()->SetList(m_list);
    AttachSampleControl(this, kSample);
    return answer;
  }
  // Records after the dialog has handled the message, so that the popup's
  // own handling of a reflected notification has run.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
    if (message == WM_COMMAND && LOWORD(wParam) == kPopup && HIWORD(wParam) == CBN_SELCHANGE)
      heard.push_back("selchange " + std::to_string(Popup()->GetCurSel()));
    if (message == WM_COMMAND && (LOWORD(wParam) == kOpen || LOWORD(wParam) == kDelete))
      heard.push_back("button " + std::to_string(LOWORD(wParam)));
    if (message == WM_COMMAND && LOWORD(wParam) == kList) heard.push_back("command " + std::to_string(HIWORD(wParam)));
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->idFrom == kList)
      heard.push_back("notify " + std::to_string(static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code)));
    if (message == kListSelectionMoved) {
      int32_t row = -1;
      LMGetSelection(m_list, &row);
      heard.push_back("moved " + std::to_string(row));
    }
    return handled;
  }
  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    sampleID = controlID;
    sampleBounds = bounds;
  }

  CQVPopupCtl* Popup() const { return dynamic_cast<CQVPopupCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kPopup))); }
  CQVListCtl* ListControl() const {
    return dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kList)));
  }

  std::vector<std::string> heard;
  int32_t sampleID = 0;
  XNRect sampleBounds{};
  LMList m_list = nullptr;

 private:
  XMenu* m_menu;
};

class DialogControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
    ASSERT_TRUE(CWinQDControl::RegisterControlClass());
    ASSERT_TRUE(CWinQDWnd::RegisterWndClass());
  }
  void SetUp() override {
    menu = XMenu::Create(900, XString("Colours"), nullptr);
    menu->AddItem(0x5001, XString("Red"), 0);
    menu->AddSeparator();
    menu->AddItem(0x5002, XString("Green"), 0);
    menu->AddItem(0x5003, XString("Blue"), 0);
    menu->AddItem(0x5004, XString("More..."), 0);
    menu->EnableItemByPosition(2, 0);
  }
  void TearDown() override { menu->Destroy(); }
  XMenu* menu = nullptr;
};

TEST_F(DialogControls, PopupKeysSkipGreyedItemsAndMouseChoicesOfThemArePutBack) {
  ControlsDialog dialog(menu);
  std::vector<std::string> afterKeys, afterMouse, afterReturn;
  int currentAfterKeys = -1, selectionAfterMouse = -2;
  HWND popup = nullptr;
  auto settled = [&](size_t count) { return dialog.heard.size() >= count; };
  {
    Script script{[&] {
                    HWND window = FindDialog("Controls", kPopup);
                    if (window == nullptr || !::IsWindowVisible(window)) return false;
                    popup = ::GetDlgItem(window, kPopup);
                    ::SetForegroundWindow(window);
                    ::SetFocus(popup);
                    // Down over "-" and greyed Green, Down onto "More...",
                    // Up onto Blue (the combo box moves), Up back over both,
                    // Up with nothing above.
                    PressKeys({VK_DOWN, VK_DOWN, VK_UP, VK_UP, VK_UP});
                    return true;
                  },
                  [&] {
                    if (!settled(4) || ::GetFocus() != popup) return false;
                    afterKeys = dialog.heard;
                    currentAfterKeys = dialog.Popup()->GetCurrentItem();
                    dialog.heard.clear();
                    ::SendMessageA(popup, CB_SHOWDROPDOWN, TRUE, 0);
                    return true;
                  },
                  [&] {
                    COMBOBOXINFO info{};
                    info.cbSize = sizeof info;
                    if (!::GetComboBoxInfo(popup, &info) || !::IsWindowVisible(info.hwndList)) return false;
                    RECT item;
                    ::SendMessageA(info.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
                    Click(info.hwndList, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}, 1);
                    return true;
                  },
                  [&] {
                    if (::SendMessageA(popup, CB_GETDROPPEDSTATE, 0, 0) || !settled(1)) return false;
                    afterMouse = dialog.heard;
                    selectionAfterMouse = dialog.Popup()->GetCurSel();
                    dialog.heard.clear();
                    // The pointer leaves the list, so that it chooses nothing.
                    RECT field;
                    ::GetWindowRect(popup, &field);
                    ::SetCursorPos(field.left + 5, field.top + 5);
                    ::SetFocus(popup);
                    ::SendMessageA(popup, CB_SHOWDROPDOWN, TRUE, 0);
                    return true;
                  },
                  [&] {
                    if (!::SendMessageA(popup, CB_GETDROPPEDSTATE, 0, 0)) return false;
                    PressKeys({VK_RETURN});
                    return true;
                  },
                  [&] {
                    if (::SendMessageA(popup, CB_GETDROPPEDSTATE, 0, 0) || !settled(1)) return false;
                    afterReturn = dialog.heard;
                    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                    return true;
                  }};
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(afterKeys, (std::vector<std::string>{"selchange 3", "selchange 4", "selchange 3", "selchange 0"}));
  EXPECT_EQ(currentAfterKeys, 1);
  EXPECT_EQ(afterMouse, (std::vector<std::string>{"selchange 0"}));
  EXPECT_EQ(selectionAfterMouse, 0);
  EXPECT_EQ(afterReturn, (std::vector<std::string>{"selchange 0"}));
}

TEST_F(DialogControls, ListControlTellsItsDialogWhatTheUserDid) {
  ControlsDialog dialog(menu);
  std::vector<std::string> clicks, keys, enabledDouble;
  XNRect sampleClient{};
  {
    Script script{[&] {
                    HWND window = FindDialog("Controls", kList);
                    if (window == nullptr || !::IsWindowVisible(window) || dialog.sampleID == 0) return false;
                    ::SetForegroundWindow(window);
                    // A double click on the second row while the default
                    // button is disabled.
                    HWND list = ::GetDlgItem(window, kList);
                    const LMRect& content = (**dialog.m_list).contentRect;
                    const int rowHeight = (**dialog.m_list).rowHeight;
                    POINT second{content.left + 20, content.top + rowHeight + rowHeight / 2};
                    Click(list, second, 2);
                    RECT client;
                    ::GetClientRect(::GetDlgItem(window, kSample), &client);
                    sampleClient = XNRect{static_cast<int16_t>(client.top), static_cast<int16_t>(client.left),
                                          static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
                    return true;
                  },
                  [&] {
                    if (dialog.heard.size() < 4) return false;
                    clicks = dialog.heard;
                    dialog.heard.clear();
                    // Down to the third row, Insert with the default button
                    // disabled, Delete with a row selected.
                    PressKeys({VK_DOWN, VK_INSERT, VK_DELETE});
                    return true;
                  },
                  [&] {
                    if (dialog.heard.size() < 3) return false;
                    keys = dialog.heard;
                    dialog.heard.clear();
                    ::EnableWindow(::GetDlgItem(dialog.m_hWnd, kOpen), TRUE);
                    PressKeys({VK_INSERT});
                    return true;
                  },
                  [&] {
                    if (dialog.heard.empty()) return false;
                    enabledDouble = dialog.heard;
                    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                    return true;
                  }};
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  // The first click also gives the list the focus.
  EXPECT_EQ(clicks, (std::vector<std::string>{"notify -7", "notify -2", "moved 1", "notify -3"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"moved 2", "notify -3", "button 5"}));
  EXPECT_EQ(enabledDouble, (std::vector<std::string>{"button 4"}));
  // The sample was drawn by its dialog, into the item's whole client area.
  EXPECT_EQ(dialog.sampleID, kSample);
  EXPECT_EQ(dialog.sampleBounds.top, 0);
  EXPECT_EQ(dialog.sampleBounds.left, 0);
  EXPECT_EQ(dialog.sampleBounds.bottom, sampleClient.bottom);
  EXPECT_EQ(dialog.sampleBounds.right, sampleClient.right);
  EXPECT_GT(sampleClient.right, 0);
}

}  // namespace
