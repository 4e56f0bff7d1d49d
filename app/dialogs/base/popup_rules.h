// The rules of the dialogs' popup control, free of windows: which item an
// arrow key moves to (over separators and greyed items), whether the control
// must select that item itself, what a refused selection goes back to, and
// how a font name too wide for its room is shortened in the middle.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One item of a popup as the rules see it (index 0 is item 1).
struct PopupItemState {
  std::string text;
  bool disabled = false;
};

// The result of an arrow key: the index to move to (-1: none), and whether
// the control selects it itself instead of letting the combo box move.
struct PopupStep {
  int target = -1;
  bool selfSelect = false;
};

// Up (direction -1: Left and Up) or down (+1: Right and Down) from the
// selected index (-1: none). Upwards from no selection finds nothing.
PopupStep PopupArrowStep(const std::vector<PopupItemState>& items, int selected, int direction);

// The selection after the combo box chose `chosen` (-1: none) while the
// current item (1-based) is `current`: the chosen index when it is an
// enabled item (or the first item while the current item is 1), else the
// current item's index when that is enabled, else -1.
int PopupCorrectedSelection(const std::vector<PopupItemState>& items, int chosen, int current);

// The text with characters taken out of its middle, and "..." put after its
// first half, until `fits` accepts it; the text itself when it fits.
// `fits` is asked with the room already reduced by the width of "...".
std::string ShortenInMiddle(const std::string& text, const std::function<bool(const std::string&)>& fits,
                            const std::function<bool(const std::string&)>& fitsWithEllipsis);
