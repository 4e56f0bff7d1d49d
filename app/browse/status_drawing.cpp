// The status strip and the bottom bar drawn through a DrawCanvas.
#include "status_drawing.h"

#include "fit_text.h"

#include <algorithm>
#include <string>

#include "container_pictures.h"

namespace tabulo::browse {
namespace {

// Paints a browser window's left strip and lower bar from values handed in on each call:
// rectangles from StatusGeometry, contents and pressed states from StatusView, colours from
// StatusColours. Nothing is kept between calls, so what is on screen depends on the order of
// painting, backgrounds first and marks over them. DrawStatusStrip clears its area and then calls
// DrawRecordBook, Counters and, in mode 2, DrawLayoutPalettes; DrawBottomBar is entered separately
// and works out its own rectangles. Buttons are built from PushButton, which lays face, edge and
// text, followed by an image from a strip or a drawn glyph when the strip has none.
PixelRect Pixels(const StatusRect& r) { return PixelRect{r.top, r.left, r.bottom, r.right}; }

// The system's edge: raised (highlight above and left, shadow below and
// right) or sunken (the other way round).
void Edge(DrawCanvas& c, const StatusRect& r, bool sunken, const StatusColours& k) {
  // Swapping the two colours is all that separates sunken from raised. The dark lines go on last
  // and so take the two shared corners, top right and bottom left.
  uint32_t lit = sunken ? k.shadow : k.highlight, dark = sunken ? k.highlight : k.shadow;
  c.FillRect(PixelRect{r.top, r.left, r.top + 1, r.right}, lit);
  c.FillRect(PixelRect{r.top, r.left, r.bottom, r.left + 1}, lit);
  c.FillRect(PixelRect{r.bottom - 1, r.left, r.bottom, r.right}, dark);
  c.FillRect(PixelRect{r.top, r.right - 1, r.bottom, r.right}, dark);
}

// Places one line of text in r. A negative offset centres it across r, while zero or more counts
// from r's left edge. Empty text returns before anything is measured.
void TextIn(DrawCanvas& c, const StatusRect& r, const std::string& text, const TextLook& font, int offset,
            bool pressed) {
  if (text.empty()) return;
  int ascent = 0, descent = 0;
  c.FontMetrics(font, &ascent, &descent);
  int width = c.TextWidth(text, font);
  int h = offset >= 0 ? r.left + offset : r.left + (r.Width() - width) / 2;
  // Centres the font's full height and then steps down by the ascent to reach the baseline: in a
  // box 20 high with ascent 9 and descent 3, (20 - 12) / 2 + 9 puts it 13 below the top.
  int baseline = r.top + (r.Height() - ascent - descent) / 2 + ascent;
  if (pressed) ++h, ++baseline;
  c.Text(h, baseline, text, font, Pixels(r));
}

// A push button: face, edge and text (centred, or `offset` from the left).
void PushButton(DrawCanvas& c, const StatusRect& r, const std::string& text, const TextLook& font,
                const StatusColours& k, bool pressed, bool inactive, int offset = -1) {
  c.FillRect(Pixels(r), k.face);
  Edge(c, r, pressed, k);
  // Works on a copy because the caller's colour is replaced here: an inactive button writes in the
  // shadow colour, an active one in the text colour, whatever `font` carried.
  TextLook look = font;
  look.colour = inactive ? k.shadow : k.text;
  TextIn(c, r, text, look, offset, pressed);
}

// The small down arrow of pop-ups, kPopupArrowWidth wide (the format
// palette's narrower), right-aligned `offset` pixels inside r: image
// `image` of the arrow strip, whose arrows lie against their cell's right
// edge, moved by (2, 2) while the button is pressed; without the strip a
// drawn arrow in `colour`.
constexpr int kPopupArrowWidth = 7;
void PopupArrow(DrawCanvas& c, const StatusView& v, const StatusRect& r, int offset, int image, bool pressed,
                const StatusColours& k) {
  if (v.arrows != nullptr && image < v.arrows->Count()) {
    const int shift = pressed ? 1 : 0;  // and one more by the pressed state
    // The cell is exactly one strip item wide, so DrawStripImage's centring adds nothing sideways.
    // Pressed, it shifts by 1 here and DrawStripImage adds the other 1.
    const StatusRect cell{r.top + shift, r.right - offset - v.arrows->itemWidth + shift, r.bottom + shift,
                          r.right - offset + shift};
    DrawStripImage(c, *v.arrows, image, cell, pressed ? ImageState::kPressed : ImageState::kNormal, k);
    return;
  }
  // The fallback is four rows, each two pixels narrower than the last: 7, 5, 3 and 1 wide,
  // starting two pixels above the middle of r.
  int right = r.right - offset, middle = r.top + r.Height() / 2;
  for (int row = 0; row < 4; ++row)
    c.FillRect(PixelRect{middle - 2 + row, right - kPopupArrowWidth + row, middle - 1 + row, right - row}, k.text);
}

// A shadow line directly above a highlight line reads as a groove. `narrower` shortens the right
// end, so the groove keeps step with the counters' reduced width in list view.
void Separator(DrawCanvas& c, const StatusGeometry& g, int y, int narrower, const StatusColours& k) {
  int from = g.textLeft - 1, to = g.textLeft + g.rects[kTextColumnRect].Width() - 1 - narrower;
  c.FillRect(PixelRect{y - 1, from, y, to}, k.shadow);
  c.FillRect(PixelRect{y, from, y + 1, to}, k.highlight);
}

void Counters(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
              const TextLook& font) {
  // List view takes four pixels off the right of the counter lines, the same amount
  // DrawStatusStrip takes off the layout pop-up.
  int narrower = v.listView ? 4 : 0;
  TextLook look = font;
  look.colour = k.text;
  for (const CounterLine& line : v.counters) {
    int y = CounterBaseline(g, line.line);
    // The right limit mirrors the left margin: a strip 60 wide with textLeft 5 ends its values at
    // 55 and its labels at 56, less `narrower`.
    int right = (line.label ? g.width - g.textLeft + 1 : g.width - g.textLeft) - narrower;
    // Clears from ascent to descent around the baseline before writing, so a shorter number leaves
    // no digits of a longer one behind.
    c.FillRect(PixelRect{y - g.ascent, g.textLeft, y + g.descent, right}, k.face);
    // The groove sits one and a half line heights above the baseline, rounded down: with a line
    // height of 13, 39 / 2 gives 19 pixels.
    if (line.separator) Separator(c, g, y - (3 * g.lineHeight) / 2, narrower, k);
    c.Text(g.textLeft, y, line.text, look, PixelRect{y - g.ascent, g.textLeft, y + g.descent, right});
  }
}

// Draws one sheet of the record book. `lines` says whether the sheet stands for a record; without
// it the sheet stays blank.
void Page(DrawCanvas& c, const StatusRect& r, bool lines, int linesTop, const StatusGeometry& g,
          const StatusColours& k) {
  // The drop shadow lies one pixel outside r, to the right and below, and starts one pixel in so
  // that the sheet seems to float.
  c.FillRect(PixelRect{r.top + 1, r.right, r.bottom + 1, r.right + 1}, k.shadow);
  c.FillRect(PixelRect{r.bottom, r.left + 1, r.bottom + 1, r.right + 1}, k.shadow);
  c.FillRect(Pixels(r), 0xFFFFFF);
  c.FrameRect(Pixels(r), 1, 0x000000);
  if (!lines) return;
  int a = ScaleHalfUp(4, g.scale), cLen = ScaleHalfUp(8, g.scale), d = ScaleHalfUp(32, g.scale);
  // The first line is short and the next two are long, three pixels apart. The right end is capped
  // at r.right - 1, which keeps them off the sheet's frame at small sizes.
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
  // The selection's ends are found by measuring the text before each of them, so they fall on
  // character boundaries in a proportional font too.
  int selLeft = h + c.TextWidth(text.substr(0, entry.selectionStart()), look);
  int selRight = h + c.TextWidth(text.substr(0, entry.selectionEnd()), look);
  // The highlight must be laid before the text, or it would cover the characters. The selected
  // part is then written again in white at its own left edge, on the same baseline.
  if (selRight > selLeft) c.FillRect(PixelRect{inner.top + 1, selLeft, inner.bottom - 1, selRight}, k.select);
  c.Text(h, baseline, text, look, Pixels(inner));
  if (selRight > selLeft) {
    TextLook selected = look;
    selected.colour = 0xFFFFFF;
    c.Text(selLeft, baseline, text.substr(entry.selectionStart(), entry.selectionEnd() - entry.selectionStart()),
           selected, PixelRect{inner.top, selLeft, inner.bottom, selRight});
  } else {
    // With equal ends both measures agree, and a bar one pixel wide marks the place where typing
    // goes.
    c.FillRect(PixelRect{inner.top + 1, selLeft, inner.bottom - 1, selLeft + 1}, look.colour);
  }
}

// Half of n rounded down (towards the top and left for a negative margin).
int FloorHalf(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

// The item's pixels that are not the key colour, in `colour` (or their own
// when `colour` is negative), with their top left at (h, v): a rectangle
// per run of one colour along each row.
void PutStripPixels(DrawCanvas& c, const ImageStrip& strip, int index, int h, int v, int64_t colour) {
  // Trusts the caller on the index and the size of the pixel array; DrawStripImage checks both
  // before coming here.
  const PixelImage& p = strip.pixels;
  for (int y = 0; y < p.height; ++y) {
    // The items lie side by side in one wide image, so a row starts at y full image widths plus
    // `index` item widths.
    const uint32_t* row = p.pixels.data() + size_t(y) * size_t(p.width) + size_t(index) * size_t(strip.itemWidth);
    for (int x = 0; x < strip.itemWidth;) {
      // Pixels in the key colour are skipped, not painted, so whatever face was drawn beforehand
      // shows through.
      if (row[x] == strip.key) {
        ++x;
        continue;
      }
      // A run ends at the item's own edge as well as at a change of colour; otherwise it would
      // read on into the neighbouring item.
      int end = x + 1;
      while (end < strip.itemWidth && row[end] == row[x]) ++end;
      // `colour` is 64 bits wide so that -1 can mean "own colours" without taking away any 32-bit
      // colour value.
      c.FillRect(PixelRect{v + y, h + x, v + y + 1, h + end}, colour >= 0 ? uint32_t(colour) : row[x]);
      x = end;
    }
  }
}

// A button's image from the strip when there is one, else its glyph.
template <typename Glyph>
void ButtonFace(DrawCanvas& c, const StatusView& v, int image, const StatusRect& r, ImageState state,
                const StatusColours& k, Glyph glyph) {
  // A strip with too few items counts as missing for that image. The glyph is called at once, so
  // the callers' lambdas may capture their locals by reference.
  if (v.buttons != nullptr && image < v.buttons->Count()) DrawStripImage(c, *v.buttons, image, r, state, k);
  else glyph();
}

}  // namespace

void DrawStripImage(DrawCanvas& c, const ImageStrip& strip, int index, const StatusRect& r, ImageState state,
                    const StatusColours& k) {
  // A bad index or a pixel array that does not match width times height draws nothing, because
  // PutStripPixels reads the array without checks of its own.
  if (index < 0 || index >= strip.Count() || size_t(strip.pixels.width) * size_t(strip.pixels.height) != strip.pixels.pixels.size())
    return;
  // An image larger than r overhangs on both sides: 16 wide in a rectangle of 13, FloorHalf(-3)
  // starts it 2 pixels to the left and it ends 1 past the right.
  int h = r.left + FloorHalf(r.Width() - strip.itemWidth), v = r.top + FloorHalf(r.Height() - strip.pixels.height);
  if (state == ImageState::kDisabled) {
    // The disabled look is the image's silhouette twice: highlight one pixel down and right, then
    // shadow in place. The shadow copy must come second, as the two overlap.
    PutStripPixels(c, strip, index, h + 1, v + 1, k.highlight);
    PutStripPixels(c, strip, index, h, v, k.shadow);
    return;
  }
  if (state == ImageState::kPressed) ++h, ++v;
  PutStripPixels(c, strip, index, h, v, -1);
}

// Paints the book from back to front: sunken frame, the two sheets, the rings across them, then
// the record number and the slider. It clears its own areas, so it doesn't rely on the strip
// having been wiped just before.
void DrawRecordBook(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
                    const TextLook& font) {
  const StatusRect& upper = g.rects[kUpperPageRect];
  const StatusRect& lower = g.rects[kLowerPageRect];
  StatusRect frame = g.rects[kBookFrameRect];
  c.FillRect(Pixels(frame), k.face);
  Edge(c, StatusRect{frame.top - 1, frame.left - 1, frame.bottom + 1, frame.right + 1}, true, k);
  int b = ScaleHalfUp(7, g.scale);
  // The upper sheet has lines when a record comes before the current one, the lower when one
  // follows. At record 1 of 5 the upper is blank and the lower ruled; with a single record both
  // are blank.
  Page(c, upper, v.current > 1, upper.top + b, g, k);
  Page(c, lower, v.current < v.count, lower.top + b + 1, g, k);
  // Rings binding the two pages.
  StatusRect u{upper.top, std::min(upper.left, lower.left), lower.bottom, std::max(upper.right, lower.right)};
  // Rings are 11 high and 5 wide, centred on the height of both sheets together so that they span
  // the gap.
  int ringTop = u.top + (u.Height() - 11) / 2;
  // With sheets 60 wide and the scaled margin at 5, the rings start at 5, 27 and 48 from the left
  // edge.
  int xs[3] = {u.left + ScaleHalfUp(5, g.scale), u.left + (u.Width() - 2) / 2 - 2, u.right - 5 - ScaleHalfUp(5, g.scale) - 2};
  for (int x : xs) {
    const StatusRect box{ringTop, x, ringTop + 11, x + 5};
    if (v.rings != nullptr && v.rings->Count() > 0) DrawStripImage(c, *v.rings, 0, box, ImageState::kNormal, k);
    else c.FrameRoundRect(Pixels(box), 1, 4, 0x000000);
  }
  // The number.
  const StatusRect& box = g.rects[kNumberBoxRect];
  TextLook look = font;
  look.colour = k.text;
  // An active entry takes over the box; otherwise the current number is shown right-aligned, three
  // pixels in from the edge.
  if (v.numberEntry != nullptr && v.numberEntry->Active()) {
    DrawNumberEntry(c, box, *v.numberEntry, k, look);
  } else {
    c.FillRect(Pixels(box), k.face);
    std::string number = std::to_string(v.current);
    c.Text(box.right - 3 - c.TextWidth(number, look), box.bottom - 2, number, look, Pixels(box));
  }
  // The slider.
  const StatusRect& track = g.rects[kTrackRect];
  // The clearing runs two pixels past the track's bottom, and comes before the groove and the
  // thumb so that a thumb's earlier position inside it is wiped.
  c.FillRect(PixelRect{track.top, track.left, track.bottom + 2, track.right}, k.face);
  c.FillRect(PixelRect{track.top, track.left + track.Width() / 2 - 1, track.bottom, track.left + track.Width() / 2 + 1},
             k.shadow);
  // With fewer than two records there is nowhere to slide to, so the track stays without a thumb.
  if (v.count >= 2) {
    StatusRect thumb = g.rects[kThumbRect];
    // A thumbTop of zero or more is used as the position itself; a negative one means the thumb is
    // placed from the current record and the count, relative to its rectangle's top.
    int top = v.thumbTop >= 0 ? v.thumbTop : thumb.top + ThumbOffset(g, v.current, v.count);
    // The bottom is set first because Height() still needs the old top; moving the top beforehand
    // would change the thumb's size.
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

// Repaints the whole strip down to contentBottom. The face goes on first and wipes everything, so
// the parts after it must all be drawn again on each call.
void DrawStatusStrip(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
                     const TextLook& font, int stripRight, int contentBottom) {
  c.FillRect(PixelRect{0, 0, contentBottom, stripRight}, k.face);
  // The right edge.
  c.FillRect(PixelRect{0, stripRight - 1, contentBottom, stripRight}, 0x000000);
  // The layout pop-up.
  StatusRect popup = g.rects[kLayoutPopupRect];
  if (v.listView && (v.mode == 0 || v.mode == 1)) popup.right -= 4;
  // The name, centred in what the arrow leaves (its width, its offset and
  // a pixel), is cut with an ellipsis only when it does not fit there.
  StatusRect textPart = popup;
  // Arrow 7, offset 3 and one pixel of air take 11 off the right; the name is then centred in the
  // remainder, not in the whole button.
  textPart.right -= kPopupArrowWidth + 3 + 1;
  // The button is drawn without text because its name is centred in a narrower rectangle than its
  // face.
  PushButton(c, popup, std::string(), font, k, false, false);
  const TextLook nameLook{font.font, font.size, 0, k.text};
  TextIn(c, textPart, FitTextToWidth(c, v.layoutName, nameLook, textPart.Width(), "\xC9"), nameLook, -1, false);
  PopupArrow(c, v, popup, 3, kPopupArrowImage, false, k);
  DrawRecordBook(c, g, v, k, font);
  Counters(c, g, v, k, font);
  // A paused script shows its label and buttons in every mode but 2, where the layout palettes are
  // drawn instead.
  const bool paused = v.scriptPaused && v.mode != 2;
  if (paused) {
    TextIn(c, g.rects[kPausedLabelRect], v.pausedLabel, TextLook{font.font, font.size, 0, k.text}, 0, false);
    PushButton(c, g.rects[kContinueRect], v.continueLabel, font, k, v.pressedRect == kContinueRect, false);
    c.FrameRect(Pixels(g.rects[kContinueRect]), 1, 0x000000);
    if (v.cancelAllowed)
      PushButton(c, g.rects[kCancelRect], v.cancelLabel, font, k, v.pressedRect == kCancelRect, false);
  }
  if (v.mode == 2) DrawLayoutPalettes(c, g, v, k, font);
  if (v.mode == 1) {
    // The find button gives way while a script is paused, but the omit box and the symbols pop-up
    // below are still drawn.
    if (!paused) {
      PushButton(c, g.rects[kFindButtonRect], v.findLabel, font, k, v.pressedRect == kFindButtonRect, false);
      c.FrameRect(Pixels(g.rects[kFindButtonRect]), 1, 0x000000);
    }
    const StatusRect& omit = g.rects[kOmitBoxRect];
    // The check box is a fixed 13-pixel square centred on its row: in a row 20 high it starts (20
    // - 13) / 2 = 3 below the top.
    int boxTop = omit.top + (omit.Height() - 13) / 2;
    StatusRect box{boxTop, omit.left, boxTop + 13, omit.left + 13};
    c.FillRect(Pixels(box), 0xFFFFFF);
    Edge(c, box, true, k);
    if (v.omitChecked) {
      // Two strokes meeting at (left + 5, top + 9) make the tick.
      c.Line(box.left + 3, box.top + 6, box.left + 5, box.top + 9, 1, k.text);
      c.Line(box.left + 5, box.top + 9, box.left + 10, box.top + 3, 1, k.text);
    }
    // The label starts 16 from the left, which leaves three pixels after the 13-pixel box.
    TextIn(c, StatusRect{omit.top, omit.left + 16, omit.bottom, omit.right}, v.omitLabel,
           TextLook{font.font, font.size, 0, k.text}, 0, false);
    TextIn(c, g.rects[kSymbolsLabelRect], v.symbolsLabel, TextLook{font.font, font.size, 0, k.text}, 0, false);
    PushButton(c, g.rects[kSymbolsPopupRect], std::string(), font, k, false, false);
    // This button has no text, so the offset centres the drawn arrow: 20 wide gives an offset of
    // 6, and the 7-pixel arrow covers columns 7 to 13.
    PopupArrow(c, v, g.rects[kSymbolsPopupRect], g.rects[kSymbolsPopupRect].Width() / 2 - 4, kPopupArrowImage, false, k);
  }
}

// Draws the zoom controls, the strip toggle and the mode pop-up along the bottom. The rectangles
// are worked out afresh from portBottom, not read from g.rects.
void DrawBottomBar(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
                   const TextLook& font, int portBottom) {
  StatusRect bar[8];
  // The bar's rectangles are numbered from kBarRect, hence the subtraction at each lookup. The
  // mode 2 test passed here matches the one that draws the part-label toggle further down.
  PlaceBottomBarRects(g, portBottom, v.mode == 2, bar);
  const StatusRect& percent = bar[kZoomPercentRect - kBarRect];
  const StatusRect& out = bar[kZoomOutRect - kBarRect];
  const StatusRect& in = bar[kZoomInRect - kBarRect];
  const StatusRect& toggle = bar[kStatusToggleRect - kBarRect];
  const StatusRect& mode = bar[kModePopupRect - kBarRect];
  c.FillRect(PixelRect{percent.top - 1, percent.left, mode.bottom, mode.right}, k.face);
  // Zooming out stops at 25 and zooming in at zoomLimit; a locked zoom turns both off. The
  // percentage itself is greyed by the lock alone.
  bool outOff = v.zoomLocked || v.zoom <= 25, inOff = v.zoomLocked || v.zoom >= v.zoomLimit;
  PushButton(c, percent, std::to_string(v.zoom), font, k, v.pressedRect == kZoomPercentRect, v.zoomLocked);
  auto state = [&](int rect, bool off) {
    // Being off outranks being pressed, so a button at its limit keeps the disabled image even
    // under the mouse.
    return off ? ImageState::kDisabled : v.pressedRect == rect ? ImageState::kPressed : ImageState::kNormal;
  };
  PushButton(c, out, std::string(), font, k, v.pressedRect == kZoomOutRect, outOff);
  PushButton(c, in, std::string(), font, k, v.pressedRect == kZoomInRect, inOff);
  // Glyphs in place of the images: a minus, a plus, and the strip beside a page.
  const int arm = std::max(2, out.Height() / 4);
  ButtonFace(c, v, kZoomOutImage, out, state(kZoomOutRect, outOff), k, [&] {
    int mv = out.top + out.Height() / 2, mh = out.left + out.Width() / 2;
    c.FillRect(PixelRect{mv, mh - arm, mv + 1, mh + arm + 1}, outOff ? k.shadow : k.text);
  });
  ButtonFace(c, v, kZoomInImage, in, state(kZoomInRect, inOff), k, [&] {
    int iv = in.top + in.Height() / 2, ih = in.left + in.Width() / 2;
    c.FillRect(PixelRect{iv, ih - arm, iv + 1, ih + arm + 1}, inOff ? k.shadow : k.text);
    c.FillRect(PixelRect{iv - arm, ih, iv + arm + 1, ih + 1}, inOff ? k.shadow : k.text);
  });
  PushButton(c, toggle, std::string(), font, k, v.pressedRect == kStatusToggleRect, v.statusLocked);
  ButtonFace(c, v, kStatusToggleImage, toggle, state(kStatusToggleRect, v.statusLocked), k, [&] {
    int tv = toggle.top + 3, th = toggle.left + 4;
    c.FrameRect(PixelRect{tv, th, toggle.bottom - 3, toggle.right - 4}, 1, v.statusLocked ? k.shadow : k.text);
    c.FillRect(PixelRect{tv, th, toggle.bottom - 3, th + 3}, v.statusLocked ? k.shadow : k.text);
  });
  if (v.mode == 2) {
    // The part-label toggle: a boundary with a label tab standing on it.
    const StatusRect& labels = bar[kPartLabelToggleRect - kBarRect];
    PushButton(c, labels, std::string(), font, k, v.pressedRect == kPartLabelToggleRect, false);
    ButtonFace(c, v, kPartLabelImage, labels, state(kPartLabelToggleRect, false), k, [&] {
      const int lv = labels.bottom - 5, lh = labels.left + 4;
      c.FillRect(PixelRect{lv, lh, lv + 1, labels.right - 4}, k.text);
      c.FrameRect(PixelRect{labels.top + 4, lh, lv, lh + (labels.Width() - 8) / 2}, 1, k.text);
    });
  }
  StatusRect modeText = mode;
  // The 12 pixels cover the arrow's 7, its offset of 4 and one of air, so a long mode name stays
  // clear of the arrow.
  modeText.right -= 12;
  PushButton(c, mode, std::string(), font, k, false, false);
  TextIn(c, modeText, v.modeName, TextLook{font.font, font.size, 0, k.text}, 4, false);
  PopupArrow(c, v, mode, 4, kPopupArrowImage, false, k);
}

}  // namespace tabulo::browse

namespace tabulo::browse {
namespace {

// Layout rectangles of the strip.
constexpr int kFillColourButton = 2, kPenIconRect = 8, kFillIconRect = 9, kWidthCaptionRect = 12, kFieldToolRect = 19,
              kPartToolRect = 20;

// A pattern of the pattern palette (its index counted from 1) over r in `colour` on white.
void PaintPattern(DrawCanvas& c, const PixelRect& r, uint8_t index, uint32_t colour) {
  uint8_t rows[8];
  // The lookup gets the pattern's bits from the canvas through the callback and leaves eight
  // bytes, one per row, for FillPattern.
  PatternForFillIndex(index, [&c](int number, uint8_t (&bits)[8]) { return c.PalettePattern(number, bits); }, rows);
  c.FillPattern(r, rows, colour);
}

// The "none" mark of a pattern: a frame crossed by a diagonal.
void NoneMark(DrawCanvas& c, const PixelRect& r, uint32_t colour) {
  // The mark is a square two pixels inside the shorter side: a 20 by 12 area gives a side of 8.
  // Below 4 nothing is drawn, since frame and diagonal would run together.
  const int size = std::min(r.bottom - r.top, r.right - r.left) - 4;
  if (size < 4) return;
  const int top = r.top + (r.bottom - r.top - size) / 2, left = r.left + (r.right - r.left - size) / 2;
  c.FrameRect(PixelRect{top, left, top + size, left + size}, 1, colour);
  c.Line(left, top + size - 1, left + size - 1, top, 1, colour);
}

// What each tool draws on its button, inside `r`.
void ToolFace(DrawCanvas& c, int tool, const StatusRect& b, uint32_t ink) {
  const PixelRect r{b.top + 4, b.left + 8, b.bottom - 4, b.right - 8};
  const int midV = (r.top + r.bottom) / 2, midH = (r.left + r.right) / 2;
  switch (tool) {
    case 1:  // an arrow
      // The left edge stays upright while the right moves out one pixel every two rows, so the
      // widths run 1, 1, 2, 2, 3 and so on downwards.
      for (int row = 0; row < r.bottom - r.top; ++row) c.FillRect(PixelRect{r.top + row, midH - 3, r.top + row + 1, midH - 3 + row / 2 + 1}, ink);
      break;
    case 2:  // a letter A
      c.Line(midH - 4, r.bottom - 1, midH, r.top, 1, ink);
      c.Line(midH, r.top, midH + 4, r.bottom - 1, 1, ink);
      c.Line(midH - 2, midV + 1, midH + 2, midV + 1, 1, ink);
      break;
    case 3: c.Line(r.left, r.top, r.right - 1, r.bottom - 1, 1, ink); break;
    case 4: c.FrameRect(r, 1, ink); break;
    case 5: c.FrameRoundRect(r, 1, 6, ink); break;
    case 6: c.FrameOval(r, 1, ink); break;
    case 7:  // a button
      c.FrameRoundRect(r, 1, 6, ink);
      c.FillRect(PixelRect{midV, r.left + 3, midV + 1, r.right - 3}, ink);
      break;
    // The caller's loop runs from 1 to 8, so this branch stands for tool 8.
    default:  // a portal: a frame of rows
      c.FrameRect(r, 1, ink);
      c.FillRect(PixelRect{midV, r.left, midV + 1, r.right}, ink);
      break;
  }
}

// The folded corner and the dotted line of the field and part tools.
void DraggedToolFace(DrawCanvas& c, const StatusRect& r, const std::string& label, const TextLook& font,
                     const StatusColours& k, int lineV, int lineRight) {
  // The corner is wiped with the face colour, then filled by five rows growing from 1 to 5 pixels,
  // which look like a turned-up corner.
  c.FillRect(PixelRect{r.bottom - 6, r.right - 6, r.bottom, r.right}, k.face);
  for (int i = 0; i < 5; ++i) c.FillRect(PixelRect{r.bottom - 6 + i, r.right - 6, r.bottom - 5 + i, r.right - 5 + i}, k.text);
  // One pixel is painted in every two, stopping short of lineRight, which lets each caller choose
  // how far its line runs.
  for (int h = r.left + 2; h < lineRight; h += 2) c.FillRect(PixelRect{lineV, h, lineV + 1, h + 1}, k.text);
  TextIn(c, StatusRect{r.top, r.left + 3, r.bottom - 1, r.right - 8}, label, TextLook{font.font, font.size, 0, k.text},
         0, false);
}

}  // namespace

// Mixed widths win over any value and give a blank caption; a negative width means no line.
// Otherwise number and unit are joined as they are, so 2 with unit "pt" reads "2pt", and any space
// must be part of the unit.
std::string LineWidthCaption(const LayoutPaletteView& p) {
  if (p.widthMixed) return " ";
  if (p.penWidth < 0) return p.noLineCaption;
  return std::to_string(p.penWidth) + p.widthUnit;
}

// Draws the format tools and samples of mode 2 on a strip that DrawStatusStrip has already
// cleared. Pressed states come from the palette view here, not from v.pressedRect.
void DrawLayoutPalettes(DrawCanvas& c, const StatusGeometry& g, const StatusView& v, const StatusColours& k,
                        const TextLook& font) {
  const LayoutPaletteView& p = v.palette;
  // The eight tools: the current one pressed, lit inside when it stays chosen.
  for (int tool = 1; tool <= 8; ++tool) {
    const StatusRect& b = g.tools[tool - 1];
    // A tool looks pressed both when it is the chosen one and while the mouse holds it down.
    const bool pressed = tool == p.tool || tool == p.pressedTool;
    PushButton(c, b, std::string(), font, k, pressed, false);
    // The lit inside has to come after the button's face and before its image, or it would be
    // hidden or would hide the picture.
    if (tool == p.tool && p.sticky)
      c.FillRect(PixelRect{b.top + 2, b.left + 2, b.bottom - 1, b.right - 1}, k.highlight);
    ButtonFace(c, v, kToolImage + tool - 1, b, pressed ? ImageState::kPressed : ImageState::kNormal, k,
               [&] { ToolFace(c, tool, b, k.text); });
  }
  const StatusRect& field = g.rects[kFieldToolRect];
  PushButton(c, field, std::string(), font, k, false, false);
  DraggedToolFace(c, field, p.fieldToolLabel, font, k, field.bottom - 5, field.right - 10);
  const StatusRect& part = g.rects[kPartToolRect];
  c.FillRect(Pixels(part), k.face);
  c.FrameRect(Pixels(part), 1, k.shadow);
  // The part tool's dotted line follows its bottom row and runs to the field tool's right edge,
  // whereas the field tool's own line stops ten pixels short to miss its folded corner.
  DraggedToolFace(c, part, p.partToolLabel, font, k, part.bottom - 1, field.right);
  // The pop-up buttons: fill colour, fill pattern, effect, pen colour, pen pattern, width.
  for (int button = kFillColourButton; button <= 7; ++button) {
    // The button numbers 2 to 7 serve directly as indexes into g.rects and as values of
    // pressedPalette, so renumbering one means renumbering the others.
    const StatusRect& b = g.rects[button];
    PushButton(c, b, std::string(), font, k, p.pressedPalette == button, false);
    // The glyph area stops 12 from the right: the arrow takes 7 at an offset of 3, with two pixels
    // between them.
    const PixelRect face{b.top + 3, b.left + 3, b.bottom - 3, b.right - 12};
    // Each shows its strip image in what the arrow leaves (the samples show the formats).
    const StatusRect left{b.top, b.left, b.bottom, b.right - 9};
    const ImageState state = p.pressedPalette == button ? ImageState::kPressed : ImageState::kNormal;
    // Fill and pen buttons share an image, here for colour and below for pattern; the drawn
    // fallback is what tells them apart, by showing the current value.
    if (button == 2 || button == 5) {
      ButtonFace(c, v, kColourImage, left, state, k, [&] {
        c.FillRect(face, button == 2 ? p.fillColour : p.penColour);
        c.FrameRect(face, 1, k.text);
      });
    } else if (button == 3 || button == 6) {
      ButtonFace(c, v, kPatternImage, left, state, k, [&] {
        PaintPattern(c, face, button == 3 ? p.fillPattern : p.penPattern, k.text);
        c.FrameRect(face, 1, k.text);
      });
    } else if (button == 4) {
      ButtonFace(c, v, kEffectsImage, left, state, k, [&] {
        c.FillRect(face, k.highlight);
        c.FillRect(PixelRect{face.bottom - 2, face.left + 2, face.bottom, face.right}, k.shadow);
        c.FillRect(PixelRect{face.top + 2, face.right - 2, face.bottom, face.right}, k.shadow);
      });
    } else {
      ButtonFace(c, v, kLineWidthsImage, left, state, k, [&] {
        // The three bars start four pixels apart and are 1, 2 and 3 pixels thick.
        for (int line = 0; line < 3; ++line)
          c.FillRect(PixelRect{face.top + 1 + line * 4, face.left, face.top + 2 + line * 4 + line, face.right}, k.text);
      });
    }
    PopupArrow(c, v, b, 3, kPaletteArrowImage, p.pressedPalette == button, k);
  }
  // The pen and fill icons.
  const PixelRect penIcon = Pixels(g.rects[kPenIconRect]), fillIcon = Pixels(g.rects[kFillIconRect]);
  c.FillRect(penIcon, k.face);
  ButtonFace(c, v, kPenImage, g.rects[kPenIconRect], ImageState::kNormal, k, [&] {
    c.Line(penIcon.left + 3, penIcon.bottom - 4, penIcon.right - 4, penIcon.top + 3, 2, k.text);
  });
  c.FillRect(fillIcon, k.face);
  ButtonFace(c, v, kFillImage, g.rects[kFillIconRect], ImageState::kNormal, k, [&] {
    c.FrameRect(PixelRect{fillIcon.top + 3, fillIcon.left + 4, fillIcon.bottom - 3, fillIcon.right - 4}, 1, k.text);
    c.FillRect(PixelRect{fillIcon.top + 6, fillIcon.left + 4, fillIcon.bottom - 3, fillIcon.right - 4}, k.text);
  });
  // The fill sample: blank when mixed, the none mark, or the pattern in the fill colour.
  const StatusRect& fillSample = g.rects[kFillSampleRect];
  Edge(c, fillSample, true, k);
  const PixelRect fillInside{fillSample.top + 1, fillSample.left + 1, fillSample.bottom - 1, fillSample.right - 1};
  c.FillRect(fillInside, 0xFFFFFF);
  // Pattern 1 stands for none and gets the mark. When the fills differ, the white laid just above
  // is left as the whole sample.
  if (!p.fillMixed) {
    if (p.fillPattern == 1) NoneMark(c, fillInside, k.text);
    else PaintPattern(c, fillInside, p.fillPattern, p.fillColour);
  }
  // The pen sample: a cross of the pen's width, pattern and colour.
  const StatusRect& penSample = g.rects[kPenSampleRect];
  Edge(c, penSample, true, k);
  const PixelRect penInside{penSample.top + 1, penSample.left + 1, penSample.bottom - 1, penSample.right - 1};
  c.FillRect(penInside, 0xFFFFFF);
  if (!p.penMixed) {
    if (p.penPattern == 1) {
      NoneMark(c, penInside, k.text);
    } else {
      // At least one pixel is drawn, so a width of zero or less still shows a hairline. In a
      // sample 19 wide, a pen of 3 starts at (19 - 3) / 2 = 8, leaving 8 on either side.
      const int width = std::max(1, p.penWidth), wide = penInside.right - penInside.left,
                high = penInside.bottom - penInside.top;
      const int h = penInside.left + (wide - width) / 2, vv = penInside.top + (high - width) / 2;
      PaintPattern(c, PixelRect{penInside.top, h, penInside.bottom, h + width}, p.penPattern, p.penColour);
      PaintPattern(c, PixelRect{vv, penInside.left, vv + width, penInside.right}, p.penPattern, p.penColour);
    }
  }
  const StatusRect& caption = g.rects[kWidthCaptionRect];
  // The caption is cleared first because its text changes length, and a blank caption must erase
  // the earlier width.
  c.FillRect(Pixels(caption), k.face);
  TextIn(c, caption, LineWidthCaption(p), TextLook{font.font, font.size, 0, k.text}, -1, false);
}

}  // namespace tabulo::browse
