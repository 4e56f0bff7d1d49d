// Layout mode's text ruler (layout_text_ruler.h). The markers' rules, their
// drawing and the presses on them are the text ruler's own; this file says
// where the ruler stands over the typed text and sends its changes to the
// text's stored paragraph.
#include "layout_text_ruler.h"

#include <cstring>
#include <string>
#include <vector>

#include "doc_window_drawing.h"
#include "event_log.h"
#include "graphic_rulers.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_rulers.h"
#include "layout_text_format.h"
#include "loaded_layouts.h"
#include "paragraph_code.h"
#include "text_ruler_view.h"
#include "xqd.h"

namespace tabulo::app {
namespace {

XFixed ToScreen(void* data, XFixed value) {
  return shell::ZoomFixedToScreen(*static_cast<const shell::ScreenScale*>(data), value);
}

// The paragraph a drag shows in place of the stored one, while it runs.
struct Shown {
  const shell::DocRecord* doc = nullptr;
  bool active = false;
  XParaStyle paragraph;
};
Shown& DragShown() {
  static Shown shown;
  return shown;
}

// The typed text's object and its style record.
bool TypedTextObject(shell::DocRecord* doc, layout::LayoutObjectRecord* record, uint8_t* style, int16_t* index) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return false;
  if (!(layout::RulerMaskOf(doc->mode, doc->docFlags, 0) & layout::kTextRulerBit)) return false;
  const layout_mode::LayoutModeWindow* window = layout_mode::FindWindowState(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (window == nullptr || layout == nullptr || window->editingText < 0) return false;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout->id, &count);
  if (records == nullptr || window->editingText >= count) return false;
  *record = records[window->editingText];
  *index = window->editingText;
  return record->objectType == layout::kTextObject && layout::LoadObjectTextStyle(layout->id, *record, style);
}

// The typed text under the ruler: the band is the top ruler's (two pixels
// below its top to its bottom) across the text's width, which starts one
// pixel inside its box as the text is drawn.
bool TypedRulerText(shell::DocRecord* doc, RulerText* text, int16_t* index) {
  layout::LayoutObjectRecord record{};
  uint8_t style[layout::kStyleBufferSize];
  layout_mode::Mapping mapping;
  if (!TypedTextObject(doc, &record, style, index) || !layout_mode::MappingOf(doc, &mapping)) return false;
  const shell::XNRect visible = GetDocContentRect(doc);
  const ::XNRect box = mapping.ToScreen(record.bounds);
  text->band.top = visible.top + 2;
  text->band.bottom = visible.top + RulerThickness();
  text->band.left = box.left + 1;
  text->band.right = box.right - 1;
  text->scale = mapping.scale;
  text->tabKind = doc->textRulerTabKind;
  const uint16_t flags = reinterpret_cast<const layout::TextCharStyle*>(style)->paragraphFlags;
  text->paragraph = layout::ObjectParagraph(layout_mode::LayoutOf(doc)->id, record, flags);
  text->paragraph.Zoom(&ToScreen, &text->scale);
  return true;
}

class LayoutRulerSurface : public TextRulerSurface {
 public:
  LayoutRulerSurface(shell::DocRecord* doc, int16_t index) : doc_(doc), index_(index) {}
  ~LayoutRulerSurface() override { DragShown() = Shown(); }
  void Show(const RulerText&, const XParaStyle& shown) override {
    DragShown() = Shown{doc_, true, shown};
    shell::PortSaver port(PortStack());
    FocusDocWindow(doc_, kFocusContent);
    DrawLayoutRulers(doc_);
  }
  bool Apply(const XParaStyle& points, uint16_t mode) override {
    DragShown() = Shown();
    layout::WindowLayout* layout = layout_mode::LayoutOf(doc_);
    if (layout == nullptr) return false;
    int16_t count = 0;
    const layout::LayoutObjectRecord record = layout::LookupLayoutEntry(layout->id, &count)[index_];
    uint8_t style[layout::kStyleBufferSize];
    if (!layout::LoadObjectTextStyle(layout->id, record, style)) return false;
    layout::DefaultFormats formats = layout_mode::CurrentFormats(doc_);
    layout::PackParagraphStyle(points, formats.paragraphStyle);
    // The text's own alignment and spacing stay.
    formats.text.paragraphFlags = reinterpret_cast<const layout::TextCharStyle*>(style)->paragraphFlags;
    const int code = mode == layout::kRulerTabsMode ? layout::kTabStopsCode : layout::kParagraphCode;
    bool applied = false;
    {
      layout_mode::TypedTextSelected selection(doc_, index_);
      applied = layout_mode::ApplyFormats(doc_, code, formats) != 0;
    }
    // The text's editor lays it out in the new paragraph.
    if (applied) layout_mode::ReloadTypedParagraph(doc_);
    return applied;
  }
  bool OpenDialog(int16_t stop) override {
    DragShown() = Shown();
    bool applied = false;
    {
      layout_mode::TypedTextSelected selection(doc_, index_);
      applied = (stop < 0 ? LayoutParagraphCommand(doc_) : LayoutTabStopsCommand(doc_, stop)) != 0;
    }
    if (applied) layout_mode::ReloadTypedParagraph(doc_);
    return applied;
  }
  POINT FromWindow(int x, int y) override {
    return POINT{x - doc_->contentRect.left + doc_->scrollOrigin.h, y - doc_->contentRect.top + doc_->scrollOrigin.v};
  }

 private:
  shell::DocRecord* doc_;
  int16_t index_;
};

// For the tests: where the band and the markers stand on the screen.
void LogMarkers(shell::DocRecord* doc, const RulerText& text, const XParaStyle& shown) {
  using namespace layout;
  POINT corner{text.band.left - doc->scrollOrigin.h + doc->contentRect.left,
               text.band.top - doc->scrollOrigin.v + doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &corner);
  std::string stops;
  for (int16_t i = 0; i < shown.tabs.count; ++i)
    stops += " " + std::to_string(qte::RoundFixed(shown.tabs.stops[i].position));
  LogEvent("layout text-ruler band at %ld %ld width %d height %d first %d left %d right %d tabs %d%s", corner.x,
           corner.y, text.band.right - text.band.left, text.band.bottom - text.band.top,
           IndentMarkerPoint(text.band, shown, kFirstLineMarker) - text.band.left,
           IndentMarkerPoint(text.band, shown, kLeftIndentMarker) - text.band.left,
           IndentMarkerPoint(text.band, shown, kRightIndentMarker) - text.band.left, int(shown.tabs.count),
           stops.c_str());
}

}  // namespace

bool TypedTextCharStyle(shell::DocRecord* doc, layout::TextCharStyle* style) {
  layout::LayoutObjectRecord record{};
  uint8_t stored[layout::kStyleBufferSize];
  int16_t index = -1;
  if (!TypedTextObject(doc, &record, stored, &index)) return false;
  std::memcpy(style, stored, sizeof *style);
  return true;
}

bool LayoutTypedParagraphDialog(shell::DocRecord* doc) {
  layout::LayoutObjectRecord record{};
  uint8_t style[layout::kStyleBufferSize];
  int16_t index = -1;
  if (!TypedTextObject(doc, &record, style, &index)) return false;
  LayoutRulerSurface surface(doc, index);
  return surface.OpenDialog(-1);
}

void DrawLayoutTextRulerMarkers(shell::DocRecord* doc, HDC dc) {
  RulerText text;
  int16_t index = -1;
  if (!TypedRulerText(doc, &text, &index)) return;
  const Shown& shown = DragShown();
  const XParaStyle& paragraph = shown.active && shown.doc == doc ? shown.paragraph : text.paragraph;
  DrawTextRulerMarkers(dc, text, paragraph);
  if (!shown.active) LogMarkers(doc, text, paragraph);
}

bool LayoutTextRulerMouseDown(shell::DocRecord* doc, int h, int v, uint16_t modifiers) {
  RulerText text;
  int16_t index = -1;
  if (!TypedRulerText(doc, &text, &index)) return false;
  const shell::XNRect visible = GetDocContentRect(doc);
  // The top ruler's band across the window; the corner box stays the unit's.
  if (v < visible.top || v >= visible.top + RulerThickness() || h < visible.left + RulerThickness() ||
      h >= visible.right)
    return false;
  LayoutRulerSurface surface(doc, index);
  TextRulerPress(doc, text, surface, h, v, modifiers);
  layout_mode::Redraw(doc);
  return true;
}

}  // namespace tabulo::app
