// Font menus: an owner-drawn XMenu listing the faces of the global menu
// font list that are shown in menus, each drawn as the sample of itself from
// the font preview cache, or as its name when there is no sample or samples
// are off. Items carry commands 0xA600 + n for at most 256 faces.
#pragma once
#include "xmenu.h"
#include "xmenufontlist.h"

constexpr UINT kFontMenuBaseCommand = 0xA600;
constexpr int kFontMenuMaxFaces = 256;
constexpr uint32_t kXFntItemTag = 0x746E4658;  // "XFnt"

// The item data of an owner-drawn font item.
struct CFontItemData : CWXItemData {
  int32_t index;  // in the face array of the global list
};
bool IsFontItemData(ULONG_PTR data);

// The list every font menu shows, made on first use with the Windows host.
XMenuFontList* GetGlobalMenuFontList();
// Measures an owner-drawn font item for the window that owns the menu (the
// item's record names the face, not its menu); false when no font menu exists.
bool XMeasureFontMenuItem(MEASUREITEMSTRUCT* item);

class XFontMenu : public XMenu, public XFontMenuClient {
  DECLARE_DYNCREATE(XFontMenu)
 public:
  XFontMenu();
  ~XFontMenu() override;

  BOOL OnCreate() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  int GetItemCString(int pos, CString& text, int stripAccelerator, int stripShortcut) const override;

  // XFontMenuClient.
  void Rebuild() override { InstallFonts(); }
  void SetDrawSamples(int drawSamples) override { fDrawSamples = drawSamples; }

  BOOL InstallFonts();
  int DrawsSamples() const { return fDrawSamples; }
  int SamplesAllowed() const { return fSamplesAllowed; }
  void SetListFont(HFONT font) { fListFont = font; }

  // Measuring and drawing a face's item, in a menu or in a list.
  void MeasureFontItem(UINT* height, UINT* width, const char* name, int isMenu);
  void DrawFontItem(HDC dc, const RECT& rect, UINT state, const char* name, int isMenu, int checked = 0);
  void DrawWithSystemFont(HDC dc, const RECT& rect, int offset, const char* name, int isMenu);
  static int16_t GetLeftMargin();

  static bool GetFontProfileString(const char* valueName, const char* defaultText, char* buffer, int size);
  static bool WriteFontProfileString(const char* valueName, const char* text);

 private:
  void RemoveFontItems();

  int fDrawSamples = 1;
  HFONT fListFont = nullptr;
  int fSamplesAllowed = 0;
  XMenuFontList* fList = nullptr;
};
