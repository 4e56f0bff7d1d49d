// The definitions report's pages: flowing, cutting at the page's end, headers and footers.
#include "definitions_report.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

// Every character 5 points wide; bold ones 6.
int Measure(const std::string& text, uint16_t face) { return int(text.size()) * ((face & 1) ? 6 : 5); }

ReportSettings Settings(ReportKind kind) {
  ReportSettings settings;
  settings.kind = kind;
  settings.titles[0] = "Field Name";
  settings.titles[1] = "Type";
  settings.titles[2] = "Options";
  settings.fileName = "Sample.TQ5";
  settings.scriptName = "Monthly report";
  settings.date = "1 May 2026";
  settings.numberFrom = 5;
  settings.width = 559;
  settings.height = 300;
  settings.ascent = 8;
  settings.descent = 2;
  settings.leading = 0;
  return settings;
}

ReportParagraph Plain(const std::string& text) { return ReportParagraph{ReportRun{text, 0}}; }

std::vector<const ReportPlaced*> At(const ReportPage& page, int x) {
  std::vector<const ReportPlaced*> found;
  for (const ReportPlaced& text : page.texts)
    if (text.x == x) found.push_back(&text);
  return found;
}

TEST(DefinitionsReport, FieldRowsAndALongFormulaContinuingOnTheNextPageInItsColumn) {
  // Lines are 10 points; the body runs from 26 to 300 - 40 = 260, its last
  // line ending a line height (12) above: 22 lines fit on an empty page.
  std::vector<ReportEntry> entries(2);
  entries[0].columns[0] = {Plain("Name")};
  entries[0].columns[1] = {Plain("Text")};
  entries[0].columns[2] = {Plain("Indexed")};
  entries[1].columns[0] = {Plain("Total")};
  entries[1].columns[1] = {Plain("Calculation (Number)")};
  std::string formula;
  for (int i = 0; i < 30; ++i) formula += "Line" + std::to_string(i) + "\r";
  entries[1].columns[2] = {Plain("Formula:"), Plain(formula)};
  std::vector<ReportPage> pages = ComposeReport(Settings(ReportKind::kFieldDefinitions), entries, Measure);
  ASSERT_EQ(pages.size(), 2u);
  // Row 1 at the body's top; row 2 a line and 2 points below.
  std::vector<const ReportPlaced*> names = At(pages[0], kReportColumnLeft[0]);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0]->text, "Field Name");
  EXPECT_EQ(names[0]->face, 1);
  EXPECT_EQ(names[1]->text, "Name");
  EXPECT_EQ(names[1]->baseline, 26 + 8);
  EXPECT_EQ(names[2]->text, "Total");
  EXPECT_EQ(names[2]->baseline, 26 + 10 + 2 + 8);
  // Page 1 takes "Formula:" and 20 formula lines, page 2 the other 10,
  // from the top of the body, in the options column.
  std::vector<const ReportPlaced*> options = At(pages[0], kReportColumnLeft[2]);
  ASSERT_EQ(options.size(), 1u + 1 + 1 + 20);  // title, Indexed, Formula:, lines
  EXPECT_EQ(options.back()->text, "Line19");
  std::vector<const ReportPlaced*> rest = At(pages[1], kReportColumnLeft[2]);
  ASSERT_EQ(rest.size(), 1u + 10);
  EXPECT_EQ(rest[1]->text, "Line20");
  EXPECT_EQ(rest[1]->baseline, 26 + 8);
  EXPECT_EQ(rest.back()->text, "Line29");
  // Footers: date at 18, the file name centred, the page numbers from 5.
  for (int i = 0; i < 2; ++i) {
    const std::string number = "-" + std::to_string(5 + i) + "-";
    bool found = false;
    for (const ReportPlaced& text : pages[size_t(i)].texts)
      if (text.text == number) {
        found = true;
        EXPECT_EQ(text.x, 559 - 13 - Measure(number, 0));
        EXPECT_EQ(text.baseline, 300 - 12 + 8);
      }
    EXPECT_TRUE(found) << number;
    EXPECT_EQ(pages[size_t(i)].shown, 5 + i);
  }
}

TEST(DefinitionsReport, WordsWrapWithinTheirColumn) {
  std::vector<ReportEntry> entries(1);
  entries[0].columns[0] = {Plain("A")};
  entries[0].columns[1] = {Plain("B")};
  // 291 points hold 58 characters: two 40-character words do not share a line.
  const std::string word(40, 'x');
  entries[0].columns[2] = {Plain(word + " " + word)};
  std::vector<ReportPage> pages = ComposeReport(Settings(ReportKind::kFieldDefinitions), entries, Measure);
  std::vector<const ReportPlaced*> options = At(pages[0], kReportColumnLeft[2]);
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[1]->text, word);
  EXPECT_EQ(options[2]->text, word);
  EXPECT_EQ(options[2]->baseline - options[1]->baseline, 10);
}

TEST(DefinitionsReport, StepsIndentByTheirLevelAndWrapHanging) {
  std::vector<ReportEntry> entries(3);
  entries[0].columns[0] = {ReportParagraph{ReportRun{"Loop", 1}}};
  entries[1].level = 1;
  const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq "
                            "rrrr ssss tttt uuuu vvvv wwww xxxx yyyy zzzz 1111 2222 3333 4444 5555 6666 7777 8888 9999";
  entries[1].columns[0] = {ReportParagraph{ReportRun{"Set Field", 1}, ReportRun{" [ " + words + " ]", 0}},
                           Plain("[ note ]")};
  entries[2].level = 30;  // too deep: the last 150 points of the page
  entries[2].columns[0] = {Plain("Deep")};
  ReportSettings settings = Settings(ReportKind::kScripts);
  settings.scriptName = std::string(45, 's');
  std::vector<ReportPage> pages = ComposeReport(settings, entries, Measure);
  ASSERT_EQ(pages.size(), 1u);
  const ReportPage& page = pages[0];
  // The header: the script's name bold at the first column, 4 points above the body.
  EXPECT_EQ(page.texts[0].text, settings.scriptName);
  EXPECT_EQ(page.texts[0].baseline, 22);
  std::vector<const ReportPlaced*> loop = At(page, 20);
  ASSERT_EQ(loop.size(), 1u);
  EXPECT_EQ(loop[0]->text, "Loop");
  EXPECT_EQ(loop[0]->face, 1);
  std::vector<const ReportPlaced*> step = At(page, 40);
  ASSERT_EQ(step.size(), 1u);
  EXPECT_EQ(step[0]->text, "Set Field");
  EXPECT_EQ(step[0]->baseline, loop[0]->baseline + 10 + 4);
  // Wrapped lines and the note stand 18 points in.
  std::vector<const ReportPlaced*> hanging = At(page, 58);
  ASSERT_GE(hanging.size(), 2u);
  EXPECT_EQ(hanging.back()->text, "[ note ]");
  std::vector<const ReportPlaced*> deep = At(page, 559 - 150);
  ASSERT_EQ(deep.size(), 1u);
  EXPECT_EQ(deep[0]->text, "Deep");
  // The footer names the script cut to 37 characters and the ellipsis.
  bool footer = false;
  for (const ReportPlaced& text : page.texts) footer |= text.text == "Sample.TQ5 - " + std::string(37, 's') + "...";
  EXPECT_TRUE(footer);
}

// A step longer than the page continues at the next page's top; the step
// after it follows that rest by 2 points, not the 4 between steps.
TEST(DefinitionsReport, AStepsRestOnTheNextPageIsFollowedByTheRowGap) {
  std::vector<ReportEntry> entries(3);
  entries[0].columns[0] = {Plain("First")};
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "Line" + std::to_string(i) + "\r";
  entries[1].columns[0] = {Plain(lines)};
  entries[2].columns[0] = {Plain("After")};
  std::vector<ReportPage> pages = ComposeReport(Settings(ReportKind::kScripts), entries, Measure);
  ASSERT_EQ(pages.size(), 2u);
  // Page 1: First at 26, the long step 14 below with (248 - 40) / 10 = 20
  // of its lines (the first at the step's left, the others 18 further in);
  // page 2 the other 10 from 26, then After at 26 + 100 + 2.
  std::vector<const ReportPlaced*> steps1 = At(pages[0], 20), rest1 = At(pages[0], 38);
  std::vector<const ReportPlaced*> steps2 = At(pages[1], 20), rest2 = At(pages[1], 38);
  ASSERT_EQ(steps1.size(), 2u);
  ASSERT_EQ(rest1.size(), 19u);
  EXPECT_EQ(rest1.back()->text, "Line19");
  ASSERT_EQ(rest2.size(), 10u);
  EXPECT_EQ(rest2[0]->text, "Line20");
  EXPECT_EQ(rest2[0]->baseline, 26 + 8);
  ASSERT_EQ(steps2.size(), 1u);
  EXPECT_EQ(steps2[0]->text, "After");
  EXPECT_EQ(steps2[0]->baseline, 26 + 100 + 2 + 8);
}

TEST(DefinitionsReport, ParameterMarkers) {
  struct Case {
    const char* item;
    std::vector<std::string> parameters;
    const char* expected;
  } cases[] = {
      {"= ^0^1^2^3", {"Total of ", "Amount", "", ""}, "= Total of Amount"},
      {"In the range ^0 to ^1", {"1"}, "In the range 1 to "},
      {"^x100^", {}, "100"},
      {"plain", {"unused"}, "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportText(c.item, c.parameters), c.expected) << c.item;
}

}  // namespace
}  // namespace tabulo::browse
