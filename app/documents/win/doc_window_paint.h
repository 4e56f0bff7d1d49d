// The paint of a document window: what each mode draws in its content
// (preview, browse and find, the empty-window notice, layout mode with its
// page and T-squares), with the status area, run now or queued, and the
// window's activation. The document windows sit above the modes' views, so
// the paint calls each of them; the ports and focus it draws through are
// below every view (doc_window_drawing.h).
#pragma once
#include <windows.h>

#include "xml_window.h"

namespace tabulo::app {

void UpdateDocWindow(WindowPtr window, bool force);
void DrawDocContent(WindowPtr window);
void ActivateDocWindow(WindowPtr window, bool active);

}  // namespace tabulo::app
