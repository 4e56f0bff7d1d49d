// The browse window's text ruler (browse_text_ruler.h): its strip drawn
// above the records with the item row and the markers of the edited field's
// paragraph, and the presses on it. The markers' drawing and drags are the
// text ruler's (text_ruler_view.h); this file places the strip in the
// window, reads the browse field's paragraph and draws the strip's scale.
#include "browse_text_ruler.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "browse_window.h"
#include "content_area.h"
#include "doc_window_drawing.h"
#include "drawing_geometry.h"
#include "event_log.h"
#include "field_text.h"
#include "graphic_rulers.h"
#include "qte_record.h"
#include "ruler_label_text.h"
#include "text_command_wiring.h"
#include "text_ruler_view.h"

namespace tabulo::app {
namespace {

// The text edited in a browse window, with the ruler's band over it (window
// pixels) and its paragraph at the insertion point in screen measures.
struct BrowseRulerText : RulerText {
  QTERecord* record = nullptr;
  shell::TextFormatState format;  // of the selection
};

XFixed ToScreen(void* data, XFixed value) {
  return shell::ZoomFixedToScreen(*static_cast<const shell::ScreenScale*>(data), value);
}

bool EditedRulerText(shell::DocRecord* doc, BrowseRulerText* text) {
  const int strip = browse::TextRulerStripHeight(doc);
  fieldtext::FieldTextHost* host = fieldtext::Host();
  if (strip == 0 || host == nullptr || !browse::BrowseHasActiveField(doc)) return false;
  const fieldtext::ActiveText active = host->Active();
  if (active.doc != doc || active.editingKind != 1 || active.record == nullptr) return false;
  text->record = active.record;
  text->scale = host->Scale(doc);
  // The text's edges, from the content's coordinates to the window's.
  const int dh = doc->contentRect.left - doc->scrollOrigin.h;
  text->band.top = RulerItemsHeight() + 4;
  text->band.bottom = strip - 2;
  text->band.left = int(active.record->destination.left) + dh;
  text->band.right = int(active.record->destination.right) + dh;
  shell::TextFormatState& read = text->format;
  read = shell::CurrentTextFormat();
  fieldtext::ReadSelectionFormat(doc, active.record, &read);
  text->paragraph = *reinterpret_cast<const XParaStyle*>(read.format.paraStyle);
  text->tabKind = doc->textRulerTabKind;
  text->paragraph.Zoom(&ToScreen, &text->scale);
  return true;
}

class BrowseItems : public RulerItemsWindow {
 public:
  explicit BrowseItems(shell::DocRecord* doc) : doc_(doc) {}
  // The edited selection's formats; nothing while no field is edited.
  RulerItemsShown Shown() override {
    RulerItemsShown s;
    s.unit = doc_->rulerUnit;
    BrowseRulerText text;
    if (EditedRulerText(doc_, &text)) ShowSelectionFormat(doc_, text.format, &s);
    return s;
  }
  void UnitChosen(uint8_t unit) override {
    doc_->rulerUnit = unit;
    LogEvent("text-ruler unit %d", int(unit));
  }
  bool ParagraphDialog() override { return TextRulerDialogCommand(doc_, -1) != 0; }

 private:
  shell::DocRecord* doc_;
};

// The scale over the text's width in the window's unit: its zero at the
// text's left edge, the ticks hanging from the white box's top, the unit
// numbers right of their ticks on the box's bottom; all clipped to the box
// less a pixel each side.
void DrawParagraphTicks(HDC dc, const shell::DocRecord* doc, const RulerText& text, const RECT& box) {
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, box.left + 1, box.top, box.right - 1, box.bottom);
  ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  const layout::RulerSpacing spacing = layout::RulerSpacingOf(doc->rulerUnit, text.scale);
  const int16_t right = int16_t(std::min<int>(text.band.right, doc->contentRect.right));
  for (const layout::RulerTick& tick :
       layout::PlanParagraphRulerTicks(spacing, doc->rulerUnit, int16_t(text.band.left), right, RulerThickness())) {
    ::MoveToEx(dc, tick.position, box.top, nullptr);
    ::LineTo(dc, tick.position, box.top + tick.extent + 1);
    // The number's baseline is given 5 pixels below where it stands.
    if (!tick.unitTick) continue;
    const int32_t number = shell::RulerNumberValue(tick.index, doc->rulerUnit, text.scale.zoom,
                                                   shell::ScaleFromScreen(text.scale, 1));
    DrawHorizontalRulerText(dc, tick.position, box.bottom - 1 + 5, std::to_string(number));
  }
  ::RestoreDC(dc, saved);
}

// The strip: the button face across the window, the ruler white over the
// text's width with its scale, and the markers of `paragraph` (none
// without a text); the items' row above.
void DrawStrip(shell::DocRecord* doc, const RulerText* text, const XParaStyle* paragraph) {
  HWND window = static_cast<HWND>(doc->window);
  const int strip = browse::TextRulerStripHeight(doc);
  if (window == nullptr || strip == 0) return;
  HDC dc = ::GetDC(window);
  RECT all{doc->contentRect.left, 0, doc->contentRect.right, strip};
  ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT line{all.left, strip - 1, all.right, strip};
  ::FillRect(dc, &line, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  if (text != nullptr && paragraph != nullptr) {
    const layout::TextRulerBand& band = text->band;
    RECT ruler{band.left, band.top + 2, band.right, band.bottom - 2};
    ::FillRect(dc, &ruler, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    DrawParagraphTicks(dc, doc, *text, ruler);
    DrawTextRulerMarkers(dc, *text, *paragraph);
  }
  ::ReleaseDC(window, dc);
  BrowseItems items(doc);
  DrawRulerItems(RulerItemsAtContentTop(doc), items.Shown());
}

// For the tests: the window's corner on the screen, the band and where
// the markers stand, in the window's pixels.
void LogMarkers(shell::DocRecord* doc, const RulerText& text) {
  using namespace layout;
  POINT corner{0, 0};
  ::ClientToScreen(static_cast<HWND>(doc->window), &corner);
  LogEvent("text-ruler markers at %ld %ld band %d %d %d %d first %d left %d right %d tabs %d", corner.x, corner.y,
           text.band.top, text.band.bottom,
           text.band.left, text.band.right, IndentMarkerPoint(text.band, text.paragraph, kFirstLineMarker),
           IndentMarkerPoint(text.band, text.paragraph, kLeftIndentMarker),
           IndentMarkerPoint(text.band, text.paragraph, kRightIndentMarker), int(text.paragraph.tabs.count));
}

// The browse strip: drawn in the window's pixels, changes through the
// Format > Paragraph path onto the edited field.
class BrowseStrip : public TextRulerSurface {
 public:
  explicit BrowseStrip(shell::DocRecord* doc) : doc_(doc) {}
  void Show(const RulerText& text, const XParaStyle& shown) override { DrawStrip(doc_, &text, &shown); }
  bool Apply(const XParaStyle& points, uint16_t mode) override {
    const uint16_t code =
        mode == layout::kRulerTabsMode ? shell::kApplyParagraphMargins : shell::kApplyParagraphIndents;
    return TextRulerParagraphCommand(doc_, points, code) != 0;
  }
  bool OpenDialog(int16_t stop) override { return TextRulerDialogCommand(doc_, stop) != 0; }
  POINT FromWindow(int x, int y) override { return POINT{x, y}; }

 private:
  shell::DocRecord* doc_;
};

}  // namespace

void DrawTextRuler(shell::DocRecord* doc) {
  if (doc == nullptr || doc->window == nullptr || PlaceTextRulerStrip(doc) || browse::TextRulerStripHeight(doc) == 0 ||
      doc->mode == shell::kLayoutMode)  // layout mode's strip holds its items (layout_ruler_items.h)
    return;
  BrowseRulerText text;
  if (!EditedRulerText(doc, &text)) return DrawStrip(doc, nullptr, nullptr);
  DrawStrip(doc, &text, &text.paragraph);
  LogMarkers(doc, text);
}

void RefreshTextRuler(shell::DocRecord* doc) { DrawTextRuler(doc); }

bool PlaceTextRulerStrip(shell::DocRecord* doc) {
  if (browse::TextRulerStripHeight(doc) == doc->contentRect.top) return false;
  browse::PlaceDocContent(doc);
  doc->contentInvalid = 1;
  ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
  return true;
}

bool TextRulerClick(shell::DocRecord* doc, int x, int y, uint16_t modifiers) {
  const int strip = browse::TextRulerStripHeight(doc);
  if (doc == nullptr || strip == 0 || y < 0 || y >= strip || x < doc->contentRect.left || x >= doc->contentRect.right)
    return false;
  BrowseItems items(doc);
  if (RulerItemsPress(doc, RulerItemsAtContentTop(doc), items, x, y, modifiers)) return true;
  BrowseRulerText text;
  if (!EditedRulerText(doc, &text)) return true;
  BrowseStrip surface(doc);
  TextRulerPress(doc, text, surface, x, y, modifiers);
  return true;
}

}  // namespace tabulo::app
