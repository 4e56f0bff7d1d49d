// The notice after a pen code that fields show pens only through their
// borders: given for a selection of fields (texts and pictures beside them
// allowed) sharing one display kind of 0, 1 or 6 and one pen, none with a
// border flag or a fill effect; a selected line or shape, a border, an
// effect, other or mixed display kinds or differing pens give none, and so
// does a selection without fields.
#include "pen_notice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "loaded_layout_fixture.h"

namespace tabulo::layout {
namespace {

class PenNotice : public testing::LoadedLayoutTest {
 public:  // for the cases' makers
  using LoadedLayoutTest::AddSelectable;
  // A selected field of this display kind, border flags, fill effect and pen width.
  void Field(uint8_t displayKind, uint8_t borderFlags = 0, uint8_t effect = 0, uint8_t penWidth = 1) {
    const int16_t index = AddSelectable(kFieldObject, {20, 30, 40, 130}, true);
    ASSERT_GE(index, 0);
    int16_t count = 0;
    LayoutObjectRecord& r = LookupLayoutEntry(window_.id, &count)[index];
    r.kind.field.displayKind = displayKind;
    uint8_t bytes[kStyleBufferSize] = {};
    ASSERT_TRUE(LoadObjectTextStyle(window_.id, r, bytes));
    FieldTextStyle style;
    std::memcpy(&style, bytes, sizeof style);
    style.borderFlags = borderFlags;
    style.fill.width = effect;
    style.pen.width = penWidth;
    std::memcpy(bytes, &style, sizeof style);
    ASSERT_TRUE(SaveObjectTextStyle(window_.id, &r, bytes));
  }
};

TEST_F(PenNotice, FieldsAloneWithoutBordersEffectsOrTheirOwnPens) {
  struct Case {
    const char* what;
    std::function<void(PenNotice*)> make;
    bool notice;
  };
  const Case cases[] = {
      {"one plain field", [](PenNotice* t) { t->Field(0); }, true},
      {"two alike, pop-up lists", [](PenNotice* t) { t->Field(1), t->Field(1); }, true},
      {"display kind 6", [](PenNotice* t) { t->Field(6); }, true},
      {"a text and a picture beside", [](PenNotice* t) {
         t->Field(0);
         t->AddSelectable(kTextObject, {50, 30, 70, 90}, true);
         t->AddSelectable(kPictureObject, {80, 30, 120, 90}, true);
       }, true},
      {"an unselected rectangle", [](PenNotice* t) {
         t->Field(0);
         t->AddSelectable(kRectangle, {50, 30, 70, 90}, false);
       }, true},
      {"a selected rectangle", [](PenNotice* t) {
         t->Field(0);
         t->AddSelectable(kRectangle, {50, 30, 70, 90}, true);
       }, false},
      {"a selected line", [](PenNotice* t) {
         t->Field(0);
         t->AddSelectable(kRisingLine, {50, 30, 70, 90}, true);
       }, false},
      {"a bottom border", [](PenNotice* t) { t->Field(0, 0x04); }, false},
      {"baselines", [](PenNotice* t) { t->Field(0, 0x40); }, false},
      {"an embossed fill", [](PenNotice* t) { t->Field(0, 0, 1); }, false},
      {"check boxes", [](PenNotice* t) { t->Field(2); }, false},
      {"display kinds mixed", [](PenNotice* t) { t->Field(0), t->Field(1); }, false},
      {"pens differ", [](PenNotice* t) { t->Field(0, 0, 0, 1), t->Field(0, 0, 0, 3); }, false},
      {"no field", [](PenNotice* t) { t->AddSelectable(kTextObject, {50, 30, 70, 90}, true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The objects of the cases before stay, unselected.
    int16_t count = 0;
    DeselectAllObjects(ObjectArray{LookupLayoutEntry(window_.id, &count), count});
    c.make(this);
    EXPECT_EQ(PenShowsOnlyThroughBorders(window_.id), c.notice);
  }
}

}  // namespace
}  // namespace tabulo::layout
