// The dialogs' own controls under Wine on a display, driven by typed keys and
// mouse clicks: the popup's arrow keys over separators and greyed items, a
// mouse choice of a greyed item put back, Return on an unchanged dropped
// list; the list control's notifications for clicks, double clicks and
// keys; the sample control's drawing through its dialog. Each run records
// what the dialog heard and compares it with the expected sequence. The
// pointer over a list's handle and check columns and the font menu's type
// pictures are the resource library's, compared pixel by pixel.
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
#include "list_interaction.h"
#include "xapp.h"
#include "xfont.h"
#include "xmenu.h"
#include "xpalette_menus.h"
#include "xpalettes.h"

namespace {

using namespace dialog_script;

constexpr int kPopup = 20, kList = 21, kSample = 22, kOpen = 4, kDelete = 5;

// The template's dialog: binds the list and sample controls, fills the popup
// from a menu and the list from rows, and records what it hears.
class ControlsDialog : public CQVDialog {
 public:
  explicit ControlsDialog(XMenu* menu, uint32_t listFlags = 0)
      : CQVDialog(31024, nullptr, nullptr, 0), m_menu(menu), m_listFlags(listFlags) {
    AddCtlDynamic(kList, RUNTIME_CLASS(CQVListCtl));
    AddCtlDynamic(kSample, RUNTIME_CLASS(CQVDlogSampleCtl));
  }
  ~ControlsDialog() override { LMDisposeList(&m_list, false); }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    DialogHostRef(this).SetPopupMenu(kPopup, 0, 1, m_menu, 1, 1, 0);
    m_list = LMNewList(m_hWnd, nullptr, kList, 0, 0, 0, 0x4, false);
    (**m_list).flags |= kLMStoredRows | m_listFlags;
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
  uint32_t m_listFlags;
};

class DialogControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
    ASSERT_TRUE(CWinQDControl::RegisterControlClass());
    ASSERT_TRUE(CWinQDWnd::RegisterWndClass());
    XFont::InitFonts();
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

// The 32-bit pixels of a rectangle of a device context.
std::vector<uint32_t> Pixels(HDC dc, int left, int top, int width, int height) {
  std::vector<uint32_t> pixels;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) pixels.push_back(::GetPixel(dc, x, y));
  return pixels;
}

// A memory picture to draw into, white.
struct Canvas {
  Canvas(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = ::CreateCompatibleDC(nullptr);
    old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
};

// The module of the resource library.
HINSTANCE ResourceLibrary() { return XLoadResourceLibrary(); }

// The library's picture `id` drawn at (0, 0), plain or inverted.
std::vector<uint32_t> LibraryPicture(int id, bool inverted, SIZE* size) {
  HBITMAP picture = ::LoadBitmapA(ResourceLibrary(), MAKEINTRESOURCEA(id));
  if (picture == nullptr) return {};
  BITMAP info{};
  ::GetObjectA(picture, sizeof info, &info);
  *size = SIZE{info.bmWidth, info.bmHeight};
  Canvas canvas(info.bmWidth, info.bmHeight);
  HDC memory = ::CreateCompatibleDC(canvas.dc);
  HGDIOBJ old = ::SelectObject(memory, picture);
  ::BitBlt(canvas.dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, inverted ? NOTSRCCOPY : SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(picture);
  return Pixels(canvas.dc, 0, 0, info.bmWidth, info.bmHeight);
}

// A cursor as its hot spot and its mask's bits (handles of one cursor
// loaded twice may differ).
std::vector<int> CursorPicture(HCURSOR cursor) {
  ICONINFO info{};
  if (cursor == nullptr || !::GetIconInfo(cursor, &info)) return {};
  std::vector<int> picture = {int(info.xHotspot), int(info.yHotspot)};
  BITMAP mask{};
  ::GetObjectA(info.hbmMask, sizeof mask, &mask);
  std::vector<unsigned char> bits(size_t(mask.bmWidthBytes) * size_t(mask.bmHeight));
  ::GetBitmapBits(info.hbmMask, LONG(bits.size()), bits.data());
  picture.insert(picture.end(), bits.begin(), bits.end());
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  return picture;
}

// Over a handle column the pointer is cursor 2800, over a check column 3000,
// both the resource library's; elsewhere in the row the arrow.
TEST_F(DialogControls, ListPointerIsTheLibrarysCursorOverHandlesAndChecks) {
  HINSTANCE library = ResourceLibrary();
  ASSERT_NE(library, nullptr);
  const HCURSOR handleCursor = ::LoadCursorA(library, MAKEINTRESOURCEA(2800));
  const HCURSOR checkCursor = ::LoadCursorA(library, MAKEINTRESOURCEA(3000));
  ASSERT_NE(handleCursor, nullptr) << "cursor 2800 is not in the resource library";
  ASSERT_NE(checkCursor, nullptr) << "cursor 3000 is not in the resource library";
  ASSERT_NE(handleCursor, checkCursor);
  ControlsDialog dialog(menu, kLMHandles | kLMCheckBoxes);
  std::vector<HCURSOR> shown;
  {
    Script script{[&] {
      HWND window = FindDialog("Controls", kList);
      if (window == nullptr || !::IsWindowVisible(window)) return false;
      HWND list = ::GetDlgItem(window, kList);
      LMRect handles{}, checks{};
      if (!LMGetColumnRect(dialog.m_list, 1, &handles) || !LMGetColumnRect(dialog.m_list, 2, &checks)) {
        ADD_FAILURE() << "no handle or check column";
      }
      const int y = (**dialog.m_list).contentRect.top + (**dialog.m_list).rowHeight / 2;
      for (int x : {(handles.left + handles.right) / 2, (checks.left + checks.right) / 2, checks.right + 30}) {
        ::SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        shown.push_back(::GetCursor());
      }
      ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
      return true;
    }};
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(CursorPicture(shown[0]), CursorPicture(handleCursor));
  EXPECT_EQ(CursorPicture(shown[1]), CursorPicture(checkCursor));
  EXPECT_NE(CursorPicture(handleCursor), CursorPicture(checkCursor));
  EXPECT_EQ(shown[2], ::LoadCursorA(nullptr, IDC_ARROW));
}

// A font menu's item shows the face's type picture (bitmap 1900 + type) 4
// pixels in and 1 down, inverted when highlighted; a face of no type shows
// none.
TEST_F(DialogControls, FontMenuItemsDrawTheTypePictureOfTheirFace) {
  std::string scalable;
  unsigned char name[256];
  for (int16_t number = 0; number < 2000 && scalable.empty(); ++number) {
    int16_t type = 0;
    XFont::GetFontType(number, &type);
    XFont::GetFontName(number, name);
    if (type == 2 && name[0] > 0) scalable.assign(reinterpret_cast<char*>(name + 1), name[0]);
  }
  ASSERT_FALSE(scalable.empty()) << "no scalable face on this system";
  SIZE size{};
  const std::vector<uint32_t> plain = LibraryPicture(1902, false, &size);
  ASSERT_FALSE(plain.empty()) << "bitmap 1902 is not in the resource library";
  const std::vector<uint32_t> inverted = LibraryPicture(1902, true, &size);

  XMenu* fonts = XMenu::Create(8900, XString("Font"), nullptr);
  fonts->AddItem(0x5101, XString(scalable.c_str()), 0);
  fonts->AddItem(0x5102, XString("No Such Face At All"), 0);
  ControlsDialog dialog(fonts);
  std::vector<uint32_t> drawn, highlighted, unknown, background;
  {
    Script script{[&] {
      HWND window = FindDialog("Controls", kPopup);
      if (window == nullptr || !::IsWindowVisible(window)) return false;
      Canvas canvas(200, 3 * 20);
      for (int row = 0; row < 3; ++row) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = kPopup;
        item.itemID = UINT(row == 2 ? 1 : 0);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = row == 1 ? ODS_SELECTED : 0;
        item.hwndItem = ::GetDlgItem(window, kPopup);
        item.hDC = canvas.dc;
        item.rcItem = RECT{0, row * 20, 200, row * 20 + 18};
        item.itemData = ::SendDlgItemMessageA(window, kPopup, CB_GETITEMDATA, item.itemID, 0);
        dialog.Popup()->DrawItem(&item);
      }
      drawn = Pixels(canvas.dc, 4, 1, size.cx, size.cy);
      highlighted = Pixels(canvas.dc, 4, 21, size.cx, size.cy);
      unknown = Pixels(canvas.dc, 4, 41, size.cx, size.cy);
      background = Pixels(canvas.dc, 2, 41, 1, 1);
      ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
      return true;
    }};
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  fonts->Destroy();
  EXPECT_EQ(drawn, plain);
  EXPECT_EQ(highlighted, inverted);
  ASSERT_EQ(background.size(), 1u);
  // An unknown face is font number 0, the system's; its type decides.
  int16_t systemType = 0;
  XFont::GetFontType(0, &systemType);
  SIZE systemSize{};
  const std::vector<uint32_t> expectedUnknown = systemType == 0 ? std::vector<uint32_t>(unknown.size(), background[0])
                                                                : LibraryPicture(1900 + systemType, false, &systemSize);
  EXPECT_EQ(unknown, expectedUnknown) << "type " << systemType;
}

// On a display of more than 8 colour classes a colour menu's items are drawn
// by the menu itself: each item its own swatch, in its own colour.
TEST_F(DialogControls, ColourMenuItemsShowTheirOwnSwatches) {
  XApp app;
  ASSERT_GT(XColorPalette::GetColorRes(), 8) << "the display draws colour menus as text";
  XColorPalette::GetGlobalColorPalette()->SetPaletteToUse(1);
  auto* colours = new XColorMenu;
  ASSERT_TRUE(colours->Load(182) && colours->OnCreate());
  const std::vector<int> positions = {0, 1, 9};  // three colour cells (8 is the column's text item)
  std::vector<uint32_t> expected;
  for (int position : positions) {
    const auto* record = reinterpret_cast<const XPaletteItemData*>(colours->GetMenuItemData(position));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->tag, kXClrItemTag) << position;
    expected.push_back(record->color);
  }
  ASSERT_NE(expected[0], expected[1]);
  ControlsDialog dialog(colours);
  std::vector<uint32_t> centres;
  std::vector<LPARAM> data;
  {
    Script script{[&] {
      HWND window = FindDialog("Controls", kPopup);
      if (window == nullptr || !::IsWindowVisible(window)) return false;
      Canvas canvas(200, 3 * 20);
      for (size_t row = 0; row < positions.size(); ++row) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = kPopup;
        item.itemID = UINT(positions[row]);
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = ::GetDlgItem(window, kPopup);
        item.hDC = canvas.dc;
        item.rcItem = RECT{0, int(row) * 20, 200, int(row) * 20 + 18};
        item.itemData = ::SendDlgItemMessageA(window, kPopup, CB_GETITEMDATA, item.itemID, 0);
        data.push_back(LPARAM(item.itemData));
        dialog.Popup()->DrawItem(&item);
        centres.push_back(::GetPixel(canvas.dc, 9, int(row) * 20 + 9));  // inside the swatch
      }
      ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
      return true;
    }};
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  colours->Destroy();
  EXPECT_EQ(centres, expected);
  // The combo box numbers each item: 0xB500 and the item's low byte, the item.
  ASSERT_EQ(data.size(), positions.size());
  for (size_t row = 0; row < positions.size(); ++row)
    EXPECT_EQ(data[row], LPARAM(MAKELONG(0xB500 + positions[row] + 1, positions[row] + 1))) << row;
}

}  // namespace
