// A new, empty layout of a new file, loaded as a window loads it, with the
// built-in default formats, for the tests that make and change objects.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "layout_object_store.h"
#include "layout_selection.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "new_objects.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::layout::testing {

class LoadedLayoutTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("layout.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Layout", key_));
    ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key_));
    FillBuiltInDefaultFormats(&formats_);
  }
  void TearDown() override {
    UnloadWindowLayout(&window_);
    ResetLayoutStores();
    StorageTest::TearDown();
  }
  int16_t Count() {
    int16_t count = 0;
    LookupLayoutEntry(window_.id, &count);
    return count;
  }
  LayoutObjectRecord At(int16_t index) {
    int16_t count = 0;
    return LookupLayoutEntry(window_.id, &count)[index];
  }
  // The character style a field's or text's style record begins with.
  TextCharStyle Style(int16_t index) {
    uint8_t style[kStyleBufferSize];
    EXPECT_TRUE(LoadObjectTextStyle(window_.id, At(index), style));
    TextCharStyle text;
    std::memcpy(&text, style, sizeof text);
    return text;
  }
  // A new object of the built-in formats added on top, selected when asked;
  // its index.
  int16_t AddSelectable(uint8_t type, LayoutRect bounds, bool selected, uint16_t objectFlags = 0) {
    LayoutObjectRecord record;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(type, bounds, &record, style, nullptr, formats_);
    if (selected) record.stateFlags = kStateSelected;
    record.objectFlags = objectFlags;
    return AddObjectRecord(window_.id, &record, style, formats_);
  }
  int16_t slot_ = 0;
  uint8_t key_[8] = {};
  WindowLayout window_;
  DefaultFormats formats_;
};

}  // namespace tabulo::layout::testing
