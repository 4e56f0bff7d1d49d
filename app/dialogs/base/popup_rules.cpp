// The popup control's rules. See popup_rules.h.
#include "popup_rules.h"

namespace {
// These rules work on plain item lists and strings, leaving the control itself to the caller. An
// arrow step and the correction of a refused choice share one test for an enabled index, which
// also rejects indexes outside the list; the ellipsis test serves the arrow step alone.
bool EndsWithEllipsis(const std::string& text) {
  return text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0;
}
bool Enabled(const std::vector<PopupItemState>& items, int index) {
  return index >= 0 && index < static_cast<int>(items.size()) && !items[static_cast<size_t>(index)].disabled;
}
}  // namespace

PopupStep PopupArrowStep(const std::vector<PopupItemState>& items, int selected, int direction) {
  PopupStep step;
  const int count = static_cast<int>(items.size());
  if (direction < 0 && selected < 0) return step;
  // The direction must not be 0, or a disabled item would be tested forever. Going down from -1
  // starts at index 0.
  for (int index = selected + direction; index >= 0 && index < count; index += direction) {
    if (!Enabled(items, index)) continue;
    step.target = index;
    break;
  }
  if (step.target < 0) return step;
  const bool skipped = step.target != selected + direction;
  bool ellipsis = EndsWithEllipsis(items[static_cast<size_t>(step.target)].text);
  // Only a downward step also looks at the item being left.
  if (direction > 0 && selected >= 0) ellipsis = ellipsis || EndsWithEllipsis(items[static_cast<size_t>(selected)].text);
  step.selfSelect = skipped || selected < 0 || ellipsis;
  return step;
}

int PopupCorrectedSelection(const std::vector<PopupItemState>& items, int chosen, int current) {
  // Here chosen counts from 0 but current from 1, so both name the first item, which may stay
  // chosen though disabled.
  if (chosen >= 0 && (Enabled(items, chosen) || (chosen == 0 && current == 1))) return chosen;
  if (current > 0 && Enabled(items, current - 1)) return current - 1;
  return -1;
}

std::string ShortenInMiddle(const std::string& text, const std::function<bool(const std::string&)>& fits,
                            const std::function<bool(const std::string&)>& fitsWithEllipsis) {
  if (fits(text)) return text;
  std::string rest = text;
  while (!rest.empty()) {
    size_t position = rest.size() / 2;  // counted from 1, taken up to even
    if (position % 2 == 1) ++position;
    if (position < 1) position = 1;
    if (position > rest.size()) position = rest.size();
    // Each pass drops one character, so the loop ends even if nothing fits, leaving just "...".
    // From "abcdefgh" position 4 goes first, giving "abcefgh", then position 3 raised to 4, giving
    // "abcfgh".
    rest.erase(position - 1, 1);
    if (fitsWithEllipsis(rest)) break;
  }
  const size_t half = rest.size() / 2;
  return rest.substr(0, half) + "..." + rest.substr(half);
}
