// A file with one new layout loaded as a window loads it, and the
// generation's window over it: the built-in formats, the Size menu's sizes
// and the font-free drawing surface's measure.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_generation.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "raster_canvas.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::assistant {

inline const std::vector<int16_t> kTestMenuSizes = {6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72};

class GenerationTest : public core::testing::StorageTest {
 protected:
  void OpenNewLayout(const std::string& fileName, const std::string& layoutName) {
    slot_ = NewFile(fileName);
    fields_ = core::FieldDocument{slot_, slot_, 0, 0, false, false};
    layout::FillBuiltInDefaultFormats(&formats_);
    ASSERT_TRUE(layout::CreateLayoutStorage(slot_, layoutName, key_));
    ASSERT_TRUE(layout::OpenWindowLayout(&layout_, slot_, key_));
    window_ = GenerationWindowOf(&layout_, &fields_, slot_, kTestMenuSizes, &measure_, &formats_);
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

}  // namespace tabulo::assistant
