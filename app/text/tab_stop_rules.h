// What the tab stops dialog does with a paragraph's list of tab stops: the
// rows it shows, which of its buttons may be used, and New, Set, Clear and
// the saving on OK, each keeping the list in position order and refusing a
// second stop at a position (alert 3603). Positions are read in the
// document's unit and kept as 16.16 fixed points.
#pragma once
#include <cstdint>
#include <string>

#include "style_values.h"

namespace tabulo::fieldtext {

constexpr int16_t kTabPositionTaken = 3603;
// The smallest position a stop may have, in the document unit.
constexpr double kSmallestTabPosition = 0.01;

// Radio buttons 101 left, 102 centre, 103 right, 104 aligned on a character.
int16_t TabKindOfButton(int button);
int ButtonOfTabKind(int16_t kind);

// A row of the list: the position in the document unit with three decimals
// and the given decimal separator.
std::string TabRowText(XFixed position, int docUnit, char separator);

// The stop the controls describe: the position typed in the document unit,
// the fill and alignment characters the first characters of their edits (0
// when empty), the reserved word 0.
XTabSpec TabStopOf(int16_t kind, double position, int docUnit, const std::string& alignment,
                   const std::string& fill);

struct TabButtons {
  bool clear = false, add = false, set = false, fill = false, alignment = false;
};
// Clear needs a selected row; New a position of at least 0.01 and room for
// another stop; Set a position and a selected row; the fill character a
// position; the alignment character a stop aligned on a character.
TabButtons TabButtonsEnabled(double position, int16_t count, int selected, int16_t kind);

// The index of the stop at exactly this position, or -1.
int FindTabStop(const XTabStops& tabs, XFixed position);

// New: the stop added in position order. The answer is its index, or -1
// with *alert 3603 when another stop has the position (or 0 with the list
// full, which the dialog never allows).
int AddTabStop(XTabStops* tabs, const XTabSpec& spec, int16_t* alert);
// Set: the selected stop replaced, unless another stop has the position
// (-1 with *alert 3603). The answer is the stop's new index.
int ReplaceTabStop(XTabStops* tabs, int selected, const XTabSpec& spec, int16_t* alert);
// Clear: the selected stop removed; the answer is the stop to select next,
// the last one left, or -1 when none is left.
int ClearTabStop(XTabStops* tabs, int selected);

// OK: a position above 0 adds the stop read when no stop has its position,
// or replaces the selected stop when that stop has it; then the custom
// paragraph flag is cleared only for a paragraph without stops that is the
// default for its own alignment and the format's spacing.
void SaveTabStops(XParaStyle* para, uint16_t* flags, double position, const XTabSpec& spec, int selected);

}  // namespace tabulo::fieldtext
