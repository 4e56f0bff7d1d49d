// Status bar and tool bars over the common controls.
#include "control_bars.h"

#include <commctrl.h>

#include <cstring>

#include "xregistry.h"

namespace tabulo::app {
namespace {

constexpr WORD kToolbarResourceType = 241;  // RT_TOOLBAR
constexpr int kIndicatorWidth = 48;

// The TOOLBAR resource, in either of the two layouts resource compilers
// write: 16-bit version 1, button width, height, count and commands; or, as
// windres writes it, 32-bit width, height, count and commands.
bool ReadToolbarResource(HINSTANCE library, uint16_t id, std::vector<uint16_t>* commands) {
  HRSRC found = ::FindResourceA(library, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kToolbarResourceType));
  if (found == nullptr) return false;
  DWORD size = ::SizeofResource(library, found);
  const void* data = ::LockResource(::LoadResource(library, found));
  // Eight bytes cover the four 16-bit words tested next, so a shorter resource is refused before
  // any of them is read.
  if (data == nullptr || size < 8) return false;
  const auto* words = static_cast<const uint16_t*>(data);
  // The leading 1 tells the 16-bit layout apart, and the size test keeps the command copy inside
  // the resource: three commands need 8 + 2 * 3 = 14 bytes. Bytes beyond that are tolerated.
  if (words[0] == 1 && size >= 8u + 2u * words[3]) {
    commands->assign(words + 4, words + 4 + words[3]);
    return true;
  }
  const auto* longs = static_cast<const uint32_t*>(data);
  // This layout has no version word to recognise it by, so the size must match its count exactly:
  // three commands make 24 bytes.
  if (size < 12 || size != 12u + 4u * longs[2]) return false;
  commands->clear();
  for (uint32_t i = 0; i < longs[2]; ++i) commands->push_back(uint16_t(longs[3 + i]));
  return true;
}

}  // namespace

bool ShellStatusBar::Create(HWND parent, UINT controlId) {
  fWindow = ::CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM, 0, 0, 0,
                              0, parent, reinterpret_cast<HMENU>(UINT_PTR(controlId)), nullptr, nullptr);
  if (fWindow == nullptr) return false;
  // Layout must come first: it divides the bar into the parts that UpdateIndicators then writes
  // to.
  Layout();
  UpdateIndicators();
  return true;
}

// A bar that is absent or hidden takes no room. IsWindowVisible also looks at the parents, so the
// height is 0 while the frame itself is hidden.
int ShellStatusBar::Height() const {
  if (fWindow == nullptr || !::IsWindowVisible(fWindow)) return 0;
  RECT rect;
  ::GetWindowRect(fWindow, &rect);
  return rect.bottom - rect.top;
}

void ShellStatusBar::Layout() {
  ::SendMessageA(fWindow, WM_SIZE, 0, 0);
  RECT client;
  ::GetClientRect(fWindow, &client);
  int width = client.right;
  // These are right edges, not widths. A client 800 wide gives 636, 684 and 732; -1 runs the last
  // part to the border, leaving it 68 pixels shared with the size grip.
  int parts[4] = {width - 3 * kIndicatorWidth - 20, width - 2 * kIndicatorWidth - 20, width - kIndicatorWidth - 20,
                  -1};
  ::SendMessageA(fWindow, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
}

void ShellStatusBar::SetText(const char* text) { ::SendMessageA(fWindow, SB_SETTEXTA, 0, LPARAM(text)); }

void ShellStatusBar::UpdateIndicators() {
  struct Indicator {
    int key;
    const char* text;
  } indicators[3] = {{VK_CAPITAL, "CAP"}, {VK_NUMLOCK, "NUM"}, {VK_SCROLL, "SCRL"}};
  for (int i = 0; i < 3; ++i) {
    // The low bit of GetKeyState is the toggle state; the high bit would only tell whether the key
    // is held down.
    bool on = (::GetKeyState(indicators[i].key) & 1) != 0;
    ::SendMessageA(fWindow, SB_SETTEXTA, i + 1, LPARAM(on ? indicators[i].text : ""));
  }
}

bool ShellToolBar::Create(HWND parent, HINSTANCE library, uint16_t resourceId, UINT controlId, bool visible,
                          const std::string& title) {
  fLibrary = library;
  fControlId = controlId;
  fVisible = visible;
  // The control neither aligns nor sizes itself, so its owner has to place it. Without WS_VISIBLE
  // it stays hidden until its buttons are loaded.
  DWORD style = WS_CHILD | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  fWindow = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, title.c_str(), style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(UINT_PTR(controlId)), nullptr, nullptr);
  if (fWindow == nullptr) return false;
  ::SendMessageA(fWindow, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageA(fWindow, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 15));
  // The structure size and the bitmap size must both be set before this call, which adds the
  // images and buttons that depend on them.
  if (!LoadButtons(resourceId)) return false;
  ::ShowWindow(fWindow, visible ? SW_SHOWNA : SW_HIDE);
  return true;
}

bool ShellToolBar::LoadButtons(uint16_t resourceId) {
  std::vector<uint16_t> commands;
  // Read before the old buttons are deleted, so a missing or malformed resource leaves the bar as
  // it was.
  if (!ReadToolbarResource(fLibrary, resourceId, &commands)) return false;
  while (::SendMessageA(fWindow, TB_BUTTONCOUNT, 0, 0) > 0) ::SendMessageA(fWindow, TB_DELETEBUTTON, 0, 0);
  int images = 0;
  // Command 0 is a separator and has no picture in the bitmap, so it is not counted.
  for (uint16_t command : commands) images += command != 0;
  TBADDBITMAP bitmap = {fLibrary, resourceId};
  // Images of earlier loads stay in the control and new ones are appended, so numbering starts at
  // the index returned. With first = 5, commands 10, 0, 11 get image 5, a gap and image 6.
  int first = int(::SendMessageA(fWindow, TB_ADDBITMAP, images, reinterpret_cast<LPARAM>(&bitmap)));
  if (first < 0) return false;
  std::vector<TBBUTTON> buttons;
  int image = first;
  for (uint16_t command : commands) {
    TBBUTTON button = {};
    if (command == 0) {
      button.fsStyle = BTNS_SEP;
    } else {
      button.iBitmap = image++;
      button.idCommand = command;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON;
    }
    buttons.push_back(button);
  }
  ::SendMessageA(fWindow, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  fCommands = commands;
  fResourceId = resourceId;
  return true;
}

// Asking for the resource already loaded succeeds without rebuilding the buttons.
bool ShellToolBar::Reload(uint16_t resourceId) { return resourceId == fResourceId || LoadButtons(resourceId); }

void ShellToolBar::Show(bool visible) {
  fVisible = visible;
  ::ShowWindow(fWindow, visible ? SW_SHOWNA : SW_HIDE);
}

// Goes by the stored flag rather than the window's visibility, so a bar meant to be shown counts
// even while its parent is hidden. Buttons 22 high give 26.
int ShellToolBar::Height() const {
  if (!fVisible) return 0;
  DWORD size = DWORD(::SendMessageA(fWindow, TB_GETBUTTONSIZE, 0, 0));
  return HIWORD(size) + 4;
}

void SaveBarState(XRegistry& registry, const char* profile, const std::vector<ShellToolBar*>& bars) {
  std::string prefix = profile;
  for (size_t n = 0; n < bars.size(); ++n) {
    std::string key = prefix + "Bar" + std::to_string(n);
    const char* names[] = {"BarID", "Visible", "Horz", "Floating", "XPos", "YPos", "MRUWidth", "Docking", "Bars"};
    // Values pair with the names above by position, so both arrays must change together. Just the
    // first two vary by bar, and LoadBarState reads back no others.
    int32_t values[] = {int32_t(bars[n]->ControlId()), bars[n]->Visible() ? 1 : 0, 1, 0, -1, -1, 32767, 0, 0};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) registry.Write(key.c_str(), names[i], values[i]);
  }
  std::string summary = prefix + "Summary";
  registry.Write(summary.c_str(), "Bars", int32_t(bars.size()));
  registry.Write(summary.c_str(), "ScreenCX", int32_t(::GetSystemMetrics(SM_CXSCREEN)));
  registry.Write(summary.c_str(), "ScreenCY", int32_t(::GetSystemMetrics(SM_CYSCREEN)));
}

bool LoadBarState(XRegistry& registry, const char* profile, const std::vector<ShellToolBar*>& bars) {
  std::string prefix = profile;
  int32_t count = 0;
  registry.Read((prefix + "Summary").c_str(), "Bars", count, 0);
  for (int32_t n = 0; n < count; ++n) {
    std::string key = prefix + "Bar" + std::to_string(n);
    int32_t id = 0, visible = 1;
    registry.Read(key.c_str(), "BarID", id, 0);
    registry.Read(key.c_str(), "Visible", visible, 1);
    // Saved entries are matched by control id, not by position, so bars may be passed in another
    // order; an id that fits none is ignored.
    for (ShellToolBar* bar : bars)
      if (int32_t(bar->ControlId()) == id) bar->Show(visible != 0);
  }
  // False tells the caller that no saved bars were found and that visibility was left untouched.
  return count > 0;
}

}  // namespace tabulo::app
