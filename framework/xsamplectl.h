// Sample controls: QuickDraw-drawn dialog items that show a colour or a
// bitmap (Windows build).
//
// XSampleControl erases its whole area with its background colour once one
// is set, then draws its OnDraw; XPictSampleCtl draws a bitmap resource at
// its top-left corner, unscaled. Bind either (or a class derived from them)
// to a "QDControl" item of a dialog template with XWndView::AddCtlDynamic.
#pragma once
#include "xqdwnd.h"

class XSampleControl : public CWinQDControl {
  DECLARE_DYNCREATE(XSampleControl)
 public:
  XSampleControl() = default;

  // Sets the background colour and repaints the whole control.
  void SetBackgroundColor(const XNRGBColor& color);
  bool HasBackground() const { return fHasBackground; }
  const XNRGBColor& GetBackgroundColor() const { return fBackgroundColor; }

 protected:
  void OnPaintPort() override;

  bool fHasBackground = false;
  XNRGBColor fBackgroundColor{0, 0, 0};
};

class XPictSampleCtl : public XSampleControl {
  DECLARE_DYNCREATE(XPictSampleCtl)
 public:
  XPictSampleCtl() = default;

  // Remembers the bitmap (0: none) and repaints the control.
  void SetPictID(int16_t id);
  int16_t GetPictID() const { return fPictID; }
  void OnDraw() override;
  // Copies the bitmap resource with that id, from the module that holds it,
  // unscaled to (x, y) of the control; nothing when it is missing.
  void DrawPicture(int16_t id, int x, int y);

 private:
  int16_t fPictID = 0;
};
