// Where layout mode shows the parts (part_bands.h).
#include "part_bands.h"

#include <algorithm>

#include "layout_parts.h"

namespace tabulo::layout {
namespace {

// Deleted parts stay in the array until their action is committed, so the loops here skip them
// instead of expecting them gone. Indexes given out are positions in the full array, deleted parts
// included.
bool Counted(const PartRecord& part) { return !(part.flags & kPartDeleted); }

// Title headers, headers, footers and title footers print once per page:
// no page breaks inside them.
bool BreaksInside(uint8_t type) {
  return type != kTitleHeader && type != kHeader && type != kFooter && type != kTitleFooter;
}

// This goes by the stored top of the part, while PlanPartBands adds up heights, so tabs and press
// bands match the drawn bands only while the tops are up to date.
int16_t BottomPixel(const PartRecord& part, const PartBandFrame& frame) {
  return int16_t(shell::ScaleToScreen(frame.scale, part.top + part.height) + frame.originTop);
}

// Right and bottom are exclusive, so an empty tab, such as a deleted part's, is never hit.
bool Inside(const LayoutRect& r, int16_t h, int16_t v) {
  return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

}  // namespace

int16_t HorizontalLabelHeight(const PartBandFrame& frame) {
  return frame.scale.zoom < 100 ? shell::ScaleToScreen(frame.scale, frame.tabHeight - 1)
                                : int16_t(frame.tabHeight - 2);
}

void LayOutPartLabelTabs(std::vector<PartRecord>* parts, const PartBandFrame& frame,
                         const std::vector<int16_t>& textWidths) {
  const int16_t labelHeight = HorizontalLabelHeight(frame);
  for (size_t i = 0; i < parts->size(); ++i) {
    PartRecord& part = (*parts)[i];
    part.labelTab = LayoutRect{};
    if (!Counted(part)) continue;
    const int16_t bottom = BottomPixel(part, frame);
    LayoutRect& tab = part.labelTab;
    if (frame.vertical) {
      tab.left = int16_t(frame.drawLeft - frame.tabHeight + 1);
      tab.right = int16_t(tab.left + frame.tabHeight - 3);
      tab.bottom = bottom;
      tab.top = int16_t(bottom - shell::ScaleToScreen(frame.scale, part.height) + 1);
    } else {
      const int16_t width = i < textWidths.size() ? textWidths[i] : int16_t(0);
      // The tab stops just above the boundary line. With bottom 200 and labelHeight 15 it covers
      // rows 184 to 198, and the line is row 199.
      tab.bottom = int16_t(bottom - 1);
      tab.top = int16_t(tab.bottom - labelHeight);
      tab.left = int16_t(frame.originLeft + 1);
      tab.right = int16_t(tab.left + width + 20);
    }
  }
}

int16_t PageBodyHeight(const std::vector<PartRecord>& parts, int16_t pageHeight, bool marginsCounted,
                       int16_t marginTop, int16_t marginBottom) {
  auto heightOf = [&](uint8_t type) {
    const int16_t index = FindPartByType(parts, type);
    return index < 0 ? 0 : int32_t(parts[size_t(index)].height);
  };
  const int32_t fixed = heightOf(kHeader) + heightOf(kFooter);
  // Only the header and footer are subtracted, not the title parts. Page height 792 with a header
  // of 19 and a footer of 18 leaves 755, or 683 once two margins of 36 are counted.
  if (fixed >= pageHeight) return 0;
  int32_t body = pageHeight - fixed;
  if (marginsCounted) body -= marginTop + marginBottom;
  // Margins can use up what is left. The 0 then tells PlanPartBands to plan no page breaks.
  return body > 0 ? int16_t(body) : int16_t(0);
}

std::vector<PartBand> PlanPartBands(const std::vector<PartRecord>& parts, const PartBandFrame& frame,
                                    int16_t pageBody) {
  std::vector<PartBand> bands;
  int32_t y = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartRecord& part = parts[i];
    if (!Counted(part)) continue;
    PartBand band;
    band.index = int16_t(i);
    // The running sum stays in layout points and is scaled afresh for each edge, so rounding does
    // not build up and each band starts exactly where the previous one ends.
    band.top = int16_t(shell::ScaleToScreen(frame.scale, int(y)) + frame.originTop);
    y += part.height;
    band.bottom = int16_t(shell::ScaleToScreen(frame.scale, int(y)) + frame.originTop);
    band.boundaryRow = int16_t(band.bottom - 1);
    // The test for a positive pageBody also guards the division below. y is already past this
    // part, so y - part.height is its top: a height of 500 with pageBody 200 gives breaks 200 and
    // 400 points down. A height equal to pageBody gives one break, on the boundary row itself.
    if (BreaksInside(part.type) && pageBody > 0 && pageBody <= part.height)
      for (int k = 1; k <= part.height / pageBody; ++k)
        band.breakRows.push_back(
            int16_t(shell::ScaleToScreen(frame.scale, int(y - part.height + k * pageBody)) + frame.originTop - 1));
    bands.push_back(band);
  }
  return bands;
}

int16_t PartLabelAt(const std::vector<PartRecord>& parts, bool vertical, int16_t h, int16_t v) {
  for (size_t i = parts.size(); i-- > 0;) {
    if (!Counted(parts[i])) continue;
    LayoutRect tab = parts[i].labelTab;
    // Only the copy is stretched. Where it reaches into the next part's tab, that later part has
    // been tested first and wins.
    if (vertical) tab.bottom = int16_t(tab.bottom + 6);
    if (Inside(tab, h, v)) return int16_t(i);
  }
  return -1;
}

int16_t PartBoundaryAt(const std::vector<PartRecord>& parts, const PartBandFrame& frame, int16_t v) {
  for (size_t i = parts.size(); i-- > 0;) {
    if (!Counted(parts[i])) continue;
    const int16_t line = int16_t(BottomPixel(parts[i], frame) - 1);
    // With bottom 200 the line is row 199 and rows 196 to 200 count. Bands of very low parts
    // overlap, and the later part takes the press.
    if (v >= line - 3 && v <= line + 1) return int16_t(i);
  }
  return -1;
}

bool GetColumnBandRect(const std::vector<PartRecord>& parts, const LayoutSettings& settings,
                       const PartBandFrame& frame, int16_t right, bool force, ColumnBand* band) {
  *band = ColumnBand{};
  band->columnWidth = shell::ScaleToScreen(frame.scale, settings.columnWidth);
  band->rect.left = frame.originLeft;
  band->rect.right = right;
  // With left 10 and a column 300 wide, a right edge of 310 still passes and 309 fails.
  if (!force && right < band->rect.left + band->columnWidth) return false;
  int32_t top = 0, height = 0;
  if (force || (settings.viewFlags & kViewColumnBandSpansSummaries)) {
    for (size_t i = 0; i < parts.size(); ++i) {
      const PartRecord& part = parts[i];
      // The range test relies on the numeric order of the part types, from leading to trailing
      // grand summary.
      if (!Counted(part) || part.type < kLeadingGrandSummary || part.type > kTrailingGrandSummary) continue;
      if (band->first < 0) {
        band->first = int16_t(i);
        top = part.top;
      }
      band->last = int16_t(i);
      height += part.height;
    }
  } else {
    const int16_t body = FindPartByType(parts, kBody);
    if (body >= 0 && Counted(parts[size_t(body)])) {
      band->first = band->last = body;
      top = parts[size_t(body)].top;
      height = parts[size_t(body)].height;
    }
  }
  if (band->first < 0 || height <= 0) {
    // Parts of zero height may have set the indexes, so they are cleared to keep -1 meaning no
    // band.
    band->first = band->last = -1;
    return false;
  }
  band->rect.top = int16_t(shell::ScaleToScreen(frame.scale, int(top)) + frame.originTop);
  band->rect.bottom = int16_t(shell::ScaleToScreen(frame.scale, int(top + height)) + frame.originTop);
  return true;
}

ColumnBandPlan PlanColumnBands(const ColumnBand& band, int columnCount, int16_t drawWidth) {
  ColumnBandPlan plan;
  const int32_t width = band.columnWidth;
  if (width <= 0 || columnCount < 2) return plan;
  // A negative drawWidth counts as 0 and gives no columns. With left 0, width 200, four columns
  // and drawWidth 500, end is 500: edges fall at 199 and 399, the shaded columns span 200 to 400
  // and 400 to 500, and the fourth is dropped.
  const int32_t end = band.rect.left + std::min<int32_t>(width * columnCount, std::max<int16_t>(drawWidth, 0));
  for (int k = 1; k < columnCount; ++k) {
    const int32_t left = band.rect.left + width * k;
    if (left >= end) break;
    plan.edges.push_back(int16_t(left - 1));
    plan.shaded.push_back(LayoutRect{band.rect.top, int16_t(left), band.rect.bottom,
                                     int16_t(std::min<int32_t>(left + width, end))});
  }
  return plan;
}

bool OnColumnEdge(const ColumnBand& band, int16_t h, int16_t v) {
  const int32_t edge = band.rect.left + band.columnWidth;
  // For an edge at 210, h from 208 to 211 counts. The band's last row, where the boundary line
  // runs, is left out.
  return h >= edge - 2 && h < edge + 2 && v >= band.rect.top && v <= band.rect.bottom - 2;
}

std::string PartLabelText(const std::string& item, uint8_t type, const std::string& breakFieldName) {
  if (type != kLeadingSubsummary && type != kTrailingSubsummary) return item;
  const size_t at = item.find('%');
  if (at == std::string::npos) return item;
  std::string text = item;
  // A '%' that ends the item has no character after it and is replaced alone.
  text.replace(at, at + 1 < item.size() ? 2 : 1, breakFieldName);
  return text;
}

}  // namespace tabulo::layout
