// Pop-up menus of the framework: a Windows menu with a menu id and a title
// whose items can be owner-drawn, with their texts kept by the object (an
// owner-drawn Windows item keeps no text), an optional custom look, check
// marks drawn through the cool menus, and tracking as a pop-up through a
// temporary menu that holds it as its only entry.
//
// Owner-drawn items carry an item-data record whose first four bytes are a
// tag (four characters in memory order): "XMnu" (made here), "XTxt", "XPtn",
// "XClr", "XWid" (graphic menus) or "coo0" (the cool menus'). A menu deletes
// the records whose tag starts with "X"; "coo0" records are the cool menus'.
//
// Measuring: height = text height + descent + external leading, at least
// the check-mark height; width = the text with its accelerator text and
// without the ampersand, plus twice a space (not while tracked as a pop-up)
// and the check-mark width. Drawing puts the accelerator texts in one column
// at the widest item text plus twice a space.
#pragma once
#include <wfc.h>

#include <memory>
#include <vector>

#include "core/xstring.h"
#include "xwinmenu.h"

class XRGBColor;
class XPattern;

// The head of every item-data record.
struct CWXItemData {
  uint32_t tag;
};
constexpr uint32_t kXMnuItemTag = 0x756E4D58;  // "XMnu"

// The record of an owner-drawn item of a pop-up menu. The menu is kept so
// that measuring, which names no menu, finds the texts.
struct XMnuItemData : CWXItemData {
  int32_t position;
  class CWinSubMenu* menu;
};

class CWinSubMenu : public CWinMenu {
  DECLARE_DYNAMIC(CWinSubMenu)
 public:
  enum Flags : uint16_t { kOwnerDraw = 0x0001, kTrackingPopup = 0x0004 };

  CWinSubMenu() = default;
  ~CWinSubMenu() override;

  BOOL Initialize(short id) {
    m_nID = id;
    return 1;
  }
  short GetID() const { return m_nID; }
  uint16_t GetFlags() const { return m_wFlags; }
  BOOL IsOwnerDraw() const { return (m_wFlags & kOwnerDraw) != 0; }
  BOOL SetTitle(const CString& title);

  // Told when the menu is attached to or installed in another menu, and when
  // it is detached or uninstalled.
  virtual void OnMenuAdded() = 0;
  virtual void OnMenuRemoved() = 0;
  virtual void GetTitle(CString& title) const { title = m_strTitle; }
  virtual void DrawItemString(CDC& dc, UINT itemID, const CRect& rect);
  virtual void DrawItemInterior(CWXOwnerDrawDC& dc, const CRect& rect, int grayed);
  virtual void DrawCheckMark(CWXOwnerDrawDC& dc, const CRect& rect, int selected, int disabled, HBITMAP hbm);
  virtual BOOL GetCheckMarkBitmap(int which, CBitmap& bitmap);
  virtual CWXItemData* CalcItemData(int pos);

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  int GetItemCString(int pos, CString& text, int stripAccelerator, int stripShortcut) const override;

  BOOL InsertItem(int pos, UINT cmd, const CString& text);
  BOOL DeleteItem(int pos);
  BOOL SetItemString(int pos, const CString& text, int keepAccelerator);
  CWinSubMenu* DetachSubMenu(int pos);
  void SaveItemText();
  BOOL MakeItemsOwnerDraw();
  BOOL SetWinCustomPopup(const LOGFONTA* font, short width, short height, const XRGBColor* text,
                         const XRGBColor* back, const XPattern* pattern);
  UINT TrackAsPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT* exclude);
  static BOOL IsPopupMenuActive();
  int MaxItemStringWidth(CDC& dc) const;
  static BOOL MakeSmallFont(CFont& font);

  // The position of the first item whose mnemonic (the character after its
  // first ampersand, letter case ignored) is the character; -1 when none.
  int FindMnemonic(char character) const;
  // The item's position from its record; -1 when the record is not here.
  int FindItemData(ULONG_PTR data) const;

 protected:
  struct CustomLook {
    short minWidth = 0;
    short minHeight = 0;
    CFont font;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    unsigned char pattern[8] = {};
  };
  HFONT CustomFont() const { return m_pCustom != nullptr ? static_cast<HFONT>(m_pCustom->font.m_hObject) : nullptr; }
  // The text as drawn: ampersand removed; while tracked as a pop-up, also
  // the accelerator text.
  CString DisplayText(int pos) const;
  bool IsSeparator(int pos) const;
  void DeleteOwnItemData();

  uint16_t m_wFlags = 0;
  short m_nID = 0;
  CString m_strTitle;
  std::unique_ptr<CustomLook> m_pCustom;
  std::unique_ptr<std::vector<CString>> m_pItemTexts;
};

// Doubles every "&" so that it shows in a menu; the result is cut at 254
// characters.
void XDoubleAmpersands(XString& text);
