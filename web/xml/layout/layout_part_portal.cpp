// Part bands and the rows of portals.
#include "layout_part_portal.h"

#include <algorithm>
#include <sstream>

namespace tabulo::web::layout {

// Builds the bands behind a layout's parts and the DIV that wraps a portal's rows. A part is ready
// to write once constructed, while a portal needs Build, with row texts the composer has already
// rendered, before WriteElement. Build sets position, frame and background first and then stores
// the row backgrounds, followed by the row texts, as the element's content.
LayoutPart::LayoutPart(const PartEntry& entry) {
  SetTag("DIV", false);
  SetPixelProperty("top", entry.top);
  SetPixelProperty("left", 0);
  SetPixelProperty("width", 2000);
  SetPixelProperty("height", entry.height);
  attributes_.linePattern = 0;
  attributes_.lineWidth = 0;
  attributes_.lineColour = 0;
  attributes_.fillPattern = entry.fillPattern;
  attributes_.effect = entry.effect;
  attributes_.fillColour = entry.fillColour;
  if (entry.fillPattern != kPatternNone) SetProperty("background-color", HexColour(entry.fillColour));
}

GraphicAttributes LayoutPortalObject::GetGraphicAttributes() const {
  return RecordAttributes(site_.record, kCharStyleAt);
}

// Either a line pattern or a line width is enough; only when both are absent are no lines drawn.
bool LayoutPortalObject::DrawsSeparators() const {
  const GraphicAttributes a = GetGraphicAttributes();
  return !(a.linePattern == kPatternNone && a.lineWidth == 0);
}

// At least 1, because WriteRows divides the portal's height by it.
int LayoutPortalObject::RowsShown() const {
  const int rows = RecordWord(site_.record, kEntryFlagsAt);
  return rows < 1 ? 1 : rows;
}

void LayoutPortalObject::Build(const BuildArgs& args, const RowTexts& rows) {
  SetTag("DIV", false);
  ApplyButton(args.buttons);
  LayoutObject::ApplyPosition();
  ApplyFrameAndEffect();
  SetBackground();
  WriteRows(rows);
}

// The DIV has no position property of its own, so the strip cell around it does the placing.
void LayoutPortalObject::WriteRowBackground(const Box& box, uint32_t colour, uint8_t pattern,
                                            std::ostream& out) const {
  out << "<DIV STYLE=\"visibility: visible;left: " << box.left << "px;top: " << box.top << "px;width: " << box.width
      << "px;height: " << box.height << "px;border: none;"
      << (pattern == kPatternNone ? "background-color: transparent;" : "background-color: " + HexColour(colour) + ";")
      << "\"></DIV>";
}

void LayoutPortalObject::WriteRows(const RowTexts& rows) {
  int n = RowsShown();
  const uint16_t flags = uint16_t(RecordWord(site_.record, kRepetitionsShownAt));
  const bool alternate = flags & kPortalAlternateRows, scroll = flags & kPortalScrollBar;
  // Has to come after ApplyPosition, which sets overflow to hidden.
  if (scroll) SetProperty("overflow", "auto");
  std::ostringstream content;
  if (DrawsSeparators() || alternate) {
    const GraphicAttributes a = GetGraphicAttributes();
    const Bounds b = RecordBounds(site_.record);
    const int width = b.right - b.left, height = b.bottom - b.top;
    const int rowHeight = height / n;
    uint32_t colour = a.fillColour;
    uint8_t pattern = a.fillPattern;
    // The row height was fixed from the rows shown, so extra rows lengthen the strip without
    // shrinking the rows: height 90 with 3 shown and 5 present gives 5 rows of 30, 150 in all.
    if (scroll) n = std::max(n, int(rows.size()));
    std::vector<std::string> backgrounds;
    for (int i = 1; i <= n; ++i) {
      std::ostringstream row;
      WriteRowBackground(Box{0, int16_t((i - 1) * rowHeight), int16_t(width), int16_t(rowHeight)}, colour, pattern,
                         row);
      row << '\n';
      backgrounds.push_back(row.str());
      if (!alternate) continue;
      // Switches the colour for the next row: the first row has the fill, the second the
      // alternate, the third the fill again.
      if (colour == a.alternateColour) {
        colour = a.fillColour;
        pattern = a.fillPattern;
      } else {
        colour = a.alternateColour;
        pattern = a.alternatePattern;
      }
    }
    WriteCellStrip(backgrounds, Box{0, 0, int16_t(width), int16_t(rowHeight * n)}, false, content, *this, n);
  }
  // Added after the backgrounds so that the members are drawn over them.
  for (const std::string& row : rows) content << row;
  const std::string text = content.str();
  SetContent(&text);
}

void LayoutPortalObject::WriteElement(CharBuffer& output) const {
  WriteStartTag(output);
  if (content_) output.AppendBytes(content_->data(), int(content_->size()));
  WriteEndTag(output);
}

}  // namespace tabulo::web::layout
