// The label pages' arithmetic in both builds: lengths rounded once over the
// whole width, points shown in inches and centimetres with trailing zeros
// dropped, the page's unit for each document unit, the line count of one
// label and the contents text cut at its line limit, and the set-up
// page's rules on leaving it (measured by hand and from definitions) with
// the alerts for labels wider than the paper, of no size or taller than it.
#include <gtest/gtest.h>

#include <string>

#include "label_measures.h"
#include "label_setup.h"
#include "tests/label_page.h"

namespace tabulo::assistant {
namespace {

using testing::LabelPage;
using testing::LetterSheet;

// Rounding happens once: n x width, then the pitch is that total / n.
TEST(LabelMeasures, ToPointsRoundsTheWholeOnce) {
  const struct {
    double value;
    int32_t resolution;
    LabelUnit unit;
    int32_t points;
  } cases[] = {{7.5, 72, kLabelInches, 540},      {3.03, 72, kLabelInches, 218},
               {2.54, 72, kLabelCentimetres, 72}, {1.0, 300, kLabelCentimetres, 118},
               {0.125, 72, kLabelInches, 9},      {0.1, 72, kLabelInches, 7},
               {-0.5, 72, kLabelInches, -36},     {10.0, 600, kLabelInches, 6000}};
  for (const auto& c : cases) EXPECT_EQ(ToPoints(c.value, c.resolution, c.unit), c.points) << c.value;
  // 1 cm at 300 dpi: 1 x 0.39370078740157477 x 300 = 118.11.
  EXPECT_EQ(ToPoints(1.01 * 3, 72, kLabelInches) / 3, 72);
  EXPECT_EQ(LabelUnitToPoints(500.0, 72, kLabelInches), -1);  // 36000 points do not fit
  EXPECT_EQ(LabelUnitToPoints(0.5, 72, kLabelInches), 36);
}

TEST(LabelMeasures, UnitOfTheDocument) {
  EXPECT_EQ(LabelUnitOfDocument(0, true), kLabelInches);
  EXPECT_EQ(LabelUnitOfDocument(1, false), kLabelCentimetres);
  EXPECT_EQ(LabelUnitOfDocument(2, true), kLabelCentimetres);
  EXPECT_EQ(LabelUnitOfDocument(2, false), kLabelInches);
}

// 612 by 792 points at 72 dpi read 8.5 by 11 inches, 21.59 by 27.94 cm.
TEST(LabelMeasures, FormatLengthAndTrimDecimalZeros) {
  const struct {
    int32_t points, resolution;
    LabelUnit unit;
    char separator;
    const char* text;
  } cases[] = {{612, 72, kLabelInches, '.', "8.5"},       {792, 72, kLabelInches, '.', "11"},
               {612, 72, kLabelCentimetres, '.', "21.59"}, {792, 72, kLabelCentimetres, '.', "27.94"},
               {612, 72, kLabelCentimetres, ',', "21,59"}, {2550, 300, kLabelInches, ',', "8,5"},
               {1, 72, kLabelInches, '.', "0.014"},       {0, 72, kLabelInches, '.', "0"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatLength(c.points, c.resolution, c.unit, c.separator), c.text) << c.points;

  const struct {
    const char* in;
    char separator;
    const char* out;
  } trims[] = {{"2.540", '.', "2.54"}, {"11.000", '.', "11"}, {"100", '.', "100"}, {"2,50", ',', "2,5"},
               {"2.50", ',', "2.50"},  {"0.0", '.', "0"},     {"10.", '.', "10"},   {"1.2.0", '.', "1.2"}};
  for (const auto& t : trims) {
    std::string text = t.in;
    TrimDecimalZeros(&text, t.separator);
    EXPECT_EQ(text, t.out) << t.in;
  }
}

TEST(LabelMeasures, TextToNumber) {
  EXPECT_DOUBLE_EQ(LabelTextToNumber("2,5", ','), 2.5);
  EXPECT_DOUBLE_EQ(LabelTextToNumber("2.5", ','), 2.5);
  EXPECT_DOUBLE_EQ(LabelTextToNumber("2,5", '.'), 2.0);
  for (const char* number : {"0", "1.0", " 2.75", "-0.5", "3in"}) EXPECT_TRUE(IsLabelNumber(number, '.')) << number;
  for (const char* none : {"", "wide", ".", "1e999", "INF", "NAN", "-"}) EXPECT_FALSE(IsLabelNumber(none, '.')) << none;
}

// A 72-point label with 11-point lines takes (72 - 2) / 11 = 6 lines; the
// pitch stands in when no height is given; a seventh line is cut.
TEST(LabelMeasures, LinesOfOneLabel) {
  const struct {
    int32_t pitch, height, line, lines;
  } cases[] = {{100, 72, 11, 6}, {72, -1, 11, 6}, {72, 0, 11, 6}, {13, -1, 11, 1}, {12, -1, 11, 0}, {72, 72, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(MaxLabelLines(c.pitch, c.height, c.line), c.lines) << c.pitch << " " << c.height;

  const int32_t limit = MaxLabelLines(72, 72, 11);
  std::string six = "<<Customer>>\r<<Street>>\r<<City>>\r<<Zip>>\r<<Country>>\r<<Phone>>";
  std::string text = six;
  EXPECT_TRUE(CutToLineLimit(&text, limit, true));
  EXPECT_EQ(text, six);
  text = six + "\r<<Seventh>>";
  EXPECT_FALSE(CutToLineLimit(&text, limit, false));  // alert only
  EXPECT_EQ(text, six + "\r<<Seventh>>");
  EXPECT_FALSE(CutToLineLimit(&text, limit, true));
  EXPECT_EQ(text, six);
  EXPECT_EQ(kAlertTooManyLines, 3402);
}

// Measured by hand: 3 across of 2.5 in give 540 points and pitch 180 and
// fit 8.5 in; 4 across are wider (3404); 1.01 in gives 218 and 72; a height
// of 0 gives 3403 before the paper's height is tested (3405).
TEST(LabelSetupRules, MeasuredLabels) {
  const struct {
    int32_t columns;
    double width, height;
    bool accepted;
    int16_t alert, pitch, verticalPitch;
  } cases[] = {{3, 2.5, 1, true, 0, 180, 72},           {4, 2.5, 1, false, 3404, 180, 72},
               {3, 1.01, 1, true, 0, 72, 72},           {3, 2.5, 0, false, 3403, 180, 0},
               {3, 0, 1, false, 3403, 0, 72},           {3, 2.5, 11.5, false, 3405, 180, 828},
               {1, 8.5, 11, true, 0, 612, 792},          {99, 0.01, 1, false, 3403, 0, 72}};
  for (const auto& c : cases) {
    LabelPage page;
    LabelSetupRecord& record = page.record;
    layout::LayoutSettings& settings = page.settings;
    page.shown.columns = c.columns;
    page.shown.width = c.width;
    page.shown.height = c.height;
    const LabelValidation answer = page.rules.ValidateMeasured(page.shown, &record, &settings);
    EXPECT_EQ(answer.accepted, c.accepted) << c.columns << " x " << c.width;
    EXPECT_EQ(answer.alert, c.alert) << c.columns << " x " << c.width;
    EXPECT_EQ(record.horizontalPitch, c.pitch) << c.columns << " x " << c.width;
    EXPECT_EQ(settings.columnWidth, uint16_t(c.pitch));
    EXPECT_EQ(settings.columnCount, uint16_t(c.columns));
    EXPECT_EQ(record.verticalPitch, c.verticalPitch);
    EXPECT_EQ(record.labelHeight, -1);
    EXPECT_EQ(record.topMargin, -1);
    EXPECT_EQ(record.leftOffset, 6);
    EXPECT_EQ(record.leftMargin, -1);  // no margins given
    EXPECT_EQ(settings.viewFlags & kViewFixedMargins, 0);
  }
}

// Going back tests nothing; the next leaving tests again.
TEST(LabelSetupRules, BackTestsNothing) {
  LabelSetupRules rules(LetterSheet(), kLabelInches, '.');
  LabelSetupRecord record;
  layout::LayoutSettings settings = {};
  MeasuredLabels shown;
  shown.columns = 4;
  shown.width = 2.5;
  shown.height = 0;
  rules.setWentBack(true);
  EXPECT_TRUE(rules.ValidateMeasured(shown, &record, &settings).accepted);
  EXPECT_EQ(rules.ValidateMeasured(shown, &record, &settings).alert, kAlertLabelsWiderThanPaper);
}

// The first values: 3 across the printable width, 1 inch high, the
// printer's margins; in centimetres 2.54 high.
TEST(LabelSetupRules, FirstValuesAndPaperTexts) {
  LabelSetupRules inches(LetterSheet(), kLabelInches, '.');
  layout::LayoutSettings settings = {};
  MeasuredLabels shown;
  inches.Initialise(&settings, &shown);
  EXPECT_EQ(settings.columnCount, 3);
  EXPECT_EQ(settings.margins[kMarginLeft], 18);
  EXPECT_EQ(shown.columns, 3);
  EXPECT_DOUBLE_EQ(shown.width, 192.0 / 72);
  EXPECT_DOUBLE_EQ(shown.height, 1.0);
  EXPECT_DOUBLE_EQ(shown.top, 0.25);
  std::string width, height;
  inches.PaperSizeTexts("in", &width, &height);
  EXPECT_EQ(width, "8.5 in");
  EXPECT_EQ(height, "11 in");
  LabelSetupRules centimetres(LetterSheet(), kLabelCentimetres, ',');
  centimetres.Initialise(&settings, &shown);
  EXPECT_NEAR(shown.height, 2.54, 1e-9);
  centimetres.PaperSizeTexts("cm", &width, &height);
  EXPECT_EQ(width, "21,59 cm");
  EXPECT_EQ(height, "27,94 cm");
}

// Margins typed by hand: fixed margins, the text kept inside the printable area.
TEST(LabelSetupRules, MeasuredWithMargins) {
  LabelPage page;
  LabelSetupRules& rules = page.rules;
  LabelSetupRecord& record = page.record;
  layout::LayoutSettings& settings = page.settings;
  MeasuredLabels& shown = page.shown;
  rules.setMargins(true);
  shown.width = 2.5;
  shown.top = 0.5;
  shown.bottom = 0.75;
  shown.left = 0.1;
  shown.right = 500;  // 36000 points: none
  ASSERT_TRUE(rules.ValidateMeasured(shown, &record, &settings).accepted);
  EXPECT_EQ(settings.viewFlags & kViewFixedMargins, kViewFixedMargins);
  EXPECT_EQ(settings.margins[kMarginTop], 36);
  EXPECT_EQ(settings.margins[kMarginBottom], 54);
  EXPECT_EQ(record.leftMargin, 7);
  EXPECT_EQ(record.leftOffset, 6 + 11);
  EXPECT_EQ(settings.margins[kMarginLeft], 7);
  EXPECT_EQ(record.rightMargin, -1);
  EXPECT_EQ(settings.margins[kMarginRight], 0);
}

LabelDefinition Sheet(const char* top, const char* left, const char* height = "1") {
  LabelDefinition sheet;
  sheet.columns = 3;
  sheet.horizontalPitch = "2.75";
  sheet.verticalPitch = "1";
  sheet.labelHeight = height;
  sheet.topMargin = top;
  sheet.leftMargin = left;
  sheet.rightMargin = "0.25";
  return sheet;
}

// From a definition on a sheet printable from 18 points below the top: a
// top margin of 0.25 in gives record top 0, the height as read and a
// settings top margin of 18; 0.125 in gives 0, 9 points less and no
// margins; 1 in gives 54. A left margin of 0.1 in gives offset 17 and a
// settings left margin of 7. A top margin 72 points or more above the
// printable area is no longer inside it (record top -1 at the least); a
// left margin below -1 counts as -1.
TEST(LabelSetupRules, FromADefinition) {
  const struct {
    const char* top;
    const char* left;
    int16_t recordTop, height, settingsTop, settingsBottom, leftOffset, settingsLeft;
  } cases[] = {{"0.25", "0.25", 0, 72, 18, 18, 6, 18},   {"0.125", "0.25", 0, 63, 0, 0, 6, 18},
               {"1", "0.25", 54, 72, 18, 18, 6, 18},     {"0.25", "0.1", 0, 72, 18, 18, 17, 7},
               {"-1", "-1", -1, 72, 18, 18, 25, 0},       {"-0.5", "0.5", 0, 18, 0, 0, 6, 36}};
  for (const auto& c : cases) {
    LabelPage page;
    LabelSetupRecord& record = page.record;
    layout::LayoutSettings& settings = page.settings;
    const LabelValidation answer = page.rules.ValidateDefinition(1, Sheet(c.top, c.left), &record, &settings);
    EXPECT_TRUE(answer.accepted) << c.top;
    EXPECT_EQ(answer.alert, 0);
    EXPECT_TRUE(page.rules.margins());
    EXPECT_EQ(settings.viewFlags & kViewFixedMargins, kViewFixedMargins);
    EXPECT_EQ(record.topMargin, c.recordTop) << c.top;
    EXPECT_EQ(record.labelHeight, c.height) << c.top;
    EXPECT_EQ(settings.margins[kMarginTop], c.settingsTop) << c.top;
    EXPECT_EQ(settings.margins[kMarginBottom], c.settingsBottom) << c.top;
    EXPECT_EQ(record.leftOffset, c.leftOffset) << c.left;
    EXPECT_EQ(settings.margins[kMarginLeft], c.settingsLeft) << c.left;
    EXPECT_EQ(settings.margins[kMarginRight], 18);
    EXPECT_EQ(record.horizontalPitch, 198);  // 3 x 2.75 in = 594 points
    EXPECT_EQ(settings.columnCount, 3);
    EXPECT_EQ(record.verticalPitch, 72);
  }
}

// A centimetre sheet on a page shown in inches is read in centimetres and
// leaves the page's unit as it was; a refused read or a sheet of no
// columns changes nothing.
TEST(LabelSetupRules, DefinitionUnitsAndRefusals) {
  LabelSetupRules rules(LetterSheet(), kLabelInches, ',');
  LabelSetupRecord record;
  layout::LayoutSettings settings = {};
  LabelDefinition sheet = Sheet("0", "0,5");
  sheet.unit = kLabelCentimetres;
  sheet.horizontalPitch = "7";
  sheet.verticalPitch = "2.54";
  sheet.discardPart = 1;
  ASSERT_TRUE(rules.ValidateDefinition(1, sheet, &record, &settings).accepted);
  EXPECT_EQ(record.horizontalPitch, 198);  // 21 cm = 595.27 points, / 3
  EXPECT_EQ(record.verticalPitch, 72);
  EXPECT_EQ(record.leftMargin, 14);        // 0,5 cm
  EXPECT_EQ(record.discardPart, 1);
  EXPECT_EQ(rules.unit(), kLabelInches);

  LabelSetupRecord untouched;
  untouched.verticalPitch = 123;
  layout::LayoutSettings kept = {};
  kept.columnCount = 7;
  LabelSetupRules again(LetterSheet(), kLabelInches, '.');
  EXPECT_FALSE(again.ValidateDefinition(-1, Sheet("0", "0"), &untouched, &kept).accepted);
  LabelDefinition none = Sheet("0", "0");
  none.columns = 0;
  EXPECT_FALSE(again.ValidateDefinition(1, none, &untouched, &kept).accepted);
  EXPECT_EQ(untouched.verticalPitch, 123);
  EXPECT_EQ(kept.columnCount, 7);
  EXPECT_FALSE(again.margins());
}

}  // namespace
}  // namespace tabulo::assistant
