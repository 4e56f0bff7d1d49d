// Layout mode's text ruler item strip (layout_ruler_items.h): the strip
// above the content shows the typed text's formats; what its items do is
// the item strip's own (text_ruler_items_view.h).
#include "layout_ruler_items.h"

#include "content_area.h"
#include "doc_fonts.h"
#include "graphic_rulers.h"
#include "layout_mode.h"
#include "layout_text_ruler.h"
#include "text_ruler_items.h"
#include "text_ruler_items_view.h"
#include "text_ruler_view.h"
#include "xfont.h"

namespace tabulo::app {
namespace {

bool Shown(const shell::DocRecord* doc) {
  return doc != nullptr && doc->mode == shell::kLayoutMode && doc->window != nullptr &&
         (layout::RulerMaskOf(doc->mode, doc->docFlags, 0) & layout::kTextRulerBit) != 0;
}

class LayoutItems : public RulerItemsWindow {
 public:
  explicit LayoutItems(shell::DocRecord* doc) : doc_(doc) {}
  // The typed text's selection's formats (the text's own style where the
  // editor gives none); nothing without a typed text.
  RulerItemsShown Shown() override {
    RulerItemsShown s;
    s.unit = doc_->rulerUnit;
    layout::TextCharStyle style{};
    if (!TypedTextCharStyle(doc_, &style) || ShowEditedSelection(doc_, &s)) return s;
    s.enabled = true;
    unsigned char name[256] = {};
    XFont::GetFontName(app::DocSystemFont(doc_, style.font), name);
    s.font.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    s.size = style.size;
    s.style = style.face & 0x0700;
    s.alignment = layout::AlignmentOfParagraphFlags(style.paragraphFlags);
    s.tabKind = doc_->textRulerTabKind;
    return s;
  }
  void UnitChosen(uint8_t unit) override { SetLayoutMeasureUnit(doc_, unit); }
  bool ParagraphDialog() override { return LayoutTypedParagraphDialog(doc_); }

 private:
  shell::DocRecord* doc_;
};

}  // namespace

void DrawLayoutRulerItems(shell::DocRecord* doc) {
  if (!Shown(doc) || browse::TextRulerStripHeight(doc) != doc->contentRect.top) return;
  LayoutItems items(doc);
  DrawRulerItems(RulerItemsAtContentTop(doc), items.Shown());
}

bool LayoutRulerItemsClick(shell::DocRecord* doc, int x, int y, uint16_t modifiers) {
  if (!Shown(doc)) return false;
  LayoutItems items(doc);
  return RulerItemsPress(doc, RulerItemsAtContentTop(doc), items, x, y, modifiers);
}

}  // namespace tabulo::app
