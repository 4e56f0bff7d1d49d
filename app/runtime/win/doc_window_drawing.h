// Drawing into document windows: the current document and the focus of its
// window's port on one of its areas, the port stack that saves and restores
// port and focus around drawing, scaling by the screen's resolution and the
// window's zoom, and the searches of the window list. The arithmetic lives
// in the shell (port_scaling.h, port_stack.h, drawing_geometry.h); this is
// its use on the toolbox's ports, below every feature's views. What a
// window's paint draws is the document windows' (doc_window_paint.h); where
// its content stands beside the status area is browse's (content_area.h).
#pragma once
#include <windows.h>

#include "doc_record.h"
#include "port_scaling.h"
#include "port_stack.h"
#include "xml_window.h"

namespace tabulo::app {

// Focus modes of a document's port.
constexpr uint8_t kFocusNone = 0, kFocusWindow = 1, kFocusContent = 4;

// Made at start-up (resolution, port stack, deferred updates), freed at exit.
void InitDocWindowDrawing();
void FreeDocWindowDrawing();

shell::PortStack& PortStack();
shell::DocRecord* CurrentDocRecord();
WindowPtr WindowOfDoc(const shell::DocRecord* doc);
shell::DocRecord* DocOfWindow(WindowPtr window);

void FocusDocWindow(shell::DocRecord* doc, uint8_t mode);
void SetCurrentDocRecord(shell::DocRecord* doc);
// Forgets a closing document wherever it is current, and its put-off
// updates.
void ForgetDocRecord(const shell::DocRecord* doc);

int16_t ScreenResolution();
int16_t RulerThickness();
int16_t ScaleToScreen(int n);
int16_t ScaleFromScreen(int n);
// A window's own scale (the screen's resolution and its zoom), and the part
// of its content in view in the focused content's coordinates (the current
// port clipped to it when asked).
shell::ScreenScale ScaleOfDoc(const shell::DocRecord* doc);
shell::XNRect GetDocContentRect(const shell::DocRecord* doc, bool clip = false);

// Searches of the window list from `from` (shell::WindowCountsForKind):
// the front document window, the front window that is not floating, the
// same from the emulation's focus window, and the first listed window
// that is neither a dialog nor floating (hidden ones too).
WindowPtr FindWindowOfKind(WindowPtr from, bool includeHidden, int16_t kind);
WindowPtr FrontDocWindow();
WindowPtr FrontNonFloatingWindow();
WindowPtr FrontFocusWindow();
WindowPtr FirstListedWindow();
// A floating palette window (kind 9) owned by the main window, visible at
// `bounds` (global top, left, bottom, right) with the title given in the
// documents' character set; null when it cannot be made. Disposing it
// destroys its window and frees its record.
WindowPtr NewFloatingWindow(const XNRect& bounds, const uint8_t* title);
void DisposeFloatingWindow(WindowPtr window);
// Shows the window, brings it to the top and activates it as MDI child.
void ShowAndActivateWindow(WindowPtr window);

}  // namespace tabulo::app
