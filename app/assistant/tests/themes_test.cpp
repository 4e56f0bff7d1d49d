// Layout themes and the themes files: the value rules and tag codes, the
// theme's entries, formats and fix-ups, the themes list over fixture folders
// (values of every kind, two files of 2 and 3 themes beside a labels file, a
// cut file and a text file), the tagged reader's states, the 50-file limit,
// and damaged files: cut short, naming a local file through entities (the
// file is watched with inotify and must never be opened), nested deeply.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "xresource.h"
#include "tests/theme_test_document.h"
#include "theme_values.h"
#include "themes_file.h"

namespace tabulo::assistant {
namespace {

using testing::TestThemeDocument;
namespace fs = std::filesystem;

const std::string kFixtures = std::string(TABULO_TEST_DATA_DIR) + "/themes/";
const std::string kShipped = std::string(TABULO_SOURCE_DIR) + "/app/assistant/Themes/";

uint32_t Colour(const layout::GraphicFormat& format) { return layout::ColourOf(format.colour); }

// The value rules, case by case as the file format defines them.
TEST(ThemeValues, ColoursPatternsPensStylesAndSwitches) {
  const struct {
    const char* value;
    uint32_t colour;
  } colours[] = {{"#FF0000", 0x000000FF}, {"#00ff00", 0x0000FF00}, {"grey", 0x808080}, {"#abc", 0x808080},
                 {"", 0x808080},         {"#0000FG", 0x00F00000}, {"#G00000", 0},       {"x102030", 0x302010}};
  for (const auto& c : colours) EXPECT_EQ(ThemeColour(c.value), c.colour) << c.value;

  const struct {
    bool present;
    const char* value;
    uint8_t pattern;
  } patterns[] = {{true, "0", 1},      {true, "65", 1},    {true, "64", 64},    {true, "1", 1},
                  {true, "7", 7},      {true, "LTGRAY", 8}, {true, "GRAY", 7},  {true, "DKGRAY", 6},
                  {true, "SOLID", 2},  {true, "NONE", 1},  {true, "PLAID", 1}, {false, "", 1},
                  {true, "", 1},       {true, "x", 1},     {true, "100", 1}};
  for (const auto& c : patterns) EXPECT_EQ(ThemePattern(c.present, c.value), c.pattern) << c.value;

  const struct {
    const char* value;
    int8_t size;
  } pens[] = {{"20", 1}, {"-5", -1}, {"-1", -1}, {"12", 12}, {"0", 0}, {"300", 1}, {"2", 2}, {"two", 0}};
  for (const auto& c : pens) EXPECT_EQ(ThemePenSize(c.value), c.size) << c.value;

  const struct {
    const char* value;
    uint16_t bits;
  } styles[] = {{"PLAIN BOLD", 0},         {"BOLD ITALIC UNDERLINE", 0x0700}, {"DBLUNDERLINE", 0x0080},
                {"WORDUNDERLINE", 0x0040}, {"SUPERSCRIPT SUBSCRIPT", 0x0004}, {"TITLECASE", 0x0030},
                {"STRIKEOUT SMALLCAPS", 0x0003}, {"OUTLINE SHADOW CONDENSE", 0x3800}, {"EXTEND", 0x4000}};
  for (const auto& c : styles) EXPECT_EQ(ThemeStyleBits(c.value), c.bits) << c.value;

  EXPECT_EQ(ThemeEffect("EMBOSS DROPSHADOW"), 1);
  EXPECT_EQ(ThemeEffect("ENGRAVE"), 2);
  EXPECT_EQ(ThemeEffect("DROPSHADOW"), 4);
  EXPECT_EQ(ThemeEffect(""), 0);
  EXPECT_EQ(ThemeSides(0x4F, "TOP RIGHT"), 0x49);
  EXPECT_EQ(ThemeSides(0, "LEFT BOTTOM"), 0x06);
  for (const char* on : {"ON", "TRUE", "true", "on", "1", "YES", "yes"}) EXPECT_TRUE(ThemeSwitch(on)) << on;
  for (const char* off : {"On", "Y", "ON ", "0", ""}) EXPECT_FALSE(ThemeSwitch(off)) << off;
  EXPECT_EQ(ThemeNumber("12"), 12);
  EXPECT_EQ(ThemeNumber("-3"), -3);
  EXPECT_EQ(ThemeNumber("3a"), 0);
  EXPECT_EQ(ThemeName("  Blue"), "Blue");
  const std::string numbered = ThemeName("   ");
  EXPECT_FALSE(numbered.empty());
  EXPECT_EQ(numbered.find_first_not_of("-0123456789"), std::string::npos) << numbered;
}

// Tag codes and the part kinds of the part tags.
TEST(ThemeValues, TagCodesAndPartKinds) {
  EXPECT_EQ(ThemeTagCode("ALTBACKCOLOR"), 0);
  EXPECT_EQ(ThemeTagCode("THEMEDEFAULT"), 20);
  EXPECT_EQ(ThemeTagCode("TRAILSUBSUMPART"), 29);
  EXPECT_EQ(ThemeTagCode("bodypart"), -1);
  const struct {
    int code, kind;
  } parts[] = {{21, 0}, {22, 1}, {23, 2}, {24, 4}, {25, 6}, {26, 7}, {27, 8}, {28, 3}, {29, 5}, {3, 9}, {-1, 9}};
  for (const auto& c : parts) {
    EXPECT_EQ(PartKindOfTag(c.code), c.kind) << c.code;
    if (c.kind != 9) {
      EXPECT_EQ(TagOfPartKind(c.kind), c.code) << c.kind;
    }
  }
}

// Entries by kind and break, the formats a theme gives and its fix-ups.
TEST(LayoutTheme, EntriesStylesAndFixUps) {
  const struct {
    int kind, level, entry;
  } entries[] = {{3, 4, 12}, {5, 9, 26}, {4, 7, 4}, {3, 0, 3}, {5, 1, 18}, {3, 12, 3}, {9, 0, -1}, {0, 0, 0}};
  for (const auto& c : entries) EXPECT_EQ(ThemeEntryIndex(c.kind, c.level), c.entry) << c.kind << " " << c.level;

  TestThemeDocument document;
  LayoutTheme theme(&document);
  theme.BuildFromStandardFormats(nullptr);
  EXPECT_EQ(theme.GetEntry(3, 4)->breakNumber, 4);
  EXPECT_EQ(theme.GetEntry(5, 9)->breakNumber, 9);
  EXPECT_EQ(theme.GetEntry(4, 0)->breakNumber, 0);
  // The standard text style: bold, the Size menu's size for 12 points.
  EXPECT_EQ(theme.GetEntry(4, 0)->text.charStyle.text.face, kFaceBold);
  EXPECT_EQ(theme.GetEntry(4, 0)->text.charStyle.text.size, 9);
  EXPECT_EQ(theme.GetEntry(4, 0)->field.charStyle.text.size, 12);

  layout::DefaultFormats format;
  layout::FillBuiltInDefaultFormats(&format);
  const struct {
    int16_t size;
    uint16_t flags;
  } sizes[] = {{11, 0x0049}, {12, 0x0009}, {72, 0x0009}, {7, 0x0049}};
  for (const auto& c : sizes) {
    theme.GetEntry(4, 0)->field.charStyle.text.size = c.size;
    ASSERT_EQ(theme.GetStyle(&format, kFieldStyle, 4, 0, nullptr), 1);
    EXPECT_EQ(format.text.paragraphFlags, c.flags) << c.size;
    EXPECT_EQ(format.text.size, c.size);
  }
  EXPECT_EQ(theme.GetStyle(nullptr, kFieldStyle, 4, 0, nullptr), 0);
  EXPECT_EQ(theme.GetStyle(&format, 9, 4, 0, nullptr), 0);
  // A field's font is resolved for the document given and measured.
  theme.GetEntry(4, 0)->field.charStyle.systemFont = 5;
  ASSERT_EQ(theme.GetStyle(&format, kFieldStyle, 4, 0, &document), 1);
  EXPECT_EQ(format.text.font, 105);
  EXPECT_EQ(format.text.lineHeight, 7 + 4);

  for (int16_t size : {0, 600, -3}) {
    theme.GetEntry(4, 0)->label.charStyle.text.size = size;
    theme.GetEntry(4, 0)->text.charStyle.text.size = size;
    theme.FixUp(5, 0);
    EXPECT_EQ(theme.GetEntry(4, 0)->label.charStyle.text.size, 9) << size;
    EXPECT_EQ(theme.GetEntry(4, 0)->text.charStyle.text.size, 12) << size;
  }
  // A theme without a document builds nothing.
  LayoutTheme bare;
  bare.BuildFromStandardFormats(nullptr);
  EXPECT_EQ(bare.GetEntry(4, 0)->field.charStyle.text.size, 0);
}

// Font lists: the first installed name, else the first that maps to a number, else the default.
TEST(LayoutTheme, FontListsResolveToTheFirstKnownName) {
  TestThemeDocument document;
  const struct {
    const char* names;
    int16_t number;
  } cases[] = {{"Nowhere, Arial", 5}, {" Times ,Arial", 6}, {"Nowhere,Substitute", 7},
               {"Substitute, Nowhere", 7}, {"Nowhere", 1}, {"", kUnresolvedFont}};
  for (const auto& c : cases) {
    CharStyle style;
    style.fontNames = c.names;
    style.ResolveFontName(&document);
    EXPECT_EQ(style.systemFont, c.number) << c.names;
  }
}

class ThemesList : public ::testing::Test {
 protected:
  TestThemeDocument document_;
};

// A theme of every kind of value, read by the list as the generation reads it.
TEST_F(ThemesList, ReadsValuesAsTheFileFormatDefines) {
  ThemesFileList list(&document_, kFixtures + "values/", "*.xml");
  std::vector<std::string> names;
  ASSERT_TRUE(list.CollectNames(&names));
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "Values");
  EXPECT_EQ(names[1].find_first_not_of("-0123456789"), std::string::npos) << names[1];
  EXPECT_EQ(names[2], "None");
  EXPECT_EQ(names[3], "STANDARD");

  LayoutTheme theme(&document_);
  ASSERT_EQ(list.ReadTheme(0, &theme), 1);
  EXPECT_EQ(theme.name, "Values");
  EXPECT_EQ(theme.version, "2.5");
  EXPECT_EQ(theme.defaultMarker, "STANDARD");
  const PartStyle& body = *theme.GetEntry(4, 0);
  EXPECT_EQ(Colour(body.partFill), 0x000000FFu);  // "#FF0000"
  EXPECT_EQ(body.partFill.pattern, 1);            // PATTERN 0
  EXPECT_EQ(layout::ColourOf(body.text.charStyle.text.colour), 0x808080u);  // a word
  EXPECT_EQ(body.text.fill.pattern, 1);   // 65
  EXPECT_EQ(body.text.pen.pattern, 64);   // 64
  EXPECT_EQ(int8_t(body.text.pen.width), 1);   // 20
  EXPECT_EQ(body.label.fill.pattern, 8);  // LTGRAY
  EXPECT_EQ(body.label.pen.pattern, 7);   // GRAY
  EXPECT_EQ(int8_t(body.label.pen.width), -1);  // -5
  EXPECT_EQ(body.text.charStyle.text.face, 0);             // PLAIN BOLD
  EXPECT_EQ(body.label.charStyle.text.face, 0x0700);       // BOLD ITALIC UNDERLINE
  EXPECT_EQ(body.label.charStyle.text.size, 9);            // 600
  EXPECT_EQ(body.label.fill.width, 1);                     // EMBOSS DROPSHADOW
  EXPECT_EQ(body.text.charStyle.systemFont, 5);            // "Nowhere, Arial"
  EXPECT_EQ(body.field.sides, 0x45);                       // TOP BOTTOM, baseline on
  EXPECT_EQ(body.field.baselineSwitch, 1u);
  EXPECT_EQ(body.portal.alternateColour, 0x302010u);
  EXPECT_EQ(body.portal.fill.width, 0);
  EXPECT_EQ(Colour(body.line.pen), 0u);                    // "#G00000"
  // PARTNUMBER 3 styles the third leading level; 12 the general entry.
  EXPECT_EQ(theme.GetEntry(3, 3)->partFill.pattern, 2);
  EXPECT_EQ(Colour(theme.GetEntry(3, 3)->partFill), 0x800000u);
  EXPECT_EQ(theme.GetEntry(3, 3)->breakNumber, 3);
  EXPECT_EQ(theme.GetEntry(3, 0)->partFill.pattern, 7);
  EXPECT_EQ(theme.GetEntry(3, 0)->breakNumber, 0);
  EXPECT_EQ(theme.GetEntry(3, 2)->partFill.pattern, 1);   // untouched
  EXPECT_EQ(theme.GetEntry(5, 9)->text.charStyle.text.size, 12);  // 0
  // A field of size 11 is given the flags word 0x0049.
  layout::DefaultFormats format;
  layout::FillBuiltInDefaultFormats(&format);
  ASSERT_EQ(theme.GetStyle(&format, kFieldStyle, 4, 0, &document_), 1);
  EXPECT_EQ(format.text.paragraphFlags, 0x0049);
  EXPECT_EQ(format.text.face, 0x0080);
  EXPECT_EQ(format.borderFlags, 0x45);
  EXPECT_EQ(format.pen.pattern, 6);

  // "CURRENT" starts from the document's current formats.
  LayoutTheme current(&document_);
  ASSERT_EQ(list.ReadTheme(2, &current), 1);
  EXPECT_EQ(current.GetEntry(4, 0)->field.charStyle.text.size, 10);
  EXPECT_EQ(current.GetEntry(4, 0)->field.border.pattern, 3);
  ThemeSummary summary(&document_);
  ASSERT_EQ(list.GetThemeSummary(0, &summary), 1);
  EXPECT_EQ(Colour(summary.bodyFill), 0x000000FFu);
  EXPECT_EQ(Colour(summary.footerFill), 0xFFFF00u);
  EXPECT_EQ(summary.footerText.charStyle.text.size, 8);
  EXPECT_EQ(list.GetThemeSummary(4, &summary), -1);
}

// Files of 2 and 3 themes: the fifth theme is the second file's third, even
// with another element before its themes; a labels file, a cut file and a
// text file give nothing.
TEST_F(ThemesList, PositionsRunAcrossFilesAndCountOnlyThemes) {
  ThemesFileList list(&document_, kFixtures + "lists/", "*.xml");
  EXPECT_EQ(list.fileCount(), 4);
  std::vector<std::string> names;
  ASSERT_TRUE(list.CollectNames(&names));
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "B1", "B2", "B3"}));
  EXPECT_EQ(list.readerCount(), 2);
  const struct {
    int32_t position;
    uint32_t colour;
  } themes[] = {{0, 0x01}, {1, 0x02}, {2, 0x010000}, {4, 0x030000}};
  for (const auto& c : themes) {
    LayoutTheme theme(&document_);
    ASSERT_EQ(list.ReadTheme(c.position, &theme), 1) << c.position;
    EXPECT_EQ(Colour(theme.GetEntry(4, 0)->partFill), c.colour) << c.position;
    EXPECT_EQ(theme.name, names[size_t(c.position)]);
  }
  LayoutTheme beyond(&document_);
  EXPECT_EQ(list.ReadTheme(5, &beyond), -1);
}

// Without a registered parser nothing is found and nothing read.
TEST_F(ThemesList, NoRegisteredParserFindsNothing) {
  ThemesFileList list(&document_, kFixtures + "lists/", "*.xml", NoTaggedParser);
  std::vector<std::string> names;
  EXPECT_FALSE(list.CollectNames(&names));
  EXPECT_TRUE(names.empty());
  ThemeSummary summary(&document_);
  EXPECT_EQ(list.GetThemeSummary(0, &summary), -1);
  LayoutTheme theme(&document_);
  EXPECT_EQ(list.ReadTheme(0, &theme), -1);
  ThemesFileReader reader(NoTaggedParser);
  EXPECT_EQ(reader.state(), TaggedFileReader::kNoParser);
  EXPECT_EQ(reader.Load(kFixtures + "lists/a.xml"), -1);
  EXPECT_EQ(reader.CountThemes(), -1);
  // No folder: no files.
  ThemesFileList none(&document_, kFixtures + "missing/", "*.xml");
  EXPECT_EQ(none.fileCount(), 0);
  EXPECT_FALSE(none.CollectNames(&names));
}

// The shipped themes, in their order.
TEST_F(ThemesList, ShippedThemes) {
  ThemesFileList list(&document_, kShipped, "*.xml");
  std::vector<std::string> names;
  ASSERT_TRUE(list.CollectNames(&names));
  EXPECT_EQ(names, (std::vector<std::string>{"Slate", "Meadow", "Ledger", "Raised"}));
  LayoutTheme slate(&document_);
  ASSERT_EQ(list.ReadTheme(0, &slate), 1);
  EXPECT_EQ(Colour(slate.GetEntry(4, 0)->partFill), 0xE4DCD6u);
  EXPECT_EQ(slate.defaultMarker, "STANDARD");
  LayoutTheme ledger(&document_);
  ASSERT_EQ(list.ReadTheme(2, &ledger), 1);
  EXPECT_EQ(ledger.defaultMarker, "CURRENT");
}

// The folder and pattern the resources name find the shipped file where it
// is kept (and installed, cmake/Install.cmake: the same folder name).
TEST_F(ThemesList, ResourcesNameTheShippedFolderAndPattern) {
  unsigned char folder[256] = {}, pattern[256] = {};
  XGetIndString(folder, kDefinitionFolderList, kThemesFolderItem + 1);
  XGetIndString(pattern, kDefinitionFolderList, kThemePatternItem + 1);
  const std::string folderName(reinterpret_cast<char*>(folder + 1), folder[0]);
  ASSERT_EQ(folderName, "Themes");
  ThemesFileList list(&document_, std::string(TABULO_SOURCE_DIR) + "/app/assistant/" + folderName + "/",
                      std::string(reinterpret_cast<char*>(pattern + 1), pattern[0]));
  ASSERT_EQ(list.files().size(), 1u);
  EXPECT_NE(list.files()[0].find("Themes.xml"), std::string::npos);
}

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("themes_test_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
  std::string Folder() const { return folder_.string() + "/"; }

  TestThemeDocument document_;
  fs::path folder_;
};

std::string OneTheme(const std::string& name) {
  return "<QVTHEMES><QVTHEME><THEMENAME>" + name + "</THEMENAME></QVTHEME></QVTHEMES>";
}

// At most 50 files of a folder are taken.
TEST_F(ScratchFolder, AtMostFiftyFiles) {
  for (int i = 0; i < 55; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%02d.xml", i);
    Write(name, OneTheme(name));
  }
  ThemesFileList list(&document_, Folder(), "*.xml");
  EXPECT_EQ(list.fileCount(), kDefinitionFileSlots);
  std::vector<std::string> names;
  ASSERT_TRUE(list.CollectNames(&names));
  ASSERT_EQ(names.size(), 50u);
  EXPECT_EQ(names.back(), "t49.xml");
  LayoutTheme theme(&document_);
  ASSERT_EQ(list.ReadTheme(49, &theme), 1);
  EXPECT_EQ(theme.name, "t49.xml");
  EXPECT_EQ(list.ReadTheme(50, &theme), -1);
}

// The reader's states: a base reader accepts no file; after ReleaseParser
// the next read loads the file again and sees it changed; texts are cut.
TEST_F(ScratchFolder, ReaderReloadsAndCutsTexts) {
  Write("a.xml", OneTheme(std::string(300, 'n')));
  TaggedFileReader base;
  EXPECT_EQ(base.Load(Path("a.xml")), 2);
  ThemesFileReader reader;
  ASSERT_EQ(reader.Load(Path("a.xml")), 1);
  EXPECT_EQ(reader.CountThemes(), 1);
  LayoutTheme theme(&document_);
  ASSERT_EQ(reader.ReadTheme(0, &theme), 1);
  EXPECT_EQ(theme.name.size(), kMaxTaggedText);
  EXPECT_FALSE(reader.IsComplete(true));
  Write("a.xml", "<QVTHEMES><QVTHEME/><X/><QVTHEME/></QVTHEMES>");
  EXPECT_EQ(reader.SelectElement(1), 1);
  EXPECT_EQ(reader.CountThemes(), 2);
  EXPECT_EQ(reader.cachedChildCount(), 3);
  std::vector<std::string> texts;
  Write("b.xml", "<QVTHEMES><QVTHEME><THEMENAME>x</THEMENAME></QVTHEME><QVTHEME/></QVTHEMES>");
  ASSERT_EQ(reader.Load(Path("b.xml")), 1);
  EXPECT_EQ(reader.CollectChildTexts("THEMENAME", &texts), 1);
  EXPECT_EQ(texts, std::vector<std::string>{"x"});
}

// Damaged files: a cut file is skipped; entities naming a local file never
// open it (watched with inotify) and leave its text out; 100 levels deep
// read, 1000 levels are refused; none of it crashes.
TEST_F(ScratchFolder, DamagedFilesAreSkippedOrReadSafely) {
  Write("secret.txt", "SECRET-CONTENTS");
  Write("secret.dtd", "<!ENTITY leak \"SECRET-DTD\">");
  const std::string good = OneTheme("Good");
  Write("a_cut.xml", good.substr(0, good.size() / 2));
  Write("b_entity.xml",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE QVTHEMES [\n"
        "  <!ENTITY secret SYSTEM \"file://" + Path("secret.txt") + "\">\n"
        "  <!ENTITY % outside SYSTEM \"file://" + Path("secret.dtd") + "\">\n  %outside;\n]>\n"
        "<QVTHEMES><QVTHEME><THEMENAME>Entity &secret;</THEMENAME></QVTHEME></QVTHEMES>");
  std::string deep = "<QVTHEMES><QVTHEME><THEMENAME>Deep</THEMENAME><BODYPART>";
  for (int i = 0; i < 100; ++i) deep += "<FILL>";
  for (int i = 0; i < 100; ++i) deep += "</FILL>";
  Write("c_deep.xml", deep + "<FILL PATTERN=\"SOLID\"/></BODYPART></QVTHEME></QVTHEMES>");
  std::string deeper = "<QVTHEMES><QVTHEME><THEMENAME>Deeper</THEMENAME>";
  for (int i = 0; i < 1000; ++i) deeper += "<TEXT>";
  for (int i = 0; i < 1000; ++i) deeper += "</TEXT>";
  Write("d_deeper.xml", deeper + "</QVTHEME></QVTHEMES>");

  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, Path("secret.txt").c_str(), IN_OPEN | IN_ACCESS), 0);
  ASSERT_GE(inotify_add_watch(watch, Path("secret.dtd").c_str(), IN_OPEN | IN_ACCESS), 0);

  ThemesFileList list(&document_, Folder(), "*.xml");
  EXPECT_EQ(list.fileCount(), 4);
  std::vector<std::string> names;
  ASSERT_TRUE(list.CollectNames(&names));
  EXPECT_EQ(names, (std::vector<std::string>{"Entity ", "Deep"}));
  LayoutTheme theme(&document_);
  ASSERT_EQ(list.ReadTheme(1, &theme), 1);
  EXPECT_EQ(theme.GetEntry(4, 0)->partFill.pattern, 2);
  ASSERT_EQ(list.ReadTheme(0, &theme), 1);
  EXPECT_EQ(theme.name, "Entity ");

  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "the entity's file was opened";
  ::close(watch);
}

}  // namespace
}  // namespace tabulo::assistant
