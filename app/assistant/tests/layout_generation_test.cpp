// Layout generation without fields: the label size the Size menu gives,
// snapping to the grid, a blank layout's three parts stored and read back
// as a window reads them, and kinds 10 and above leaving the layout as it
// was while its field index is written anew.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "key_schema.h"
#include "layout_generation.h"
#include "raster_canvas.h"
#include "layout_object_store.h"
#include "layout_keys.h"
#include "layout_parts.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "storage_fixture.h"
#include "usage_index.h"
#include "window_layout.h"

namespace tabulo::assistant {
namespace {

const std::vector<int16_t> kMenuSizes = {6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72};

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

class BlankGeneration : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("blank.TQ5");
    fields_ = core::FieldDocument{slot_, slot_, 0, 0, false, false};
    layout::FillBuiltInDefaultFormats(&formats_);
    ASSERT_TRUE(layout::CreateLayoutStorage(slot_, "Layout #1", key_));
    ASSERT_TRUE(layout::OpenWindowLayout(&layout_, slot_, key_));
    window_.layout = &layout_;
    window_.fields = &fields_;
    window_.rootSlot = slot_;
    window_.menuSizes = kMenuSizes;
    window_.measure = &measure_;
    window_.formats = &formats_;
  }
  void TearDown() override {
    layout::UnloadWindowLayout(&layout_);
    layout::ResetLayoutStores();
    StorageTest::TearDown();
  }

  int16_t slot_ = 0;
  uint8_t key_[6] = {};
  core::FieldDocument fields_{};
  layout::DefaultFormats formats_{};
  layout::WindowLayout layout_;
  browse::RasterCanvas canvas_{1, 1};
  CanvasTextMeasure measure_{canvas_};
  GenerationWindow window_;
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
    ASSERT_TRUE(core::StoreDelete(slot_, indexKey));
    ASSERT_FALSE(browse::HasUsageIndex(slot_, key_));
    GenerateNewLayout(&window_, kind, core::kSerialCounterKey);
    ASSERT_EQ(layout_.parts.size(), 3u) << int(kind);
    int16_t objects = -1;
    layout::LookupLayoutEntry(layout_.id, &objects);
    EXPECT_EQ(objects, 0) << int(kind);
    EXPECT_TRUE(browse::HasUsageIndex(slot_, key_)) << int(kind);
  }
}

}  // namespace
}  // namespace tabulo::assistant
