// Texts of the status bar and the layout display options word: the markers
// "^0" to "^3" of a status text are replaced by their parameters, and the
// display options dialog's controls are turned into the layout's option
// word and back.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tabulo::shell {

constexpr size_t kStatusTextMax = 255;

// Replaces each "^" followed by a digit 0 to 3 by that parameter, going on
// behind the inserted text (a parameter holding a marker stays as it is);
// every other "^" stays. The result is cut to 255 characters.
std::string SubstituteStatusParams(const std::string& text, const std::array<std::string, 4>& params);

// What the status bar is told for a status text, or for none (which
// clears it). Nothing is told while the bar is hidden, while status texts
// are suspended or while a dialog is open. A text's markers are "^0" and
// "^3" empty, "^1" the current document's name and "^2" the source
// description Paste Special keeps.
struct StatusTextSituation {
  bool barShown = false;
  bool suspended = false;
  bool dialogOpen = false;
  std::string documentName;  // in the Windows character set
  std::string pasteSource;
};
enum class StatusTextAction { kNothing, kShow, kClear };
StatusTextAction StatusTextFor(const std::string* text, const StatusTextSituation& situation, std::string* shown);

// The layout display options dialog: boxes 100 to 103 and the second of
// the radio buttons 104 and 105.
struct LayoutDisplayControls {
  std::array<bool, 4> boxes{};
  bool secondRadio = false;
};
LayoutDisplayControls LayoutDisplayControlsOf(uint16_t word);
// The word rebuilt from the controls alone, with the caller's bit 0x2 kept.
uint16_t LayoutDisplayWordOf(const LayoutDisplayControls& controls, uint16_t previousWord);

}  // namespace tabulo::shell
