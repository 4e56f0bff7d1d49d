// The picture services over the container field of services.TQ5: the frame
// of a stored picture, of JPEG data the JPEG service made from a bitmap, of
// a sound, and of a value that cannot be read; the items of the object a
// field's value names, data and all; items stored into a field, read back,
// and replaced, the object they replace gone; a stored picture drawn into a
// bitmap of the size asked (its colours where its rectangles lie, scaled)
// and compressed to JPEG of that frame, nothing for a value without one.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "container_pictures.h"
#include "catalog/container_uses.h"
#include "container_values.h"
#include "editing/container_value_uses.h"
#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "core/handle_bytes.h"
#include "editing/record_editing.h"
#include "values/field_value.h"
#include "values/field_value_read.h"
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
  // A field object showing the field, as the window stores values through.
  static layout::LayoutObjectRecord FieldObject(const core::FieldRef& field) {
    layout::LayoutObjectRecord object{};
    object.objectType = layout::kFieldObject;
    std::memcpy(object.tail.field.fieldKey, field.fieldKey, size_t(field.fieldKey[0]) + 1);
    return object;
  }
};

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
  const std::vector<uint8_t> jpegBytes = BytesOfHandle(jpeg);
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
  const layout::LayoutObjectRecord object = FieldObject(photo);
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

TEST_F(PictureServicesTest, AStoredPictureIsDrawnIntoABitmapAndItsJpeg) {
  auto render = Service<OffBitMap* QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, const int16_t*)>(708);
  auto dispose = Service<int16_t QV_SERVICE_CALL(OffBitMap*)>(712);
  auto toJpeg = Service<XHandle QV_SERVICE_CALL(const OffBitMap*)>(832);
  const core::FieldRef photo = Field("Photo");
  const layout::LayoutObjectRecord object = FieldObject(photo);
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 1, core::kAllRecordsListKey, false, &set));

  // A version-2 picture framed 0, 0, 20, 40, clipped to its frame: its left
  // half painted red, its right half blue.
  const std::vector<uint8_t> picture = {
      0, 0, 0, 0, 0, 0, 0, 20, 0, 40, 0x00, 0x11, 0x02, 0xFF, 0x00, 0x01, 0, 10, 0, 0, 0, 0, 0, 20, 0, 40,
      0x00, 0x1A, 0xFF, 0xFF, 0, 0, 0, 0, 0x00, 0x31, 0, 0, 0, 0, 0, 20, 0, 20,
      0x00, 0x1A, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x31, 0, 0, 0, 20, 0, 20, 0, 40, 0x00, 0xFF};
  ASSERT_EQ(browse::StoreContainerItems(set, object, 1, {{browse::Tag("PICT"), picture}}), 0);
  uint8_t id[8] = {};
  ASSERT_TRUE(browse::ContainerValueId(set, object, 1, id));
  // Blue, green, red of a 24-bit bitmap's pixel.
  auto pixel = [](const OffBitMap* bitmap, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(bitmap->bits) + size_t(y) * bitmap->rowBytes + size_t(x) * 3;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const std::vector<int> red{0, 0, 255}, blue{255, 0, 0};
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const int16_t rect[4] = {0, 0, int16_t(40 * scale), int16_t(20 * scale)};
    OffBitMap* bitmap = render(&doc_, id, rect);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitsPerPixel, 24);
    EXPECT_EQ(bitmap->width, 40 * scale);
    EXPECT_EQ(bitmap->height, 20 * scale);
    EXPECT_EQ(pixel(bitmap, 0, 0), red);
    EXPECT_EQ(pixel(bitmap, 20 * scale - 1, 20 * scale - 1), red);
    EXPECT_EQ(pixel(bitmap, 20 * scale, 0), blue);
    EXPECT_EQ(pixel(bitmap, 40 * scale - 1, 20 * scale - 1), blue);
    XHandle jpeg = toJpeg(bitmap);
    EXPECT_EQ(dispose(bitmap), 0);
    ASSERT_NE(jpeg, nullptr);
    XRect stated{};
    JPEGRect(jpeg, &stated);
    XDisposeHandle(jpeg);
    EXPECT_EQ(stated.right, 40 * scale);
    EXPECT_EQ(stated.bottom, 20 * scale);
  }
  const int16_t empty[4] = {0, 0, 0, 20}, huge[4] = {0, 0, 5000, 20}, frame[4] = {0, 0, 40, 20};
  EXPECT_EQ(render(&doc_, id, empty), nullptr);
  EXPECT_EQ(render(&doc_, id, huge), nullptr);
  // A value holding only a sound has no picture to draw; nor has a missing value.
  ASSERT_EQ(browse::StoreContainerItems(set, object, 1, {{browse::Tag("snd "), std::vector<uint8_t>(40, 1)}}), 0);
  ASSERT_TRUE(browse::ContainerValueId(set, object, 1, id));
  EXPECT_EQ(render(&doc_, id, frame), nullptr);
  const uint8_t missing[3] = {2, 0x7F, 0x7F};
  EXPECT_EQ(render(&doc_, missing, frame), nullptr);
  EXPECT_EQ(dispose(nullptr), 0);
  core::CloseRecordSet(&set);
}

TEST_F(PictureServicesTest, TheItemsOfTheObjectAFieldsValueNames) {
  auto itemsOf = Service<int16_t QV_SERVICE_CALL(core::RecordSet*, core::FieldRef*, core::FieldValue*,
                                                 core::ItemList*)>(816);
  core::FieldRef photo = Field("Photo");
  const layout::LayoutObjectRecord object = FieldObject(photo);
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
    EXPECT_EQ(BytesOfHandle(item), data);
  }
  core::ItemListDispose(&list);
  core::CloseRecordSet(&set);
}

TEST_F(PictureServicesTest, ItemsStoredIntoAFieldReadBackAndTheReplacedObjectGoes) {
  using Items = int16_t QV_SERVICE_CALL(core::RecordSet*, core::FieldRef*, core::ItemList*);
  auto store = Service<Items>(820);
  auto itemsOf = Service<int16_t QV_SERVICE_CALL(core::RecordSet*, core::FieldRef*, core::FieldValue*,
                                                 core::ItemList*)>(816);
  core::FieldRef photo = Field("Photo"), name = Field("Name");
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 3, core::kAllRecordsListKey, false, &set));
  auto listOf = [](const std::vector<std::pair<const char*, std::vector<uint8_t>>>& items, core::ItemList* list) {
    core::ItemListClear(list);
    for (const auto& [type, bytes] : items) {
      XHandle data = _XNewHandle(XSize(bytes.size()));
      std::memcpy(*data, bytes.data(), bytes.size());
      ASSERT_TRUE(core::ItemListAdd(list, core::FourCharCode(type), data, false));
    }
  };
  // The id the field holds and the items read back through +816.
  auto storedId = [&]() {
    uint8_t buffer[256] = {};
    core::FieldValue value{};
    core::FieldValueInit(&value, buffer, nullptr, 0);
    EXPECT_EQ(core::GetFieldValue(set, &photo, &value, false), 0);
    const uint8_t* bytes = core::FieldValueBytes(&value);
    std::vector<uint8_t> id = {uint8_t(value.length)};
    if (bytes) id.insert(id.end(), bytes, bytes + value.length);
    core::FieldValueDispose(&value);
    return id;
  };
  const std::vector<uint8_t> first(33, 5), second = {1, 2, 3, 4, 5, 6, 7};
  core::ItemList list{};
  listOf({{"TEXT", first}, {"snd ", second}}, &list);
  ASSERT_EQ(core::RecordSetLockCurrent(set, false), 0);
  ASSERT_EQ(store(set, &photo, &list), 0);
  core::ItemListDispose(&list);
  ASSERT_EQ(core::RecordSetUnlockCurrent(set), 0);
  const std::vector<uint8_t> firstId = storedId();
  ASSERT_GT(firstId[0], 0);

  core::ItemList read{};
  uint8_t buffer[256] = {};
  core::FieldValue value{};
  core::FieldValueInit(&value, buffer, nullptr, 0);
  ASSERT_EQ(itemsOf(set, &photo, &value, &read), 0);
  core::FieldValueDispose(&value);
  ASSERT_EQ(read.itemCount, 2);
  EXPECT_EQ(BytesOfHandle(static_cast<XHandle>(core::ItemListFind(&read, core::FourCharCode("TEXT")))), first);
  EXPECT_EQ(BytesOfHandle(static_cast<XHandle>(core::ItemListFind(&read, core::FourCharCode("snd ")))), second);
  core::ItemListDispose(&read);

  // Replacing the items: a new object, and the one the field named is gone.
  listOf({{"PICT", second}}, &list);
  ASSERT_EQ(core::RecordSetLockCurrent(set, false), 0);
  ASSERT_EQ(store(set, &photo, &list), 0);
  ASSERT_EQ(core::RecordSetUnlockCurrent(set), 0);
  EXPECT_NE(storedId(), firstId);
  EXPECT_FALSE(core::CatalogGetItems(&doc_, core::kCatalogContainerData, firstId.data(), &read));
  // A field that is not a container takes no object.
  ASSERT_EQ(core::RecordSetLockCurrent(set, false), 0);
  EXPECT_EQ(store(set, &name, &list), core::kErrFieldNotWritable);
  ASSERT_EQ(core::RecordSetRevertCurrent(set), 0);
  core::ItemListDispose(&list);
  core::CloseRecordSet(&set);
}

}  // namespace
}  // namespace tabulo::hosts
