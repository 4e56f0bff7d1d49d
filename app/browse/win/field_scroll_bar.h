// The scroll bars a browse window tracks itself, a portal's and a scrolling
// field's (the layout drawing draws both): the thumb's outline dragged up
// and down the track, and the press on a scrolling field's bar that steps
// its text a line (the arrows) or a view (the track) at a time while the
// button is held.
#pragma once
#include <cstdint>
#include <functional>

#include "active_field.h"
#include "doc_record.h"
#include "portal_rows.h"

namespace tabulo::browse {

// The thumb dragged: its outline follows the mouse up and down the track
// while the mouse stays within `slop` pixels of the bar, and goes back
// when it leaves; the value its place stands for at release (`value` when
// it did not move).
int32_t DragScrollThumb(shell::DocRecord* doc, const PixelRect& bar, const ScrollBarParts& parts, int grabV,
                        int32_t value, int32_t maximum, int slop);

// A press at (h, v) on a scroll bar's arrow or track (`hit`, on `bar`) held down:
// `step` is taken at once and then every 6 ticks (an arrow) or 8 (the
// track) while the mouse stays on the part pressed, `parts` giving the
// bar's parts as the last step left them; an arrow shows pressed while the
// mouse is on it, `press` told its hit as the mouse goes on it and kOutside
// as it goes off and once the button is up.
void HoldScrollBarPress(shell::DocRecord* doc, ScrollBarHit hit, const PixelRect& bar, bool thumbShown, int h, int v,
                        const std::function<ScrollBarParts()>& parts, const std::function<void()>& step,
                        const std::function<void(ScrollBarHit)>& press);

// The scroll bar of a scrolling field whose text has the frame `textFrame`:
// `arrow` pixels wide at its right, its left column the frame's last one.
PixelRect FieldScrollBarRect(const PixelRect& textFrame, int arrow);

// A press at (h, v) on the scroll bar of the scrolling field being edited
// (`arrow` the arrows' height, `slop` the thumb's slop): the arrows scroll
// its text a line (2 pixels with Alt), the track above or below the thumb
// its view's height, first at once and then every 6 or 8 ticks while the
// button is held and the mouse stays there; the thumb is dragged and the
// text follows it at release. The window is invalidated after every step.
// While an arrow is held with the mouse inside it, *pressed names it (the
// window draws it pressed); kOutside otherwise and once the button is up.
// False when the press is not on the bar or the field has none.
bool TrackFieldScrollBar(shell::DocRecord* doc, ActiveField& active, int arrow, int slop, int h, int v,
                         uint16_t modifiers, ScrollBarHit* pressed);

}  // namespace tabulo::browse
