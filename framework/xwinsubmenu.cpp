// Pop-up menus: kept item texts of owner-drawn items, measuring and drawing
// them with the accelerator texts in one column, the custom look, mnemonics
// answered from the kept texts, and tracking as a pop-up.
#include "xwinsubmenu.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "xapp.h"
#include "xcolor.h"

// Gives a pop-up owner-drawn items. SaveItemText copies the texts into m_pItemTexts, one per
// position, and MakeItemsOwnerDraw then hangs a record on each item. When Windows asks to measure
// or draw, that record comes back, and FindItemData turns it into a position that selects the
// text. InsertItem and DeleteItem therefore change menu and texts together. TrackAsPopupMenu sets
// a flag for as long as the menu is up, which makes the drawing leave out the accelerator texts.
IMPLEMENT_DYNAMIC(CWinSubMenu, CWinMenu)

namespace {

constexpr int kItemTextSize = 256;

CWnd* MainWindow() {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->m_pMainWnd : nullptr;
}

// A client DC of the main window (the screen's when there is none).
class MeasuringDC : public CDC {
 public:
  MeasuringDC() {
    CWnd* wnd = MainWindow();
    m_hWndOwner = wnd != nullptr ? wnd->m_hWnd : nullptr;
    Attach(::GetDC(m_hWndOwner));
  }
  // A DC from GetDC has to be released for the same window, not deleted; Detach takes it from the
  // CDC, whose destructor would delete it.
  ~MeasuringDC() override { ::ReleaseDC(m_hWndOwner, Detach()); }

 private:
  HWND m_hWndOwner;
};

bool IsOwnItemData(ULONG_PTR data) {
  const CWXItemData* record = reinterpret_cast<const CWXItemData*>(data);
  return record != nullptr && (record->tag & 0xFF) == 'X';
}

// Records of other kinds than "XMnu" are plain blocks that start with the tag.
void FreeItemData(const CWXItemData* record) {
  if (record == nullptr) return;
  if (record->tag == kXMnuItemTag)
    delete static_cast<const XMnuItemData*>(record);
  else
    std::free(const_cast<CWXItemData*>(record));
}

int SpaceWidth(CDC& dc) { return dc.GetTextExtent(" ", 1).cx; }

}  // namespace

// The records are found through the items, so they are freed while the Windows menu still exists.
CWinSubMenu::~CWinSubMenu() {
  DeleteOwnItemData();
  // The base destroys the Windows menu; the item texts and look go with us.
}

void CWinSubMenu::DeleteOwnItemData() {
  if (m_hMenu == nullptr) return;
  for (int pos = static_cast<int>(GetMenuItemCount()) - 1; pos >= 0; --pos) {
    ULONG_PTR data = GetMenuItemData(pos);
    if (!IsOwnItemData(data)) continue;
    // The item lets go of the record before it is freed, so that no item points to freed memory.
    SetMenuItemData(pos, 0);
    FreeItemData(reinterpret_cast<const CWXItemData*>(data));
  }
}

BOOL CWinSubMenu::SetTitle(const CString& title) {
  m_strTitle = title;
  return 1;
}

CWXItemData* CWinSubMenu::CalcItemData(int pos) {
  XMnuItemData* record = new XMnuItemData;
  record->tag = kXMnuItemTag;
  // This is the position at creation. Later inserts and deletes do not renew it, so items are
  // looked up by the record's address through FindItemData instead.
  record->position = pos;
  record->menu = this;
  return record;
}

bool CWinSubMenu::IsSeparator(int pos) const {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  return ::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info) && (info.fType & MFT_SEPARATOR);
}

int CWinSubMenu::FindItemData(ULONG_PTR data) const {
  for (int pos = static_cast<int>(GetMenuItemCount()) - 1; pos >= 0; --pos)
    if (GetMenuItemData(pos) == data) return pos;
  return -1;
}

// ---------------------------------------------------------------------------
// Items.

BOOL CWinSubMenu::InsertItem(int pos, UINT cmd, const CString& text) {
  bool separator = text.IsEmpty();
  if (!IsOwnerDraw() || m_pItemTexts == nullptr) {
    return ::InsertMenuA(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION | (separator ? MF_SEPARATOR : MF_STRING),
                         cmd, separator ? nullptr : static_cast<LPCSTR>(text));
  }
  int count = static_cast<int>(GetMenuItemCount());
  // pos also indexes the texts, so it is brought into range first: with 3 items both -1 and 7
  // become 3.
  if (pos < 0 || pos > count) pos = count;
  CWXItemData* record = CalcItemData(pos);
  UINT flags = MF_BYPOSITION | MF_OWNERDRAW | (separator ? MF_SEPARATOR : 0);
  if (!::InsertMenuA(m_hMenu, static_cast<UINT>(pos), flags, cmd, reinterpret_cast<LPCSTR>(record))) {
    FreeItemData(record);
    return FALSE;
  }
  m_pItemTexts->insert(m_pItemTexts->begin() + pos, text);
  return TRUE;
}

BOOL CWinSubMenu::DeleteItem(int pos) {
  // Read first, since the record cannot be reached once the item is gone. A bad position fails in
  // DeleteMenu, before the texts or the record are touched.
  ULONG_PTR data = GetMenuItemData(pos);
  if (!::DeleteMenu(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION)) return FALSE;
  if (m_pItemTexts != nullptr && pos < static_cast<int>(m_pItemTexts->size()))
    m_pItemTexts->erase(m_pItemTexts->begin() + pos);
  if (IsOwnItemData(data) && reinterpret_cast<const CWXItemData*>(data)->tag == kXMnuItemTag)
    delete reinterpret_cast<const XMnuItemData*>(data);
  return TRUE;
}

BOOL CWinSubMenu::SetItemString(int pos, const CString& text, int keepAccelerator) {
  CString newText = text;
  // With "Save", a tab and "Ctrl+S" in place and "Store" as the new text, the tab and "Ctrl+S" are
  // added after "Store".
  if (keepAccelerator) {
    CString current;
    GetItemCString(pos, current, 0, 0);
    int tab = current.Find('\t');
    if (tab >= 0) newText += current.Mid(tab);
  }
  // The text is written where GetItemCString reads it: the kept texts first, then a cool-menu
  // record, and Windows last.
  if (m_pItemTexts != nullptr && pos >= 0 && pos < static_cast<int>(m_pItemTexts->size())) {
    (*m_pItemTexts)[static_cast<size_t>(pos)] = newText;
    return 1;
  }
  if (CWXCoolItemData* record = CWXCoolMenus::ItemRecord(GetMenuItemData(pos))) {
    record->text = newText;
    return 1;
  }
  return SetMenuString(pos, MF_BYPOSITION, newText);
}

int CWinSubMenu::GetItemCString(int pos, CString& text, int stripAccelerator, int stripShortcut) const {
  if (m_pItemTexts == nullptr) return CWinMenu::GetItemCString(pos, text, stripAccelerator, stripShortcut);
  if (pos < 0 || pos >= static_cast<int>(m_pItemTexts->size())) {
    text.Empty();
    return 0;
  }
  text = (*m_pItemTexts)[static_cast<size_t>(pos)];
  if (stripAccelerator) StripAccelerator(text);
  if (stripShortcut) StripShortCut(text);
  return text.GetLength();
}

// Unlike UninstallMenu this keeps the item, now without a submenu and with id 0, which AddSubMenus
// does not take for a placeholder. The submenu object is handed to the caller alive.
CWinSubMenu* CWinSubMenu::DetachSubMenu(int pos) {
  CWinSubMenu* sub = GetSubMenu(pos);
  if (sub == nullptr) return nullptr;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_SUBMENU | MIIM_ID;
  info.hSubMenu = nullptr;
  info.wID = 0;
  if (!::SetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info)) return nullptr;
  ResetSubMenuFlag();
  sub->OnMenuRemoved();
  return sub;
}

void CWinSubMenu::SaveItemText() {
  auto texts = std::make_unique<std::vector<CString>>();
  int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    CString text;
    // The base version has to be called: the override would answer from texts kept earlier instead
    // of the menu. Separators add an empty text, so index and position stay equal.
    CWinMenu::GetItemCString(pos, text, 0, 0);
    texts->push_back(text.Left(kItemTextSize));
  }
  m_pItemTexts = std::move(texts);
}

BOOL CWinSubMenu::MakeItemsOwnerDraw() {
  // The texts must be saved before the type changes, because an owner-drawn item has no string to
  // read back.
  if (m_pItemTexts == nullptr) SaveItemText();
  int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    if (!::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info)) return 0;
    // An item that already has its record keeps it, so a second call converts only what is new.
    if ((info.fType & MFT_OWNERDRAW) && IsOwnItemData(info.dwItemData)) continue;
    CWXItemData* record = CalcItemData(pos);
    info.fType = (info.fType & (MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK | MFT_RADIOCHECK)) | MFT_OWNERDRAW;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(record);
    if (!::SetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info)) {
      FreeItemData(record);
      return 0;
    }
  }
  m_wFlags |= kOwnerDraw;
  return 1;
}

BOOL CWinSubMenu::SetWinCustomPopup(const LOGFONTA* font, short width, short height, const XRGBColor* text,
                                    const XRGBColor* back, const XPattern* pattern) {
  // Built apart and installed only when the font exists, so a null or bad font leaves the earlier
  // look in place.
  auto look = std::make_unique<CustomLook>();
  // With width 200, a border of 1 and a check mark 15 wide this leaves 200 - 2 - 15 - 2 = 181.
  look->minWidth = static_cast<short>(width - 2 * ::GetSystemMetrics(SM_CYBORDER) - GetCheckWidth() - 2);
  look->minHeight = height;
  if (text != nullptr) look->textColor = text->ToRGB();
  if (back != nullptr) look->backColor = back->ToRGB();
  if (pattern != nullptr) std::memcpy(look->pattern, pattern->pat, sizeof look->pattern);
  if (font == nullptr || !look->font.CreateFontIndirect(font)) return 0;
  m_pCustom = std::move(look);
  if (!IsOwnerDraw() && !MakeItemsOwnerDraw()) {
    m_pCustom.reset();
    return 0;
  }
  m_wFlags |= kOwnerDraw;
  return 1;
}

// Searches from the top, so of items sharing a letter the upper one wins. Accelerator texts are
// cut off first, but the ampersands are kept, since they mark the letter.
int CWinSubMenu::FindMnemonic(char character) const {
  int count = static_cast<int>(GetMenuItemCount());
  int wanted = std::tolower(static_cast<unsigned char>(character));
  for (int pos = 0; pos < count; ++pos) {
    CString text;
    GetItemCString(pos, text, 1, 0);
    int amp = text.Find('&');
    while (amp >= 0 && amp + 1 < text.GetLength() && text[amp + 1] == '&') {
      // In "A&&B &C" amp starts at 1; the rest after the pair is "B &C" with its ampersand at 2,
      // so amp becomes 1 + 2 + 2 = 5.
      int next = text.Mid(amp + 2).Find('&');
      amp = next < 0 ? -1 : amp + 2 + next;  // "&&" is a literal ampersand
    }
    if (amp >= 0 && amp + 1 < text.GetLength() &&
        std::tolower(static_cast<unsigned char>(text[amp + 1])) == wanted)
      return pos;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Measuring and drawing.

CString CWinSubMenu::DisplayText(int pos) const {
  CString text;
  GetItemCString(pos, text, (m_wFlags & kTrackingPopup) != 0, 1);
  return text;
}

// Measures the names without accelerators over the whole menu, so that each item gets the same tab
// stop. The item font must already be selected into dc.
int CWinSubMenu::MaxItemStringWidth(CDC& dc) const {
  int widest = 0;
  int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    CString text;
    GetItemCString(pos, text, 1, 1);
    int width = dc.GetTextExtent(text, text.GetLength()).cx;
    if (width > widest) widest = width;
  }
  return widest;
}

BOOL CWinSubMenu::MakeSmallFont(CFont& font) {
  LOGFONTA logFont{};
  logFont.lfHeight = 9;
  logFont.lfWeight = FW_NORMAL;
  std::strcpy(logFont.lfFaceName, "MS Sans Serif");
  return font.CreateFontIndirect(&logFont);
}

void CWinSubMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  int pos = FindItemData(lpMIS->itemData);
  MeasuringDC dc;
  HGDIOBJ oldFont = CustomFont() != nullptr ? dc.SelectObject(CustomFont()) : nullptr;
  TEXTMETRICA metrics{};
  dc.GetTextMetrics(&metrics);
  int height = metrics.tmHeight + metrics.tmDescent + metrics.tmExternalLeading;
  if (height < GetCheckHeight()) height = GetCheckHeight();
  // Two spaces of room, the same gap DrawItemString puts before the accelerators; a tracked pop-up
  // shows none.
  int extra = (m_wFlags & kTrackingPopup) ? 0 : 2 * SpaceWidth(dc);
  // A record that no item carries is measured like a separator, without text width.
  bool separator = pos < 0 || IsSeparator(pos);
  int width = 0;
  if (!separator) {
    CString text;
    GetItemCString(pos, text, 0, 1);
    width = dc.GetTextExtent(text, text.GetLength()).cx;
  }
  width += extra + GetCheckWidth();
  if (m_pCustom != nullptr) {
    if (width < m_pCustom->minWidth) width = m_pCustom->minWidth;
    if (height < m_pCustom->minHeight) height = m_pCustom->minHeight;
    // Overrides the minimum just applied: a minimum of 20 gives separators a height of 10.
    if (separator) height = m_pCustom->minHeight / 2;
  }
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  lpMIS->itemWidth = static_cast<UINT>(width);
  lpMIS->itemHeight = static_cast<UINT>(height);
}

void CWinSubMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CWXOwnerDrawDC dc(lpDIS);
  CRect rect(lpDIS->rcItem);
  int pos = FindItemData(lpDIS->itemData);
  if (pos < 0 || IsSeparator(pos)) {
    CRect line = rect;
    line.top += rect.Height() / 2;
    dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    return;
  }
  bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  bool disabled = (lpDIS->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
  int grayed = 0;
  if (selected) {
    dc.SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    dc.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    grayed = disabled;
  } else if (disabled) {
    COLORREF gray = ::GetSysColor(COLOR_GRAYTEXT);
    // GetSysColor gives 0 when the display has no solid grey; the text is then greyed by
    // GrayString in DrawItemInterior, as is a disabled item under the selection bar.
    if (gray == RGB(0, 0, 0))
      grayed = 1;
    else
      dc.SetTextColor(gray);
  } else if (m_pCustom != nullptr) {
    dc.SetTextColor(m_pCustom->textColor);
  }
  // ODA_SELECT also comes when the selection leaves the item; the DC then has its own background
  // colour, and the fill wipes out the old bar.
  if (selected || (lpDIS->itemAction & ODA_SELECT)) dc.FillSolidRect(&rect, ::GetBkColor(dc.m_hDC));
  if (lpDIS->itemState & ODS_CHECKED) {
    CRect box(rect.left, rect.top + (rect.Height() - GetCheckHeight()) / 2, rect.left + GetCheckWidth(),
              rect.top + (rect.Height() - GetCheckHeight()) / 2 + GetCheckHeight());
    DrawCheckMark(dc, box, selected, disabled, nullptr);
  }
  // The text starts after the check column whether or not the item is checked, so the names line
  // up.
  rect.left += GetCheckWidth();
  DrawItemInterior(dc, rect, grayed);
}

void CWinSubMenu::DrawCheckMark(CWXOwnerDrawDC& dc, const CRect& rect, int selected, int disabled, HBITMAP hbm) {
  CWnd* wnd = MainWindow();
  if (wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CWXMDIFrameWnd))) {
    static_cast<CWXMDIFrameWnd*>(wnd)->GetCoolMenus()->Draw3DCheckmark(dc, rect, selected, disabled, hbm);
    return;
  }
  CWXCoolMenus standalone;
  standalone.Draw3DCheckmark(dc, rect, selected, disabled, hbm);
}

BOOL CWinSubMenu::GetCheckMarkBitmap(int, CBitmap& bitmap) {
  // The system's check-mark bitmap (OBM_CHECK).
  return bitmap.Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(32760)));
}

namespace {

struct GrayStringContext {
  CWinSubMenu* menu;
  UINT itemID;
};

BOOL CALLBACK DrawGrayedString(HDC hDC, LPARAM data, int) {
  GrayStringContext* context = reinterpret_cast<GrayStringContext*>(data);
  CDC* dc = CDC::FromHandle(hDC);
  // GrayString draws on a bitmap of its own, so the clip box gives the rectangle there, not the
  // item's place on the menu.
  RECT clip;
  ::GetClipBox(hDC, &clip);
  context->menu->DrawItemString(*dc, context->itemID, CRect(clip));
  return TRUE;
}

}  // namespace

void CWinSubMenu::DrawItemInterior(CWXOwnerDrawDC& dc, const CRect& rect, int grayed) {
  HGDIOBJ oldFont = CustomFont() != nullptr ? dc.SelectObject(CustomFont()) : nullptr;
  UINT itemID = dc.m_lpDIS->itemID;
  if (grayed) {
    CBrush brush(::GetTextColor(dc.m_hDC));
    GrayStringContext context{this, itemID};
    // The grey drawing works on a bitmap of the rectangle's size.
    ::GrayStringA(dc.m_hDC, brush, &DrawGrayedString, reinterpret_cast<LPARAM>(&context), 0, rect.left, rect.top,
                  rect.Width(), rect.Height());
  } else {
    DrawItemString(dc, itemID, rect);
  }
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}

void CWinSubMenu::DrawItemString(CDC& dc, UINT itemID, const CRect& rect) {
  // The item is the one being drawn: found by its record when the id is shared.
  int pos = -1;
  CWXOwnerDrawDC* odc = dynamic_cast<CWXOwnerDrawDC*>(&dc);
  if (odc != nullptr) pos = FindItemData(odc->m_lpDIS->itemData);
  // The DC that GrayString passes is not a CWXOwnerDrawDC, so greyed items are found by command
  // id, where the last item with that id is taken.
  if (pos < 0) pos = GetMenuItemPosition(itemID);
  if (pos < 0) return;
  CString text = DisplayText(pos);
  TEXTMETRICA metrics{};
  dc.GetTextMetrics(&metrics);
  int lineHeight = metrics.tmHeight > GetCheckHeight() ? metrics.tmHeight : GetCheckHeight();
  int y = rect.top + std::abs(rect.Height() - lineHeight) / 2;
  int oldMode = dc.SetBkMode(TRANSPARENT);
  if (m_wFlags & kTrackingPopup) {
    dc.TextOut(rect.left, y, text, text.GetLength());
  } else {
    // One stop serves all items: a widest name of 80 and spaces of 3 put the accelerators 86 to
    // the right of rect.left.
    int tabStop = MaxItemStringWidth(dc) + 2 * SpaceWidth(dc);
    ::TabbedTextOutA(dc.m_hDC, rect.left, y, text, text.GetLength(), 1, &tabStop, rect.left);
  }
  dc.SetBkMode(oldMode);
}

// ---------------------------------------------------------------------------
// Tracking.

BOOL CWinSubMenu::IsPopupMenuActive() {
  XFrameworkGlobals* globals = XGetFrameworkGlobalsNA();
  return globals != nullptr && globals->fTrackingPopup;
}

UINT CWinSubMenu::TrackAsPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT* exclude) {
  HMENU holder = ::CreatePopupMenu();
  if (holder == nullptr) return 0;
  // The menu is an entry of a temporary pop-up while it is tracked. It must be removed from there
  // before the holder is destroyed, or DestroyMenu would destroy this menu too.
  if (!::InsertMenuA(holder, 0, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(m_hMenu), "")) {
    ::DestroyMenu(holder);
    return 0;
  }
  XFrameworkGlobals* globals = XGetFrameworkGlobals();
  // The old values are put back afterwards, so a pop-up tracked from within another leaves the
  // outer one's state as it was.
  bool wasActive = globals->fTrackingPopup;
  uint16_t oldFlags = m_wFlags;
  globals->fTrackingPopup = true;
  m_wFlags |= kTrackingPopup;
  TPMPARAMS params{};
  params.cbSize = sizeof params;
  if (exclude != nullptr) params.rcExclude = *exclude;
  // With TPM_RETURNCMD in flags the result is the chosen command id, or 0 for none; otherwise it
  // only tells success.
  UINT result = static_cast<UINT>(::TrackPopupMenuEx(m_hMenu, flags, x, y, wnd != nullptr ? wnd->m_hWnd : nullptr,
                                                     exclude != nullptr ? &params : nullptr));
  ::RemoveMenu(holder, 0, MF_BYPOSITION);
  m_wFlags = oldFlags;
  globals->fTrackingPopup = wasActive;
  ::DestroyMenu(holder);
  return result;
}

void XDoubleAmpersands(XString& text) {
  unsigned char doubled[512];
  int32_t length = 0;
  // Builds at most 254 characters and drops the rest; "A&B" becomes "A&&B". The result is gathered
  // apart because the loop still reads text.
  for (int32_t i = 0; i < text.Length() && length < 254; ++i) {
    doubled[length++] = text.Text()[i];
    if (text.Text()[i] == '&' && length < 254) doubled[length++] = '&';
  }
  text.DoStrCopy(doubled, length);
}
