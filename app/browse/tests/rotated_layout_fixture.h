// Layouts of one rotated object for the rotation tests: a body 100 points
// high, a grey rectangle below, and a field, text or picture turned by an
// angle, filled or not; values that show one line of text in every field
// and the sound icon in every picture, keeping the drawing's alerts.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing_test_objects.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"

namespace tabulo::browse::drawing_test {

constexpr uint32_t kGreyBelow = 0x00A0A0A0, kTurnedFill = 0x0030C0F0, kTurnedPen = 0x00800000;

class TurnedValues : public NoValues {
 public:
  bool ValueText(const layout::LayoutObjectRecord&, int, std::string* text) override {
    *text = "Turned";
    return true;
  }
  int DefinedRepetitions(const layout::LayoutObjectRecord&) override { return 1; }
  bool PictureObjectPicture(const layout::LayoutObjectRecord&, ContainerPicture* picture) override {
    picture->kind = ContainerDrawKind::kSoundIcon;
    return true;
  }
  void DrawingAlert(int16_t code) override { alerts.push_back(code); }
  std::vector<int16_t> alerts;
};

// Stores the layout `name` in the slot (its key into `key`); fill pattern
// 1 is none; a field shows its value by the display kind.
inline void StoreTurnedObject(int16_t slot, const std::string& name, uint8_t type, layout::LayoutRect bounds,
                              int16_t angle, uint8_t fillPattern, uint8_t* key, uint8_t displayKind = 0) {
  using namespace layout;
  ASSERT_TRUE(CreateLayoutStorage(slot, name, key));
  StoredLayoutWriter builder(slot, key);
  LayoutObjectRecord below = Object(kRectangle, {0, 0, 100, 200});
  below.tail.graphic.pen = Format(1, 0, 0);
  below.tail.graphic.fill = Format(2, 0, kGreyBelow);
  builder.AddObject(below, nullptr, "");
  LayoutObjectRecord object = Object(type, bounds);
  object.rotation = angle;
  if (type != kFieldObject) {  // a field's pen and fill are in its style
    object.tail.graphic.pen = Format(2, 1, kTurnedPen);
    object.tail.graphic.fill = Format(fillPattern, 0, kTurnedFill);
  }
  FieldTextStyle style;
  std::memset(&style, 0, sizeof style);
  style.text.size = 12;
  style.pen = Format(2, 1, kTurnedPen);
  style.fill = Format(fillPattern, 0, kTurnedFill);
  style.borderFlags = 0x0F;
  if (type == kFieldObject) {
    object.kind.field.repetitions = 1;
    object.kind.field.storageKind = 1;
    object.kind.field.dataType = 1;
    object.kind.field.displayKind = displayKind;
    builder.AddObject(object, reinterpret_cast<uint8_t*>(&style), "");
  } else if (type == kTextObject) {
    builder.AddObject(object, reinterpret_cast<uint8_t*>(&style.text), "Turned");
  } else {
    builder.AddObject(object, nullptr, "");
  }
  PartRecord body;
  InitPartRecord(&body, kBody);
  body.height = 100;
  builder.AddPart(body);
  ASSERT_TRUE(builder.Finish());
}

}  // namespace tabulo::browse::drawing_test
