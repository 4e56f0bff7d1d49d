// The About box (see about_dialog.h). Each text control's initial text is
// the key of the value it shows from "\StringFileInfo\040904E4\"; a missing
// value shows "Error" with the system's last error number.
#include "about_dialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "layout.h"

namespace launcher {
namespace {

// Shows a modal box whose texts come from the version resource of the running program.
// ShowAboutDialog keeps an AboutState on its stack and passes its address to the dialog, which
// stores it at WM_INITDIALOG and calls Fill to load the block, replace the keys by their values
// and set the fonts. DialogBoxParamA returns only when the dialog has ended, so the state outlives
// the messages that use it.
constexpr int kFirstVersionControl = 400;
constexpr int kLastVersionControl = 405;
// Also the last of the version controls; it alone gets the small font.
constexpr int kSmallPrintControl = 405;
constexpr char kStringBlock[] = "\\StringFileInfo\\040904E4\\";

// The texts VersionValue returns point into versionBlock, so the block must stay unchanged while
// they are in use.
struct AboutState {
  std::vector<BYTE> versionBlock;
  HFONT smallFont = nullptr;
};

std::vector<BYTE> OwnVersionBlock() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  std::vector<BYTE> block(size);
  // An empty block stands for a missing or unreadable version resource; VersionValue then returns
  // null for whatever key it is given.
  if (size == 0 || !GetFileVersionInfoA(path, 0, size, block.data())) block.clear();
  return block;
}

// The value of `key`, or null with the last error set.
const char* VersionValue(std::vector<BYTE>& block, const std::string& key) {
  if (block.empty()) return nullptr;
  void* value = nullptr;
  UINT length = 0;
  const std::string path = kStringBlock + key;
  if (!VerQueryValueA(block.data(), path.c_str(), &value, &length) || value == nullptr) {
    // A failed lookup may leave no error code, and the box would then show "Error 0".
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  return static_cast<const char*>(value);
}

void CentreOverOwner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT window, over, work;
  GetWindowRect(dialog, &window);
  // Without an owner the box is centred over the desktop.
  GetWindowRect(owner != nullptr ? owner : GetDesktopWindow(), &over);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const Rect screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const Rect placed = CentreOver({window.left, window.top, window.right, window.bottom},
                                 {over.left, over.top, over.right, over.bottom},
                                 {work.left, work.top, work.right, work.bottom}, screen);
  SetWindowPos(dialog, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void Fill(HWND dialog, AboutState& state) {
  // Hidden while it is moved and filled, so that the keys do not show in place of their values.
  ShowWindow(dialog, SW_HIDE);
  CentreOverOwner(dialog);
  state.versionBlock = OwnVersionBlock();
  const char* product = VersionValue(state.versionBlock, "ProductName");
  SetWindowTextA(dialog, ("About " + std::string(product != nullptr ? product : "")).c_str());
  // A stock font, which needs no deleting, unlike smallFont.
  HFONT standard = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  state.smallFont = CreateFontA(11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                VARIABLE_PITCH | FF_SWISS, "");
  for (int id = kFirstVersionControl; id <= kLastVersionControl; ++id) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) continue;
    char key[128] = "";
    // The control's text is its key and is overwritten below, so Fill can work only once for each
    // dialog.
    GetWindowTextA(control, key, sizeof key);
    const char* value = VersionValue(state.versionBlock, key);
    // Declared outside the branch because value may still point to it when the text is set.
    char error[32];
    if (value == nullptr) {
      std::snprintf(error, sizeof error, "Error %lu", static_cast<unsigned long>(GetLastError()));
      value = error;
    }
    SetWindowTextA(control, value);
    SendMessageA(control, WM_SETFONT,
                 reinterpret_cast<WPARAM>(id == kSmallPrintControl && state.smallFont != nullptr
                                              ? state.smallFont
                                              : standard),
                 FALSE);
  }
  ShowWindow(dialog, SW_SHOW);
}

INT_PTR CALLBACK AboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it; messages such as WM_SETFONT can arrive earlier.
  AboutState* state = reinterpret_cast<AboutState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Fill(dialog, *reinterpret_cast<AboutState*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // IDCANCEL also comes from the Esc key and the title bar's close button.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
    case WM_DESTROY:
      if (state != nullptr && state->smallFont != nullptr) DeleteObject(state->smallFont);
      break;
  }
  return FALSE;
}

}  // namespace

void ShowAboutDialog(HINSTANCE instance, HWND owner) {
  AboutState state;
  DialogBoxParamA(instance, "AboutBox", owner, AboutProcedure, reinterpret_cast<LPARAM>(&state));
}

}  // namespace launcher
