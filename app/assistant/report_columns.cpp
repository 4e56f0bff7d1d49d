// The report builds' column map and sub-summary layout.
#include "report_columns.h"

#include <algorithm>

namespace tabulo::assistant {

int16_t ReportColumnWidth(const ReportField& field) {
  if (!field.resolved) return 0;
  return field.text ? kTextColumnWidth : kOtherColumnWidth;
}

// h is where the field goes and, on return, where the next may start: from 100 with a width of 50
// it becomes 151, even when the field lay past the limit and was not placed. An unresolved field
// places nothing, leaves h alone and counts as fitting.
bool PlaceReportField(const ReportField& field, int16_t width, int16_t line, bool withRule, int16_t* h,
                      std::vector<ReportPlacement>* placed) {
  if (!field.resolved) return true;
  if (width == 0) width = ReportColumnWidth(field);
  // Only the left edge is tested, so a field starting exactly at the limit is still placed at full
  // width.
  const bool fits = *h <= kReportColumnLimit;
  if (fits && withRule && line == 0) placed->push_back(ReportPlacement{field.key, *h, kReportRuleWidth, 0, true});
  if (fits) placed->push_back(ReportPlacement{field.key, *h, width, line, false});
  *h = int16_t(*h + width + 1);
  return fits;
}

void ReportColumnMap::Build(const std::vector<ReportField>& columns, int16_t groupCount) {
  columns_.clear();
  stored_.clear();
  int16_t left = groupCount > 0 ? int16_t(kColumnsAfterGroups + kGroupIndent * groupCount) : 0;
  for (const ReportField& field : columns) {
    columns_.push_back(Column{field.key, left, 0});
    left = int16_t(left + ReportColumnWidth(field) + 1);
  }
  nextFree_ = left;
}

void ReportColumnMap::StartAfterGroups(int16_t groupCount) {
  columns_.clear();
  stored_.clear();
  nextFree_ = int16_t(kColumnsAfterGroups + kGroupIndent * groupCount);
}

bool ReportColumnMap::PlaceUnder(const std::string& summarised, const ReportField& summary, bool withRule,
                                 std::vector<ReportPlacement>* placed) {
  bool shown = false, fits = false;
  for (Column& column : columns_) {
    if (column.field != summarised) continue;
    shown = true;
    int16_t h = column.left;
    // The placing call stands before the || so that it runs for every matching column, even after
    // one has fitted.
    fits = PlaceReportField(summary, 0, column.lines, withRule, &h, placed) || fits;
    ++column.lines;
  }
  if (shown) return fits;
  int16_t h = nextFree_;
  fits = PlaceReportField(summary, 0, 0, withRule, &h, placed);
  nextFree_ = h;
  return fits;
}

bool ReportColumnMap::PlaceAtStored(const ReportField& summary, bool withRule, std::vector<ReportPlacement>* placed) {
  for (const Stored& stored : stored_) {
    if (stored.field != summary.key) continue;
    int16_t h = stored.left;
    return PlaceReportField(summary, 0, 0, withRule, &h, placed);
  }
  int16_t h = nextFree_;
  // Kept under the summary's key, so a later part sets the same summary at the same left edge. The
  // list and nextFree_ change only when the summary fits.
  const int16_t left = h;
  if (!PlaceReportField(summary, 0, 0, withRule, &h, placed)) return false;
  nextFree_ = h;
  stored_.push_back(Stored{summary.key, left});
  return true;
}

int16_t ReportColumnMap::MaxLinesAndReset() {
  // Starting from 1 leaves a line for the break field in a part without summaries. Counts of 0, 2
  // and 1 give 2, and all return to 0 so the next part begins at its top line.
  int16_t most = 1;
  for (Column& column : columns_) {
    most = std::max(most, column.lines);
    column.lines = 0;
  }
  return most;
}

namespace {

// The summaries of a part, then its line count.
void PlaceSummaries(const std::vector<ReportSummary>& summaries, bool hasColumns, bool withRule, ReportColumnMap* map,
                    ReportPart* part) {
  for (const ReportSummary& summary : summaries) {
    if (hasColumns)
      map->PlaceUnder(summary.summarised, summary.field, withRule, &part->placed);
    else
      map->PlaceAtStored(summary.field, withRule, &part->placed);
  }
  part->lines = hasColumns ? map->MaxLinesAndReset() : 1;
}

}  // namespace

std::vector<ReportPart> SubSummaryParts(uint8_t partType, const std::vector<ReportGroup>& groups, int16_t breakWidth,
                                        bool hasColumns, int16_t rowHeight, int16_t rowGap, ReportColumnMap* map) {
  std::vector<ReportPart> parts;
  const bool leading = partType == 3;
  const int count = int(groups.size());
  for (int walked = 0; walked < count; ++walked) {
    // Leading parts walk the groups first to last, trailing ones last to first. With three groups
    // the first trailing part is for index 2, indented 2 x kGroupIndent, with break number 0.
    const ReportGroup& group = groups[size_t(leading ? walked : count - 1 - walked)];
    ReportPart part;
    part.type = partType;
    part.breakNumber = int16_t(walked);
    // Group i (from 1 in walking order) sits (i - 1) x 10 in when leading, (count - i) x 10 when trailing.
    int16_t h = int16_t(kGroupIndent * (leading ? walked : count - 1 - walked));
    PlaceReportField(group.breakField, breakWidth, 0, false, &h, &part.placed);
    PlaceSummaries(leading ? group.leading : group.trailing, hasColumns, false, map, &part);
    // Two lines with a row height of 14 and a gap of 4 give 18 x 2 + 2 = 38.
    part.height = int16_t((rowGap + rowHeight) * part.lines + 2);
    parts.push_back(std::move(part));
  }
  return parts;
}

bool ReportHasGrandSummaries(uint8_t reportKind) { return reportKind == 12 || reportKind == 13; }

std::optional<ReportPart> GrandSummaryPart(uint8_t partType, const std::vector<ReportSummary>& summaries,
                                           bool hasColumns, int16_t rowHeight, int16_t rowGap, int16_t penSize,
                                           ReportColumnMap* map) {
  ReportPart part;
  part.type = partType;
  const bool trailing = partType == 6;
  PlaceSummaries(summaries, hasColumns, trailing, map, &part);
  // With no summaries, or with all of them unresolved or past the limit, there is no part at all.
  if (part.placed.empty()) return std::nullopt;
  // A rule just drawn makes the header height its pen size.
  int16_t ruled = 0;
  // The pen size enters once, however many rules were drawn: one line of 14 with a gap of 4 and a
  // pen of 1 gives 18 + 1 + 2 = 21.
  for (const ReportPlacement& placed : part.placed)
    if (placed.rule) ruled = penSize;
  part.height = int16_t((rowHeight + rowGap) * part.lines + ruled + 2);
  return part;
}

}  // namespace tabulo::assistant
