// Palette buttons (Windows build): buttons of a format dialog that pop up a
// palette menu under themselves and write the choice into the dialog's
// palette model (xpalette_model.h). XColorButtonCtl pops up menu 182 and sets
// the colour (command 0xD40B opens the system colour dialog),
// XPatternButtonCtl menu 183 and the pattern, XLineButtonCtl menu 180 and
// the line width; each changes the model's current style. The classes are
// created by name, so that a dialog view can attach them to its buttons,
// and delete themselves once their window is gone.
#pragma once
#include "wfc_controls.h"
#include "xpalette_model.h"

class XPaletteButtonCtl : public CWXColorButton {
  DECLARE_DYNCREATE(XPaletteButtonCtl)
 public:
  XPaletteButtonCtl() = default;

  // The button's four coordinates on the screen: top, left, bottom, right.
  virtual void HandleClick(int16_t top, int16_t left, int16_t bottom, int16_t right);
  virtual void InitCtl(XPaletteCtlModel* model) { m_pModel = model; }
  virtual void DoPopup(const RECT& rect) {}

  // Pops up the menu with that id below the rectangle (screen coordinates)
  // for this button, the item of the current index marked (none for -1).
  // Returns the chosen command, 0 when none was chosen, -1 when the menu
  // could not be made.
  int TrackPalettePopup(short menuID, const RECT& rect, int currentIndex);
  XPaletteCtlModel* GetModel() const { return m_pModel; }

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PostNcDestroy() override { delete this; }

 protected:
  XPaletteCtlModel* m_pModel = nullptr;
};

class XColorButtonCtl : public XPaletteButtonCtl {
  DECLARE_DYNCREATE(XColorButtonCtl)
 public:
  void InitCtl(XPaletteCtlModel* model) override;
  void DoPopup(const RECT& rect) override;
};

class XPatternButtonCtl : public XPaletteButtonCtl {
  DECLARE_DYNCREATE(XPatternButtonCtl)
 public:
  void InitCtl(XPaletteCtlModel* model) override;
  void DoPopup(const RECT& rect) override;
};

class XLineButtonCtl : public XPaletteButtonCtl {
  DECLARE_DYNCREATE(XLineButtonCtl)
 public:
  void InitCtl(XPaletteCtlModel* model) override;
  void DoPopup(const RECT& rect) override;
};

// The menu ids of the buttons and the command of the system colour dialog.
constexpr short kXLineWidthMenuID = 180;
constexpr short kXColorMenuID = 182;
constexpr short kXPatternMenuID = 183;
constexpr UINT kXOtherColorCommand = 0xD40B;
