// Device contexts and drawing objects, and the controls' text readers.
#include "afxwin.h"
#include "handle_map.h"

// Wraps device contexts in CDC objects registered in one handle map, and reads list and combo box
// items into strings. Attach and Detach keep the member and the map in step. The paint, client and
// window contexts only borrow their handle, so their destructors detach it before the base
// destructor could delete it.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

template <>
HDC CDC::*CHandleMap<CDC, HDC>::HandleMember() { return &CDC::m_hDC; }

CHandleMap<CDC, HDC>& AfxDCMap() {
  static CHandleMap<CDC, HDC> map;
  return map;
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  LPCTSTR lpszName = MAKEINTRESOURCEA(nIDResource);
  return Attach(::LoadBitmapA(AfxFindResourceHandle(lpszName, RT_BITMAP), lpszName));
}

CDC::~CDC() {
  // A context this object made is deleted with it; borrowed ones are
  // released by the derived classes before this runs.
  if (m_hDC != nullptr) DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC) { return AfxDCMap().FromHandle(hDC); }

BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr) return FALSE;
  m_hDC = hDC;
  AfxDCMap().SetPermanent(hDC, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC hDC = m_hDC;
  // Windows may reuse a handle value, so a stale entry could lead a later lookup to this object.
  if (hDC != nullptr) AfxDCMap().RemoveHandle(hDC);
  m_hDC = nullptr;
  return hDC;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detach clears m_hDC before the deletion, so the destructor will not delete the context again.
  return ::DeleteDC(Detach());
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor) {
  // Opaque text output with no characters fills the rectangle with the background colour, which
  // needs no brush; the previous colour is put back afterwards.
  COLORREF old = ::SetBkColor(m_hDC, crColor);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE size{};
  ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
  return CSize(size);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

// A null window gives the context of the whole screen. The window handle is kept because ReleaseDC
// needs the same one.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

namespace {
void ReadItemText(HWND hWnd, UINT lengthMessage, UINT textMessage, int nIndex, CString& rString) {
  int nLength = static_cast<int>(::SendMessageA(hWnd, lengthMessage, static_cast<WPARAM>(nIndex), 0));
  // A bad index makes the control answer with a negative error, which yields an empty string.
  if (nLength < 0) {
    rString.Empty();
    return;
  }
  // The extra character holds the terminating null: a length of 5 asks for 6. The count returned
  // by this second message sets the final length, since the first may be larger than the real
  // text.
  nLength = static_cast<int>(::SendMessageA(hWnd, textMessage, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(rString.GetBuffer(nLength + 1))));
  rString.ReleaseBuffer(nLength < 0 ? 0 : nLength);
}
}  // namespace

void CListBox::GetText(int nIndex, CString& rString) const {
  ReadItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  ReadItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}
