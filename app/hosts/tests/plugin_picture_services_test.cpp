// The picture services over the container field of services.TQ5: the frame
// of a stored picture, of JPEG data the JPEG service made from a bitmap, of
// a sound, and of a value that cannot be read; the items of the object a
// field's value names, data and all.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "container_pictures.h"
#include "catalog/container_uses.h"
#include "container_values.h"
#include "editing/container_value_uses.h"
#include "catalog/item_list.h"
#include "jpeg_to_pict.h"
#include "layout_records.h"
#include "plugin_picture_services.h"
#include "records/record_set.h"
#include "typed_services_fixture.h"

namespace tabulo::hosts {
namespace {

// Container objects keep their uses as the values naming them come and go,
// as in the program.
class PictureServicesTest : public TypedServicesTest {
 protected:
  void ChooseServices(core::CoreServices* services) override {
    services->containerUses = &core::CatalogContainerUseHooks();
  }
};

std::vector<uint8_t> BytesOf(XHandle handle) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*handle);
  return std::vector<uint8_t>(bytes, bytes + XGetHandleSize(handle));
}

TEST_F(PictureServicesTest, FramesOfAPictureAJpegASoundAndAnUnreadableValue) {
  auto bounds = Service<int16_t QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, int16_t*)>(716);
  auto toJpeg = Service<XHandle QV_SERVICE_CALL(const OffBitMap*)>(832);

  // A 24-bit bitmap of 40 x 30 pixels with a colour ramp, as a plug-in draws one.
  const int width = 40, height = 30, rowBytes = width * 3;
  std::vector<uint8_t> pixels(size_t(rowBytes) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[size_t(y) * rowBytes + size_t(x) * 3];
      p[0] = uint8_t(x * 6), p[1] = uint8_t(y * 8), p[2] = 90;
    }
  OffBitMap bitmap{pixels.data(), nullptr, rowBytes, 24, width, height};
  XHandle jpeg = toJpeg(&bitmap);
  ASSERT_NE(jpeg, nullptr);
  const std::vector<uint8_t> jpegBytes = BytesOf(jpeg);
  XDisposeHandle(jpeg);
  ASSERT_GT(jpegBytes.size(), 4u);
  EXPECT_EQ(jpegBytes[0], 0xFF);
  EXPECT_EQ(jpegBytes[1], 0xD8);  // start of image
  EXPECT_EQ(jpegBytes[jpegBytes.size() - 2], 0xFF);
  EXPECT_EQ(jpegBytes[jpegBytes.size() - 1], 0xD9);  // end of image
  OffBitMap fourBit{pixels.data(), nullptr, rowBytes, 4, width, height};
  EXPECT_EQ(toJpeg(&fourBit), nullptr);
  EXPECT_EQ(toJpeg(nullptr), nullptr);

  // The container field's value in the first record.
  const core::FieldRef photo = Field("Photo");
  layout::LayoutObjectRecord object{};
  object.objectType = layout::kFieldObject;
  std::memcpy(object.tail.field.fieldKey, photo.fieldKey, size_t(photo.fieldKey[0]) + 1);
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 1, core::kAllRecordsListKey, false, &set));

  // A version-2 picture framed 5, 7, 25, 37 (top, left, bottom, right).
  const std::vector<uint8_t> picture = {0, 14, 0, 5, 0, 7, 0, 25, 0, 37, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};
  struct Case {
    const char* what;
    std::vector<browse::ContainerItem> items;
    std::vector<int16_t> frame;  // left, top, right, bottom
  } cases[] = {
      {"picture", {{browse::Tag("PICT"), picture}}, {7, 5, 37, 25}},
      {"jpeg", {{browse::Tag("JPEG"), jpegBytes}}, {0, 0, width, height}},
      {"sound", {{browse::Tag("snd "), std::vector<uint8_t>(40, 1)}}, {0, 0, 32, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(browse::StoreContainerItems(set, object, 1, c.items), 0);
    uint8_t id[8] = {};
    ASSERT_TRUE(browse::ContainerValueId(set, object, 1, id));
    int16_t rect[4] = {9, 9, 9, 9};
    EXPECT_EQ(bounds(&doc_, id, rect), 0);
    EXPECT_EQ(std::vector<int16_t>(rect, rect + 4), c.frame);
  }
  // The JPEG's frame is the one its header states.
  XHandle header = _XNewHandle(XSize(jpegBytes.size()));
  std::memcpy(*header, jpegBytes.data(), jpegBytes.size());
  XRect stated{};
  JPEGRect(header, &stated);
  XDisposeHandle(header);
  EXPECT_EQ(stated.right, width);
  EXPECT_EQ(stated.bottom, height);
  core::CloseRecordSet(&set);

  const uint8_t missing[3] = {2, 0x7F, 0x7F};
  for (core::DocRecord* document : {&doc_, static_cast<core::DocRecord*>(nullptr)}) {
    int16_t rect[4] = {9, 9, 9, 9};
    EXPECT_EQ(bounds(document, missing, rect), kPictureValueUnreadable);
    EXPECT_EQ(std::vector<int16_t>(rect, rect + 4), std::vector<int16_t>(4, -1));
  }
}

TEST_F(PictureServicesTest, TheItemsOfTheObjectAFieldsValueNames) {
  auto itemsOf = Service<int16_t QV_SERVICE_CALL(core::RecordSet*, core::FieldRef*, core::FieldValue*,
                                                 core::ItemList*)>(816);
  core::FieldRef photo = Field("Photo");
  layout::LayoutObjectRecord object{};
  object.objectType = layout::kFieldObject;
  std::memcpy(object.tail.field.fieldKey, photo.fieldKey, size_t(photo.fieldKey[0]) + 1);
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 2, core::kAllRecordsListKey, false, &set));

  auto read = [&](core::ItemList* list) {
    uint8_t buffer[256] = {};
    core::FieldValue value{};
    core::FieldValueInit(&value, buffer, nullptr, 0);
    const int16_t code = itemsOf(set, &photo, &value, list);
    core::FieldValueDispose(&value);
    return code;
  };
  // An empty value names nothing.
  core::ItemList list{};
  EXPECT_EQ(read(&list), kNoItemList);

  const std::vector<uint8_t> sound(40, 7), picture = {0, 14, 0, 0, 0, 0, 0, 9, 0, 9, 0x00, 0x11, 0x02, 0xFF};
  ASSERT_EQ(browse::StoreContainerItems(set, object, 1, {{browse::Tag("snd "), sound}, {browse::Tag("PICT"), picture}}),
            0);
  ASSERT_EQ(read(&list), 0);
  ASSERT_EQ(list.itemCount, 2);
  // The catalog keeps the types as four characters of its own byte order.
  for (const auto& [type, data] : {std::pair("snd ", sound), std::pair("PICT", picture)}) {
    SCOPED_TRACE(type);
    XHandle item = static_cast<XHandle>(core::ItemListFind(&list, core::FourCharCode(type)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(BytesOf(item), data);
  }
  core::ItemListDispose(&list);
  core::CloseRecordSet(&set);
}

}  // namespace
}  // namespace tabulo::hosts
