// Drawing helpers and the colour button of the Windows foundation classes
// stand-in.
//
// CWXDCEx wraps a device context and draws bitmap resources into it.
// CWXColorButton is a push button that paints itself: a small image of its
// kind in a colour beside a drop-down arrow: kind 2 a filled swatch (colour),
// kind 3 a hatched swatch (pattern), kind 4 three lines of growing width
// (line width); kind 0 shows nothing but the face.
#pragma once
#include <afxwin.h>

class CWXDCEx {
 public:
  explicit CWXDCEx(CDC& dc) : m_dc(dc) {}
  // Stretches the bitmap resource (found through the resource chain) over
  // the rectangle; false when it is missing.
  BOOL DrawBitmap(UINT nIDBitmap, const RECT& rect);

 private:
  CDC& m_dc;
};

class CWXColorButton : public CButton {
  DECLARE_DYNAMIC(CWXColorButton)
 public:
  enum ImageKind { kNoImage = 0, kColorImage = 2, kPatternImage = 3, kLineImage = 4 };
  CWXColorButton() = default;

  // The image and its colour; the button is redrawn.
  void SetImage(int kind, COLORREF color);
  int GetImageKind() const { return m_nImageKind; }
  COLORREF GetImageColor() const { return m_crImage; }

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);
  // Paints through DrawItem.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  int m_nImageKind = kNoImage;
  COLORREF m_crImage = RGB(255, 255, 255);
};
