// Tracking presses on the scroll bars a browse window draws itself. A
// scrolling field's bar reads where its text stands from the field's editor
// (the text engine's view and destination), so a step can never scroll the
// text past either of its ends; the window draws the bar again from the same
// reading after every step.
#include "field_scroll_bar.h"

#include <windows.h>

#include <algorithm>

#include "event_log.h"
#include "follow_mouse.h"
#include "key_events.h"

namespace tabulo::browse {
namespace {

// A held arrow steps every 6 ticks, a held track every 8 (a tick is 1/60 s).
constexpr unsigned kArrowRepeatMs = 100, kPageRepeatMs = 133;

void LogRange(const FieldScrollRange& range) {
  app::LogEvent("browse field scroll value %d of %d line %d view %d", int(range.value), int(range.maximum),
                range.lineHeight, range.viewHeight);
}

}  // namespace

int32_t DragScrollThumb(shell::DocRecord* doc, const PixelRect& bar, const ScrollBarParts& parts, int grabV,
                        int32_t value, int32_t maximum, int slop) {
  HWND window = static_cast<HWND>(doc->window);
  HDC dc = ::GetDC(window);
  const int ox = doc->contentRect.left, oy = doc->contentRect.top;
  const int height = parts.thumb.bottom - parts.thumb.top;
  const int highest = parts.track.top + 1, lowest = parts.track.bottom - 1 - height;
  const int grab = grabV - parts.thumb.top;
  int shown = parts.thumb.top;
  auto outline = [&](int top) {
    RECT r{parts.thumb.left + ox, top + oy, parts.thumb.right + ox, top + height + oy};
    ::DrawFocusRect(dc, &r);  // drawn again, it goes
  };
  outline(shown);
  app::FollowMouse(doc, [&](int x, int y) {
    int h = x - ox, v = y - oy;
    bool close = h >= bar.left - slop && h < bar.right + slop && v >= bar.top - slop && v < bar.bottom + slop;
    int top = close ? std::clamp(v - grab, highest, lowest) : parts.thumb.top;
    if (top == shown) return;
    outline(shown);
    shown = top;
    outline(shown);
  });
  outline(shown);
  ::ReleaseDC(window, dc);
  return shown == parts.thumb.top ? value : ThumbValue(parts, shown, maximum);
}

void HoldScrollBarPress(shell::DocRecord* doc, ScrollBarHit hit, const PixelRect& bar, bool thumbShown, int h, int v,
                        const std::function<ScrollBarParts()>& parts, const std::function<void()>& step,
                        const std::function<void(ScrollBarHit)>& press) {
  const bool arrowHit = hit == ScrollBarHit::kUpArrow || hit == ScrollBarHit::kDownArrow;
  ScrollBarHit shown = ScrollBarHit::kOutside;
  auto show = [&](ScrollBarHit now) {
    if (now == shown) return;
    shown = now;
    press(now);
  };
  if (arrowHit) show(hit);
  step();
  int mouseH = h, mouseV = v;
  app::FollowMouseTicking(
      doc, arrowHit ? kArrowRepeatMs : kPageRepeatMs,
      [&](int x, int y) {
        mouseH = x - doc->contentRect.left;
        mouseV = y - doc->contentRect.top;
        if (arrowHit)
          show(ScrollBarStillPressed(hit, bar, parts(), thumbShown, mouseH, mouseV) ? hit : ScrollBarHit::kOutside);
      },
      [&] {
        if (ScrollBarStillPressed(hit, bar, parts(), thumbShown, mouseH, mouseV)) step();
      });
  show(ScrollBarHit::kOutside);
}

PixelRect FieldScrollBarRect(const PixelRect& textFrame, int arrow) {
  return PixelRect{textFrame.top, textFrame.right - 1, textFrame.bottom, textFrame.right - 1 + arrow};
}

bool TrackFieldScrollBar(shell::DocRecord* doc, ActiveField& active, int arrow, int slop, int h, int v,
                         uint16_t modifiers, ScrollBarHit* pressed) {
  FieldScrollRange range;
  if (!active.ScrollRange(&range)) return false;
  const PixelRect bar = FieldScrollBarRect(active.frame(), arrow);
  ScrollBarParts parts = ScrollBarPartsOf(bar, arrow, range.value, range.maximum);
  const bool thumbShown = range.maximum > 0;
  const ScrollBarHit hit = HitScrollBar(bar, parts, thumbShown, h, v);
  if (hit == ScrollBarHit::kOutside) return false;
  HWND window = static_cast<HWND>(doc->window);
  auto scroll = [&](int32_t pixels) {
    if (active.ScrollText(pixels) == 0) return;
    active.ScrollRange(&range);
    parts = ScrollBarPartsOf(bar, arrow, range.value, range.maximum);
    LogRange(range);
    ::InvalidateRect(window, nullptr, FALSE);
  };
  if (hit == ScrollBarHit::kThumb) {
    const int32_t dropped = DragScrollThumb(doc, bar, parts, v, range.value, range.maximum, slop);
    scroll(dropped - range.value);
    return true;
  }
  // A text that fits its view has nothing to scroll: its track is white.
  if (!thumbShown) return true;
  const int32_t step = ScrollBarStep(hit, range.lineHeight, range.viewHeight, (modifiers & shell::kClickAlt) != 0);
  HoldScrollBarPress(
      doc, hit, bar, thumbShown, h, v, [&] { return parts; }, [&] { scroll(step); },
      [&](ScrollBarHit shown) {
        *pressed = shown;
        app::LogEvent("browse field scroll arrow %d %s", int(hit), shown == hit ? "pressed" : "released");
        ::InvalidateRect(window, nullptr, FALSE);
      });
  return true;
}

}  // namespace tabulo::browse
