// The text ruler's item strip without a screen: the 19 item rectangles the
// resource library gives (font, size and unit boxes, the zones of the style,
// alignment and tab-kind buttons, and the buttons themselves), which zone
// or button a click takes, and what each button stands for: the image of
// the item strip's image list it shows, the style bit, alignment or tab
// kind it sets and the command a style or alignment button performs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "doc_record.h"

namespace tabulo::layout {

constexpr int kRulerItemCount = 19;
// The strip above the content: the items' rectangles count from its top-left corner.
constexpr int kTextRulerStripHeight = 25;
// The image list's items.
constexpr int kRulerImageWidth = 20, kRulerImageHeight = 17;

enum RulerItem : int {
  kFontItem = 0,
  kSizeItem = 1,
  kUnitItem = 2,
  kFirstStyleZone = 3,   // 3 to 5
  kAlignmentZone = 6,
  kTabKindZone = 7,
  kBoldButton = 8,       // 8 to 10: bold, italic, underline
  kLeftAlignButton = 11, // 11 to 14: left, centre, right, full
  kLeftTabButton = 15,   // 15 to 18: left, centre, right, alignment character
};

struct RulerItemRects {
  shell::XNRect items[kRulerItemCount] = {};
};
// The rectangles of resource FILLRECTDATA 400 (top, left, bottom, right,
// 16-bit in the machine's order); all empty when the data is short, so no
// item can be hit.
RulerItemRects ReadRulerItemRects(const uint8_t* bytes, size_t size);

// The first of zones 0 to 7 holding the point; -1 for none.
int HitRulerZone(const RulerItemRects& rects, int h, int v);
// In a zone of buttons (the style zones, 6 or 7): the first of its buttons
// holding the point; -1 for none.
int HitRulerButton(const RulerItemRects& rects, int zone, int h, int v);

// The image list's item a button shows (-1 for the boxes and zones).
int RulerButtonImage(int button);
// Style buttons: the style word's bit (0x100 bold, 0x200 italic, 0x400
// underline) and the command that toggles it.
uint16_t RulerStyleBit(int button);
uint16_t RulerStyleCommand(int button);
// Alignment buttons: 0 left, 1 centre, -1 right, 2 full, and their commands.
int16_t RulerButtonAlignment(int button);
uint16_t RulerAlignmentCommand(int button);
// The button of an alignment (-1 for -2, none shown).
int RulerAlignmentButton(int16_t alignment);
// The alignment a character style's paragraph flags give: 0x01 left,
// 0x02 centre, 0x04 right, none of them full.
int16_t AlignmentOfParagraphFlags(uint16_t flags);
// Tab-kind buttons: left 0, centre 2, right 1, alignment character 3.
int16_t RulerButtonTabKind(int button);
// The button of a tab kind (-1 for -1, the kinds off).
int RulerTabKindButton(int16_t kind);

}  // namespace tabulo::layout
