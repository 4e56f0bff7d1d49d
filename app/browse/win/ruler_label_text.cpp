/*
 * Draws a horizontal ruler's label on the caller's device context and puts back each setting it
 * changed.
 */
#include "ruler_label_text.h"

namespace tabulo::app {

void DrawHorizontalRulerText(HDC dc, int position, int baseline, const std::string& text) {
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  // TA_BASELINE makes TextOutA's y the line the letters stand on, not their top: baseline 20 puts
  // it at 15.
  UINT oldAlign = ::SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  ::TextOutA(dc, position + 2, baseline - 5, text.data(), int(text.size()));
  ::SetTextColor(dc, oldText);
  ::SetBkMode(dc, oldMode);
  ::SetTextAlign(dc, oldAlign);
  ::SelectObject(dc, oldFont);
}

}  // namespace tabulo::app
