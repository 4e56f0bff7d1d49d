// The printed definitions of a document: its field definitions (one row of
// three columns per field) or a script's steps (one indented paragraph per
// step). The text is flowed into columns page by page in points from the
// printable area's corner; what does not fit on a page continues at the top
// of the next one, in the same column. Each page has a header (the column
// titles, or the script's name) and a footer (date, file name, page number).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulo::browse {

// A run of text in one face; "\r" ends a line.
struct ReportRun {
  std::string text;
  uint16_t face = 0;  // bit 0 bold, bit 1 italic
};
using ReportParagraph = std::vector<ReportRun>;

// One field (columns 0-2) or one step (column 0, indented by its level).
struct ReportEntry {
  std::vector<ReportParagraph> columns[3];
  int level = 0;
};

struct ReportPlaced {
  int x = 0;
  int baseline = 0;
  std::string text;
  uint16_t face = 0;
};
struct ReportRule {
  int left = 0, right = 0, v = 0;
};
struct ReportPage {
  int counter = 0;  // from 1
  int shown = 0;    // the number the footer shows
  std::vector<ReportPlaced> texts;
  std::vector<ReportRule> rules;
};

enum class ReportKind { kFieldDefinitions, kScripts };

struct ReportSettings {
  ReportKind kind = ReportKind::kFieldDefinitions;
  std::string titles[3];  // the field columns' titles
  std::string scriptName;
  std::string fileName;
  std::string date;
  int32_t numberFrom = 1;
  int width = 0;   // the printable area, points
  int height = 0;
  int ascent = 0, descent = 0, leading = 0;  // the report font's measures
};

// Width in points of a text in a face.
using ReportMeasure = std::function<int(const std::string& text, uint16_t face)>;

// Every page of the report, from 1; at least one page.
std::vector<ReportPage> ComposeReport(const ReportSettings& settings, const std::vector<ReportEntry>& entries,
                                      const ReportMeasure& measure);

// A text of the resource library with its "^0" to "^3" replaced by the
// parameters (absent ones by nothing) and any other "^" pair removed.
std::string ReportText(const std::string& item, const std::vector<std::string>& parameters = {});

// Column positions and widths: three for field definitions, then three for scripts.
constexpr int kReportColumnLeft[6] = {18, 150, 250, 18, 0, 0};
constexpr int kReportColumnWidth[6] = {126, 94, 291, 523, 0, 0};

}  // namespace tabulo::browse
