// A layout's field index built with the pass over its objects, on a file
// whose layout was written without one (as an older writer leaves it):
// EnsureFieldIndexes gives it the index, and the objects and parts written
// back hold what the pass decided, read again from the file by a window:
// the portal's members are the objects in its first row (their portal
// number and its no-erase hint), every part's list is the objects outside
// the portal whose top it holds (checked against the stored objects), the
// part holding a sliding object is marked and the others not, objects in
// the header's coloured fill lose hint 0x0100, a field covered by a later
// one is not drawn alone.
#include "field_index_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "drawing_hints.h"
#include "drawing_test_objects.h"
#include "layout_keys.h"
#include "layout_parts.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "storage_fixture.h"
#include "usage_index.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

using namespace layout;
using drawing_test::Format;
using drawing_test::Object;

const uint8_t kName[] = {2, 1, 0x11}, kCity[] = {2, 1, 0x12}, kItem[] = {2, 1, 0x13}, kLines[] = {2, 1, 0x21};

class FieldIndexBuilderTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("built.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Form", key_));
    StoredLayoutWriter writer(slot_, key_);
    uint8_t style[kStyleBufferSize] = {};
    FieldTextStyle* field = reinterpret_cast<FieldTextStyle*>(style);
    field->text.size = 12;
    field->fill = Format(1, 0, 0);
    field->pen = Format(1, 1, 0);
    field->baseline = Format(1, 1, 0);
    auto addField = [&](const uint8_t* key, LayoutRect bounds, const uint8_t* relation, uint16_t flags) {
      LayoutObjectRecord r = Object(kFieldObject, bounds);
      r.kind.field.repetitions = 1;
      r.kind.field.dataType = 1;
      r.objectFlags = flags;
      std::memcpy(r.tail.field.fieldKey, key, size_t(key[0]) + 1);
      if (relation != nullptr) std::memcpy(r.tail.field.relationKey, relation, size_t(relation[0]) + 1);
      return writer.AddObject(r, style, "");
    };
    LayoutObjectRecord title = Object(kRectangle, {4, 4, 40, 300});
    title.tail.graphic.fill = Format(1, 0, 0);
    title.objectFlags = kHintPlainAlone;  // as an older writer might have left it
    n_["title"] = writer.AddObject(title, nullptr, "");
    n_["name"] = addField(kName, {60, 20, 80, 200}, nullptr, 0);
    n_["city"] = addField(kCity, {90, 20, 110, 200}, nullptr, 0x0010);  // slides up
    LayoutObjectRecord portal = Object(kPortalObject, {120, 20, 200, 300});
    portal.kind.portal.rows = 4;
    std::memcpy(portal.tail.field.relationKey, kLines, sizeof kLines);
    PortalStyle portalStyle{Format(2, 1, 0), Format(2, 0, 0xFFFFFF), Format(1, 0, 0)};
    n_["portal"] = writer.AddObject(portal, reinterpret_cast<const uint8_t*>(&portalStyle), "");
    n_["item"] = addField(kItem, {122, 22, 138, 120}, kLines, 0);
    n_["second row"] = addField(kItem, {145, 22, 160, 120}, nullptr, 0);  // below the first row
    n_["over name"] = addField(kCity, {70, 100, 85, 250}, nullptr, 0);
    PartRecord header, body;
    InitPartRecord(&header, kHeader);
    header.height = 50;
    header.fill = Format(2, 0, 0xF4E8DD);
    writer.AddPart(header);
    InitPartRecord(&body, kBody);
    body.height = 300;
    writer.AddPart(body);
    ASSERT_TRUE(writer.Finish());
    ASSERT_FALSE(HasUsageIndex(slot_, key_));
  }
  void TearDown() override {
    UnloadWindowLayout(&window_);
    StorageTest::TearDown();
  }
  const LayoutObjectRecord* Records(int16_t* count) { return LookupLayoutEntry(window_.id, count); }

  int16_t slot_ = 0;
  uint8_t key_[6] = {};
  WindowLayout window_;
  std::map<std::string, int16_t> n_;
};

TEST_F(FieldIndexBuilderTest, ALayoutWithoutIndexGetsItAndThePassesResults) {
  ASSERT_TRUE(EnsureFieldIndexes(slot_));
  ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key_));
  EXPECT_TRUE(HasUsageIndex(slot_, key_));
  std::vector<int16_t> objects;
  ASSERT_TRUE(ObjectsReferringToField(slot_, key_, kLines, kItem, &objects));
  EXPECT_EQ(objects, std::vector<int16_t>{n_["item"]});
  ASSERT_TRUE(ObjectsReferringToField(slot_, key_, nullptr, kCity, &objects));
  EXPECT_EQ(objects, (std::vector<int16_t>{n_["city"], n_["over name"]}));

  // The window read the objects and parts back from the file.
  int16_t count = 0;
  const LayoutObjectRecord* records = Records(&count);
  ASSERT_EQ(count, 7);
  ASSERT_EQ(window_.parts.size(), 2u);
  EXPECT_EQ(records[n_["item"]].portalIndex, n_["portal"]);
  EXPECT_EQ(records[n_["second row"]].portalIndex, -1);
  // The portal is filled solid: no erase, which its member takes.
  EXPECT_TRUE(records[n_["portal"]].objectFlags & kHintNoErase);
  EXPECT_TRUE(records[n_["item"]].objectFlags & kHintNoErase);
  // Each part's list is the stored objects outside the portal whose top it holds.
  for (size_t p = 0; p < window_.parts.size(); ++p) {
    const PartRecord& part = window_.parts[p];
    std::vector<int16_t> want;
    for (int16_t i = 0; i < count; ++i)
      if (records[i].portalIndex < 0 && records[i].bounds.top >= part.top &&
          records[i].bounds.top < part.top + part.height)
        want.push_back(i);
    EXPECT_EQ(PartObjects(part, count), want) << "part " << p;
  }
  EXPECT_EQ(PartObjects(window_.parts[0], count), std::vector<int16_t>{n_["title"]});
  EXPECT_FALSE(window_.parts[0].flags & kPartHoldsSlidingObject);
  EXPECT_TRUE(window_.parts[1].flags & kPartHoldsSlidingObject) << "the body holds City, which slides";
  // The title lies in the header's coloured fill: never drawn alone as plain.
  EXPECT_FALSE(records[n_["title"]].objectFlags & kHintPlainAlone);
  // Name is covered by the later field over it; City is not.
  EXPECT_EQ(records[n_["name"]].objectFlags & (kHintDrawnWhole | kHintPlainAlone | kHintRedrawValue),
            kHintRedrawValue);
  EXPECT_EQ(records[n_["city"]].objectFlags & (kHintDrawnWhole | kHintPlainAlone), kHintDrawnWhole | kHintPlainAlone);
  EXPECT_TRUE(records[n_["city"]].objectFlags & 0x0010) << "the other flags stay";
}

}  // namespace
}  // namespace tabulo::browse
