// The splash window's and about box's rules: the picture set by screen, the
// pictures' places, the credits' lines and scrolling, the information
// page's lines with the computer's facts put in.
#include <gtest/gtest.h>

#include "about_box_rules.h"

namespace tabulo::shell {
namespace {

TEST(AboutBoxRules, PictureSetFollowsTheScreensColours) {
  struct Case {
    bool palette;
    int paletteSize, bits, base;
  } cases[] = {
      {false, 0, 24, 0},   // true colour
      {false, 0, 16, 10},  // 16 bits without a palette: the 16-colour set
      {false, 0, 4, 10},   // 16 colours
      {true, 256, 8, 0},   // a 256-colour palette screen
      {true, 16, 8, 10},   // a palette of 16 counts, not the bits
      {true, -1, 8, 0},    // a negative count
      {false, 0, 17, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AboutPictureBase(c.palette, c.paletteSize, c.bits), c.base)
        << c.palette << " " << c.paletteSize << " " << c.bits;
  }
}

TEST(AboutBoxRules, PicturesArePlacedAroundThePageArea) {
  // Client 400 wide; page area 10..250 across, bottom 230; first picture
  // 120 x 40, third 90 x 60.
  AboutPicturePlaces places = PlaceAboutPictures(400, 406, 10, 250, 230, {120, 40}, {90, 60});
  EXPECT_EQ(places.first.x, 270);
  EXPECT_EQ(places.first.y, 10);
  EXPECT_EQ(places.second.x, 10);
  EXPECT_EQ(places.second.y, 40);
  EXPECT_EQ(places.third.x, 250 + (406 - 90 - 250) / 3);  // 272
  EXPECT_EQ(places.third.y, 40 + 2 * (230 - 60 - 40) / 3);  // 126
}

TEST(AboutBoxRules, CreditLinesKeepTheirKindAndLoseTheirMarker) {
  std::vector<CreditLine> lines = SplitCredits("%Design\r\n$Ann Smith\nBob\n\n%Tests\n");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].kind, CreditKind::kHeading);
  EXPECT_EQ(lines[0].text, "Design");
  EXPECT_EQ(lines[1].kind, CreditKind::kLeft);
  EXPECT_EQ(lines[1].text, "Ann Smith");
  EXPECT_EQ(lines[2].kind, CreditKind::kIndented);
  EXPECT_EQ(lines[2].text, "Bob");
  EXPECT_EQ(lines[3].text, "");
  EXPECT_EQ(lines[4].text, "Tests");
  EXPECT_EQ(SplitCredits("one").size(), 1u);  // no final line feed
}

TEST(AboutBoxRules, CreditsWrapPastTheLastLine) {
  EXPECT_EQ(NextCreditOffset(0, 300), 1);
  EXPECT_EQ(NextCreditOffset(299, 300), 300);
  EXPECT_EQ(NextCreditOffset(300, 300), 0);
}

TEST(AboutBoxRules, SystemAndProcessorNames) {
  EXPECT_EQ(SystemNameString(true, true, false, 0), 1013);
  EXPECT_EQ(SystemNameString(false, true, false, 0), 1014);
  EXPECT_EQ(SystemNameString(false, false, true, 0), 1015);
  EXPECT_EQ(SystemNameString(false, false, true, 10), 1026);
  EXPECT_EQ(SystemNameString(false, false, false, 0), 1023);
  const std::pair<uint32_t, int> processors[] = {{386, 1016}, {486, 1017}, {586, 1018}, {4000, 1020},
                                                 {21064, 1021}, {8664, 1019}, {2200, 1023}};
  for (auto [type, string] : processors) EXPECT_EQ(ProcessorNameString(type), string) << type;
}

TEST(AboutBoxRules, InformationLinesTakeTheFacts) {
  ComputerFacts facts;
  facts.majorVersion = 10;
  facts.minorVersion = 0;
  facts.buildNumber = 0x00014A64;  // only the low 16 bits are shown
  facts.systemName = "Windows NT";
  facts.processorName = "x64";
  facts.physicalMegabytes = 2047.96;
  facts.memoryLoad = 37;
  facts.decimalSeparator = ',';
  std::string block = "Computer\r\n\001Version ^0.^1.^2\n\002System: ^0\n\003Processor: ^0\n"
                      "\004Memory: ^0 MB, ^1% in use ^3\n5^0 stays";
  std::vector<std::string> lines = InformationLines(block, facts);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Computer");
  EXPECT_EQ(lines[1], "Version 10.0.19044");
  EXPECT_EQ(lines[2], "System: Windows NT");
  EXPECT_EQ(lines[3], "Processor: x64");
  EXPECT_EQ(lines[4], "Memory: 2048,0 MB, 37% in use ^3");  // a marker without a value stands
  EXPECT_EQ(lines[5], "5^0 stays");
}

}  // namespace
}  // namespace tabulo::shell
