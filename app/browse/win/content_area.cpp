// The content area of document windows (content_area.h).
#include "content_area.h"

#include <windows.h>

#include <algorithm>

#include "browse_window.h"
#include "doc_window_drawing.h"
#include "doc_window_ops.h"
#include "drawing_geometry.h"
#include "graphic_rulers.h"
#include "text_ruler_items.h"
#include "status_area.h"
#include "xml_window.h"

namespace tabulo::browse {
namespace {

bool Live(const shell::DocRecord* doc) {
  return doc != nullptr && doc->fileSlot != shell::kFreeSlotMark && doc->window != nullptr;
}

}  // namespace

int TextRulerStripHeight(const shell::DocRecord* doc) {
  // Browse's strip holds the items' row, then the markers' row.
  constexpr int kStripHeight = layout::kTextRulerStripHeight + 24;
  constexpr uint16_t kTextRulerViewBit = 0x1000;
  // Layout mode's strip holds the text ruler's items; its markers stand on the top ruler.
  if (doc != nullptr && doc->mode == shell::kLayoutMode)
    return (layout::RulerMaskOf(doc->mode, doc->docFlags, 0) & layout::kTextRulerBit) ? layout::kTextRulerStripHeight : 0;
  if (doc == nullptr || (doc->mode != shell::kBrowseMode && doc->mode != shell::kFindMode)) return 0;
  const layout::WindowLayout* layout = OpenedBrowseLayout(doc);
  return layout != nullptr && (layout->settings.viewFlags & kTextRulerViewBit) ? kStripHeight : 0;
}

void PlaceDocContent(shell::DocRecord* doc) {
  RECT client{};
  ::GetClientRect(static_cast<HWND>(doc->window), &client);
  // The status strip takes the left edge and the bottom bar the bottom.
  int left = 0, bottomInset = 0, rightInset = 0;
  StatusContentEdges(doc, &left, &bottomInset, &rightInset);
  int bottom = client.bottom > bottomInset ? client.bottom - bottomInset : 0;
  int right = client.right > left + rightInset ? client.right - rightInset : left;
  // The text ruler's strip, when shown, takes the top.
  const int top = std::min(TextRulerStripHeight(doc), bottom);
  doc->contentRect = shell::XNRect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
  doc->focusKind = app::kFocusNone;  // the focus is set up again for the new size
}

void InvalDocRect(shell::DocRecord* doc) {
  shell::XNRect rect{};
  if (!Live(doc) || !shell::MarkContentInvalid(doc, &rect)) return;
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusWindow);
  ::XNRect toolboxRect{rect.top, rect.left, rect.bottom, rect.right};
  XMLWindow::InvalRect(&toolboxRect);
  // What the strip and the bar show follows the content.
  InvalStatusArea(doc);
}

}  // namespace tabulo::browse
