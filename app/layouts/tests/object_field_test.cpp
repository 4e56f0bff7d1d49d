// Giving field objects their fields: the label's bounds (11 points left of
// the field, the name's width plus 5, moved to start at 0, the baselines
// level), a field and its label stored with the label's right-aligned
// 0x100 face and its name as text, a cancelled choice removing a new field
// but keeping one that shows a field, a container losing its display kind,
// and a locked object left alone; where Insert > Field puts its new field
// (the field tool's outline at the last click, kept inside the layout).
#include <gtest/gtest.h>

#include <cstring>

#include "layout_selection.h"
#include "loaded_layout_fixture.h"
#include "object_field.h"

namespace tabulo::layout {
namespace {

LabelMeasures Measures(int16_t width) {
  LabelMeasures m;
  m.style.size = 10;
  m.style.ascent = 9;
  m.style.lineHeight = 12;
  m.nameWidth = width;
  m.fieldAscent = 12;
  return m;
}

TEST(LabelBounds, BesideTheFieldOnItsBaseline) {
  const struct {
    LayoutRect field;
    int16_t width;
    LayoutRect want;
  } cases[] = {
      {{100, 200, 120, 300}, 30, {103, 154, 117, 189}},  // right edge 11 left of 200, 35 wide
      {{100, 4, 120, 100}, 30, {103, 0, 117, 35}},        // would start left of 0: moved to 0
  };
  for (const auto& c : cases) {
    const LayoutRect r = LabelBounds(c.field, Measures(c.width));
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.bottom, c.want.bottom);
    EXPECT_EQ(r.right, c.want.right);
  }
}

class ObjectFieldTest : public testing::LoadedLayoutTest {
 protected:
  int16_t NewField(uint16_t objectFlags = 0) {
    LayoutObjectRecord record;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(kFieldObject, {100, 200, 120, 300}, &record, style, nullptr, formats_);
    record.objectFlags = objectFlags;
    return AddObjectRecord(window_.id, &record, style, formats_);
  }
  FieldReference City() {
    FieldReference f{};
    const uint8_t key[6] = {2, 1, 7, 0, 0, 0};
    std::memcpy(f.fieldKey, key, 6);
    f.storageKind = 1;
    f.dataType = 1;
    return f;
  }
};

TEST(InsertedFieldBox, TheFieldToolsOutlineAtTheLastClickInsideTheLayout) {
  const struct {
    const char* what;
    LayoutPoint click;
    int16_t height;
    bool fits;
    LayoutRect want;
  } cases[] = {
      {"in the layout", {100, 200}, 18, true, {95, 190, 113, 263}},
      {"at the left edge: moved right", {100, 4}, 18, true, {95, 0, 113, 73}},
      {"at the top: moved down", {2, 200}, 18, true, {0, 190, 18, 263}},
      {"ending on the bottom", {237, 200}, 18, true, {232, 190, 250, 263}},
      {"past the bottom", {238, 200}, 18, false, {233, 190, 251, 263}},
      {"no height", {100, 200}, 0, false, {95, 190, 95, 263}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutRect box{};
    EXPECT_EQ(InsertedFieldBox(c.click, c.height, 250, &box), c.fits);
    // The packed rectangles are read by value.
    EXPECT_EQ(int(box.top), int(c.want.top));
    EXPECT_EQ(int(box.left), int(c.want.left));
    EXPECT_EQ(int(box.bottom), int(c.want.bottom));
    EXPECT_EQ(int(box.right), int(c.want.right));
  }
}

TEST_F(ObjectFieldTest, FieldAndLabelStored) {
  const int16_t field = NewField();
  ASSERT_GE(field, 0);
  const LabelMeasures measures = Measures(30);
  int16_t label = -1;
  ASSERT_EQ(SetObjectField(window_.id, field, City(), false, false, "City", &measures, formats_, &label),
            SetFieldResult::kSet);
  ASSERT_EQ(label, 1);
  EXPECT_EQ(At(field).tail.field.fieldKey[2], 7);
  EXPECT_TRUE(At(field).stateFlags & kStateChanged);
  const LayoutObjectRecord text = At(label);
  EXPECT_EQ(text.objectType, kTextObject);
  EXPECT_EQ(text.bounds.right, 189);
  EXPECT_EQ(text.bounds.left, 154);
  std::string name;
  ASSERT_TRUE(ReadObjectText(window_.id, text, &name));
  EXPECT_EQ(name, "City");
  uint8_t style[kStyleBufferSize];
  ASSERT_TRUE(LoadObjectTextStyle(window_.id, text, style));
  const auto* chars = reinterpret_cast<const TextCharStyle*>(style);
  EXPECT_EQ(chars->face, 0x0100);
  EXPECT_EQ(chars->paragraphFlags & 0x07, 0x04);
  EXPECT_EQ(chars->size, 10);
}

TEST_F(ObjectFieldTest, CancelRemovesOnlyAFieldWithoutItsField) {
  const int16_t field = NewField();
  ASSERT_GE(field, 0);
  EXPECT_EQ(SetObjectField(window_.id, field, City(), true, false, "", nullptr, formats_, nullptr),
            SetFieldResult::kRemoved);
  EXPECT_EQ(Count(), 0);
  const int16_t shown = NewField();
  ASSERT_EQ(SetObjectField(window_.id, shown, City(), false, false, "", nullptr, formats_, nullptr),
            SetFieldResult::kSet);
  EXPECT_EQ(SetObjectField(window_.id, shown, City(), true, false, "", nullptr, formats_, nullptr),
            SetFieldResult::kKept);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(SetObjectField(window_.id, shown, City(), true, true, "", nullptr, formats_, nullptr),
            SetFieldResult::kRemoved);
  EXPECT_EQ(Count(), 0);
}

TEST_F(ObjectFieldTest, ContainersShowNoListsAndLockedObjectsStay) {
  const int16_t field = NewField();
  ASSERT_GE(field, 0);
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[field].kind.field.displayKind = 5;
  FieldReference picture = City();
  picture.dataType = 5;
  ASSERT_EQ(SetObjectField(window_.id, field, picture, false, false, "", nullptr, formats_, nullptr),
            SetFieldResult::kSet);
  EXPECT_EQ(At(field).kind.field.displayKind, 0);
  const int16_t locked = NewField(kObjectLocked);
  EXPECT_EQ(SetObjectField(window_.id, locked, City(), false, false, "", nullptr, formats_, nullptr),
            SetFieldResult::kLocked);
  EXPECT_EQ(At(locked).tail.field.fieldKey[2], 0);
}

}  // namespace
}  // namespace tabulo::layout
