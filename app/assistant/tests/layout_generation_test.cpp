// Layout generation without fields: the label size the Size menu gives,
// snapping to the grid, a blank layout's three parts stored and read back
// as a window reads them, and kinds 10 and above leaving the layout as it
// was while its field index is written anew; a theme's fills, header and
// footer heights and field style reaching a blank layout and the formats
// new objects take, its fonts entered into the file's font table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document_theme.h"
#include "generation_fixture.h"
#include "font_table.h"
#include "key_schema.h"
#include "layout_generation.h"
#include "raster_canvas.h"
#include "layout_object_store.h"
#include "layout_keys.h"
#include "layout_parts.h"
#include "layout_store_writer.h"
#include "listed_fonts.h"
#include "loaded_layouts.h"
#include "storage_fixture.h"
#include "usage_index.h"
#include "window_layout.h"

namespace tabulo::assistant {
namespace {

const std::vector<int16_t>& kMenuSizes = kTestMenuSizes;

TEST(NearestMenuSize, TakesTheItemAboveTheFirstSmallerFromTheBottom) {
  const struct {
    int16_t size, expected;
  } cases[] = {{12, 9}, {14, 10}, {72, 36}, {11, 9}, {10, 10}, {9, 9}, {200, 48}, {6, 6}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(NearestMenuSize(c.size, kMenuSizes), c.expected) << c.size;
  EXPECT_EQ(NearestMenuSize(12, {}), 12);
}

TEST(SnapToGrid, RoundsHalvesAwayFromZero) {
  const struct {
    int16_t value, step, expected;
  } cases[] = {{17, 6, 18}, {15, 6, 18}, {14, 6, 12}, {-15, 6, -18}, {-14, 6, -12}, {141, 6, 144},
               {17, 1, 17}, {17, 0, 17}, {3, 2, 4}, {0, 6, 0}};
  for (const auto& c : cases) EXPECT_EQ(SnapToGrid(c.value, c.step), c.expected) << c.value << " " << c.step;
}

class BlankGeneration : public GenerationTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    OpenNewLayout("blank.TQ5", "Layout #1");
  }
};

TEST_F(BlankGeneration, KindTwoMakesThreePartsAndNoObjects) {
  GenerateNewLayout(&window_, kBlankLayout, core::kSerialCounterKey);
  ASSERT_TRUE(CommitGeneratedLayout(&window_));
  layout::WindowLayout again;
  ASSERT_TRUE(layout::OpenWindowLayout(&again, slot_, key_));
  const struct {
    uint8_t type;
    int16_t top, height;
  } expected[] = {{layout::kHeader, 0, 19}, {layout::kBody, 19, 234}, {layout::kFooter, 253, 18}};
  ASSERT_EQ(again.parts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again.parts[i].type, expected[i].type) << i;
    EXPECT_EQ(again.parts[i].top, expected[i].top) << i;
    EXPECT_EQ(again.parts[i].height, expected[i].height) << i;
    EXPECT_EQ(again.parts[i].fill.pattern, 1) << i;
  }
  int16_t objects = -1;
  layout::LookupLayoutEntry(again.id, &objects);
  EXPECT_EQ(objects, 0);
  EXPECT_TRUE(browse::HasUsageIndex(slot_, key_));
  layout::UnloadWindowLayout(&again);
}

TEST_F(BlankGeneration, KindsAboveNineChangeNothingButTheIndex) {
  GenerateNewLayout(&window_, kBlankLayout, core::kSerialCounterKey);
  ASSERT_TRUE(CommitGeneratedLayout(&window_));
  core::StoreKey dataKey, indexKey;
  ASSERT_TRUE(layout::LayoutDataKey(key_, dataKey));
  core::KeyJoin2(indexKey, dataKey, core::KeyOfByte(browse::kUsageIndexArea));
  for (uint8_t kind : {10, 11, 255}) {
    ASSERT_TRUE(core::StoreDelete(slot_, indexKey).removed);
    ASSERT_FALSE(browse::HasUsageIndex(slot_, key_));
    GenerateNewLayout(&window_, kind, core::kSerialCounterKey);
    ASSERT_EQ(layout_.parts.size(), 3u) << int(kind);
    int16_t objects = -1;
    layout::LookupLayoutEntry(layout_.id, &objects);
    EXPECT_EQ(objects, 0) << int(kind);
    EXPECT_TRUE(browse::HasUsageIndex(slot_, key_)) << int(kind);
  }
}

// A theme over the file's font table and the listed fonts: the parts take
// its fills, the header and footer its lines (at least 19 and 18 points),
// and the formats left for new objects its body field style, whose font
// list's first known name is entered into the file's stored font table.
TEST_F(BlankGeneration, ThemeGivesFillsHeightsAndFieldFormats) {
  ListedFontServices fonts({"Liberation Sans", "Liberation Serif"});
  shell::DocFontTable table;
  ThemeDocumentParts parts;
  parts.fonts = &fonts;
  parts.rootSlot = slot_;
  parts.fontTable = &table;
  parts.measure = &measure_;
  parts.currentFormats = &formats_;
  parts.menuSizes = kMenuSizes;
  DocumentThemeSource document(parts);
  LayoutTheme theme(&document);
  theme.BuildFromStandardFormats(nullptr);
  const struct {
    uint8_t part;
    uint8_t pattern;
    uint32_t colour;
    int16_t textSize, height;
  } cases[] = {{layout::kHeader, 2, 0x0000FF, 30, 30}, {layout::kBody, 7, 0x00FF00, 10, 234},
               {layout::kFooter, 8, 0xFF0000, 12, 18}};
  for (const auto& c : cases) {
    PartStyle* entry = theme.GetEntry(c.part, 0);
    entry->partFill = layout::GraphicFormat{c.pattern, 0, {}};
    layout::SetColour(entry->partFill.colour, c.colour);
    // A blank layout's header is as high as its label line, the footer as its text.
    (c.part == layout::kHeader ? entry->label : entry->text).charStyle.text.size = c.textSize;
  }
  CharStyle& field = theme.GetEntry(layout::kBody, 0)->field.charStyle;
  field.fontNames = "No Such Face, Liberation Serif";
  field.text.size = 11;
  field.text.face = 0x0200;
  theme.FixUp(layout::kTrailingSubsummary, 0);
  window_.theme = &theme;
  GenerateNewLayout(&window_, kBlankLayout, core::kSerialCounterKey);
  ASSERT_TRUE(CommitGeneratedLayout(&window_));
  layout::WindowLayout again;
  ASSERT_TRUE(layout::OpenWindowLayout(&again, slot_, key_));
  ASSERT_EQ(again.parts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again.parts[i].type, cases[i].part) << i;
    EXPECT_EQ(again.parts[i].height, cases[i].height) << i;
    EXPECT_EQ(again.parts[i].fill.pattern, cases[i].pattern) << i;
    EXPECT_EQ(layout::ColourOf(again.parts[i].fill.colour), cases[i].colour) << i;
  }
  layout::UnloadWindowLayout(&again);
  EXPECT_EQ(formats_.text.size, 11);
  EXPECT_EQ(formats_.text.face, 0x0200);
  EXPECT_EQ(formats_.text.paragraphFlags, 0x0049);  // 11 is no Size menu size
  shell::DocFontTable reloaded;
  EXPECT_EQ(shell::GetDocFontNumber(fonts, slot_, &reloaded, formats_.text.font), 2);
}

}  // namespace
}  // namespace tabulo::assistant
