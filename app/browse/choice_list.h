// Fields that show their value list's items: check boxes and radio buttons
// laid out in columns down the field, and pop-up menus. Their value is text,
// one line per chosen item. Drawing and clicks share one item geometry, so a
// click hits exactly the box and text that were drawn; the keyboard focus
// moves in the item grid and wraps; typed letters find an item by its start,
// folding case and accents.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw_canvas.h"

namespace tabulo::browse {

// Display kinds of field objects that show value-list items.
enum : uint8_t { kPopupListKind = 1, kPopupMenuKind = 2, kCheckBoxKind = 3, kRadioButtonKind = 4 };
// The field option of such an object that offers the "other" item after the
// items, for a value not in the list.
constexpr uint16_t kOffersOtherItem = 0x01;
// The field option of offering an item that edits the value list itself.
constexpr uint16_t kOffersEditItem = 0x08;

// Whether a line of the field's text equals the item (letter case ignored).
bool HasValueLine(const std::string& text, const std::string& item);
// The field's text after one item was chosen: replace makes it the whole
// text; otherwise add appends it as a new line, and not adding removes its
// line together with one adjoining return.
std::string ApplyValueListItem(const std::string& text, const std::string& item, bool replace, bool add);

// Whether the text holds more than the items: each item with text takes one
// line equal to it away; what is left checks a menu's "other" item.
bool TextBeyondItems(const std::string& text, const std::vector<std::string>& items);

// Items that take no place for clicks and the focus: empty texts and separators.
inline bool IsChoiceGap(const std::string& item) { return item.empty() || item == "-"; }

struct ChoiceItemRect {
  PixelRect box;   // the check box or radio button
  PixelRect area;  // from the box's left to the end of the item's text
};

// Where the items of a check-box or radio-button field lie in its view:
// rows of `rowStep` pixels down the view, a new column once a box would
// leave it, each column right of the widest item of the last one; items of
// columns that no longer meet the view are not placed.
struct ChoiceLayout {
  std::vector<ChoiceItemRect> items;  // placed items, in item order
  int itemsPerColumn = 0;
  int columnCount = 0;
  int boxSize = 0;
};
ChoiceLayout LayOutChoices(const PixelRect& view, const std::vector<std::string>& items, int rowStep,
                           int boxSize, const std::function<int(const std::string&)>& textWidth);
// The 1-based item whose area holds the point; 0 for none (gaps are never hit).
int ChoiceAt(const ChoiceLayout& layout, const std::vector<std::string>& items, int h, int v);

// Arrow keys in the item grid (Macintosh codes 28 left, 29 right, 30 up,
// 31 down): the next item in that direction, wrapping at the grid's edges
// and passing over places without an item; `item` itself when none.
int MoveChoiceFocus(int item, uint32_t arrow, int itemsPerColumn, int columnCount,
                    const std::vector<std::string>& items);

// Type-ahead over the items: keys typed within `doubleClickTicks` of each
// other gather (at most 19 characters); the first item after the focused
// one, wrapping once, that starts with them (case and accents folded) gets
// the focus. The focused item itself is never compared.
class ChoiceTypeAhead {
 public:
  int Find(int focused, unsigned char character, uint32_t ticks, uint32_t doubleClickTicks,
           const std::vector<std::string>& items);

 private:
  std::string typed_;
  uint32_t lastTicks_ = 0;
};

}  // namespace tabulo::browse
