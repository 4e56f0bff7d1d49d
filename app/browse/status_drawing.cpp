// The status strip and the bottom bar drawn through a DrawCanvas.
#include "status_drawing.h"

#include <algorithm>

namespace tabulo::browse {
namespace {

PixelRect Pixels(const StatusRect& r) { return PixelRect{r.top, r.left, r.bottom, r.right}; }

// The system's edge: raised (highlight above and left, shadow below and
// right) or sunken (the other way round).
void Edge(DrawCanvas& c, const StatusRect& r, bool sunken, const StatusColours& k) {
  uint32_t lit = sunken ? k.shadow : k.highlight, dark = sunken ? k.highlight : k.shadow;
  c.FillRect(PixelRect{r.top, r.left, r.top + 1, r.right}, lit);
  c.FillRect(PixelRect{r.top, r.left, r.bottom, r.left + 1}, lit);
  c.FillRect(PixelRect{r.bottom - 1, r.left, r.bottom, r.right}, dark);
  c.FillRect(PixelRect{r.top, r.right - 1, r.bottom, r.right}, dark);
}

void TextIn(DrawCanvas& c, const StatusRect& r, const std::string& text, const TextLook& font, int offset,
            bool pressed) {
  if (text.empty()) return;
  int ascent = 0, descent = 0;
  c.FontMetrics(font, &ascent, &descent);
  int width = c.TextWidth(text, font);
  int h = offset >= 0 ? r.left + offset : r.left + (r.Width() - width) / 2;
  int baseline = r.top + (r.Height() - ascent - descent) / 2 + ascent;
  if (pressed) ++h, ++baseline;
  c.Text(h, baseline, text, font, Pixels(r));
}

// A push button: face, edge and text (centred, or `offset` from the left).
void PushButton(DrawCanvas& c, const StatusRect& r, const std::string& text, const TextLook& font,
                const StatusColours& k, bool pressed, bool inactive, int offset = -1) {
  c.FillRect(Pixels(r), k.face);
  Edge(c, r, pressed, k);
  TextLook look = font;
  look.colour = inactive ? k.shadow : k.text;
  TextIn(c, r, text, look, offset, pressed);
}

// The small down arrow of pop-ups, right-aligned `offset` pixels inside r.
void PopupArrow(DrawCanvas& c, const StatusRect& r, int offset, uint32_t colour) {
  int right = r.right - offset, middle = r.top + r.Height() / 2;
  for (int row = 0; row < 4; ++row) c.FillRect(PixelRect{middle - 2 + row, right - 7 + row, middle - 1 + row, right - row}, colour);
}

void Separator(DrawCanvas& c, const StatusGeometry& g, int y, int narrower, const StatusColours& k) {
  int from = g.textLeft - 1, to = g.textLeft + g.rects[kTextColumnRect].Width() - 1 - narrower;
  c.FillRect(PixelRect{y - 1, from, y, to}, k.shadow);
  c.FillRect(PixelRect{y, from, y + 1, to}, k.highlight);
}

void Counters(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
              const TextLook& font) {
  int narrower = v.listView ? 4 : 0;
  TextLook look = font;
  look.colour = k.text;
  for (const CounterLine& line : v.counters) {
    int y = CounterBaseline(g, line.line);
    int right = (line.label ? g.width - g.textLeft + 1 : g.width - g.textLeft) - narrower;
    c.FillRect(PixelRect{y - g.ascent, g.textLeft, y + g.descent, right}, k.face);
    if (line.separator) Separator(c, g, y - (3 * g.lineHeight) / 2, narrower, k);
    c.Text(g.textLeft, y, line.text, look, PixelRect{y - g.ascent, g.textLeft, y + g.descent, right});
  }
}

void Page(DrawCanvas& c, const StatusRect& r, bool lines, int linesTop, const StatusGeometry& g,
          const StatusColours& k) {
  c.FillRect(PixelRect{r.top + 1, r.right, r.bottom + 1, r.right + 1}, k.shadow);
  c.FillRect(PixelRect{r.bottom, r.left + 1, r.bottom + 1, r.right + 1}, k.shadow);
  c.FillRect(Pixels(r), 0xFFFFFF);
  c.FrameRect(Pixels(r), 1, 0x000000);
  if (!lines) return;
  int a = ScaleHalfUp(4, g.scale), cLen = ScaleHalfUp(8, g.scale), d = ScaleHalfUp(32, g.scale);
  int lengths[3] = {cLen, d, d};
  for (int i = 0; i < 3; ++i) {
    int y = linesTop + 3 * i, x = r.left + a;
    c.FillRect(PixelRect{y, x, y + 1, std::min(x + lengths[i] + 1, r.right - 1)}, k.select);
  }
}

// The number being typed: the box in the colours of a field being edited,
// the text from its left, the selection in the highlight colour, else the
// insertion point.
void DrawNumberEntry(DrawCanvas& c, const StatusRect& box, const RecordNumberEntry& entry, const StatusColours& k,
                     const TextLook& look) {
  StatusRect inner{box.top, box.left, box.bottom, box.right - 3};
  c.FillRect(Pixels(box), 0xFFFFFF);
  const std::string& text = entry.text();
  int h = inner.left + 2, baseline = box.bottom - 2;
  int selLeft = h + c.TextWidth(text.substr(0, entry.selectionStart()), look);
  int selRight = h + c.TextWidth(text.substr(0, entry.selectionEnd()), look);
  if (selRight > selLeft) c.FillRect(PixelRect{inner.top + 1, selLeft, inner.bottom - 1, selRight}, k.select);
  c.Text(h, baseline, text, look, Pixels(inner));
  if (selRight > selLeft) {
    TextLook selected = look;
    selected.colour = 0xFFFFFF;
    c.Text(selLeft, baseline, text.substr(entry.selectionStart(), entry.selectionEnd() - entry.selectionStart()),
           selected, PixelRect{inner.top, selLeft, inner.bottom, selRight});
  } else {
    c.FillRect(PixelRect{inner.top + 1, selLeft, inner.bottom - 1, selLeft + 1}, look.colour);
  }
}

}  // namespace

void DrawRecordBook(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
                    const TextLook& font) {
  const StatusRect& upper = g.rects[kUpperPageRect];
  const StatusRect& lower = g.rects[kLowerPageRect];
  StatusRect frame = g.rects[kBookFrameRect];
  c.FillRect(Pixels(frame), k.face);
  Edge(c, StatusRect{frame.top - 1, frame.left - 1, frame.bottom + 1, frame.right + 1}, true, k);
  int b = ScaleHalfUp(7, g.scale);
  Page(c, upper, v.current > 1, upper.top + b, g, k);
  Page(c, lower, v.current < v.count, lower.top + b + 1, g, k);
  // Rings binding the two pages.
  StatusRect u{upper.top, std::min(upper.left, lower.left), lower.bottom, std::max(upper.right, lower.right)};
  int ringTop = u.top + (u.Height() - 11) / 2;
  int xs[3] = {u.left + ScaleHalfUp(5, g.scale), u.left + (u.Width() - 2) / 2 - 2, u.right - 5 - ScaleHalfUp(5, g.scale) - 2};
  for (int x : xs) c.FrameRoundRect(PixelRect{ringTop, x, ringTop + 11, x + 5}, 1, 4, 0x000000);
  // The number.
  const StatusRect& box = g.rects[kNumberBoxRect];
  TextLook look = font;
  look.colour = k.text;
  if (v.numberEntry != nullptr && v.numberEntry->Active()) {
    DrawNumberEntry(c, box, *v.numberEntry, k, look);
  } else {
    c.FillRect(Pixels(box), k.face);
    std::string number = std::to_string(v.current);
    c.Text(box.right - 3 - c.TextWidth(number, look), box.bottom - 2, number, look, Pixels(box));
  }
  // The slider.
  const StatusRect& track = g.rects[kTrackRect];
  c.FillRect(PixelRect{track.top, track.left, track.bottom + 2, track.right}, k.face);
  c.FillRect(PixelRect{track.top, track.left + track.Width() / 2 - 1, track.bottom, track.left + track.Width() / 2 + 1},
             k.shadow);
  if (v.count >= 2) {
    StatusRect thumb = g.rects[kThumbRect];
    int top = v.thumbTop >= 0 ? v.thumbTop : thumb.top + ThumbOffset(g, v.current, v.count);
    thumb.bottom = top + thumb.Height();
    thumb.top = top;
    if (v.draggingThumb) {
      c.FillRect(Pixels(thumb), 0x000000);
    } else {
      c.FillRect(Pixels(thumb), k.face);
      Edge(c, thumb, false, k);
    }
  }
}

void DrawStatusStrip(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
                     const TextLook& font, int stripRight, int contentBottom) {
  c.FillRect(PixelRect{0, 0, contentBottom, stripRight}, k.face);
  // The right edge.
  c.FillRect(PixelRect{0, stripRight - 1, contentBottom, stripRight}, 0x000000);
  // The layout pop-up.
  StatusRect popup = g.rects[kLayoutPopupRect];
  if (v.listView && (v.mode == 0 || v.mode == 1)) popup.right -= 4;
  StatusRect textPart = popup;
  textPart.right -= 12;
  PushButton(c, popup, std::string(), font, k, false, false);
  TextIn(c, textPart, v.layoutName, TextLook{font.font, font.size, 0, k.text}, 4, false);
  PopupArrow(c, popup, 3, k.text);
  DrawRecordBook(c, g, v, k, font);
  Counters(c, g, v, k, font);
  if (v.mode == 1) {
    PushButton(c, g.rects[kFindButtonRect], v.findLabel, font, k, v.pressedRect == kFindButtonRect, false);
    c.FrameRect(Pixels(g.rects[kFindButtonRect]), 1, 0x000000);
    const StatusRect& omit = g.rects[kOmitBoxRect];
    int boxTop = omit.top + (omit.Height() - 13) / 2;
    StatusRect box{boxTop, omit.left, boxTop + 13, omit.left + 13};
    c.FillRect(Pixels(box), 0xFFFFFF);
    Edge(c, box, true, k);
    if (v.omitChecked) {
      c.Line(box.left + 3, box.top + 6, box.left + 5, box.top + 9, 1, k.text);
      c.Line(box.left + 5, box.top + 9, box.left + 10, box.top + 3, 1, k.text);
    }
    TextIn(c, StatusRect{omit.top, omit.left + 16, omit.bottom, omit.right}, v.omitLabel,
           TextLook{font.font, font.size, 0, k.text}, 0, false);
    TextIn(c, g.rects[kSymbolsLabelRect], v.symbolsLabel, TextLook{font.font, font.size, 0, k.text}, 0, false);
    PushButton(c, g.rects[kSymbolsPopupRect], std::string(), font, k, false, false);
    PopupArrow(c, g.rects[kSymbolsPopupRect], g.rects[kSymbolsPopupRect].Width() / 2 - 4, k.text);
  }
}

void DrawBottomBar(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
                   const TextLook& font, int portBottom) {
  StatusRect bar[8];
  PlaceBottomBarRects(g, portBottom, v.mode == 2, bar);
  const StatusRect& percent = bar[kZoomPercentRect - kBarRect];
  const StatusRect& out = bar[kZoomOutRect - kBarRect];
  const StatusRect& in = bar[kZoomInRect - kBarRect];
  const StatusRect& toggle = bar[kStatusToggleRect - kBarRect];
  const StatusRect& mode = bar[kModePopupRect - kBarRect];
  c.FillRect(PixelRect{percent.top - 1, percent.left, mode.bottom, mode.right}, k.face);
  bool outOff = v.zoomLocked || v.zoom <= 25, inOff = v.zoomLocked || v.zoom >= v.zoomLimit;
  PushButton(c, percent, std::to_string(v.zoom), font, k, v.pressedRect == kZoomPercentRect, v.zoomLocked);
  PushButton(c, out, std::string(), font, k, v.pressedRect == kZoomOutRect, outOff);
  PushButton(c, in, std::string(), font, k, v.pressedRect == kZoomInRect, inOff);
  // Glyphs: a minus, a plus, and the strip beside a page.
  int arm = std::max(2, out.Height() / 4);
  int mv = out.top + out.Height() / 2, mh = out.left + out.Width() / 2;
  c.FillRect(PixelRect{mv, mh - arm, mv + 1, mh + arm + 1}, outOff ? k.shadow : k.text);
  int iv = in.top + in.Height() / 2, ih = in.left + in.Width() / 2;
  c.FillRect(PixelRect{iv, ih - arm, iv + 1, ih + arm + 1}, inOff ? k.shadow : k.text);
  c.FillRect(PixelRect{iv - arm, ih, iv + arm + 1, ih + 1}, inOff ? k.shadow : k.text);
  PushButton(c, toggle, std::string(), font, k, v.pressedRect == kStatusToggleRect, v.statusLocked);
  int tv = toggle.top + 3, th = toggle.left + 4;
  c.FrameRect(PixelRect{tv, th, toggle.bottom - 3, toggle.right - 4}, 1, v.statusLocked ? k.shadow : k.text);
  c.FillRect(PixelRect{tv, th, toggle.bottom - 3, th + 3}, v.statusLocked ? k.shadow : k.text);
  StatusRect modeText = mode;
  modeText.right -= 12;
  PushButton(c, mode, std::string(), font, k, false, false);
  TextIn(c, modeText, v.modeName, TextLook{font.font, font.size, 0, k.text}, 4, false);
  PopupArrow(c, mode, 4, k.text);
}

}  // namespace tabulo::browse
