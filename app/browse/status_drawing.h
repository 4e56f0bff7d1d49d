// Drawing of the status strip and the bottom bar of a document window on any
// surface: the layout pop-up, the record book (pages, rings, number, slider),
// the counters of the mode, the find-mode buttons, the buttons of a paused
// script, layout mode's tool buttons, field and part tools, format pop-up
// buttons and pen and fill samples, and the bar's zoom
// percentage, zoom out, zoom in, strip toggle and mode pop-up. Buttons are
// drawn in the look of the system's controls from four colours; the tools'
// and the bar's buttons show their images of the resource library's image
// strip (drawn glyphs stand in when the strip is missing, and for the
// format palettes, the pop-ups' arrows and the book's rings).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "draw_canvas.h"
#include "record_number_entry.h"
#include "status_geometry.h"

namespace tabulo::browse {

// An image strip: items itemWidth wide and as high as the pixels, side by
// side; pixels of the key colour show what lies below.
struct ImageStrip {
  PixelImage pixels;
  int itemWidth = 0;
  uint32_t key = 0xFF00FF;
  int Count() const { return itemWidth > 0 ? pixels.width / itemWidth : 0; }
};
enum class ImageState { kNormal, kPressed, kDisabled };
// The images of the status area's buttons in the strip.
constexpr int kToolImage = 0, kZoomOutImage = 13, kZoomInImage = 14, kStatusToggleImage = 15, kPartLabelImage = 16;
constexpr int kColourImage = 8, kPatternImage = 9, kLineWidthsImage = 10, kFillImage = 11, kPenImage = 12,
              kEffectsImage = 19;
// The arrows of the pop-up buttons in theirs: the format palette's, the others'.
constexpr int kPaletteArrowImage = 0, kPopupArrowImage = 1;

// The pen and fill samples among the strip's rectangles in layout mode.
constexpr int kPenSampleRect = 10, kFillSampleRect = 11;

struct StatusColours {
  uint32_t face = 0xC0C0C0, highlight = 0xFFFFFF, shadow = 0x808080, text = 0x000000, select = 0x800000;
};

// Item `index` centred in r (halves rounded towards the top and left): pressed,
// moved by (1, 1); disabled, its shape in the highlight colour moved by
// (1, 1) under its shape in the shadow colour (the system's disabled look).
// An index outside the strip draws nothing.
void DrawStripImage(DrawCanvas& canvas, const ImageStrip& strip, int index, const StatusRect& r, ImageState state,
                    const StatusColours& colours);

// Layout mode's palettes: the current tool (1 to 8) and whether it stays
// chosen, the tool or pop-up button held down (0 none), and the current
// pen and fill, with the samples left blank where the selection mixes them.
struct LayoutPaletteView {
  uint8_t tool = 1;
  bool sticky = true;
  int pressedTool = 0;     // 1 to 8 while its button is held with the mouse inside
  int pressedPalette = 0;  // 2 to 7 while its pop-up is open
  uint8_t penPattern = 2;  // pattern palette index; 1 none
  int penWidth = 1;        // negative: no line
  uint32_t penColour = 0;
  uint8_t fillPattern = 1;
  uint32_t fillColour = 0xFFFFFF;
  bool penMixed = false, fillMixed = false, widthMixed = false;
  std::string fieldToolLabel, partToolLabel, noLineCaption, widthUnit;
};

// What the strip and the bar show of one window.
struct StatusView {
  const ImageStrip* buttons = nullptr;  // the buttons' images; none: glyphs
  const ImageStrip* arrows = nullptr;   // the pop-ups' arrows; none: glyphs
  const ImageStrip* rings = nullptr;    // the book's rings (image 0); none: drawn
  uint8_t mode = 0;  // 0 browse, 1 find, 2 layout, 3 preview
  bool listView = false;
  std::string layoutName;
  std::vector<CounterLine> counters;
  int32_t current = 0, count = 0;  // the book
  bool draggingThumb = false;
  int pressedRect = -1;  // the button held down with the mouse inside it (a rectangle number), or -1
  int thumbTop = -1;  // while dragging: the thumb's top; -1 from the record
  // The number typed into the book's number box, drawn in place of the number while active.
  const RecordNumberEntry* numberEntry = nullptr;
  // Find mode.
  std::string findLabel, omitLabel, symbolsLabel;
  bool omitChecked = false;
  // A script paused in this window: its label, Continue and (when the
  // script lets the user cancel it) Cancel, in every mode but layout.
  bool scriptPaused = false, cancelAllowed = false;
  std::string pausedLabel, continueLabel, cancelLabel;
  // Layout mode.
  LayoutPaletteView palette;
  // The bar.
  int zoom = 100, zoomLimit = 400;
  bool zoomLocked = false, statusLocked = false;
  std::string modeName;
};

// The strip from (0, 0) to (stripRight, contentBottom).
void DrawStatusStrip(DrawCanvas& canvas, const StatusGeometry& g, const StatusView& view, const StatusColours& colours,
                     const TextLook& font, int stripRight, int contentBottom);
// Layout mode's tool buttons, field and part tools, pop-up buttons and samples.
void DrawLayoutPalettes(DrawCanvas& canvas, const StatusGeometry& g, const StatusView& view,
                        const StatusColours& colours, const TextLook& font);
// The line-width caption: blank when the widths are mixed, the no-line text
// for a negative width, else the width and its unit.
std::string LineWidthCaption(const LayoutPaletteView& palette);
// The record book alone (after a move).
void DrawRecordBook(DrawCanvas& canvas, const StatusGeometry& g, const StatusView& view, const StatusColours& colours,
                    const TextLook& font);
// The bar along the bottom, for a port ending at portBottom.
void DrawBottomBar(DrawCanvas& canvas, const StatusGeometry& g, const StatusView& view, const StatusColours& colours,
                   const TextLook& font, int portBottom);

}  // namespace tabulo::browse
