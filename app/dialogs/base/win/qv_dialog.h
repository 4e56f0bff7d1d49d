// The base classes of the program's MFC dialogs (Windows build). Every dialog
// derives from CQVDialog (or CTimedDialog, which ends by itself after an
// interval or on a click); the alerts of param_alert.h share the layer and
// the modal discipline.
//
// The layer: four parameter texts that replace "^0".."^3" in the title and
// the static texts when the window starts, while the owner has set the
// substitution switch; a title from the resource library for templates
// without one (never substituted); and a data exchange that refuses OK while
// the focused edit control does not validate.
//
// The modal discipline: the toolbox's mouse capture released, the floating
// size palette of layout mode disabled for the run (and enabled again only
// when it was), the run counted, the arrow cursor, the modal depth of the
// native dialog manager raised, the owner chosen so that it is never the
// palette, and the graphics port stack kept.
#pragma once
#include <afxwin.h>

#include <cstdint>

#include "marker_texts.h"
#include "qd_types.h"
#include "xdialog.h"
#include "xperiodical.h"

// What the discipline needs of the rest of the program; any may be null.
struct DialogModalHost {
  HWND (*floatingPalette)() = nullptr;  // layout mode's floating size palette, null when none
  void (*arrowCursor)() = nullptr;      // sets the shell's cursor kind to the arrow and refreshes it
  bool (*alertsSuppressed)() = nullptr;
  void (*recordSuppressedAlert)(int16_t templateID) = nullptr;
};
DialogModalHost& DialogModalHostSeams();

// The MFC dialog runs in progress (CQVDialog and its kin) and the alert runs.
int32_t GetModalDialogCount();
int32_t GetModalAlertCount();
bool AlertsSuppressed();

// The window to own a modal dialog: the main window when the owner the
// framework would choose is the floating palette, else none (the framework
// chooses as usual).
HWND GetModalDialogOwner();

// Disables the floating palette for the scope of a modal run and enables it
// again afterwards when it was enabled.
class ModalOwnerLock {
 public:
  ModalOwnerLock();
  ~ModalOwnerLock();
  ModalOwnerLock(const ModalOwnerLock&) = delete;
  ModalOwnerLock& operator=(const ModalOwnerLock&) = delete;

 private:
  BOOL m_wasEnabled = FALSE;
  HWND m_palette = nullptr;
};

// Sets the modal depth to 0 for its scope and puts it back afterwards.
class ModalDepthReset {
 public:
  ModalDepthReset();
  ~ModalDepthReset();

 private:
  int32_t m_saved;
};

// Pushes the graphics port stack for its scope.
class ModalPortScope {
 public:
  ModalPortScope();
  ~ModalPortScope();
  ModalPortScope(const ModalPortScope&) = delete;
  ModalPortScope& operator=(const ModalPortScope&) = delete;
};

// Which count a modal run raises.
enum class ModalRunKind { kDialog, kAlert };
// Runs the dialog's DoModal under the discipline; the counts are lowered and
// the palette enabled again also when the run is left by an exception.
INT_PTR RunUnderModalDiscipline(CDialog* dialog, ModalRunKind kind, bool raiseModalCounter);

// The parameter texts and the substitution switch of a dialog.
class ParamTextState {
 public:
  void SetParamTexts(const unsigned char* text0, const unsigned char* text1, const unsigned char* text2,
                     const unsigned char* text3);
  void SetSubstitution(int32_t on) { m_substitute = on; }
  ParamTexts m_texts[4] = {};
  int32_t m_substitute = 0;
};

// The start of every dialog of the layer: the default title when the window
// has none, then (while the switch is set) the title and the static texts
// substituted. Answers the framework's answer it is given.
BOOL StartParamTextWindow(CWnd* window, const ParamTextState& texts, BOOL answer);
// The save direction of the data exchange: fails when the focused window is
// an edit control of the library that does not validate.
void ExchangeValidatingFocus(CWnd* dialog, CDataExchange* pDX);

// The layer over a framework dialog base.
template <class Base>
class ParamTextHolder : public Base, public ParamTextState {
 public:
  using Base::Base;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { ExchangeValidatingFocus(this, pDX); }
};

class CQVDialog : public ParamTextHolder<XDialog> {
  DECLARE_DYNAMIC(CQVDialog)
 public:
  CQVDialog(UINT nIDTemplate, XModel* pModel, CWnd* pParentWnd, int32_t countsInModalCounter);

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  // Draws the sample of a sample control into its bounds (the control's
  // client area as a QuickDraw rectangle); the default draws nothing.
  virtual void DrawSample(int32_t controlID, const XNRect& bounds) {}

 private:
  int32_t m_countsInModalCounter;
};

class CTimedDialog : public CQVDialog {
 public:
  CTimedDialog(UINT nIDTemplate, int32_t intervalTicks, int32_t endOnClick, int32_t presetResult, XModel* pModel,
               CWnd* pParentWnd, int32_t countsInModalCounter);
  void SetInterval(int32_t ticks);

  BOOL OnInitDialog() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  int32_t m_interval;
  int32_t m_endOnClick;
  int32_t m_presetResult;
  CWinPeriodical m_timer;
};

// Makes the dialog's default button (id above 0) and its cancel command (id
// above 0); 0 or less leaves each as it is.
void SetDialogDefaultAndCancel(XDialog* dialog, int defaultID, int cancelID);

// The items of menu `menuId`'s first pop-up (from the resource library)
// added to the combo box `combo` of `dialog`, in order.
void AddMenuItemsToCombo(HWND dialog, int combo, UINT menuId);
