// The document frame: the MDI child frame of every document window. It owns
// no document logic; it turns the Windows messages that reach it into calls
// on its emulated window and the window's document record: keys and clicks
// become the toolbox's events for the handler of the window's mode, system
// commands are guarded against the states they must not run in, activation
// and painting go to the document window's operations, and closing goes
// through the document's close with its checks.
#pragma once
#include "doc_record.h"
#include "xchildframe.h"

namespace tabulo::app {

class QVDocFrameWnd : public XMDIWindow {
  DECLARE_DYNCREATE(QVDocFrameWnd)
 public:
  QVDocFrameWnd() = default;
  explicit QVDocFrameWnd(shell::DocRecord* record) : fRecord(record) {}
  shell::DocRecord* Record() const { return fRecord; }
  void Forget() { fRecord = nullptr; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The emulated window's drawing slot: painting goes through the document.
  void DrawPort() override {}

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
  LRESULT OnSystemCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnMdiActivate(WPARAM wParam, LPARAM lParam);
  // Context help: the help context of a point of the window (client
  // coordinates): the status area's part under it, else the mode's base.
  LRESULT HelpContextAt(int h, int v);
  // WM_CONTEXTMENU: the menu the mode and the place call for.
  void ContextMenuMessage(shell::DocRecord* doc, LPARAM lParam);
  LRESULT OnClientPress(UINT message, WPARAM wParam, LPARAM lParam);
  bool PressInClientArea() const;
  bool Minimized() const { return ::IsIconic(m_hWnd) != FALSE; }
  bool Maximized() const { return ::IsZoomed(m_hWnd) != FALSE; }

  shell::DocRecord* fRecord = nullptr;
  uint32_t fEditFocus = 0;  // an edit control of the window's bar has the focus
  uint32_t fMenuPress = 0;  // a non-client press on the system menu or the menu bar
  void* fMoviePort = nullptr;
  bool fPressSelected = false;  // activated by a press on the content
};

// Which handler keys, clicks and scrolling of a document window reached,
// and the system commands refused: the seams of browse, layout and preview.
void KeyToWindow(shell::DocRecord* doc, uint32_t character, int32_t keyFlags, bool functionKey);
bool MouseDownToWindow(shell::DocRecord* doc, UINT message, WPARAM flags, POINT point, bool rightClick);
bool SelectDocWindow(shell::DocRecord* doc);
// Sets the cursor for the mouse's place over the front window: the I-beam
// over the text being edited, the layout tool's cursor in layout mode, over
// the strip and the bar theirs, else the arrow.
void MouseMoved(WindowPtr window);
// Where a context menu asked for from the keyboard opens over the active
// field: the middle of its selection (its caret without one), in the
// window's coordinates; false without a field being edited.
bool ContextMenuPointAny(shell::DocRecord* doc, POINT* point);
void ScrollBarMessage(shell::DocRecord* doc, UINT message, int code, int position);
// A turn of the mouse wheel over the window (`zoom`: Ctrl held): zoom steps,
// records turned in browse mode, or arrow steps of the vertical scroll bar.
void HandleMouseWheel(shell::DocRecord* doc, int delta, bool zoom);
// The refused-activation counter, cleared when the main frame is made.
void ResetRefusedActivations();

}  // namespace tabulo::app
