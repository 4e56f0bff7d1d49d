// Where layout mode shows a window's parts, in the window's content pixels:
// each part's boundary line, the page-break lines inside the parts that
// repeat on every page, the label tabs (horizontal at each part's bottom
// left, or vertical in the column left of the layout) and the bands a
// press is taken in, with the label texts. Plain arithmetic over the
// scaling rules; the windows draw and track what it gives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_records.h"
#include "port_scaling.h"

namespace tabulo::layout {

// The resource list of part type names (items 1 to 9 for types 0 to 8).
constexpr int16_t kPartNameList = 1001;

// Where the parts are laid out: the layout's (0, 0) in content pixels (the
// drawing rectangle's top-left, moved by the content's when page margins
// show) and the drawing rectangle's left.
struct PartBandFrame {
  shell::ScreenScale scale;
  int16_t originTop = 0;
  int16_t originLeft = 0;
  int16_t drawLeft = 0;
  bool vertical = false;   // labels in the column left of the layout
  int16_t tabHeight = 0;   // the label font's ascent + descent + 5
};

// The height of a horizontal label tab: scaled below zoom 100.
int16_t HorizontalLabelHeight(const PartBandFrame& frame);
// The label tabs of every part (deleted ones get an empty one), written to
// each part's labelTab; textWidths[i] is the width of part i's label text
// in the label font (horizontal tabs are that plus 20 wide).
void LayOutPartLabelTabs(std::vector<PartRecord>* parts, const PartBandFrame& frame,
                         const std::vector<int16_t>& textWidths);

// The page body: what a page holds between the header and the footer (0
// when they fill the page); with the margins counted, the page's top and
// bottom margins are taken from it too.
int16_t PageBodyHeight(const std::vector<PartRecord>& parts, int16_t pageHeight, bool marginsCounted,
                       int16_t marginTop, int16_t marginBottom);

// One counted part as drawn: its band from top to bottom (the fill), the
// row of its boundary line (one pixel above its bottom) and the rows of its
// page-break lines (each one pixel above the break; the second line of a
// pair, drawn at zoom 100 and above, lies one row lower).
struct PartBand {
  int16_t index = 0;
  int16_t top = 0, bottom = 0;
  int16_t boundaryRow = 0;
  std::vector<int16_t> breakRows;
};
std::vector<PartBand> PlanPartBands(const std::vector<PartRecord>& parts, const PartBandFrame& frame,
                                    int16_t pageBody);
// Whether the page-break lines are doubled (zoom 100 and above).
inline bool DoublePageBreaks(const shell::ScreenScale& scale) { return scale.zoom >= 100; }

// What a press at content pixel (h, v) lies on, parts tested from the last
// to the first: a label tab (a vertical one counts 6 pixels taller at the
// bottom) or a boundary band (3 pixels above the boundary line to 1 below
// it). The part's index, -1 when none.
int16_t PartLabelAt(const std::vector<PartRecord>& parts, bool vertical, int16_t h, int16_t v);
int16_t PartBoundaryAt(const std::vector<PartRecord>& parts, const PartBandFrame& frame, int16_t v);

// The band a multi-column layout repeats across the page, in content
// pixels: the body alone, or (with columns filled down first, or forced)
// every part from the leading to the trailing grand summary; first and last
// are the indexes of its first and last part. The band starts at the
// layout's left and ends at `right` (the content's right edge, or the
// printable area's with page margins shown); unless forced there is none
// when the first column would not fit before that edge.
struct ColumnBand {
  LayoutRect rect{};
  int16_t first = -1, last = -1;
  int16_t columnWidth = 0;  // one column's width in pixels
};
constexpr uint16_t kViewColumnsShown = 0x0400, kViewColumnBandSpansSummaries = 0x0100;
bool GetColumnBandRect(const std::vector<PartRecord>& parts, const LayoutSettings& settings,
                       const PartBandFrame& frame, int16_t right, bool force, ColumnBand* band);

// The repeated columns as drawn: the columns after the first (shaded) and
// the rows of the lines at each column's right edge but the last one, all
// within count x width, at most drawWidth pixels from the band's left.
struct ColumnBandPlan {
  std::vector<LayoutRect> shaded;
  std::vector<int16_t> edges;
};
ColumnBandPlan PlanColumnBands(const ColumnBand& band, int columnCount, int16_t drawWidth);

// Whether a press at (h, v) lies on the first column's right edge: a strip
// 4 pixels wide around it, from the band's top to 2 pixels above its bottom.
bool OnColumnEdge(const ColumnBand& band, int16_t h, int16_t v);

// A label text: the list's item for the type, where a sub-summary's first
// "%" and the character after it give way to the break field's name.
std::string PartLabelText(const std::string& item, uint8_t type, const std::string& breakFieldName);

}  // namespace tabulo::layout
