// Value-list items of check boxes, radio buttons and pop-up menus.
#include "choice_list.h"

#include <algorithm>

#include "intl/xintl.h"

namespace tabulo::browse {
namespace {

// Handles field values kept as text with one chosen item per line, lines being parted by returns.
// The text functions split a value with Lines and match it through SameLine, to test for an item,
// add or remove it, or find text beyond the list. LayOutChoices places items in list order for
// ChoiceAt to search, and focus moves use the same column-by-column numbering. Item numbers are
// 1-based, with 0 for none; only the type-ahead keeps state between calls.
bool SameLine(const std::string& a, const std::string& b) {
  return XIUMagIDString(a.data(), b.data(), int32_t(a.size()), int32_t(b.size())) == 0;
}

// The lines of a text as [start, end) offsets.
std::vector<std::pair<size_t, size_t>> Lines(const std::string& text) {
  // There is at least one line: an empty text gives [0, 0), and a final return is followed by an
  // empty line. A text of A, return, B gives [0, 1) and [2, 3).
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\r', start);
    lines.emplace_back(start, end == std::string::npos ? text.size() : end);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// Upper case without accents, for comparing typed letters.
std::string Folded(const std::string& text) {
  unsigned char pascal[256];
  // A Pascal string keeps its length in one byte, so only the first 255 bytes are folded and
  // compared.
  pascal[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::copy_n(text.begin(), pascal[0], pascal + 1);
  XUpperString(pascal, 0);
  return std::string(reinterpret_cast<char*>(pascal + 1), pascal[0]);
}

}  // namespace

bool HasValueLine(const std::string& text, const std::string& item) {
  // Lines would give one empty line here, which must not count as a chosen empty item.
  if (text.empty()) return false;
  for (auto [start, end] : Lines(text))
    if (SameLine(text.substr(start, end - start), item)) return true;
  return false;
}

std::string ApplyValueListItem(const std::string& text, const std::string& item, bool replace, bool add) {
  if (replace) return item;
  if (add) return text.empty() ? item : text + '\r' + item;
  auto lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    auto [start, end] = lines[i];
    // Only the first equal line is removed; a later duplicate stays in the text.
    if (!SameLine(text.substr(start, end - start), item)) continue;
    // The return before the line goes with it; the first line takes the one after it.
    if (i > 0) return text.substr(0, start - 1) + text.substr(end);
    // A sole line leaves an empty text, since there is no return after it to skip.
    return end < text.size() ? text.substr(end + 1) : std::string();
  }
  return text;
}

bool TextBeyondItems(const std::string& text, const std::vector<std::string>& items) {
  std::vector<std::string> lines;
  for (auto [start, end] : Lines(text)) lines.push_back(text.substr(start, end - start));
  for (const std::string& item : items) {
    if (item.empty()) continue;
    auto line = std::find_if(lines.begin(), lines.end(), [&item](const std::string& l) { return SameLine(l, item); });
    // One line goes per item, so a value holding Red twice against a list with a single Red still
    // counts as having text beyond the items.
    if (line != lines.end()) lines.erase(line);
  }
  // The returns between the lines left count only with text beside them.
  return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
}

ChoiceLayout LayOutChoices(const PixelRect& view, const std::vector<std::string>& items, int rowStep, int boxSize,
                           const std::function<int(const std::string&)>& textWidth) {
  ChoiceLayout layout;
  layout.boxSize = boxSize;
  // A step of at least 1 keeps top advancing down the column.
  rowStep = std::max(rowStep, 1);
  int gap = std::max(boxSize / 3, 2);
  int left = view.left + 1, top = view.top + 1, widest = 0, row = 0;
  if (items.empty()) return layout;
  layout.columnCount = 1;
  for (const std::string& item : items) {
    // A column's first item is placed even in a view lower than a box. With a view from 0 to 50,
    // rows of 16 and boxes of 12, boxes start near 1, 17 and 33, and the fourth item opens a new
    // column.
    if (row > 0 && top + boxSize > view.bottom) {
      // The next column starts right of the widest item of this one.
      if (layout.itemsPerColumn == 0) layout.itemsPerColumn = row;
      left += widest + boxSize;
      top = view.top + 1;
      widest = 0;
      row = 0;
      // The remaining items get no rectangle, so the placed list can be shorter than the item
      // list; this column is not counted.
      if (left >= view.right) break;
      ++layout.columnCount;
    }
    ChoiceItemRect r;
    int boxTop = top + (rowStep - boxSize) / 2;
    r.box = PixelRect{boxTop, left, boxTop + boxSize, left + boxSize};
    // A gap still takes up its row, which keeps rectangle indexes equal to item indexes, but its
    // text is not measured.
    int textRight = left + boxSize + gap + (IsChoiceGap(item) ? 0 : textWidth(item));
    r.area = PixelRect{top, left, top + rowStep, textRight};
    widest = std::max(widest, textRight - left);
    layout.items.push_back(r);
    top += rowStep;
    ++row;
  }
  if (layout.itemsPerColumn == 0) layout.itemsPerColumn = row;
  return layout;
}

int ChoiceAt(const ChoiceLayout& layout, const std::vector<std::string>& items, int h, int v) {
  for (size_t i = 0; i < layout.items.size() && i < items.size(); ++i) {
    const PixelRect& a = layout.items[i].area;
    if (!IsChoiceGap(items[i]) && h >= a.left && h < a.right && v >= a.top && v < a.bottom) return int(i + 1);
  }
  return 0;
}

int MoveChoiceFocus(int item, uint32_t arrow, int itemsPerColumn, int columnCount,
                    const std::vector<std::string>& items) {
  if (itemsPerColumn <= 0 || columnCount <= 0 || item < 1) return item;
  // Items run down each column first: with 3 per column, item 5 is row 1 of column 1, both counted
  // from 0.
  int row = (item - 1) % itemsPerColumn, column = (item - 1) / itemsPerColumn;
  // At most one lap of the grid in that direction.
  for (int steps = 0; steps < itemsPerColumn * columnCount; ++steps) {
    switch (arrow) {
      case 28: column = column == 0 ? columnCount - 1 : column - 1; break;
      case 29: column = column + 1 == columnCount ? 0 : column + 1; break;
      case 30: row = row == 0 ? itemsPerColumn - 1 : row - 1; break;
      case 31: row = row + 1 == itemsPerColumn ? 0 : row + 1; break;
      default: return item;
    }
    int next = column * itemsPerColumn + row + 1;
    if (next == item) return item;
    // The last column may be short. With 5 items in 2 columns of 3, right from item 3 reaches the
    // empty place 6, then wraps back to 3 and stays there.
    if (next <= int(items.size()) && !IsChoiceGap(items[size_t(next - 1)])) return next;
  }
  return item;
}

int ChoiceTypeAhead::Find(int focused, unsigned char character, uint32_t ticks, uint32_t doubleClickTicks,
                          const std::vector<std::string>& items) {
  // The pause is measured from the previous key, not the first one. The unsigned difference stays
  // right when the tick count wraps.
  if (typed_.size() > 18 || ticks - lastTicks_ > doubleClickTicks) typed_.clear();
  typed_ += char(character);
  lastTicks_ = ticks;
  int count = int(items.size());
  if (count == 0) return focused;
  std::string wanted = Folded(typed_);
  // The 1-based focused number is also the 0-based index of the item after it; without a valid
  // focus the search starts at the first item.
  int start = focused >= 1 && focused <= count ? focused : 0;
  for (int step = 0; step < count; ++step) {
    int index = (start + step) % count;  // 0-based: the item after the focused one first
    // Coming back to the focused item ends the lap, and the focus stays where it was.
    if (index + 1 == focused) break;
    const std::string& item = items[size_t(index)];
    if (IsChoiceGap(item)) continue;
    if (Folded(item).compare(0, wanted.size(), wanted) == 0 && Folded(item).size() >= wanted.size())
      return index + 1;
  }
  return focused;
}

}  // namespace tabulo::browse
