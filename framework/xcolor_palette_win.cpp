// The process's colour palette on Windows: its choice in the registry, the
// screen's colour count, the 256-colour palette handle made from the
// graphics library's "CLUT256", and the system colour dialog.
#include <afxwin.h>

#include <commdlg.h>

#include "clut256.h"
#include "xapp.h"
#include "xpalettes.h"
#include "xregistry.h"

namespace {

// Connects XColorPalette to the registry and to GDI. The first GetGlobalColorPalette call builds
// one GlobalColorPalette in the framework's shared data, and later calls return the same palette
// until XDestroyFrameworkGlobals deletes it. The colour count and the colour dialog work without
// that object.
constexpr char kPreferencesSection[] = "Preferences";
constexpr char kColorPaletteValue[] = "Color Palette";

class RegistryEnvironment : public XColorPaletteEnvironment {
 public:
  int32_t ReadPaletteChoice(int32_t defaultChoice) override {
    // Preset so that a program without an XApp registry still gets the default.
    int32_t choice = defaultChoice;
    XRegistry* registry = XGetAppRegistry();
    if (registry != nullptr) registry->Read(kPreferencesSection, kColorPaletteValue, choice, defaultChoice);
    return choice;
  }
  void WritePaletteChoice(int32_t choice) override {
    XRegistry* registry = XGetAppRegistry();
    if (registry != nullptr) registry->Write(kPreferencesSection, kColorPaletteValue, choice);
  }
};

}  // namespace

int32_t XScreenColorCount() {
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return -1;
  // On a palette device NUMCOLORS does not give the palette's size, so SIZEPALETTE is used.
  // NUMCOLORS is -1 above 8 bits per pixel, so -1 can mean many colours as well as no screen
  // context.
  int32_t count = (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) ? ::GetDeviceCaps(screen, SIZEPALETTE)
                                                                      : ::GetDeviceCaps(screen, NUMCOLORS);
  ::ReleaseDC(nullptr, screen);
  return count;
}

namespace {

// The resource is a LOGPALETTE as it stands: version, count, then
// {red, green, blue, flags} entries.
HPALETTE MakePalette256() { return ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(XGetClut256Resource())); }

class GlobalColorPalette : public XFrameworkOwned {
 public:
  GlobalColorPalette() : palette(&environment) { palette.SetPalette256(MakePalette256()); }
  ~GlobalColorPalette() override {
    // The destructor body runs before the members are destroyed, so the palette can still be asked
    // for its handle. The handle is null if CreatePalette failed.
    if (palette.GetPalette256() != nullptr) ::DeleteObject(static_cast<HPALETTE>(palette.GetPalette256()));
  }
  // Must stay declared before palette, which receives its address: members are built in this order
  // and destroyed in reverse.
  RegistryEnvironment environment;
  XColorPalette palette;
};

}  // namespace

XColorPalette* XColorPalette::GetGlobalColorPalette() {
  XFrameworkGlobals* globals = XGetFrameworkGlobals();
  if (globals->fColorPalette == nullptr) globals->fColorPalette = new GlobalColorPalette;
  // The cast relies on fColorPalette holding nothing but a GlobalColorPalette. Callers must not
  // keep the pointer past XDestroyFrameworkGlobals.
  return &static_cast<GlobalColorPalette*>(globals->fColorPalette)->palette;
}

bool XDoColorDialog(XColorRef start, XColorRef& chosen) {
  // Static, so the user's custom colours last from one dialog to the next until the process ends.
  static COLORREF customColors[16] = {};
  // After a cancel the caller's variable holds the start colour.
  chosen = start;
  CHOOSECOLORA dialog{};
  dialog.lStructSize = sizeof dialog;
  CWnd* owner = AfxGetMainWnd();
  dialog.hwndOwner = owner != nullptr ? owner->m_hWnd : nullptr;
  dialog.rgbResult = start;
  dialog.lpCustColors = customColors;
  // Without CC_RGBINIT the dialog would ignore the start colour in rgbResult.
  dialog.Flags = CC_FULLOPEN | CC_RGBINIT;
  if (!::ChooseColorA(&dialog)) return false;
  chosen = dialog.rgbResult;
  return true;
}
