// The text ruler's items (text_ruler_items.h).
#include "text_ruler_items.h"

#include <cstring>

namespace tabulo::layout {
namespace {

// Right and bottom edges are outside, so an all-zero rectangle holds no point and touching
// rectangles never share one.
bool Holds(const shell::XNRect& r, int h, int v) { return v >= r.top && v < r.bottom && h >= r.left && h < r.right; }

// Both tables are indexed by the button's place in its group and searched backwards by value, so
// the values in each must stay distinct.
constexpr int16_t kTabKinds[4] = {0, 2, 1, 3};
constexpr int16_t kAlignments[4] = {0, 1, -1, 2};
constexpr uint16_t kBoldCommand = 0xC02E, kLeftAlignCommand = 0xC03C;

// The group's size follows from its first button: three style buttons, four in the other groups.
bool InGroup(int button, int first) { return button >= first && button < first + (first == kBoldButton ? 3 : 4); }

}  // namespace

RulerItemRects ReadRulerItemRects(const uint8_t* bytes, size_t size) {
  RulerItemRects rects;
  // The loop below reads 19 times 8 bytes, so anything under 152 is turned away whole.
  if (bytes == nullptr || size < sizeof rects.items) return rects;
  for (int i = 0; i < kRulerItemCount; ++i) {
    int16_t v[4];
    // Copied rather than cast, because bytes need not be aligned for 16-bit reads.
    std::memcpy(v, bytes + 8 * i, sizeof v);
    rects.items[i] = shell::XNRect{v[0], v[1], v[2], v[3]};
  }
  return rects;
}

int HitRulerZone(const RulerItemRects& rects, int h, int v) {
  for (int zone = kFontItem; zone <= kTabKindZone; ++zone)
    if (Holds(rects.items[zone], h, v)) return zone;
  return -1;
}

int HitRulerButton(const RulerItemRects& rects, int zone, int h, int v) {
  int first = 0, count = 0;
  // Each style zone has a single button: zone 4 gives button 8 + 4 - 3 = 9.
  if (zone >= kFirstStyleZone && zone < kAlignmentZone) first = kBoldButton + zone - kFirstStyleZone, count = 1;
  else if (zone == kAlignmentZone) first = kLeftAlignButton, count = 4;
  else if (zone == kTabKindZone) first = kLeftTabButton, count = 4;
  // The font, size and unit boxes leave count at 0, so the search ends at once with -1.
  for (int button = first; button < first + count; ++button)
    if (Holds(rects.items[button], h, v)) return button;
  return -1;
}

int RulerButtonImage(int button) {
  if (InGroup(button, kBoldButton)) return button;  // images 8 to 10
  if (InGroup(button, kLeftAlignButton)) return button - kLeftAlignButton;
  // Images 0 to 3 are the alignments and 4 to 7 the tab kinds, so button 17 shows image 6.
  if (InGroup(button, kLeftTabButton)) return 4 + button - kLeftTabButton;
  return -1;
}

uint16_t RulerStyleBit(int button) { return InGroup(button, kBoldButton) ? uint16_t(0x100 << (button - kBoldButton)) : 0; }
uint16_t RulerStyleCommand(int button) {
  // Commands run on in button order: button 9 gives 0xC02F.
  return InGroup(button, kBoldButton) ? uint16_t(kBoldCommand + button - kBoldButton) : 0;
}

int16_t RulerButtonAlignment(int button) {
  // The "no alignment" answer is -2 because -1 already means right.
  return InGroup(button, kLeftAlignButton) ? kAlignments[button - kLeftAlignButton] : int16_t(-2);
}
uint16_t RulerAlignmentCommand(int button) {
  return InGroup(button, kLeftAlignButton) ? uint16_t(kLeftAlignCommand + button - kLeftAlignButton) : 0;
}
int RulerAlignmentButton(int16_t alignment) {
  for (int i = 0; i < 4; ++i)
    if (kAlignments[i] == alignment) return kLeftAlignButton + i;
  return -1;
}

int16_t AlignmentOfParagraphFlags(uint16_t flags) {
  // The lowest bit set wins, so flags 0x03 give left.
  if (flags & 0x01) return 0;
  if (flags & 0x02) return 1;
  if (flags & 0x04) return -1;
  return 2;
}

int16_t RulerButtonTabKind(int button) {
  // No tab kind is -1, so RulerTabKindButton turns this answer back into no button.
  return InGroup(button, kLeftTabButton) ? kTabKinds[button - kLeftTabButton] : int16_t(-1);
}
int RulerTabKindButton(int16_t kind) {
  for (int i = 0; i < 4; ++i)
    if (kTabKinds[i] == kind) return kLeftTabButton + i;
  return -1;
}

}  // namespace tabulo::layout
