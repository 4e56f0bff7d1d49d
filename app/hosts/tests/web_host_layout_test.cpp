// The layout, field name and value list services over a database tqdb built
// from web_layout_data.txt: the web core's result set loads the layout
// through the call block, and each field it holds, with its object number,
// control style, repetitions, rectangle, value list name and items, is
// checked against the description the file was built from.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "call_block_web_host.h"
#include "editing_fixture.h"
#include "host_application_double.h"
#include "layout_requests.h"
#include "plugin_layout_services.h"
#include "plugin_services.h"
#include "web_result_set.h"

namespace tabulo::hosts {
namespace {

using testing::HostApplicationDouble;

// A field object of a layout as the description gives it.
struct DescribedField {
  std::string name;
  // Counts text objects as well as fields, from 0 within each layout, so the numbers of a layout's
  // fields can have gaps.
  int objectNumber = 0;
  // As top, left, bottom, right, which is not the order of the layout record; the test swaps the
  // sides when it compares.
  int16_t bounds[4] = {};
  int repetitions = 1;
  int display = 0;
  std::string valueList;
  std::vector<std::string> items;
};

// The objects of the description's layout `layout`, in their order.
std::vector<DescribedField> DescribedLayout(const std::string& layout) {
  // A file that cannot be opened reads as no lines and gives an empty list, which the result set
  // test rejects before it compares anything.
  std::ifstream in(std::string(TABULO_SOURCE_DIR) + "/app/hosts/tests/web_layout_data.txt");
  std::vector<DescribedField> fields;
  std::string line, current;
  int object = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "layout") {
      words >> current;
      // Every layout numbers its objects afresh.
      object = 0;
      continue;
    }
    if (current != layout || (word != "field" && word != "text")) continue;
    if (word == "text") {
      // A text takes an object number but adds no entry: field, text, field gives the two fields
      // numbers 0 and 2.
      ++object;
      continue;
    }
    DescribedField field;
    field.objectNumber = object++;
    words >> field.name >> field.bounds[0] >> field.bounds[1] >> field.bounds[2] >> field.bounds[3];
    // The rest of the line is pairs of an option and its value, in any order; an option left out
    // keeps the struct's default, such as 1 repetition.
    while (words >> word) {
      std::string value;
      words >> value;
      if (word == "reps") field.repetitions = std::stoi(value);
      if (word == "display") field.display = std::stoi(value);
      if (word == "values") {
        // "Sizes=S,M,L" gives the name "Sizes" and the items S, M and L. The value is read as one
        // word, so neither name nor items can contain a space.
        field.valueList = value.substr(0, value.find('='));
        std::istringstream items(value.substr(value.find('=') + 1));
        for (std::string item; std::getline(items, item, ',');) field.items.push_back(item);
      }
    }
    fields.push_back(field);
  }
  return fields;
}

// Reads a 16-bit number in the machine's byte order; the copy avoids a misaligned read from a byte
// record.
int16_t Word(const uint8_t* bytes) {
  int16_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

class WebHostLayoutTest : public core::testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The fixture has a single doc_, so its document is closed before the copied database is
    // opened in its place.
    CloseDocument();
    std::filesystem::copy_file(TABULO_WEB_LAYOUT_DATABASE, folder_.PathOf("web.TQ5"));
    OpenDocument(OpenFile("web.TQ5", false), NewFile("scratch.TQ5"));
    BuildPlugInServices(&application_, nullptr, block_.services);
    application_.facts[&doc_] = HostDocumentFacts{};
  }
  void TearDown() override {
    // Done before the base class tears down, so the services are no longer built on application_,
    // which is destroyed with the fixture.
    BuildPlugInServices(nullptr, nullptr, block_.services);
    EditingTest::TearDown();
  }
  web::HostDocument* Doc() { return reinterpret_cast<web::HostDocument*>(&doc_); }
  // The key of layout n (from 1) in the file's layout order.
  std::vector<uint8_t> LayoutKey(int16_t n) {
    // All 8 bytes are returned, zeros filling whatever the key does not use.
    uint8_t key[8] = {};
    layout::GetLayoutKeyByNumber(doc_.mainSlot, &n, key);
    return std::vector<uint8_t>(key, key + sizeof key);
  }

  PlugInCallBlock block_{};
  HostApplicationDouble application_;
};

TEST_F(WebHostLayoutTest, TheResultSetHoldsTheLayoutsFieldsAndValueLists) {
  web::CallBlockWebHost host(&block_);
  for (const char* layoutName : {"Entry", "Other"}) {
    SCOPED_TRACE(layoutName);
    const std::vector<DescribedField> described = DescribedLayout(layoutName);
    ASSERT_FALSE(described.empty());
    web::WebResultSet result(host);
    // Relies on "Entry" being the first layout in the file's order and "Other" the second.
    const std::vector<uint8_t> key = LayoutKey(std::string(layoutName) == "Entry" ? 1 : 2);
    ASSERT_EQ(result.LoadLayout(Doc(), key.data(), true), 0);
    // Stops the test on a mismatch, because the loop indexes the result set's parallel lists by
    // the description's count.
    ASSERT_EQ(result.FieldCount(), int(described.size()));
    for (size_t i = 0; i < described.size(); ++i) {
      const DescribedField& field = described[i];
      SCOPED_TRACE(field.name);
      const uint8_t* record = result.layoutRecords[i].data();
      EXPECT_EQ(std::string(result.fieldNames[i].CStr()), field.name);
      EXPECT_EQ(Word(record), field.objectNumber);
      EXPECT_EQ(Word(record + 32), field.repetitions);
      EXPECT_EQ(record[37], field.display);
      // The object's rectangle comes first, as left, top, right, bottom.
      const int kTurned[4] = {1, 0, 3, 2};
      // Side 0, the left at bytes 2 and 3, is compared with bounds[1]; side 3, the bottom at bytes
      // 8 and 9, with bounds[2].
      for (int side = 0; side < 4; ++side) EXPECT_EQ(Word(record + 2 + 2 * side), field.bounds[kTurned[side]]);
      EXPECT_EQ(std::string(result.valueListNames[i].CStr()), field.valueList);
      std::vector<std::string> items;
      for (const web::CharBuffer& item : result.valueListItems[i]) items.push_back(item.CStr());
      EXPECT_EQ(items, field.items);
      EXPECT_EQ(result.GetMaxRepetitions(int(i)), field.repetitions);
    }
    result.Clear();
  }
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

TEST_F(WebHostLayoutTest, ServicesByTheirSlots) {
  using OpenList = bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, int32_t, LayoutFieldCursor**);
  // The slot holds an untyped entry, so OpenList must match the service's parameters and calling
  // convention exactly.
  auto open = reinterpret_cast<OpenList*>(block_.services[PlugInServiceSlot(620)]);
  LayoutFieldCursor* cursor = nullptr;
  const std::vector<uint8_t> entry = LayoutKey(1);
  // Kinds the service refuses: it returns false and leaves the cursor null.
  for (int32_t kind : {0, 3, -3}) {
    EXPECT_FALSE(open(&doc_, entry.data(), kind, &cursor)) << kind;
    EXPECT_EQ(cursor, nullptr);
  }
  ASSERT_TRUE(open(&doc_, entry.data(), -1, &cursor));
  uint8_t fieldKey[64], record[kLayoutFieldRecordSize];
  int16_t repetitions = 0;
  std::vector<std::string> names;
  while (NextLayoutField(cursor, fieldKey, record, &repetitions)) {
    uint8_t name[256];
    ASSERT_TRUE(GetFieldDisplayName(&doc_, fieldKey, name));
    // Names come back with their length in the first byte and the text after it, so the string is
    // built from both, not from a terminator.
    names.emplace_back(reinterpret_cast<char*>(name + 1), name[0]);
    if (names.back() != "Sizes") continue;
    // The value list's items, read twice around a rewind.
    ValueListItemCursor* items = nullptr;
    ASSERT_TRUE(OpenValueListItems(&doc_, record + kLayoutFieldValueListOffset, &items));
    uint8_t item[256];
    ASSERT_TRUE(NextValueListItem(items, item));
    ASSERT_TRUE(NextValueListItem(items, item));
    // The second read overwrote the first, so this is item 1. The expected items are taken by
    // position from the description's third field, which must therefore be "Sizes".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(item + 1), item[0]), DescribedLayout("Entry")[2].items[1]);
    RewindValueListItems(items);
    ASSERT_TRUE(NextValueListItem(items, item));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(item + 1), item[0]), DescribedLayout("Entry")[2].items[0]);
    CloseValueListItems(&items);
    EXPECT_EQ(items, nullptr);
  }
  CloseLayoutFieldList(&cursor);
  EXPECT_EQ(cursor, nullptr);
  std::vector<std::string> described;
  for (const DescribedField& field : DescribedLayout("Entry")) described.push_back(field.name);
  // Compares order as well as content: the cursor must give the fields as the description lists
  // them.
  EXPECT_EQ(names, described);
  // A value list key the file does not hold, and a field key it does not.
  const uint8_t missingList[] = {2, 0x7F, 0x7F};
  ValueListItemCursor* none = nullptr;
  EXPECT_FALSE(OpenValueListItems(&doc_, missingList, &none));
  EXPECT_EQ(none, nullptr);
  const uint8_t missingField[] = {2, 0x7E, 0x7E};
  uint8_t name[256];
  EXPECT_FALSE(GetFieldDisplayName(&doc_, missingField, name));
}

}  // namespace
}  // namespace tabulo::hosts
