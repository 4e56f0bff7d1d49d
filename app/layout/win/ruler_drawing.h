// The shell's share of the rulers: their metrics made at start-up (the
// width of the part-label column, the digits turned to read upward for the
// vertical ruler) and the numbers written on the graphic rulers, which the
// ruler drawing of layout mode calls for each labelled tick.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doc_record.h"

namespace tabulo::app {

void InitRulerMetrics();
void FreeRulerMetrics();
// Ascent, descent and leading of the label font, plus 5.
int16_t PartLabelWidth();
// Whether the turned digits could be made (else vertical numbers are drawn
// as plain text).
bool HasDigitsBitmap();
// The width of digit d in the label font, and of the text up to it.
int16_t DigitWidth(int digit);

// Writes one number on a graphic ruler of the current port: on the
// horizontal ruler at (position + 2, baseline - 5); on the vertical ruler
// digit by digit from the bottom up, ending 5 pixels left of the ruler's
// edge (or right-aligned 2 pixels left of it without the turned digits).
// `unit` is the window's ruler unit; the zoom is the current document's.
void DrawRulerNumber(bool horizontal, int16_t position, int16_t rulerEdge, int16_t baseline, int32_t value,
                     uint8_t unit);
// The same into a device context whose logical coordinates are the port's;
// the places of the vertical number's digits go to `cells` (left, top,
// right, bottom each) when given.
void DrawRulerNumberOn(HDC dc, bool horizontal, int16_t position, int16_t rulerEdge, int16_t baseline,
                       int32_t value, uint8_t unit, std::vector<RECT>* cells = nullptr);
// The same for a number already counted for the unit and zoom (without the
// current port's document: a strip drawn outside the port's focus).
void DrawRulerTextOn(HDC dc, bool horizontal, int16_t position, int16_t rulerEdge, int16_t baseline,
                     const std::string& text, std::vector<RECT>* cells = nullptr);

// Writes a part label (length-prefixed, in the documents' character set)
// turned to read upward, in the port's current font and text colour: cut
// with "..." to at most `maxLength` pixels (and thirty of the font's widest
// characters), the font's height centred across the column from
// `columnLeft` to `columnRight`, the text starting at `bottom`. The second
// form draws into a device context and gives the label's place.
void DrawVerticalText(const uint8_t* text, int16_t maxLength, int16_t columnLeft, int16_t columnRight,
                      int16_t bottom);
RECT DrawVerticalTextOn(HDC dc, const uint8_t* text, int16_t maxLength, int16_t columnLeft, int16_t columnRight,
                        int16_t bottom);

// The T-squares of layout mode: two guide lines through the window's
// T-square position, across the whole content rectangle, drawn in the
// window's focused content (or into a device context whose logical
// coordinates are the content's).
void DrawTSquares(shell::DocRecord* doc);
void DrawTSquaresOn(HDC dc, const shell::DocRecord* doc);
// Puts the T-squares at the centre of the visible area, the old and new
// lines invalidated.
void CentreTSquares(shell::DocRecord* doc);
// Invalidates the ruler bands: the whole content in layout mode with ruler
// lines shown, else the top and side bands of the rulers shown.
void InvalRulers(shell::DocRecord* doc);

}  // namespace tabulo::app
