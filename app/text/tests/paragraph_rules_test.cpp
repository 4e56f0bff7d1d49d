// The paragraph dialog's values: spacing flags, unit conversion, the indent
// checks in their order, the alignment buttons and the custom-paragraph flag.
#include "paragraph_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixed_math.h"
#include "qte.h"
#include "text_format.h"

namespace tabulo::fieldtext {
namespace {

// The flag depends on number and unit together: 1 line sets single, but 1 point or 2 inches set
// neither flag, and 1.01 lines is not rounded to 1.
TEST(ParagraphRulesTest, LineSpacingOfOneOrTwoLinesSetsItsFlagAndOtherSpacingsNeither) {
  struct Case {
    double line;
    int16_t unit;
    uint16_t spacingFlags;
  } cases[] = {
      {1, kUnitLines, shell::kSpacingSingle}, {2, kUnitLines, shell::kSpacingDouble}, {1.5, kUnitLines, 0},
      {1, kUnitPoints, 0},                    {2, kUnitInches, 0},                     {1.01, kUnitLines, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " unit " + std::to_string(c.unit));
    ParagraphValues values;
    values.spacing[kSpacingLine] = c.line;
    values.unit[kSpacingLine] = c.unit;
    XParaStyle para;
    // Both spacing bits start out set, so each case also proves that a stale bit is cleared.
    uint16_t flags = shell::kSpacingSingle | shell::kSpacingDouble | shell::kOtherSize;
    StoreParagraph(values, kDocInches, &para, &flags);
    EXPECT_EQ(c.spacingFlags, flags & shell::kSpacingBits);
    EXPECT_TRUE(flags & shell::kOtherSize);  // other bits pass through
    int16_t unit = -1;
    // Spacing is kept as 16.16 fixed point whatever its unit: 1.5 is stored as 98304, and 1.01 as
    // 66191 after rounding.
    EXPECT_EQ(std::llround(c.line * 65536), QTEGetSpacingInfo(kSpacingLine, 0, &unit, &para.sub));
    EXPECT_EQ(c.unit, unit);
  }
}

TEST(ParagraphRulesTest, SpacingUnitsConvertThroughPointsAndMapOntoTheirPopupItems) {
  EXPECT_DOUBLE_EQ(24, ConvertSpacing(1.5, kUnitLines, kUnitPoints));
  EXPECT_DOUBLE_EQ(1.5, ConvertSpacing(24, kUnitPoints, kUnitLines));
  EXPECT_DOUBLE_EQ(1, ConvertSpacing(72, kUnitPoints, kUnitInches));
  EXPECT_NEAR(2.54, ConvertSpacing(1, kUnitInches, kUnitCentimetres), 1e-12);
  EXPECT_DOUBLE_EQ(4.5, ConvertSpacing(4.5, kUnitPoints, kUnitPoints));
  const struct {
    int16_t unit;
    int item;
    // The limits are close to one another in points: 31.25 lines are exactly 500, 6.9 inches are
    // 496.8 and 17.6 centimetres are about 498.9. Changing one of them means looking at the
    // others.
    double largest;
  } units[] = {{kUnitLines, 1, 31.25}, {kUnitPoints, 3, 500}, {kUnitInches, 4, 6.9}, {kUnitCentimetres, 5, 17.6}};
  for (const auto& u : units) {
    EXPECT_EQ(u.item, SpacingUnitItem(u.unit));
    EXPECT_EQ(u.unit, SpacingUnitOfItem(u.item));
    EXPECT_DOUBLE_EQ(u.largest, LargestSpacing(u.unit));
  }
  EXPECT_EQ(kUnitLines, SpacingUnitOfItem(2));  // the item after lines counts as lines
  // These also lie near one length: 111 inches are 7992 points and 281 centimetres about 7965,
  // both just under the 8000 allowed in points.
  EXPECT_DOUBLE_EQ(111, LargestIndent(kDocInches));
  EXPECT_DOUBLE_EQ(281, LargestIndent(kDocCentimetres));
  EXPECT_DOUBLE_EQ(8000, LargestIndent(kDocPoints));
}

// The indents are in inches but the limit is in points. A left indent of 2 inches takes 144 of 200
// points and leaves 56, so a right indent of 1 inch, 72 points, is refused. Reaching a limit
// exactly is allowed: 2.5 inches fit into 180 points. The alert and the item belong to the first
// check that fails, so with a left indent of 3 inches the bad first line goes unreported.
TEST(ParagraphRulesTest, IndentsAreCheckedLeftThenRightThenFirstLine) {
  struct Case {
    const char* name;
    double left, right, first, limit;
    int16_t alert;
    int item;
  } cases[] = {
      {"first line hangs past the left indent", 0.25, 0, -0.5, 32767, 3602, 109},
      {"first line hangs as far as the left indent", 0.5, 0, -0.5, 32767, 0, 0},
      {"left beyond the text", 3, 0, 0, 200, 3600, 107},
      {"left exactly the text's width", 2.5, 0, 0, 180, 0, 0},
      {"right beyond what the left leaves", 2, 1, 0, 200, 3601, 108},
      {"right beyond the text", 0, 4, 0, 200, 3601, 108},
      {"left checked before the first line", 3, 0, -5, 200, 3600, 107},
      {"a positive first line is never refused", 0, 0, 50, 200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParagraphValues values;
    values.left = c.left;
    values.right = c.right;
    values.first = c.first;
    ParagraphRefusal refusal = CheckParagraph(values, kDocInches, c.limit);
    EXPECT_EQ(c.alert, refusal.alert);
    EXPECT_EQ(c.item, refusal.item);
  }
}

// Justify has no flag of its own: it shows as all alignment bits clear, while the style still
// records it.
TEST(ParagraphRulesTest, AlignmentIndentsAndTheCustomFlagRoundTripThroughTheParagraphStyle) {
  struct Case {
    int button;
    int16_t alignment;
    uint16_t flag;
  } cases[] = {{0, kAlignLeft, shell::kAlignLeft},
               {1, kAlignCentre, shell::kAlignCentre},
               {2, kAlignRight, shell::kAlignRight},
               {3, kAlignJustify, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ParagraphValues values;
    values.alignmentButton = c.button;
    XParaStyle para;
    // All alignment bits and the custom flag start out set, so the first store has to clear what
    // does not apply as well as set what does.
    uint16_t flags = shell::kAlignmentBits | shell::kCustomParagraph;
    StoreParagraph(values, kDocInches, &para, &flags);
    EXPECT_EQ(c.alignment, para.sub.alignment);
    EXPECT_EQ(c.flag, flags & shell::kAlignmentBits);
    EXPECT_FALSE(flags & shell::kCustomParagraph);  // no indents, single spacing: the default paragraph
    EXPECT_EQ(c.button, ReadParagraph(para, kDocInches).alignmentButton);

    values.left = 0.5;
    values.first = -0.25;
    values.right = 1;
    // Stores into the same style and flags again, so the custom flag just cleared has to come
    // back.
    StoreParagraph(values, kDocInches, &para, &flags);
    EXPECT_TRUE(flags & shell::kCustomParagraph);
    // Indents are stored in fixed-point points whatever the document's unit: 0.5 inch is 36
    // points.
    EXPECT_EQ(36 * qte::kFixedOne, para.sub.leftMargin);
    EXPECT_EQ(-18 * qte::kFixedOne, para.sub.firstIndent);
    EXPECT_EQ(72 * qte::kFixedOne, para.sub.rightMargin);
    // Reading in another unit than was used for storing shows that the style does not depend on
    // it: 0.5 inch comes back as 1.27 centimetres.
    ParagraphValues read = ReadParagraph(para, kDocCentimetres);
    EXPECT_NEAR(1.27, read.left, 1e-9);
    EXPECT_NEAR(-0.635, read.first, 1e-9);
    EXPECT_NEAR(2.54, read.right, 1e-9);
  }
  // Space before alone makes the paragraph custom, in points as well.
  ParagraphValues values;
  values.spacing[kSpacingBefore] = 6;
  values.unit[kSpacingBefore] = kUnitPoints;
  XParaStyle para;
  uint16_t flags = 0;
  StoreParagraph(values, kDocPoints, &para, &flags);
  // The flags began at 0, so the left and single bits come from the defaults of ParagraphValues.
  EXPECT_EQ(shell::kAlignLeft | shell::kSpacingSingle | shell::kCustomParagraph, flags);
  ParagraphValues read = ReadParagraph(para, kDocPoints);
  EXPECT_DOUBLE_EQ(6, read.spacing[kSpacingBefore]);
  EXPECT_EQ(kUnitPoints, read.unit[kSpacingBefore]);
  // Each spacing keeps its own unit: points for the space before leave the space after in lines.
  EXPECT_EQ(kUnitLines, read.unit[kSpacingAfter]);
}

}  // namespace
}  // namespace tabulo::fieldtext
