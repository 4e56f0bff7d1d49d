// The objects of a layout in a recovered file: a table of layouts, each a
// row of objects, with the objects that must stay, the group spans and the
// portal numbers they end with, and the parts' lists renumbered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "layout_records.h"
#include "recovery_layout_objects.h"

namespace tabulo::documents {
namespace {

using layout::LayoutObjectRecord;

// One object as stored. Keys are written as a length byte and their bytes.
struct Object {
  uint8_t type;
  std::vector<uint8_t> style = {};     // styleKey: a text's style, a picture's library object
  std::vector<uint8_t> field = {};     // a field object's field
  std::vector<uint8_t> relation = {};  // and its relationship
  int16_t portal = -1;
  int16_t span = 0;  // a group marker's span
};

const std::vector<uint8_t> kNone = {0};
const std::vector<uint8_t> kOne = {2, 1, 1}, kTwo = {2, 1, 2}, kNine = {2, 1, 9};
const std::vector<uint8_t> kNumber = {3, 2, 0, 1};  // a 16-bit number, no serial id
const std::vector<uint8_t> kTooLong = {6, 5, 0xF0, 0, 0, 0, 1};

void PutKey(uint8_t* slot, const std::vector<uint8_t>& key) { std::memcpy(slot, key.data(), std::min<size_t>(key.size(), 6)); }

std::vector<uint8_t> Stored(const std::vector<Object>& objects) {
  std::vector<uint8_t> bytes;
  for (const Object& object : objects) {
    LayoutObjectRecord record{};
    record.objectType = object.type;
    record.portalIndex = object.portal;
    PutKey(record.styleKey, object.style.empty() ? kNone : object.style);
    if (object.type == layout::kGroupStart || object.type == layout::kGroupEnd) {
      record.tail.group.groupSpan = object.span;
    } else if (object.type == layout::kFieldObject || object.type == layout::kPortalObject) {
      PutKey(record.tail.field.fieldKey, object.field.empty() ? kNone : object.field);
      PutKey(record.tail.field.relationKey, object.relation.empty() ? kNone : object.relation);
    }
    layout::SwapObjectRecord(&record);
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&record);
    bytes.insert(bytes.end(), at, at + sizeof record);
  }
  return bytes;
}

LayoutObjectRecord RecordAt(const std::vector<uint8_t>& objects, size_t index) {
  LayoutObjectRecord record;
  std::memcpy(&record, objects.data() + index * sizeof record, sizeof record);
  layout::SwapObjectRecord(&record);
  return record;
}

// The styles stored for texts and the library objects that exist: key 1 of each.
LayoutObjectChecks Checks() {
  LayoutObjectChecks checks;
  checks.styleExists = [](const uint8_t* key) { return key[0] == 2 && key[2] == 1; };
  checks.libraryObjectExists = [](const uint8_t* key) { return key[0] == 2 && key[2] == 1; };
  return checks;
}

struct Case {
  std::string what;
  std::vector<Object> objects;
  std::vector<int> kept;           // indices of the objects that stay
  std::vector<int16_t> spans;      // the span of each marker kept, in order
  std::vector<int16_t> portals;    // the portal of each object kept, in order
  size_t pictures;                 // pictures kept, tallied as layout references
};

TEST(RecoveryLayoutObjects, ObjectsThatNameNothingValidGoAndTheRestAreRenumbered) {
  using namespace layout;
  const std::vector<Case> cases = {
      {"sound objects all stay",
       {{kFieldObject, {}, kOne}, {kFieldObject, {}, kTwo, kOne}, {kTextObject, kOne}, {kPictureObject, kOne},
        {kRectangle}},
       {0, 1, 2, 3, 4}, {}, {-1, -1, -1, -1, -1}, 1},
      {"a field that is no serial id, or whose relationship is none",
       {{kFieldObject, {}, kNumber}, {kFieldObject, {}, kNone}, {kFieldObject, {}, kOne, kNumber},
        {kFieldObject, {}, kTooLong}, {kFieldObject, {}, kOne}},
       {4}, {}, {-1}, 0},
      {"a text whose style is not stored",
       {{kTextObject, kTwo}, {kTextObject, kNumber}, {kTextObject, kOne}}, {2}, {}, {-1}, 0},
      {"a picture whose library object is gone",
       {{kPictureObject, kNine}, {kPictureObject, kNone}, {kPictureObject, kOne}, {kPictureObject, kOne}},
       {2, 3}, {}, {-1, -1}, 2},
      {"a group that keeps both markers gets its new span",
       {{kGroupStart, {}, {}, {}, -1, 4}, {kTextObject, kTwo}, {kOval}, {kGroupEnd, {}, {}, {}, -1, 4}},
       {0, 2, 3}, {3, 3}, {-1, -1, -1}, 0},
      {"groups that no longer balance all go",
       {{kGroupStart, {}, {}, {}, -1, 2}, {kGroupEnd, {}, {}, {}, -1, 2}, {kGroupStart, {}, {}, {}, -1, 3},
        {kPictureObject, kNine}, {kOval}},
       {4}, {}, {-1}, 0},
      {"unbalanced groups stay while nothing else goes",
       {{kGroupStart, {}, {}, {}, -1, 9}, {kOval}}, {0, 1}, {9}, {-1, -1}, 0},
      {"an object in a portal names the portal by its new number",
       {{kTextObject, kTwo}, {kPortalObject, {}, {}, kOne}, {kFieldObject, {}, kOne, kOne, 1},
        {kFieldObject, {}, kNumber, kOne, 1}, {kFieldObject, {}, kTwo, kOne, 1}},
       {1, 2, 4}, {}, {-1, 0, 0}, 0},
  };
  for (const Case& test : cases) {
    const std::vector<uint8_t> stored = Stored(test.objects);
    CheckedLayoutObjects checked = CheckLayoutObjects(stored.data(), stored.size(), Checks());
    ASSERT_EQ(checked.objects.size(), test.kept.size() * sizeof(LayoutObjectRecord)) << test.what;
    EXPECT_EQ(checked.deleted, int(test.objects.size() - test.kept.size())) << test.what;
    std::vector<int> expectedIndex(test.objects.size(), -1);
    for (size_t i = 0; i < test.kept.size(); ++i) expectedIndex[test.kept[i]] = int(i);
    EXPECT_EQ(checked.newIndex, expectedIndex) << test.what;
    std::vector<int16_t> spans, portals;
    for (size_t i = 0; i < test.kept.size(); ++i) {
      LayoutObjectRecord record = RecordAt(checked.objects, i);
      EXPECT_EQ(record.objectType, test.objects[test.kept[i]].type) << test.what << " object " << i;
      if (record.objectType == kGroupStart || record.objectType == kGroupEnd) spans.push_back(record.tail.group.groupSpan);
      portals.push_back(record.portalIndex);
    }
    EXPECT_EQ(spans, test.spans) << test.what;
    EXPECT_EQ(portals, test.portals) << test.what;
    EXPECT_EQ(checked.pictures.size(), test.pictures) << test.what;
    for (const std::vector<uint8_t>& picture : checked.pictures) EXPECT_EQ(picture, kOne) << test.what;
  }
}

TEST(RecoveryLayoutObjects, APartListsItsObjectsByTheirNewNumbers) {
  // Objects 0 to 4 of which 1 and 3 went; a number past the end is dropped too.
  const std::vector<int> newIndex = {0, -1, 1, -1, 2};
  auto words = [](std::vector<uint16_t> numbers) {
    std::vector<uint8_t> bytes(numbers.size() * 2);
    for (size_t i = 0; i < numbers.size(); ++i) WriteBig16(bytes.data() + 2 * i, numbers[i]);
    return bytes;
  };
  EXPECT_EQ(RenumberPartObjects(words({0, 1, 2, 3, 4, 7}), newIndex), words({0, 1, 2}));
  EXPECT_EQ(RenumberPartObjects(words({4, 2}), newIndex), words({2, 1}));
  EXPECT_TRUE(RenumberPartObjects(words({1, 3}), newIndex).empty());
}

}  // namespace
}  // namespace tabulo::documents
