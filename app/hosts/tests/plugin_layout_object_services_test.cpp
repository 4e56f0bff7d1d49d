// The layout object and part services over services.TQ5: the parts of its
// layout against the description's part lines, every object of the layout
// by its number against the description's object lines, a text object's
// stored text, the parts of a layout field record against the style the
// layout stores, the window's current layout as the program reports it,
// and the nth field object's reference and record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout_records.h"
#include "loaded_layouts.h"
#include "plugin_layout_cursor.h"
#include "plugin_layout_object_services.h"
#include "typed_services_fixture.h"
#include "values/field_value.h"
#include "window_layout.h"

namespace tabulo::hosts {
namespace {

struct FieldCursor;

// The lines of the description's layout: its parts (kind, height, fill) and
// the kinds of its objects in the order it adds them.
struct DescribedPart {
  std::string kind;
  int height;
  uint32_t fill;  // RRGGBB; the part has no fill without one
  bool filled;
};
struct DescribedLayout {
  std::vector<DescribedPart> parts;
  std::vector<std::string> objects;
};
DescribedLayout ReadDescribedLayout() {
  std::ifstream in(std::string(TABULO_SOURCE_DIR) + "/app/hosts/tests/services_data.txt");
  DescribedLayout described;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "part") {
      DescribedPart part{};
      std::string option, value;
      words >> part.kind >> part.height;
      if (words >> option >> value && option == "fill") {
        part.fill = uint32_t(std::stoul(value, nullptr, 16));
        part.filled = true;
      }
      described.parts.push_back(part);
    } else if (word == "field" && line.find(" display ") != std::string::npos) {
      described.objects.push_back("field");
    } else if (word == "text" || word == "rect") {
      described.objects.push_back(word);
    }
  }
  return described;
}

class LayoutObjectServicesTest : public TypedServicesTest {
 protected:
  std::vector<uint8_t> FirstLayoutKey() {
    int16_t number = 1;
    uint8_t key[16] = {};
    Service<void QV_SERVICE_CALL(core::DocRecord*, int16_t*, uint8_t*)>(132)(&doc_, &number, key);
    return std::vector<uint8_t>(key, key + 6);
  }
};

TEST_F(LayoutObjectServicesTest, PartsComeInStoredOrderWithTopsHeightsAndFills) {
  auto parts = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, PlugInLayoutPart*)>(120);
  const DescribedLayout described = ReadDescribedLayout();
  ASSERT_EQ(described.parts.size(), 3u);
  const std::vector<uint8_t> key = FirstLayoutKey();
  // By key, and without one (no window: the layout the file opens on).
  for (const uint8_t* asked : {key.data(), static_cast<const uint8_t*>(nullptr)}) {
    PlugInLayoutPart got[kPlugInLayoutPartLimit + 1];
    std::memset(got, 0x5A, sizeof got);
    ASSERT_TRUE(parts(&doc_, asked, got));
    int top = 0;
    for (size_t i = 0; i < described.parts.size(); ++i) {
      SCOPED_TRACE(described.parts[i].kind);
      EXPECT_EQ(got[i].top, top);
      EXPECT_EQ(got[i].height, described.parts[i].height);
      top += described.parts[i].height;
      if (described.parts[i].filled) {
        EXPECT_EQ(got[i].fillPattern, 2);  // solid
        EXPECT_EQ(got[i].fillColour[0], described.parts[i].fill >> 16 & 0xFF);
        EXPECT_EQ(got[i].fillColour[1], described.parts[i].fill >> 8 & 0xFF);
        EXPECT_EQ(got[i].fillColour[2], described.parts[i].fill & 0xFF);
      } else {
        EXPECT_NE(got[i].fillPattern, 2);
      }
    }
    // The entries after the last part are left as they were.
    EXPECT_EQ(got[described.parts.size()].top, 0x5A5A);
  }
  // A layout that is not there, and no document: false, nothing written.
  const uint8_t gone[] = {2, 1, 0x7C};
  PlugInLayoutPart untouched[2];
  std::memset(untouched, 0x11, sizeof untouched);
  EXPECT_FALSE(parts(&doc_, gone, untouched));
  EXPECT_FALSE(parts(nullptr, key.data(), untouched));
  EXPECT_EQ(untouched[0].top, 0x1111);
}

TEST_F(LayoutObjectServicesTest, TheWindowsLayoutAndALayoutsNumberByName) {
  auto current = Service<void QV_SERVICE_CALL(core::DocRecord*, uint8_t*)>(128);
  auto numberOf = Service<int32_t QV_SERVICE_CALL(core::DocRecord*, const uint8_t*)>(144);
  uint8_t key[8] = {9, 9};
  current(&doc_, key);
  EXPECT_EQ(key[0], 0);  // no window
  const std::vector<uint8_t> first = FirstLayoutKey();
  application_.currentLayout.assign(first.begin(), first.begin() + first[0] + 1);
  current(&doc_, key);
  EXPECT_EQ(std::vector<uint8_t>(key, key + key[0] + 1), application_.currentLayout);
  struct Case {
    const char* name;
    int32_t number;
  } cases[] = {{"Entry", 1}, {"eNTRY", 1}, {"Entr", 0}, {"Entry ", 0}, {"", 0}};
  for (const Case& c : cases) {
    uint8_t name[256];
    Pascal(c.name, name);
    EXPECT_EQ(numberOf(&doc_, name), c.number) << c.name;
  }
  EXPECT_EQ(numberOf(nullptr, reinterpret_cast<const uint8_t*>("\5Entry")), 0);
}

TEST_F(LayoutObjectServicesTest, EveryObjectByNumberTheTextAndTheRecordsParts) {
  auto open = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, int32_t, FieldCursor**)>(620);
  auto openAll = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, bool, bool, FieldCursor**)>(148);
  auto close = Service<void QV_SERVICE_CALL(FieldCursor**)>(156);
  auto object = Service<bool QV_SERVICE_CALL(FieldCursor*, uint8_t*, uint8_t*, int16_t*, int32_t)>(444);
  auto readText = Service<bool QV_SERVICE_CALL(FieldCursor*, const uint8_t*, core::FieldValue*)>(460);
  auto controlStyle = Service<uint8_t QV_SERVICE_CALL(const uint8_t*)>(640);
  auto word70 = Service<int16_t QV_SERVICE_CALL(const uint8_t*)>(644);
  auto byte106 = Service<uint8_t QV_SERVICE_CALL(const uint8_t*)>(648);
  auto word156 = Service<int16_t QV_SERVICE_CALL(const uint8_t*)>(652);
  auto byte18 = Service<uint8_t QV_SERVICE_CALL(const uint8_t*)>(656);
  auto valueList = Service<void QV_SERVICE_CALL(const uint8_t*, uint8_t*)>(660);
  auto findList = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(784);

  // What the layout stores, read past the services.
  const std::vector<uint8_t> key = FirstLayoutKey();
  layout::WindowLayout stored;
  ASSERT_TRUE(layout::OpenWindowLayout(&stored, doc_.mainSlot, key.data()));
  int16_t storedCount = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(stored.id, &storedCount);

  const DescribedLayout described = ReadDescribedLayout();
  const char* const kKinds[] = {"field", "text", "", "", "", "rect"};
  const char* const kLists[] = {"Colours", "Sizes", "Moods"};
  const uint8_t kControls[] = {1, 3, 1};  // the description's display kinds
  FieldCursor* cursor = nullptr;
  ASSERT_TRUE(open(&doc_, key.data(), 1, &cursor));
  std::vector<std::string> kinds;
  int fields = 0;
  for (int32_t n = 0;; ++n) {
    uint8_t name[256] = {7, 'x'}, record[250] = {};
    int16_t count = -5;
    if (!object(cursor, name, record, &count, n)) {
      EXPECT_EQ(n, storedCount);
      break;
    }
    SCOPED_TRACE(n);
    ASSERT_LT(n, storedCount);
    EXPECT_EQ(name[0], 0);
    int16_t number = -1;
    std::memcpy(&number, record, sizeof number);
    EXPECT_EQ(number, n);
    const uint8_t type = byte18(record);
    EXPECT_EQ(type, records[n].objectType);
    ASSERT_LT(type, 6);
    kinds.push_back(kKinds[type]);
    // The rectangles come left, top, right, bottom.
    int16_t bounds[4];
    std::memcpy(bounds, record + 2, sizeof bounds);
    EXPECT_EQ(bounds[0], records[n].bounds.left);
    EXPECT_EQ(bounds[1], records[n].bounds.top);
    EXPECT_EQ(bounds[2], records[n].bounds.right);
    EXPECT_EQ(bounds[3], records[n].bounds.bottom);
    EXPECT_LT(bounds[0], bounds[2]);
    if (type == layout::kFieldObject) {
      EXPECT_EQ(count, 1);
      EXPECT_EQ(controlStyle(record), kControls[fields]);
      layout::FieldTextStyle style{};
      uint8_t buffer[layout::kStyleBufferSize];
      ASSERT_TRUE(layout::LoadObjectTextStyle(stored.id, records[n], buffer));
      std::memcpy(&style, buffer, sizeof style);
      int16_t numberWord = 0, timeWord = 0;
      std::memcpy(&numberWord, style.numberFormat, sizeof numberWord);
      std::memcpy(&timeWord, style.timeFormat, sizeof timeWord);
      EXPECT_EQ(word70(record), numberWord);
      EXPECT_EQ(byte106(record), style.dateFormat[0]);
      EXPECT_EQ(word156(record), timeWord);
      // The list the field shows: the key the catalog finds by its name.
      uint8_t listKey[8] = {}, byName[8] = {}, listName[256];
      valueList(record, listKey);
      Pascal(kLists[fields], listName);
      ASSERT_TRUE(findList(&doc_, listName, byName));
      EXPECT_EQ(std::vector<uint8_t>(listKey, listKey + listKey[0] + 1),
                std::vector<uint8_t>(byName, byName + byName[0] + 1));
      ++fields;
    } else {
      EXPECT_EQ(count, 1);
      uint8_t none[8] = {3, 1, 2, 3};
      valueList(record, none);
      EXPECT_EQ(none[0], 0);
    }
    // Only the text object holds a text.
    uint8_t buffer[256] = {};
    core::FieldValue value{};
    core::FieldValueInit(&value, buffer, nullptr, 0);
    EXPECT_TRUE(readText(cursor, record + 2, &value));
    EXPECT_EQ(Text(buffer), type == layout::kTextObject ? "Hello there" : "");
    core::FieldValueDispose(&value);
  }
  EXPECT_EQ(kinds, described.objects);
  uint8_t record[250];
  int16_t count = 0;
  EXPECT_FALSE(object(cursor, nullptr, record, &count, -1));
  close(&cursor);
  layout::UnloadWindowLayout(&stored);

  // A cursor over all fields has no layout to read objects of.
  ASSERT_TRUE(openAll(&doc_, nullptr, false, true, &cursor));
  EXPECT_FALSE(object(cursor, nullptr, record, &count, 0));
  close(&cursor);
}

TEST_F(LayoutObjectServicesTest, TheNthFieldObjectsReferenceAndRecord) {
  auto refOf = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, int32_t, core::FieldRef*, uint8_t*)>(328);
  auto open = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, int32_t, FieldCursor**)>(620);
  auto next = Service<bool QV_SERVICE_CALL(FieldCursor*, uint8_t*, uint8_t*, int16_t*)>(152);
  auto close = Service<void QV_SERVICE_CALL(FieldCursor**)>(156);
  const std::vector<uint8_t> key = FirstLayoutKey();
  // The field list of the layout gives each field object's key and record.
  FieldCursor* cursor = nullptr;
  ASSERT_TRUE(open(&doc_, key.data(), 1, &cursor));
  uint8_t fieldKey[6], record[250];
  int16_t repetitions = 0;
  int32_t n = 0;
  while (next(cursor, fieldKey, record, &repetitions)) {
    SCOPED_TRACE(++n);
    for (const uint8_t* asked : {key.data(), static_cast<const uint8_t*>(nullptr)}) {
      core::FieldRef reference{};
      uint8_t object[50] = {};
      ASSERT_TRUE(refOf(&doc_, asked, n, &reference, object));
      EXPECT_EQ(std::vector<uint8_t>(reference.fieldKey, reference.fieldKey + fieldKey[0] + 1),
                std::vector<uint8_t>(fieldKey, fieldKey + fieldKey[0] + 1));
      EXPECT_EQ(std::vector<uint8_t>(object, object + 50), std::vector<uint8_t>(record + 2, record + 52));
    }
  }
  close(&cursor);
  ASSERT_EQ(n, 3);
  core::FieldRef reference{};
  EXPECT_FALSE(refOf(&doc_, key.data(), 0, &reference, nullptr));
  EXPECT_FALSE(refOf(&doc_, key.data(), 4, &reference, nullptr));  // the text and rectangle are not fields
  EXPECT_FALSE(refOf(nullptr, key.data(), 1, &reference, nullptr));
}

TEST_F(LayoutObjectServicesTest, TheMembersOfAPortalAndOfAGroupInObjectOrder) {
  auto object = Service<bool QV_SERVICE_CALL(LayoutFieldCursor*, uint8_t*, uint8_t*, int16_t*, int32_t)>(444);
  auto members = Service<bool QV_SERVICE_CALL(LayoutFieldCursor*, const uint8_t*, const uint8_t*, XHandle*)>(456);
  // 0 portal; 1 field in it; 2 text; 3 group start (span 4) over 4 rectangle
  // and 5 field in the portal; 6 group end; 7 a removed field of the portal;
  // 8 a portal without fields.
  const uint8_t types[] = {layout::kPortalObject, layout::kFieldObject, layout::kTextObject,
                           layout::kGroupStart,   layout::kRectangle,   layout::kFieldObject,
                           layout::kGroupEnd,     layout::kFieldObject, layout::kPortalObject};
  std::vector<layout::LayoutObjectRecord> records(sizeof types);
  for (size_t i = 0; i < records.size(); ++i) {
    std::memset(&records[i], 0, sizeof records[i]);
    records[i].objectType = types[i];
    records[i].portalIndex = -1;
  }
  records[1].portalIndex = records[5].portalIndex = records[7].portalIndex = 0;
  records[7].stateFlags = layout::kStateRemoved;
  records[3].tail.group.groupSpan = records[6].tail.group.groupSpan = 4;
  std::vector<uint8_t> bytes(records.size() * sizeof records[0]);
  std::memcpy(bytes.data(), records.data(), bytes.size());
  LayoutFieldCursor cursor;
  cursor.objectsKept = true;
  cursor.layout.id = layout::MakeLayoutEntry(doc_.mainSlot, nullptr, false, bytes);
  ASSERT_GE(cursor.layout.id, 0);
  struct Case {
    int32_t number;
    std::vector<int16_t> expected;  // empty: none, false
  } cases[] = {{0, {1, 5}}, {3, {4, 5}}, {6, {4, 5}}, {2, {}}, {1, {}}, {8, {}}};
  for (const Case& c : cases) {
    uint8_t name[16], record[kLayoutFieldRecordSize] = {};
    int16_t count = 0;
    ASSERT_TRUE(object(&cursor, name, record, &count, c.number)) << c.number;
    XHandle handle = reinterpret_cast<XHandle>(&handle);  // replaced either way
    const bool found = members(&cursor, record, nullptr, &handle);
    EXPECT_EQ(found, !c.expected.empty()) << c.number;
    if (!found) {
      EXPECT_EQ(handle, nullptr) << c.number;
      continue;
    }
    ASSERT_NE(handle, nullptr);
    std::vector<int16_t> got(XGetHandleSize(handle) / sizeof(int16_t));
    std::memcpy(got.data(), *handle, got.size() * sizeof(int16_t));
    XDisposeHandle(handle);
    EXPECT_EQ(got, c.expected) << c.number;
  }
  // A record naming an object past the layout's last.
  uint8_t past[kLayoutFieldRecordSize] = {};
  const int16_t beyond = int16_t(records.size());
  std::memcpy(past, &beyond, sizeof beyond);
  XHandle handle = nullptr;
  EXPECT_FALSE(members(&cursor, past, nullptr, &handle));
  layout::DisposeLayoutEntry(cursor.layout.id);
}

}  // namespace
}  // namespace tabulo::hosts
