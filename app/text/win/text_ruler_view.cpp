// The text ruler's markers and presses over an edited text
// (text_ruler_view.h). Where the markers stand and what a drag does to the
// paragraph are the layout library's marker rules; this file draws them,
// follows the mouse and reads the formats of the edited selection.
#include "text_ruler_view.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "bitmap_helpers.h"
#include "event_log.h"
#include "field_text.h"
#include "follow_mouse.h"
#include "key_events.h"
#include "number_edit_ctls.h"
#include "text_ruler_items_view.h"
#include "text_ruler_markers.h"
#include "xfont.h"

namespace tabulo::app {
namespace {

constexpr int16_t kFirstLineBitmap = 1430, kIndentBitmap = 1431;

// The bitmap is loaded and deleted on each call, so nothing is held between draws. If it cannot be
// loaded, the marker is simply left out.
void DrawMarker(HDC dc, int16_t bitmapId, const layout::MarkerBox& box) {
  HBITMAP bitmap = LoadBitmapResource(bitmapId);
  if (bitmap == nullptr) return;
  DrawBitmapMaskedOn(dc, bitmap, RECT{box.left, box.top, box.right, box.bottom}, false, kImageKeyColour);
  DeleteGdiObject(bitmap);
}

// A stop's marker: the picture of its kind (1420 + kind), anded onto the
// ruler, its position's line in its fourth column.
constexpr int16_t kFirstTabBitmap = 1420;
void DrawTabMarker(HDC dc, const layout::MarkerBox& box, int16_t kind) {
  // A kind outside the known range is drawn as a left tab. Only the local copy changes, so the
  // stop keeps its stored kind.
  if (kind < kTabLeft || kind > kTabCharacter) kind = kTabLeft;
  constexpr int kAndMode = 1;
  DrawBitmapResourceOn(dc, kFirstTabBitmap, kind, POINT{box.left, box.top}, kAndMode, false);
}

// RulerText holds the paragraph in screen measures, while the surface's Apply takes points, so the
// conversion belongs here, just before the change is handed over.
void Applied(TextRulerSurface& surface, const RulerText& text, const XParaStyle& changed, uint16_t mode) {
  const bool done = surface.Apply(layout::RulerParagraphInPoints(changed, text.scale), mode);
  LogEvent("text-ruler applied mode 0x%04X %s", unsigned(mode), done ? "done" : "refused");
}

// Follows the mouse in the band's coordinates.
template <typename Moved>
void Follow(shell::DocRecord* doc, TextRulerSurface& surface, Moved moved) {
  FollowMouse(doc, [&](int x, int y) {
    const POINT p = surface.FromWindow(x, y);
    moved(int(p.x), int(p.y));
  });
}

void DragIndent(shell::DocRecord* doc, const RulerText& text, TextRulerSurface& surface, layout::IndentMarker marker,
                int h, bool option) {
  XParaStyle changed = text.paragraph;
  uint16_t mode = 0;
  Follow(doc, surface, [&](int x, int) {
    // Each move starts again from the original paragraph because x - h is the whole distance since
    // the press. Pressed at 100 and moved to 110, then 115, the distances are 10 and 15; building
    // on the last result would add up to 25.
    changed = text.paragraph;
    mode = layout::DragIndentMarker(text.band, marker, x - h, option, &changed);
    surface.Show(text, changed);
  });
  LogEvent("text-ruler indent %d moved mode 0x%04X", int(marker), unsigned(mode));
  // The mode stays 0 when the mouse reported no move, and then the text is left alone. Until this
  // point the drag has only been shown.
  if (mode != 0) Applied(surface, text, changed, mode);
}

void DragTab(shell::DocRecord* doc, const RulerText& text, TextRulerSurface& surface, int h, int v) {
  XParaStyle changed = text.paragraph;
  // The click itself picks a stop or adds one in `changed`. A negative index means neither was
  // possible, so nothing is dragged or applied.
  const layout::TabClick click =
      layout::ClickTabBand(text.band, h, v, text.tabKind, int16_t(uint8_t(LocalDecimalSeparator())), &changed);
  if (click.index < 0) {
    ::MessageBeep(MB_OK);  // a 21st stop
    LogEvent("text-ruler tab refused");
    return;
  }
  surface.Show(text, changed);
  // This is the paragraph just after the click, the base for each move's preview. `changed` stays
  // at that same state until the release.
  const XParaStyle clicked = changed;
  // These starting values make a release without any movement count as a drop at the pressed
  // place.
  int releaseV = v, distance = 0;
  Follow(doc, surface, [&](int x, int y) {
    distance = x - h;
    releaseV = y;
    XParaStyle shown = clicked;
    // While dragging only the marker's shown place changes; the release stores it and reports there.
    (void)layout::DropTabMarker(text.band, click.index, click.isNew, distance, y, &shown);
    surface.Show(text, shown);
  });
  // The release runs on `changed`, which no preview has touched, so the last distance is counted
  // once. If the drop asks for no change, the original paragraph is shown again.
  const layout::TabDrop drop = layout::DropTabMarker(text.band, click.index, click.isNew, distance, releaseV, &changed);
  LogEvent("text-ruler tab %d %s", int(click.index), drop.removed ? "removed" : "placed");
  if (drop.apply) Applied(surface, text, changed, layout::kRulerTabsMode);
  else surface.Show(text, text.paragraph);
}

}  // namespace

void ShowSelectionFormat(shell::DocRecord* doc, const shell::TextFormatState& read, RulerItemsShown* s) {
  s->enabled = true;
  fieldtext::FieldTextHost* host = fieldtext::Host();
  const int16_t font = host != nullptr ? host->SystemFont(doc, read.format.font) : int16_t(-1);
  // With no host, no matching font or mixed fonts, the name is left as the caller passed it, which
  // is empty in a new RulerItemsShown.
  if (font >= 0 && !(read.mixed2 & shell::kMixedFont)) {
    // The name comes back with its length in the first byte, and 256 bytes hold the longest such
    // string.
    unsigned char name[256] = {};
    XFont::GetFontName(font, name);
    s->font.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  // DrawItem prints only sizes above 0, so -1 leaves the box empty for mixed sizes.
  s->size = (read.mixed2 & shell::kMixedSize) ? int16_t(-1) : read.format.size;
  // The mask keeps just the three styles that have buttons: 0x0900 becomes 0x0100, bold alone.
  s->style = (read.mixed1 & shell::kMixedStyle) ? uint16_t(0) : uint16_t(read.format.style & 0x0700);
  s->alignment = (read.mixed1 & shell::kMixedAlignment) ? int16_t(-2) : shell::JustificationCode(read.format.flags);
  s->tabKind = doc->textRulerTabKind;
}

bool ShowEditedSelection(shell::DocRecord* doc, RulerItemsShown* shown) {
  fieldtext::FieldTextHost* host = fieldtext::Host();
  if (host == nullptr) return false;
  const fieldtext::ActiveText active = host->Active();
  // The text being edited may belong to another window, so its document must match before its
  // format is read. On false, `shown` is untouched.
  if (active.doc != doc || active.editingKind != 1 || active.record == nullptr) return false;
  shell::TextFormatState read = shell::CurrentTextFormat();
  fieldtext::ReadSelectionFormat(doc, active.record, &read);
  ShowSelectionFormat(doc, read, shown);
  return true;
}

void DrawTextRulerMarkers(HDC dc, const RulerText& text, const XParaStyle& shown) {
  const layout::TextRulerBand& band = text.band;
  // The stops are drawn first, so an indent marker that overlaps one lies on top, and the
  // first-line marker lies above them all.
  for (int16_t i = 0; i < shown.tabs.count; ++i)
    DrawTabMarker(dc, layout::TabMarkerBox(band, shown, i), shown.tabs.stops[i].kind);
  DrawMarker(dc, kIndentBitmap, layout::IndentMarkerBox(band, shown, layout::kLeftIndentMarker));
  DrawMarker(dc, kIndentBitmap, layout::IndentMarkerBox(band, shown, layout::kRightIndentMarker));
  DrawMarker(dc, kFirstLineBitmap, layout::IndentMarkerBox(band, shown, layout::kFirstLineMarker));
}

void TextRulerPress(shell::DocRecord* doc, const RulerText& text, TextRulerSurface& surface, int h, int v,
                    uint16_t modifiers) {
  const layout::IndentMarker marker = layout::HitIndentMarker(text.band, text.paragraph, h, v);
  LogEvent("text-ruler press %d %d marker %d", h, v, int(marker));
  if (modifiers & shell::kClickDouble) {
    // The second click of a double click opens the dialog of what it hit.
    const int16_t stop = layout::HitTabMarker(text.band, text.paragraph, h, v);
    // An indent marker wins over a stop under the same point. A double click that hits neither
    // falls through and is treated as a single press, so on the empty tab band it goes to DragTab.
    if (marker != layout::kNoIndentMarker || stop >= 0) {
      const bool tabs = marker == layout::kNoIndentMarker;
      const bool opened = surface.OpenDialog(tabs ? stop : int16_t(-1));
      LogEvent("text-ruler dialog %s %s", tabs ? "tabs" : "paragraph", opened ? "done" : "refused");
      return;
    }
  }
  if (marker != layout::kNoIndentMarker)
    return DragIndent(doc, text, surface, marker, h, (modifiers & shell::kClickAlt) != 0);
  // A press outside both the markers and the tab band does nothing.
  if (layout::InTabBand(text.band, h, v)) DragTab(doc, text, surface, h, v);
}

}  // namespace tabulo::app
