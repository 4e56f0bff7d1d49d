// Font menus (see xfontmenu.h): filling the menu from the global menu font
// list, and measuring and drawing a face as its cached sample or its name.
#include "xfontmenu.h"

#include <cstring>
#include <memory>
#include <string>

#include "xapp.h"
#include "xfontfile_win.h"

// Fills a menu with an item for each face the shared font list marks for menus, and measures and
// draws those faces for menus and list boxes. InstallFonts gives an owner-drawn item a tagged
// record with the face's list index; MeasureItem and DrawItem turn that record back into a name
// and leave other items to XMenu. The list is created on first use, is reached through the
// framework globals, and supplies the samples that measuring and drawing look up by name. A menu
// joins the list in OnCreate and leaves it in its destructor.
IMPLEMENT_DYNCREATE(XFontMenu, XMenu)

namespace {

XRTClassInfo gXFontMenuClass{RUNTIME_CLASS(XFontMenu), nullptr};
XRTClassInit gXFontMenuClassInit(gXFontMenuClass);

// The global list and its host, kept in the framework's shared data.
struct GlobalMenuFontList : XFrameworkOwned {
  // Declared before the list because the list is built with a pointer to it: members are destroyed
  // in reverse order, so the list goes first.
  XWinFontFileHost host;
  std::unique_ptr<XMenuFontList> list;
};

// Null means "not a font item", and callers then fall back to XMenu. The list is dereferenced only
// once the tag matches.
const char* FaceNameOf(const XMenuFontList* list, ULONG_PTR data) {
  if (!IsFontItemData(data)) return nullptr;
  return list->GetFontName(reinterpret_cast<const CFontItemData*>(data)->index);
}

}  // namespace

// Reads the tag through the pointer, so nonzero item data must point to a CWXItemData, even for an
// item that is not a font.
bool IsFontItemData(ULONG_PTR data) {
  return data != 0 && reinterpret_cast<const CWXItemData*>(data)->tag == kXFntItemTag;
}

XMenuFontList* GetGlobalMenuFontList() {
  XFrameworkGlobals* globals = XGetFrameworkGlobals();
  if (globals == nullptr) return nullptr;
  if (globals->fMenuFontList == nullptr) {
    auto* owned = new GlobalMenuFontList;
    // The owner is stored before its list is built; a nested call during that construction would
    // get a null list rather than create a second owner.
    globals->fMenuFontList = owned;
    owned->list = std::make_unique<XMenuFontList>(&owned->host);
  }
  return static_cast<GlobalMenuFontList*>(globals->fMenuFontList)->list.get();
}

XFontMenu::XFontMenu() : fList(GetGlobalMenuFontList()) {}

// The first registered menu does the measuring whichever menu holds the item, which works because
// the record's index refers to the shared list.
bool XMeasureFontMenuItem(MEASUREITEMSTRUCT* item) {
  XMenuFontList* list = GetGlobalMenuFontList();
  auto* menu = list != nullptr ? dynamic_cast<XFontMenu*>(list->FirstMenu()) : nullptr;
  if (menu == nullptr) return false;
  menu->MeasureItem(item);
  return true;
}

// Leaves the list first, so the list can't call Rebuild on a menu that is being torn down.
XFontMenu::~XFontMenu() {
  if (fList != nullptr) fList->RemoveMenu(this);
  RemoveFontItems();
}

// Copies at most size - 1 characters and terminates them: with size 4, "Arial" comes back as
// "Ari". The result is false for a bad buffer and also for an empty value.
bool XFontMenu::GetFontProfileString(const char* valueName, const char* defaultText, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return false;
  const std::string value = XReadFontProfileString(valueName, defaultText);
  lstrcpynA(buffer, value.c_str(), size);
  return buffer[0] != '\0';
}

bool XFontMenu::WriteFontProfileString(const char* valueName, const char* text) {
  return XWriteFontProfileString(valueName, text);
}

// Needs at least one of the two stock fonts and the shared list; otherwise it returns 0 without
// having registered. The items are in place before the list learns of this menu.
BOOL XFontMenu::OnCreate() {
  if (::GetStockObject(DEFAULT_GUI_FONT) == nullptr && ::GetStockObject(ANSI_VAR_FONT) == nullptr) return 0;
  if (fList == nullptr) return 0;
  InstallFonts();
  fList->AddMenu(this);
  return XMenu::OnCreate();
}

void XFontMenu::RemoveFontItems() {
  // The font items' records are this menu's; the rest go with the base.
  for (int pos = static_cast<int>(GetMenuItemCount()) - 1; pos >= 0; --pos) {
    const UINT id = GetMenuItemID(pos);
    if (id < kFontMenuBaseCommand || id > kFontMenuBaseCommand + 0xFF) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info) && IsFontItemData(info.dwItemData)) {
      delete reinterpret_cast<CFontItemData*>(info.dwItemData);
      // Clears the pointer before the item is deleted, so the menu never holds a freed record in
      // between.
      info.dwItemData = 0;
      ::SetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info);
    }
    ::DeleteMenu(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
  }
}

// Also serves as Rebuild, so it first drops the items of an earlier call. The faces go after
// whatever other items the menu has.
BOOL XFontMenu::InstallFonts() {
  if (fList == nullptr || m_hMenu == nullptr) return 0;
  RemoveFontItems();
  fSamplesAllowed = fList->CacheSwitchedOff() ? 0 : 1;
  // Samples are drawn only when the cache is on and the list's own switch says so; fSamplesAllowed
  // keeps the first condition alone.
  fDrawSamples = fSamplesAllowed != 0 && fList->SamplesShown() ? 1 : 0;
  const UINT start = GetMenuItemCount();
  int inserted = 0;
  for (long index = 0; index < fList->GetListSize() && inserted < kFontMenuMaxFaces; ++index) {
    if (fList->FontInMenu(index) == 0) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_TYPE | MIIM_DATA;
    // Commands count inserted faces, not list indexes. If face 1 of 0, 1, 2 is hidden, face 2 gets
    // 0xA601 while its record still says index 2.
    info.wID = kFontMenuBaseCommand + static_cast<UINT>(inserted);
    // A local copy, because dwTypeData takes a writable pointer; it has to live until
    // InsertMenuItemA returns.
    std::string name = fList->GetFontName(index);
    if (fDrawSamples != 0 && fList->FontHasBitmap(index) != 0) {
      auto* data = new CFontItemData;
      data->tag = kXFntItemTag;
      data->index = static_cast<int32_t>(index);
      info.fType = MFT_OWNERDRAW;
      info.dwItemData = reinterpret_cast<ULONG_PTR>(data);
    } else {
      info.fType = MFT_STRING;
      info.dwTypeData = &name[0];
    }
    if (!::InsertMenuItemA(m_hMenu, start + static_cast<UINT>(inserted), TRUE, &info)) {
      // The menu didn't take the record, so it is freed here. Faces inserted before the failure
      // stay.
      if (info.fType == MFT_OWNERDRAW) delete reinterpret_cast<CFontItemData*>(info.dwItemData);
      break;
    }
    ++inserted;
  }
  CalcMenuBreaks();
  return 1;
}

// An owner-drawn item has no string of its own, so its text is looked up through the record. Faces
// inserted as plain strings go to the base like other items.
int XFontMenu::GetItemCString(int pos, CString& text, int stripAccelerator, int stripShortcut) const {
  const UINT id = ::GetMenuItemID(m_hMenu, pos);
  if (id >= kFontMenuBaseCommand && id <= kFontMenuBaseCommand + 0xFF) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_TYPE;
    if (::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info) && (info.fType & MFT_OWNERDRAW) != 0) {
      if (const char* name = FaceNameOf(fList, info.dwItemData)) {
        text = name;
        return text.GetLength();
      }
    }
  }
  return XMenu::GetItemCString(pos, text, stripAccelerator, stripShortcut);
}

// Rounds check mark, frame and border up to a multiple of 8, then takes the frame off again. With
// 15, 3 and 1 that is 26 / 8 = 3, times 8 = 24, minus 3 = 21.
int16_t XFontMenu::GetLeftMargin() {
  const int check = ::GetSystemMetrics(SM_CXMENUCHECK);
  const int frame = ::GetSystemMetrics(SM_CXDLGFRAME);
  const int border = ::GetSystemMetrics(SM_CXBORDER);
  return static_cast<int16_t>(((check + frame + border + 7) / 8) * 8 - frame);
}

void XFontMenu::MeasureFontItem(UINT* height, UINT* width, const char* name, int isMenu) {
  const int checkWidth = ::GetSystemMetrics(SM_CXMENUCHECK);
  const int checkHeight = ::GetSystemMetrics(SM_CYMENUCHECK);
  XFontBitmapHeader sample;
  // Measuring asks only whether samples are allowed, while drawing also asks whether they are
  // switched on, so an item sized for its sample may still be drawn as a name.
  const XFontSample* bits = fList != nullptr && fSamplesAllowed != 0 ? fList->GetFontBitmap(name) : nullptr;
  if (bits != nullptr) {
    sample.Read(bits->data());
    *height = static_cast<UINT>(sample.height > checkHeight + 2 ? sample.height : checkHeight + 2);
    *width = static_cast<UINT>(checkWidth + sample.width);
  } else {
    HDC screen = ::GetDC(nullptr);
    HFONT font = nullptr;
    if (isMenu != 0) {
      if (CWnd* frame = XGetMainWnd(); frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CWXMDIFrameWnd)))
        font = static_cast<CWXMDIFrameWnd*>(frame)->GetCoolMenus()->GetMenuFont();
    }
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ old = ::SelectObject(screen, font);
    // The ascent plus 2 is rounded up to an even height: 11 gives 14, and 12 gives 14 as well. The
    // borders are added below for samples and names alike.
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(screen, &metrics);
    SIZE extent{};
    ::GetTextExtentPoint32A(screen, name, static_cast<int>(std::strlen(name)), &extent);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    *height = static_cast<UINT>((metrics.tmAscent + 2 + 1) & ~1);
    *width = static_cast<UINT>(extent.cx + 2 + checkWidth);
  }
  *height += 2 * static_cast<UINT>(::GetSystemMetrics(SM_CYBORDER));
}

// A menu prefers the frame's menu font, then the list font, then the stock font. A list box uses
// the list font directly and reaches the stock font only when none was set.
void XFontMenu::DrawWithSystemFont(HDC dc, const RECT& rect, int offset, const char* name, int isMenu) {
  HFONT font = fListFont;
  if (isMenu != 0 || font == nullptr) {
    font = nullptr;
    if (CWnd* frame = XGetMainWnd(); isMenu != 0 && frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CWXMDIFrameWnd)))
      font = static_cast<CWXMDIFrameWnd*>(frame)->GetCoolMenus()->GetMenuFont();
    if (font == nullptr) font = fListFont != nullptr ? fListFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  }
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::TextOutA(dc, rect.left + offset, rect.top, name, static_cast<int>(std::strlen(name)));
  ::SelectObject(dc, old);
}

void XFontMenu::DrawFontItem(HDC dc, const RECT& rect, UINT state, const char* name, int isMenu, int checked) {
  const bool selected = (state & ODS_SELECTED) != 0;
  const bool disabled = (state & (ODS_DISABLED | ODS_GRAYED)) != 0;
  const int plainBack = isMenu != 0 ? COLOR_MENU : COLOR_WINDOW;
  HBRUSH brush = ::CreateSolidBrush(::GetSysColor(selected ? COLOR_HIGHLIGHT : plainBack));
  RECT fill = rect;
  // Fills one pixel row below the item as well.
  fill.bottom += 1;
  ::FillRect(dc, &fill, brush);
  ::DeleteObject(brush);
  const int offset = isMenu != 0 ? GetLeftMargin() : 2;
  COLORREF back = ::GetSysColor(plainBack);
  COLORREF text = ::GetSysColor(isMenu != 0 ? COLOR_MENUTEXT : COLOR_WINDOWTEXT);
  if (selected) {
    back = ::GetSysColor(COLOR_HIGHLIGHT);
    // A disabled item under the highlight takes the normal background colour as its text colour,
    // so it differs from an enabled selected one.
    text = disabled ? ::GetSysColor(plainBack) : ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (disabled) {
    text = ::GetSysColor(COLOR_GRAYTEXT);
  }
  // These colours also tint a monochrome sample: BitBlt maps its 0 bits to the text colour and its
  // 1 bits to the background colour.
  const COLORREF oldBack = ::SetBkColor(dc, back);
  const COLORREF oldText = ::SetTextColor(dc, text);
  const XFontSample* bits = fList != nullptr && fDrawSamples != 0 && fSamplesAllowed != 0 ? fList->GetFontBitmap(name) : nullptr;
  bool drawn = false;
  if (bits != nullptr) {
    XFontBitmapHeader sample;
    sample.Read(bits->data());
    // The header supplies the bitmap's shape; the bits start kFontBitmapHeaderSize bytes into the
    // sample.
    HBITMAP bitmap = ::CreateBitmap(sample.width, sample.height, sample.planes, sample.bitsPixel, nullptr);
    if (bitmap != nullptr) {
      ::SetBitmapBits(bitmap, static_cast<DWORD>(bits->size() - kFontBitmapHeaderSize), bits->data() + kFontBitmapHeaderSize);
      HDC memory = ::CreateCompatibleDC(dc);
      HGDIOBJ old = ::SelectObject(memory, bitmap);
      const int colours = ::GetDeviceCaps(dc, NUMCOLORS);
      // Inverts a selected sample only on devices reporting 0 to 7 colours. Devices with deeper
      // colour report -1 and get a plain copy.
      const DWORD rop = selected && colours >= 0 && colours < 8 ? NOTSRCCOPY : SRCCOPY;
      const int top = rect.top + (rect.bottom - rect.top - sample.height) / 2;
      ::BitBlt(dc, rect.left + offset, top, sample.width, sample.height, memory, 0, 0, rop);
      ::SelectObject(memory, old);
      ::DeleteDC(memory);
      ::DeleteObject(bitmap);
      drawn = true;
    }
  }
  // Also reached when a sample exists but its bitmap couldn't be created; the name then starts
  // where the sample would have. A menu face without a sample starts right after the check mark's
  // width.
  if (!drawn) DrawWithSystemFont(dc, rect, isMenu != 0 && bits == nullptr ? ::GetSystemMetrics(SM_CXMENUCHECK) : offset, name, isMenu);
  if (isMenu != 0 && checked != 0) {
    const int checkWidth = ::GetSystemMetrics(SM_CXMENUCHECK);
    const int checkHeight = ::GetSystemMetrics(SM_CYMENUCHECK);
    const int top = rect.top + (rect.bottom - rect.top - checkHeight) / 2;
    RECT box{rect.left, top, rect.left + checkWidth, top + checkHeight};
    ::DrawFrameControl(dc, &box, DFC_MENU, DFCS_MENUCHECK);
  }
  ::SetBkColor(dc, oldBack);
  ::SetTextColor(dc, oldText);
}

void XFontMenu::MeasureItem(LPMEASUREITEMSTRUCT item) {
  if (const char* name = FaceNameOf(fList, item->itemData)) {
    MeasureFontItem(&item->itemHeight, &item->itemWidth, name, item->CtlType == ODT_MENU ? 1 : 0);
    return;
  }
  XMenu::MeasureItem(item);
}

void XFontMenu::DrawItem(LPDRAWITEMSTRUCT item) {
  if (const char* name = FaceNameOf(fList, item->itemData)) {
    DrawFontItem(item->hDC, item->rcItem, item->itemState, name, item->CtlType == ODT_MENU ? 1 : 0,
                 (item->itemState & ODS_CHECKED) != 0 ? 1 : 0);
    return;
  }
  XMenu::DrawItem(item);
}
