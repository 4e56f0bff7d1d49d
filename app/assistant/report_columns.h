// Where the report builds put columns and summaries: the column map of a
// report with totals (each body column's field and left edge, and how many
// summary lines are already stacked under it in the part being built; the
// left edges given to summarised fields that are no body column), and the
// sub-summary parts of the groups laid out from it: indented 10 points per
// group level, innermost last for leading parts and first for trailing
// ones, each as many lines high as its most stacked column.
//
// Fields are named by their qualified keys, held as byte strings. Nothing
// starts right of 7880 points: a column or summary that would is not
// placed, though the position still moves on past it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tabulo::assistant {

constexpr int16_t kReportColumnLimit = 7880;
constexpr int16_t kTextColumnWidth = 120, kOtherColumnWidth = 75;
constexpr int16_t kGroupIndent = 10, kColumnsAfterGroups = 111;

// What the builds know of a field: whether it resolves and is text.
struct ReportField {
  std::string key;
  bool resolved = true;
  bool text = false;
};

// 120 for a text field, 75 for others, 0 for a field that does not resolve.
int16_t ReportColumnWidth(const ReportField& field);

constexpr int16_t kReportRuleWidth = 75;

// One object a build places: a field at h, on a line of the part (0 the
// first), or a rule drawn over the first line of a column.
struct ReportPlacement {
  std::string field;
  int16_t h = 0;
  int16_t width = 0;
  int16_t line = 0;
  bool rule = false;
};

class ReportColumnMap {
 public:
  struct Column {
    std::string field;
    int16_t left = 0;
    int16_t lines = 0;
  };

  // The body columns in order, starting at 0, or right of the group
  // indents when there are groups; each the next field's width + 1 further.
  void Build(const std::vector<ReportField>& columns, int16_t groupCount);
  // No body columns: summaries start right of the group indents.
  void StartAfterGroups(int16_t groupCount);

  // A summary under the column that shows the field it summarises, on the
  // column's next line; without such a column at the next free column.
  // Appends what was placed; false when nothing could be (beyond 7880).
  bool PlaceUnder(const std::string& summarised, const ReportField& summary, bool withRule,
                  std::vector<ReportPlacement>* placed);
  // A summary in a report without body columns: at the left edge its field
  // was given before, else at the next free column, which it then keeps.
  bool PlaceAtStored(const ReportField& summary, bool withRule, std::vector<ReportPlacement>* placed);
  // The most lines stacked under one column (at least 1); all back to 0.
  int16_t MaxLinesAndReset();

  int16_t nextFreeColumn() const { return nextFree_; }
  const std::vector<Column>& columns() const { return columns_; }

 private:
  struct Stored {
    std::string field;
    int16_t left;
  };
  std::vector<Column> columns_;
  std::vector<Stored> stored_;
  int16_t nextFree_ = 0;
};

// Places one field at h (a rule over it first when asked and on line 0),
// moving h past it; false (nothing placed) beyond 7880. A field that does
// not resolve places nothing and answers true.
bool PlaceReportField(const ReportField& field, int16_t width, int16_t line, bool withRule, int16_t* h,
                      std::vector<ReportPlacement>* placed);

// One group of a grouped report: its break field and the summaries shown
// in its leading and trailing sub-summaries, each with the field it summarises.
struct ReportSummary {
  ReportField field;
  std::string summarised;
};
struct ReportGroup {
  ReportField breakField;
  std::vector<ReportSummary> leading, trailing;
};

// A part the build adds, with what it holds.
struct ReportPart {
  uint8_t type = 0;
  int16_t breakNumber = 0;
  int16_t height = 0;
  int16_t lines = 1;
  std::vector<ReportPlacement> placed;
};

// The sub-summary parts of the groups (part type 3 leading, 5 trailing):
// leading outermost first, trailing innermost first, break numbers rising
// from 0 in that order; each the break field at its group's indent, then
// its summaries under their columns (with body columns) or at their stored
// columns; (row gap + row height) x lines + 2 high.
std::vector<ReportPart> SubSummaryParts(uint8_t partType, const std::vector<ReportGroup>& groups, int16_t breakWidth,
                                        bool hasColumns, int16_t rowHeight, int16_t rowGap, ReportColumnMap* map);

// Report kinds 12 and 13 have grand summaries; 11 (sub-totals only) none.
bool ReportHasGrandSummaries(uint8_t reportKind);

// The grand summary part (type 2 leading, 6 trailing) of a report with
// totals: its summaries placed as in the sub-summaries, a rule over each in
// the trailing one; none when nothing was placed. A rule makes the part
// its pen size higher: (row height + row gap) x lines + pen size + 2.
std::optional<ReportPart> GrandSummaryPart(uint8_t partType, const std::vector<ReportSummary>& summaries,
                                           bool hasColumns, int16_t rowHeight, int16_t rowGap, int16_t penSize,
                                           ReportColumnMap* map);

}  // namespace tabulo::assistant
