// Catalog and index sources over a real database file: field lists showing
// the file's own fields plainly or after "::", in the document's view order;
// a counted catalog list reaching the last page of 500 fields back from the
// highest key; an index source turning number and date index values into the
// texts the engine shows; rows found by their keys; the source freed with
// its list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "access_keys.h"
#include "catalog_source.h"
#include "group_access.h"
#include "index_fixture.h"
#include "password_list.h"
#include "field_list_model.h"
#include "indexes/index_walker.h"
#include "key_schema.h"
#include "list_cells.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "value_text.h"
#include "value_text_cases.h"
#include "values/value_translation.h"

namespace {

using namespace tabulo::core;
using namespace tabulo::core::testing;

std::string Text(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

class CatalogSourceTest : public IndexTest {
 protected:
  std::vector<std::string> Rows(LMList list) {
    std::vector<std::string> rows;
    unsigned char text[256];
    for (int32_t row = 0; row < (*list)->rowCount; ++row) {
      EXPECT_TRUE(LMGetShownRowText(list, row, text)) << row;
      rows.push_back(Text(text));
    }
    return rows;
  }
};

TEST_F(CatalogSourceTest, FieldListsShowNamesPlainOrAfterColonsInTheViewOrder) {
  const Bytes city = MakeField("City", kStandardField, kTextType);
  MakeField("Amount", kStandardField, kNumberType);
  MakeField("Due", kStandardField, kDateType);

  LMList plain = CreateFieldList(&doc_, "", nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ((*plain)->flags, kFieldListFlags);
  EXPECT_EQ(Rows(plain), (std::vector<std::string>{"City", "Amount", "Due"}));
  ASSERT_NE(LMSourceOf(plain), nullptr);
  EXPECT_EQ(LMSourceOf(plain)->kind, kLMKindNames);

  // Null: the document's own fields after "::"; the field asked for selected.
  LMList colons = CreateFieldList(&doc_, nullptr, city.data());
  EXPECT_EQ(Rows(colons), (std::vector<std::string>{"::City", "::Amount", "::Due"}));
  int32_t selected = -1;
  EXPECT_TRUE(LMGetSelection(colons, &selected));
  EXPECT_EQ(selected, 0);

  // The view-by byte orders every field list: by name now.
  tabulo::fields_dialog::StoreFieldListView(&doc_, {tabulo::fields_dialog::kByName, 1});
  EXPECT_EQ(ReloadFieldList(&doc_, "", city.data(), plain), &doc_);
  EXPECT_EQ(Rows(plain), (std::vector<std::string>{"Amount", "City", "Due"}));
  EXPECT_TRUE(LMGetSelection(plain, &selected));
  EXPECT_EQ(selected, 1);

  // A key not in the list; a relationship that does not exist empties it.
  const uint8_t missing[] = {2, 1, 0x7F};
  EXPECT_EQ(LMFindRowByText(plain, missing), -1);
  EXPECT_EQ(LMFindRowByText(plain, city.data()), 1);
  EXPECT_EQ(ReloadFieldList(&doc_, "Nowhere", nullptr, plain), nullptr);
  EXPECT_EQ((*plain)->rowCount, 0);

  LMFreeList(&plain);
  LMFreeList(&colons);
  EXPECT_EQ(plain, nullptr);
}

TEST_F(CatalogSourceTest, TheLastPageOfA500FieldListIsReachedBackFromTheHighestKey) {
  std::vector<std::string> names;
  for (int i = 0; i < 500; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d", i);
    names.push_back(name);
    MakeField(name, kStandardField, kTextType);
  }
  // A counted list: no stored rows, the walking cursor supplies the keys.
  LMList list = LMAllocateList(kLMCatalogSource, 0);
  ASSERT_NE(list, nullptr);
  (*list)->visibleRows = 20;
  ASSERT_TRUE(LMAddRows(list, 0, 500));
  StoreKey path;
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(5));
  NodeCursor catalog(doc_.localSlot, path);
  ASSERT_TRUE(catalog.open());
  ASSERT_TRUE(LMSetCatalogSource(list, &doc_, catalog.slot(), kLMNoCursor, kLMKindNames));
  LMCatalogSource* source = LMSourceOf(list);

  unsigned char text[256];
  for (int32_t row = 0; row < 20; ++row) {
    ASSERT_TRUE(LMGetRowText(list, row, text));
    EXPECT_EQ(Text(text), names[size_t(row)]);
  }
  EXPECT_EQ(source->steps, 20u);  // one step per row
  source->steps = 0;
  ASSERT_TRUE(LMGetRowText(list, 480, text));
  EXPECT_EQ(Text(text), "F480");
  EXPECT_EQ(source->steps, 22u);  // back 21 from the highest key, forward 1; not 460 forward
  source->steps = 0;
  for (int32_t row = 481; row < 500; ++row) {
    ASSERT_TRUE(LMGetRowText(list, row, text));
    EXPECT_EQ(Text(text), names[size_t(row)]);
  }
  EXPECT_EQ(source->steps, 19u);
  // The same row again is read without a step; row 3 comes from the start.
  source->steps = 0;
  ASSERT_TRUE(LMGetRowText(list, 499, text));
  EXPECT_EQ(source->steps, 0u);
  ASSERT_TRUE(LMGetRowText(list, 3, text));
  EXPECT_EQ(Text(text), "F003");
  EXPECT_EQ(source->steps, 4u);
  // Past the end: nothing.
  EXPECT_FALSE(LMGetRowText(list, 500, text));
  EXPECT_EQ(text[0], 0);
  LMFreeList(&list);
}

// The password list shows each row's place, never a password, and the blank
// password its own text; it is listed only for a document open with the
// entire file. The group list shows the names kept under the groups' keys.
TEST_F(CatalogSourceTest, PasswordListsShowRowPlacesOnlyWithFullAccessAndGroupListsNames) {
  using namespace tabulo::passwords;
  PasswordDocument passwords;
  passwords.fileSlot = doc_.localSlot;
  for (const auto& [password, word] : std::vector<std::pair<std::string, uint16_t>>{
           {"Admin", kFullAccessWord}, {"", 0x0005}, {"clerk", 0x0005}}) {
    OwnedKey key;
    ASSERT_TRUE(CreatePassword(&passwords, password, word, key.get())) << password;
  }
  for (const char* name : {"Sales", "Buyers"}) {
    OwnedKey key;
    ASSERT_TRUE(CreateGroup(&passwords, name, key.get())) << name;
  }
  // A counted list and a list of stored keys, as the dialogs make them.
  LMList counted = LMAllocateList(kLMCatalogSource, 0);
  LMList stored = LMAllocateList(kLMCatalogSource | kLMStoredRows | kLMKeyCells, 0);
  ASSERT_TRUE(counted && stored);
  ASSERT_TRUE(LMAddRows(counted, 0, 3));
  const std::vector<OwnedKey> keys = PasswordKeys(doc_.localSlot);
  ASSERT_EQ(keys.size(), 3u);
  ASSERT_TRUE(LMAddRows(stored, 0, 3));
  for (int32_t row = 0; row < 3; ++row) ASSERT_TRUE(LMSetCell(stored, row, keys[size_t(row)].get()));
  NodeCursor list(doc_.localSlot, kPasswordListKey);
  ASSERT_TRUE(list.open());

  struct Case {
    const char* what;
    uint8_t privileges;
    bool attached;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> places{"Password 1", "(no password)", "Password 3"};
  for (const Case& c : std::vector<Case>{{"records only", 0x62, false, {}},
                                         {"print and browse", 0x05, false, {}},
                                         {"entire file", 0x10 | 0x62, true, places}}) {
    doc_.privileges = c.privileges;
    for (LMList shown : {counted, stored}) {
      EXPECT_EQ(LMSetCatalogSource(shown, &doc_, list.slot(), kLMNoCursor, kLMKindPasswords), c.attached) << c.what;
      EXPECT_EQ(LMSourceOf(shown) != nullptr, c.attached) << c.what;
      if (c.attached) EXPECT_EQ(Rows(shown), c.rows) << c.what;
    }
  }
  // Access lost after the list was made: its rows read nothing.
  doc_.privileges = 0x62;
  EXPECT_EQ(Rows(stored), (std::vector<std::string>{"", "", ""}));
  // No text of the list is a password in any case.
  doc_.privileges = 0x72;
  for (const std::string& row : Rows(counted)) EXPECT_EQ(row.find("lerk"), std::string::npos) << row;

  LMList groups = LMAllocateList(kLMCatalogSource, 0);
  ASSERT_TRUE(LMAddRows(groups, 0, 2));
  NodeCursor groupList(doc_.localSlot, kGroupListKey);
  ASSERT_TRUE(groupList.open());
  ASSERT_TRUE(LMSetCatalogSource(groups, &doc_, groupList.slot(), kLMNoCursor, kLMKindKeyNames));
  EXPECT_EQ(Rows(groups), (std::vector<std::string>{"Sales", "Buyers"}));
  LMFreeList(&counted);
  LMFreeList(&stored);
  LMFreeList(&groups);
}

TEST_F(CatalogSourceTest, IndexSourcesShowNumberAndDateValuesAsTheEngineDoes) {
  const Bytes amount = MakeField("Amount", kStandardField, kNumberType);
  const Bytes due = MakeField("Due", kStandardField, kDateType);
  SetAppFormatRec(&format_);
  RecordSet* set = OpenAll();
  ASSERT_NE(set, nullptr);
  const char* amounts[] = {"12.5", "-3", "1000", "12.5"};
  const char* dates[] = {"3/4/2026", "12/31/1999", "1/1/2026", "3/4/2026"};
  for (int i = 0; i < 4; ++i) NewRecord(set, {{&amount, amounts[i]}, {&due, dates[i]}});
  struct Case {
    Bytes field;
    uint8_t valueKind, kind;
    std::vector<std::string> expected;
  } cases[] = {
      {amount, 2, kLMKindNumberIndex, {"-3", "12.5", "1000"}},
      {due, 3, kLMKindDateIndex, {"12/31/1999", "1/1/2026", "3/4/2026"}},
  };
  for (const Case& c : cases) {
    FieldRef reference = Ref(c.field);
    IndexWalker* walker = nullptr;
    ASSERT_EQ(OpenIndexWalker(&reference, kWalkWholeValues, &walker), 0);
    // The expected texts are what the engine makes of each stored index value.
    std::vector<std::string> engineTexts;
    uint8_t value[256], shown[256];
    StoreKey record;
    while (IndexWalkerNext(walker, 0, value, record)) {
      Intl_IndexToStr(c.valueKind, value, AppFormatRec(), shown);
      engineTexts.push_back(Text(shown));
    }
    EXPECT_EQ(engineTexts, c.expected);

    LMList list = LMAllocateList(0, 0);
    ASSERT_TRUE(LMSetIndexSource(list, &doc_, walker, nullptr, c.valueKind));
    EXPECT_EQ(LMSourceOf(list)->kind, c.kind);
    EXPECT_EQ((*list)->flags, kLMCatalogSource);
    EXPECT_EQ((*list)->sorted, 0);
    ASSERT_TRUE(LMAddRows(list, 0, int32_t(engineTexts.size())));
    EXPECT_EQ(Rows(list), engineTexts);
    // Backward and repeated rows land on the same texts.
    unsigned char text[256];
    for (int32_t row : {2, 0, 2, 2, 1}) {
      ASSERT_TRUE(LMGetRowText(list, row, text));
      EXPECT_EQ(Text(text), engineTexts[size_t(row)]) << row;
    }
    LMFreeList(&list);
    CloseIndexWalker(walker);
  }
  CloseRecordSet(&set);
  SetAppFormatRec(nullptr);
}

}  // namespace
