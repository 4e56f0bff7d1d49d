// The label definitions files read natively over libxml2: each value rule
// on one sheet of a fixture (defaults, units and the discard flag in lower
// case, measures cut to 7 characters, later tags winning), the refusal of
// sheets that cannot be measured (columns outside 1 to 99, measures that
// are no number), positions across files (3 and 2 sheets give menu items
// 0xA800 to 0xA804 and the fifth is the second file's second, with a file
// that does not load between them and an unnamed sheet before them), and a
// definition read from a fixture taken through the set-up page's rules;
// the folder and pattern the resources name find the shipped sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition_file_list.h"
#include "label_definitions_model.h"
#include "label_setup.h"
#include "labels_file.h"
#include "tests/label_page.h"
#include "xresource.h"

namespace tabulo::assistant {
namespace {

const std::string kFixtures = std::string(TABULO_TEST_DATA_DIR) + "/labels/";

// A menu that records its indexed items as the window menu holds them.
class RecordedMenu : public LabelMenu {
 public:
  int32_t GetIndexedCmdCount(uint32_t base) const override { return base == kLabelMenuCommandBase ? int32_t(items.size()) : 0; }
  bool InsertIndexedCmdItem(uint32_t base, int32_t index, const std::string& text) override {
    items.push_back({base + uint32_t(index), text});
    return true;
  }
  struct Item {
    uint32_t command;
    std::string text;
    bool operator==(const Item& other) const { return command == other.command && text == other.text; }
  };
  std::vector<Item> items;
};

LabelDefinition Read(int32_t position, char separator = '.', int32_t* result = nullptr) {
  LabelsFileList list(kFixtures + "values/", "*.xml", separator);
  std::vector<std::string> names;
  EXPECT_TRUE(list.CollectNames(&names));
  LabelDefinition definition;
  definition.name = "untouched";
  const int32_t read = list.ReadLabel(position, &definition);
  if (result) *result = read;
  return definition;
}

TEST(LabelsFile, ValueRules) {
  // Only a name: the defaults.
  int32_t result = 0;
  LabelDefinition only = Read(0, '.', &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(only.name, "Only a name");
  EXPECT_EQ(only.columns, 1);
  EXPECT_EQ(only.horizontalPitch, "1.0");
  EXPECT_EQ(only.verticalPitch, "1.0");
  EXPECT_EQ(only.labelHeight, "1.0");
  EXPECT_EQ(only.topMargin, "0");
  EXPECT_EQ(only.leftMargin, "0.25");
  EXPECT_EQ(only.rightMargin, "0.25");
  EXPECT_EQ(only.unit, kLabelInches);
  EXPECT_EQ(only.discardPart, 0);

  // "cm " and "yes" in lower case count; 2.9 columns are 2.
  const LabelDefinition lower = Read(4, '.', &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(lower.unit, kLabelCentimetres);
  EXPECT_EQ(lower.discardPart, 1);
  EXPECT_EQ(lower.columns, 2);
  EXPECT_EQ(lower.horizontalPitch, "10.5");
  // " CM" and "Y" do not.
  const LabelDefinition not_quite = Read(5, '.', &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(not_quite.unit, kLabelInches);
  EXPECT_EQ(not_quite.discardPart, 0);
  // Eight characters keep seven; the later of two tags wins.
  const LabelDefinition eight = Read(6, '.', &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(eight.horizontalPitch, "2.62500");
  EXPECT_EQ(eight.verticalPitch, "1.00000");
}

// Sheets that cannot be measured are refused and leave the definition as it was.
TEST(LabelsFile, RefusesSheetsThatCannotBeMeasured) {
  const struct {
    int32_t position;
    char separator;
    int32_t result;
  } cases[] = {{7, '.', -1},  {8, '.', -1}, {9, '.', -1}, {10, '.', -1}, {11, '.', -1},
               {12, '.', -1}, {13, '.', 1}, {13, ',', 1}, {14, '.', -1}, {-1, '.', -1}};
  for (const auto& c : cases) {
    int32_t result = 0;
    const LabelDefinition read = Read(c.position, c.separator, &result);
    EXPECT_EQ(result, c.result) << c.position;
    if (c.result == -1) {
      EXPECT_EQ(read.name, "untouched") << c.position;
    }
  }
  // "2,5" reads 2 with "." as the separator and 2.5 with ",".
  EXPECT_DOUBLE_EQ(LabelTextToNumber(Read(13, ',').horizontalPitch, ','), 2.5);
  EXPECT_EQ(Read(13, '.').columns, 99);
}

// Files of 3 and 2 sheets around one that does not load: items 0xA800 to
// 0xA804; the fifth reads the second file's second sheet; the unnamed
// sheet and the themes file give nothing.
TEST(LabelsFile, PositionsRunAcrossFilesAndCountOnlyNamedSheets) {
  LabelDefinitionsModel model(kFixtures + "lists/", "*.xml");
  EXPECT_EQ(model.files().fileCount(), 4);
  EXPECT_EQ(model.GetLabelCount(), 0);
  RecordedMenu menu;
  ASSERT_TRUE(model.FillLabelMenu(&menu));
  EXPECT_EQ(model.GetLabelCount(), 5);
  EXPECT_EQ(model.files().readerCount(), 2);
  const std::vector<RecordedMenu::Item> expected = {{0xA800, "A1 address"}, {0xA801, "A2 shipping"},
                                                    {0xA802, "A3 file folder"}, {0xA803, "C1 badge"},
                                                    {0xA804, "C2 m\xE9tro"}};
  EXPECT_EQ(menu.items, expected);
  const struct {
    int32_t position;
    int16_t columns;
    const char* pitch;
    uint8_t unit;
  } sheets[] = {{0, 3, "2.75", 0}, {2, 1, "3.5", 0}, {3, 2, "3.375", 0}, {4, 4, "5.25", 1}};
  for (const auto& s : sheets) {
    LabelDefinition definition;
    ASSERT_EQ(model.ReadLabel(s.position, &definition), 1) << s.position;
    EXPECT_EQ(definition.name, expected[size_t(s.position)].text);
    EXPECT_EQ(definition.columns, s.columns);
    EXPECT_EQ(definition.horizontalPitch, s.pitch);
    EXPECT_EQ(definition.unit, s.unit);
  }
  LabelDefinition beyond;
  EXPECT_EQ(model.ReadLabel(5, &beyond), -1);
  // Filling again reads the files again and counts the same.
  RecordedMenu again;
  ASSERT_TRUE(model.FillLabelMenu(&again));
  EXPECT_EQ(again.items, expected);
}

TEST(LabelsFile, NothingToRead) {
  LabelDefinitionsModel missing(kFixtures + "missing/", "*.xml");
  RecordedMenu menu;
  EXPECT_FALSE(missing.FillLabelMenu(&menu));
  EXPECT_EQ(missing.GetLabelCount(), 0);
  LabelDefinitionsModel unregistered(kFixtures + "lists/", "*.xml", '.', NoTaggedParser);
  EXPECT_FALSE(unregistered.FillLabelMenu(&menu));
  EXPECT_TRUE(menu.items.empty());
  LabelDefinition definition;
  EXPECT_EQ(unregistered.ReadLabel(0, &definition), -1);
}

// Fixture sheets through the page's rules on letter paper printable from 18
// points in: top margins of 0.25, 0.125 and 1 in.
TEST(LabelsFile, FixtureSheetsThroughThePage) {
  const struct {
    int32_t position;
    int16_t recordTop, height, settingsTop, leftOffset, settingsLeft;
  } cases[] = {{1, 0, 72, 18, 17, 7}, {2, 0, 63, 0, 6, 18}, {3, 54, 144, 18, 6, 18}};
  for (const auto& c : cases) {
    int32_t result = 0;
    const LabelDefinition definition = Read(c.position, '.', &result);
    testing::LabelPage page;
    const LabelSetupRecord& record = page.record;
    const layout::LayoutSettings& settings = page.settings;
    ASSERT_TRUE(page.rules.ValidateDefinition(result, definition, &page.record, &page.settings).accepted)
        << c.position;
    EXPECT_EQ(record.topMargin, c.recordTop) << c.position;
    EXPECT_EQ(record.labelHeight, c.height) << c.position;
    EXPECT_EQ(settings.margins[kMarginTop], c.settingsTop) << c.position;
    EXPECT_EQ(record.leftOffset, c.leftOffset) << c.position;
    EXPECT_EQ(settings.margins[kMarginLeft], c.settingsLeft) << c.position;
  }
}

// The folder and pattern the resources name find the shipped sheets where
// they are kept (and installed, cmake/Install.cmake: the same folder name).
TEST(LabelsFile, ResourcesNameTheShippedFolderAndPattern) {
  unsigned char folder[256] = {}, pattern[256] = {};
  XGetIndString(folder, kDefinitionFolderList, kLabelsFolderItem + 1);
  XGetIndString(pattern, kDefinitionFolderList, kLabelPatternItem + 1);
  const std::string folderName(reinterpret_cast<char*>(folder + 1), folder[0]);
  ASSERT_EQ(folderName, "Labels");
  LabelDefinitionsModel model(std::string(TABULO_SOURCE_DIR) + "/app/assistant/" + folderName + "/",
                              std::string(reinterpret_cast<char*>(pattern + 1), pattern[0]));
  RecordedMenu menu;
  ASSERT_TRUE(model.FillLabelMenu(&menu));
  EXPECT_EQ(model.GetLabelCount(), 15);
  EXPECT_EQ(menu.items.back().command, 0xA80Eu);
  EXPECT_EQ(menu.items.back().text, "A4 full sheet (297 x 210 mm)");
}

}  // namespace
}  // namespace tabulo::assistant
