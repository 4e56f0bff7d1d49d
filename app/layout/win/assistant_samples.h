// The assistant's sample controls: the first page's picture of the chosen
// layout kind, the report kind page's picture of the report kind and the
// theme page's drawn sample of a theme. Each
// paints an existing static control of its page from a value the page keeps
// and changes; the page redraws the control after a change.
#pragma once
#include <windows.h>

#include <cstdint>

#include "layout_theme.h"

namespace tabulo::app {

// Picture 143 + *kind at the control's top left.
void AttachKindSample(HWND control, const int32_t* kind);
// The report kind page's picture of the report kind *kind (none for other kinds).
void AttachReportKindSample(HWND control, const int32_t* kind);
// The bands and sample objects of *summary (the theme list's row *row).
void AttachStyleSample(HWND control, const assistant::ThemeSummary* summary, const int32_t* row);
// Paints the control now.
void RedrawSample(HWND control);

}  // namespace tabulo::app
