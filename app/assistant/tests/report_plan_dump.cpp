// Lays out the sub-summary parts of report descriptions read from standard
// input, as the report builds place them, and prints each part and each
// placed object; the report tables test compares the lines with Python's
// reading of the same descriptions.
//
// Input, one report per line, words separated by blanks:
//   report <part 2|3|5|6> <has columns 0|1> <row height> <row gap> <break width>
//          columns <field>... ; group <field> lead <summary>=<summarised>... trail <summary>=<summarised>... ; ...
//          [grand <summary>=<summarised>...]
// Parts 3 and 5 are the groups' sub-summaries; 2 and 6 the grand summary of
// the "grand" summaries (drawn with a pen of 2 points).
// A field is its name with a kind suffix: ":t" text, ":n" another type,
// ":x" one that does not resolve.
// Output: "report R part T break B height H lines L", "report R place F h W line N"
// ("report R rule F h W" for a rule),
// and "report R next H" (the next free column afterwards).
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "report_columns.h"

namespace {

using namespace tabulo::assistant;

ReportField FieldOf(const std::string& word) {
  ReportField field;
  const size_t colon = word.rfind(':');
  field.key = word.substr(0, colon);
  const char kind = colon == std::string::npos ? 'n' : word[colon + 1];
  field.text = kind == 't';
  field.resolved = kind != 'x';
  return field;
}

}  // namespace

int main() {
  std::string line;
  int report = 0;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string word;
    int part = 0, hasColumns = 0, rowHeight = 0, rowGap = 0, breakWidth = 0;
    if (!(words >> word) || word != "report") continue;
    words >> part >> hasColumns >> rowHeight >> rowGap >> breakWidth;
    std::vector<ReportField> columns;
    std::vector<ReportGroup> groups;
    std::vector<ReportSummary> grand;
    std::string section;
    while (words >> word) {
      if (word == "columns" || word == "lead" || word == "trail" || word == ";" || word == "grand") {
        section = word;
      } else if (word == "group") {
        section = "group";
      } else if (section == "columns") {
        columns.push_back(FieldOf(word));
      } else if (section == "group") {
        groups.emplace_back();
        groups.back().breakField = FieldOf(word);
      } else if (section == "lead" || section == "trail" || section == "grand") {
        const size_t equals = word.find('=');
        ReportSummary summary{FieldOf(word.substr(0, equals)), equals == std::string::npos ? "" : word.substr(equals + 1)};
        if (section == "grand")
          grand.push_back(summary);
        else if (!groups.empty())
          (section == "lead" ? groups.back().leading : groups.back().trailing).push_back(summary);
      }
    }
    ReportColumnMap map;
    if (hasColumns)
      map.Build(columns, int16_t(groups.size()));
    else
      map.StartAfterGroups(int16_t(groups.size()));
    std::vector<ReportPart> parts;
    if (part == 2 || part == 6) {
      if (std::optional<ReportPart> made =
              GrandSummaryPart(uint8_t(part), grand, hasColumns != 0, int16_t(rowHeight), int16_t(rowGap), 2, &map))
        parts.push_back(*made);
    } else {
      parts = SubSummaryParts(uint8_t(part), groups, int16_t(breakWidth), hasColumns != 0, int16_t(rowHeight),
                              int16_t(rowGap), &map);
    }
    for (const ReportPart& p : parts) {
      std::cout << "report " << report << " part " << int(p.type) << " break " << p.breakNumber << " height "
                << p.height << " lines " << p.lines << "\n";
      for (const ReportPlacement& placed : p.placed) {
        if (placed.rule)
          std::cout << "report " << report << " rule " << placed.field << " " << placed.h << " " << placed.width << "\n";
        else
          std::cout << "report " << report << " place " << placed.field << " " << placed.h << " " << placed.width
                    << " line " << placed.line << "\n";
      }
    }
    std::cout << "report " << report << " next " << map.nextFreeColumn() << "\n";
    ++report;
  }
  return 0;
}
