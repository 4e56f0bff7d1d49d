// Catalog and index sources over a real database file: field lists showing
// the file's own fields plainly or after "::", in the document's view order;
// a counted catalog list reaching the last page of 500 fields back from the
// highest key; an index source turning number and date index values into the
// texts the engine shows; rows found by their keys; the source freed with
// its list.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "access_keys.h"
#include "catalog_source.h"
#include "group_access.h"
#include "index_fixture.h"
#include "password_list.h"
#include "field_list_model.h"
#include "fields/field_area.h"
#include "relations/relationships.h"
#include "shown_rows.h"
#include "sorting/sort_specs.h"
#include "value_list_catalog.h"
#include "value_list_items.h"
#include "value_list_texts.h"
#include "indexes/index_walker.h"
#include "key_schema.h"
#include "list_cells.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "value_text.h"
#include "value_text_cases.h"
#include "values/value_translation.h"

#ifdef _WIN32
#include <windows.h>

#include "xapp.h"
#undef pascal
#endif

namespace {

using namespace tabulo::core;
using namespace tabulo::core::testing;

using tabulo::sources_testing::Text;

class CatalogSourceTest : public IndexTest {
 protected:
#ifdef _WIN32
  // Under Wine the texts come from the resource library beside the test.
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
#endif
  std::vector<std::string> Rows(LMList list) { return tabulo::sources_testing::ShownRows(list); }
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
    ASSERT_EQ(CreatePassword(&passwords, password, word, key.get()), 0) << password;
  }
  for (const char* name : {"Sales", "Buyers"}) {
    OwnedKey key;
    ASSERT_EQ(CreateGroup(&passwords, name, key.get()), 0) << name;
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
      if (c.attached) {
        EXPECT_EQ(Rows(shown), c.rows) << c.what;
      }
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
  const Bytes name = MakeField("Name", kStandardField, kTextType);
  SetAppFormatRec(&format_);
  RecordSet* set = OpenAll();
  ASSERT_NE(set, nullptr);
  const char* amounts[] = {"12.5", "-3", "1000", "12.5"};
  const char* dates[] = {"3/4/2026", "12/31/1999", "1/1/2026", "3/4/2026"};
  const char* names[] = {"Zeta", "alpha", "Beta", "ALPHA"};
  for (int i = 0; i < 4; ++i) NewRecord(set, {{&amount, amounts[i]}, {&due, dates[i]}, {&name, names[i]}});
  struct Case {
    Bytes field;
    uint8_t valueKind, kind;
    std::vector<std::string> expected;
  } cases[] = {
      {amount, 2, kLMKindNumberIndex, {"-3", "12.5", "1000"}},
      {due, 3, kLMKindDateIndex, {"12/31/1999", "1/1/2026", "3/4/2026"}},
      // Text values as the engine turns its index texts back into words:
      // "alpha" and "ALPHA" are one value.
      {name, 1, kLMKindTextIndex, {"Alpha", "Beta", "Zeta"}},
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
      if (c.valueKind == 1) {
        StoreTextIndexToStr(doc_.mainSlot, c.field.data(), value);
        std::memcpy(shown, value, size_t(value[0]) + 1);
      } else {
        Intl_IndexToStr(c.valueKind, value, AppFormatRec(), shown);
      }
      engineTexts.push_back(Text(shown));
    }
    EXPECT_EQ(engineTexts, c.expected);

    StoreKey indexKey;
    KeyJoin2(indexKey, KeyOfByte(1), c.field.data());
    LMList list = LMAllocateList(0, 0);
    ASSERT_TRUE(LMSetIndexSource(list, &doc_, walker, indexKey, c.valueKind));
    EXPECT_EQ(LMSourceOf(list)->kind, c.kind);
    EXPECT_EQ((*list)->flags, kLMCatalogSource);
    EXPECT_EQ((*list)->sorted, c.valueKind == 1 ? 1 : 0);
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

// Rows of the kinds that name fields, relationships and sort entries, read
// by the keys the cells hold.
class SourceKindsTest : public CatalogSourceTest {
 protected:
  // A stored key list with the kind's source; the cells as given.
  LMList KeyList(uint8_t kind, const std::vector<Bytes>& cells, uint32_t flags = kLMKeyCells | kLMStoredRows) {
    LMList list = LMAllocateList(flags | kLMCatalogSource, 0);
    EXPECT_TRUE(LMAddRows(list, 0, int32_t(cells.size())));
    for (size_t row = 0; row < cells.size(); ++row) EXPECT_TRUE(LMSetCell(list, int32_t(row), cells[row].data()));
    StoreKey path;
    KeyJoin2(path, KeyOfByte(3), KeyOfByte(5));
    NodeCursor catalog(doc_.localSlot, path);
    EXPECT_TRUE(catalog.open());
    EXPECT_TRUE(LMSetCatalogSource(list, &doc_, catalog.slot(), kLMNoCursor, kind));
    return list;
  }
  static Bytes ValueKey(const uint8_t* relationship, const Bytes& field, uint16_t repetition) {
    uint8_t key[256] = {0};
    EXPECT_TRUE(MakeFieldValueKey(relationship, field.data(), repetition, key));
    return Bytes(key, key + key[0] + 1);
  }
  // The pieces of a multi-column row: texts, and "#N" for an icon of bitmap N.
  static std::vector<std::string> Pieces(LMList list, int32_t row) {
    unsigned char text[256];
    EXPECT_TRUE(LMGetRowPieces(list, row, text));
    std::vector<std::string> pieces;
    for (int at = 1; at < text[0] + 1;) {
      if (text[at] == 255) {
        pieces.push_back("#" + std::to_string(text[at + 1] << 8 | text[at + 2]));
        at += 4;
      } else {
        pieces.emplace_back(reinterpret_cast<const char*>(text + at + 1), text[at]);
        at += 1 + text[at];
      }
    }
    return pieces;
  }
};

TEST_F(SourceKindsTest, FieldValueKeysAndPairsShowQualifiedNames) {
  const Bytes name = MakeField("Name", kStandardField, kTextType);
  const Bytes city = MakeField("City", kStandardField, kTextType);
  uint8_t same[6] = {0};
  RelationRecord self;
  std::memcpy(self.matchHere, name.data(), name.size());
  std::memcpy(self.matchRelated, name.data(), name.size());
  ASSERT_TRUE(DefineRelationship(&doc_, "Same", self, "", {}, same));

  const Bytes plain = ValueKey(nullptr, city, 1), related = ValueKey(same, name, 3);
  const uint8_t unknownRelation[] = {2, 1, 0x6F};
  const Bytes lost = ValueKey(unknownRelation, city, 1);
  LMList keys = KeyList(kLMKindFieldValueKeys, {plain, related});
  EXPECT_EQ(Rows(keys), (std::vector<std::string>{"City", "Same::Name"}));
  LMFreeList(&keys);
  // Kind 17 names the key the walk stands on: the same rule.
  LMList walked = KeyList(kLMKindWalkedValueKeys, {related, lost});
  const std::vector<std::string> walkedRows = Rows(walked);
  EXPECT_EQ(walkedRows[0], "Same::Name");
  EXPECT_NE(walkedRows[1].find("::"), std::string::npos) << walkedRows[1];
  EXPECT_EQ(walkedRows[1].find("City"), std::string::npos) << "a field of an unknown relationship is not named";
  LMFreeList(&walked);

  // Pairs: a field, the filler's part, and after " by " a field-value key.
  auto pair = [](const Bytes& field, const std::string& middle, const Bytes* valueKey) {
    Bytes cell = {0};
    cell.insert(cell.end(), field.begin(), field.end());
    cell.push_back(0);
    cell.insert(cell.end(), middle.begin(), middle.end());
    if (valueKey) {
      cell.push_back(0);
      cell.insert(cell.end(), valueKey->begin(), valueKey->end());
    }
    cell[0] = uint8_t(cell.size() - 1);
    return cell;
  };
  LMList pairs = KeyList(kLMKindFieldPairs, {pair(name, "x", &related), pair(city, "", nullptr)}, kLMStoredRows);
  EXPECT_EQ(Rows(pairs), (std::vector<std::string>{"Name" + tabulo::valuelists::ListText(1600, 15) + "Same::Name", "City"}));
  EXPECT_EQ(tabulo::valuelists::ListText(1600, 15), " by ");
  LMFreeList(&pairs);
  UnloadRelationTable(&doc_);
}

TEST_F(SourceKindsTest, RelationshipRowsNameTheMatchAndTheFile) {
  const Bytes name = MakeField("Name", kStandardField, kTextType);
  const Bytes client = MakeField("Client", kStandardField, kTextType);
  uint8_t same[6] = {0};
  RelationRecord self;
  std::memcpy(self.matchHere, name.data(), name.size());
  std::memcpy(self.matchRelated, client.data(), client.size());
  ASSERT_TRUE(DefineRelationship(&doc_, "Same", self, "", {}, same));
  LMSetDocumentNamer([](DocRecord*) { return std::string("Orders.TQ5"); });
  const Bytes sameKey(same, same + same[0] + 1);
  const Bytes missing = {2, 1, 0x6E};
  LMList list = KeyList(kLMKindRelationships, {sameKey, missing}, kLMKeyCells | kLMStoredRows | kLMMultiColumn);
  const std::string unknown = tabulo::valuelists::ListText(1004, 15);
  EXPECT_EQ(Pieces(list, 0), (std::vector<std::string>{"Same", "Name = ::Client", "Orders.TQ5"}));
  EXPECT_EQ(Pieces(list, 1),
            (std::vector<std::string>{tabulo::valuelists::ListText(1004, 17), " " + unknown, unknown}));
  // One piece for type-ahead: the search column's, the first without one.
  unsigned char text[256];
  ASSERT_TRUE(LMGetRowText(list, 0, text));
  EXPECT_EQ(Text(text), "Same");
  unsigned char format[256] = {0};
  LMAppendTextColumn(format, false, 0, 80, format);
  LMAppendTextColumn(format, false, 80, 120, format);
  LMSetColumnFormat(list, format);
  (*list)->searchColumn = 2;
  ASSERT_TRUE(LMGetRowText(list, 0, text));
  EXPECT_EQ(Text(text), "Name = ::Client");
  LMSetDocumentNamer(nullptr);
  LMFreeList(&list);
  UnloadRelationTable(&doc_);
}

TEST_F(SourceKindsTest, FieldRowsShowNameTypeAndOptionsAsDefineFields) {
  const Bytes amount = MakeField("Amount", kStandardField, kNumberType);
  LMList list = KeyList(kLMKindFieldRows, {amount}, kLMKeyCells | kLMStoredRows | kLMMultiColumn);
  FieldDocument fields = FieldDocumentOf(&doc_);
  const std::vector<std::string> expected = {"Amount", tabulo::fields_dialog::FieldTypeText(&fields, amount.data()),
                                             tabulo::fields_dialog::FieldOptionsText(&doc_, amount.data())};
  EXPECT_FALSE(expected[1].empty());
  EXPECT_EQ(Pieces(list, 0), expected);
  // The name below the row's key.
  unsigned char stored[256];
  ASSERT_TRUE(LMGetRowName(list, 0, stored));
  EXPECT_EQ(Text(stored), "Amount");
  LMFreeList(&list);
}

TEST_F(SourceKindsTest, OrderListsPutSummaryEntriesLastAndLocked) {
  const Bytes name = MakeField("Name", kStandardField, kTextType);
  const Bytes amount = MakeField("Amount", kStandardField, kNumberType);
  const Bytes total = MakeField("Total", kSummaryField, kNumberType);
  const Bytes city = MakeField("City", kStandardField, kTextType);
  auto spec = [](const Bytes& field, uint8_t options) {
    SortSpec entry{};
    entry.options = options;
    std::memcpy(entry.fieldKey, field.data(), field.size());
    return entry;
  };
  // Stored: Name, Total (by its summary), Amount descending, City with bit 0x01.
  const SortSpec specs[] = {spec(name, 0), spec(total, kSortBySummary), spec(amount, kSortDescending),
                            spec(city, 0x01)};
  XHandle handle = _XNewHandle(0);
  for (const SortSpec& entry : specs) ASSERT_TRUE(_XPtrAndHand(&entry, handle, sizeof entry));
  const uint8_t listKey[] = {3, 2, 1, 0x77};
  ASSERT_TRUE(WriteSortSpecs(handle, doc_.localSlot, listKey, nullptr));
  XDisposeHandle(handle);
  NodeCursor order(doc_.localSlot, listKey);
  ASSERT_TRUE(order.open());

  struct Case {
    bool highDpi, noIcon;
    int16_t textWidth;
    int columns;
  } cases[] = {{false, false, 200 - 44 - 3, 2}, {true, false, 200 - 50 - 3, 2}, {false, true, 200 - 44 - 3, 1}};
  for (const Case& c : cases) {
    LMList fields = nullptr, orderList = nullptr;
    int32_t locked = -1;
    ASSERT_TRUE(
        CreateFieldAndOrderLists(&doc_, order.slot(), 200, c.highDpi, c.noIcon, &fields, &orderList, &locked));
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(Rows(fields), (std::vector<std::string>{"Name", "Amount", "Total", "City"}));
    EXPECT_TRUE((*fields)->flags & kLMDimmable);
    EXPECT_EQ((*orderList)->flags, 0x792u);
    EXPECT_EQ(LMSourceOf(orderList)->kind, kLMKindOrder);
    LMColumn columns[4];
    ASSERT_EQ(LMParseColumnFormat(reinterpret_cast<unsigned char*>(*(*orderList)->columnFormat), columns, 4),
              c.columns);
    EXPECT_EQ(columns[0].x, 3);
    EXPECT_EQ(columns[0].width, c.textWidth);
    if (c.columns == 2) {
      EXPECT_TRUE(columns[1].icon);
      EXPECT_EQ(columns[1].bitmap, kOrderColumnBitmap);
      EXPECT_EQ(columns[1].x, c.textWidth + 3);
    }
    // The summary entry moved after the others and locked; each entry's
    // picture by its bits (0x01 first, 0x02 second, neither third; locked +3).
    EXPECT_EQ(Rows(orderList), (std::vector<std::string>{"Name", "Amount", "City", "Total"}));
    const std::vector<std::vector<std::string>> pieces = {
        {"Name", "#1562"}, {"Amount", "#1561"}, {"City", "#1560"}, {"Total", "#1565"}};
    for (int32_t row = 0; row < 4; ++row) {
      EXPECT_EQ(Pieces(orderList, row), pieces[size_t(row)]) << row;
      EXPECT_EQ(LMGetCellFlag(orderList, row, kLMCodeLocked) != 0, row == 3) << row;
    }
    LMFreeList(&fields);
    LMFreeList(&orderList);
  }
}

// A row of a value-list source read far from the last one: the storage
// steps it may cost.
struct ValueListJump {
  int32_t row;
  uint32_t steps;
};

// Reads each row in turn, checking its text and sort key against what the
// iterator itself delivered and the steps the source took.
void ReadJumps(LMList list, const std::vector<tabulo::valuelists::ValueListItem>& expected,
               const std::vector<ValueListJump>& jumps) {
  LMCatalogSource* source = LMSourceOf(list);
  unsigned char text[256], sortKey[256];
  for (const ValueListJump& jump : jumps) {
    source->steps = 0;
    ASSERT_TRUE(LMGetValueListItem(list, jump.row, text, sortKey)) << jump.row;
    EXPECT_EQ(Text(text), expected[size_t(jump.row)].display) << jump.row;
    EXPECT_EQ(Text(sortKey), expected[size_t(jump.row)].sortKey) << jump.row;
    EXPECT_EQ(source->steps, jump.steps) << jump.row;
  }
}

TEST_F(CatalogSourceTest, ValueListSourcesReachItemsFromTheNearerEnd) {
  using tabulo::valuelists::ValueListItem;
  using tabulo::valuelists::ValueListItems;
  std::string values;
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) {
    lines.push_back("V" + std::to_string(i));
    values += (i ? "\r" : "") + lines.back();
  }
  ValueListItems items(values, true, true, nullptr);
  // What the iterator itself delivers, one item at a time.
  std::vector<ValueListItem> expected;
  ValueListItem item;
  while (items.Next(1, &item)) expected.push_back(item);
  ASSERT_EQ(expected.size(), 302u);
  EXPECT_TRUE(expected[300].isOther);
  EXPECT_TRUE(expected[301].isEdit);

  LMList list = LMAllocateList(0, 0);
  ASSERT_TRUE(LMSetValueListSource(list, &doc_, &items));
  EXPECT_EQ((*list)->flags, 0x44108u);  // custom values: pop-up with separators
  ASSERT_TRUE(LMAddRows(list, 0, 302));
  LMCatalogSource* source = LMSourceOf(list);
  unsigned char text[256], sortKey[256];
  for (int32_t row = 0; row < 5; ++row) {
    ASSERT_TRUE(LMGetShownRowText(list, row, text));
    EXPECT_EQ(Text(text), lines[size_t(row)]);
  }
  EXPECT_EQ(source->steps, 5u);  // one item per row
  const std::vector<ValueListJump> jumps = {
      {290, 12},  // from the end: back 12, not forward 286
      {301, 1},   // from the end again: the nearer one
      {300, 1},   // back one
      {3, 4},     // restart: 3 + 1 steps, not back 297
      {250, 52},  // from the end again
      {200, 50},  // back from 250 (nearer than the start)
      {40, 41},   // restart
      {40, 0},    // the same item again
  };
  ReadJumps(list, expected, jumps);
  ASSERT_TRUE(LMGetValueListItem(list, 40, text, sortKey));
  EXPECT_EQ(Text(sortKey), "V40");
  ASSERT_TRUE(LMGetValueListItem(list, 300, text, sortKey));
  EXPECT_EQ(Text(sortKey), "\xFF\xFE");  // the other-value entry sorts after every value
  EXPECT_FALSE(LMGetValueListItem(list, 302, text, sortKey));
  EXPECT_EQ(LMFindRowByText(list, reinterpret_cast<const unsigned char*>("\x04V299")), 299);
  LMFreeList(&list);
}

TEST_F(CatalogSourceTest, FieldValueListSourcesReadTheIndexFromTheNearerEnd) {
  using namespace tabulo::valuelists;
  doc_.scratchSlot = file_;
  const Bytes city = MakeField("City", kStandardField, kTextType);
  SetIndexOptions(city, 1);
  RecordSet* set = OpenAll();
  set->flags |= kSetDirect;
  // 200 distinct cities, entered out of order; one entered twice.
  for (int i = 0; i < 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Town %03d", (i * 37) % 200);
    NewRecord(set, {{&city, name}});
  }
  NewRecord(set, {{&city, "Town 007"}});
  CloseRecordSet(&set);
  ValueListDefinition definition;
  definition.flags = kFieldValues;
  std::memcpy(definition.firstKey, city.data(), city.size());
  ValueListCatalog catalog(&doc_);
  int16_t alert = 0;
  ASSERT_TRUE(catalog.Load(&alert));
  const int stored = catalog.Add("Towns", definition, "");
  ASSERT_GE(stored, 0);
  const Bytes key = KeyOf(catalog.KeyAt(stored));
  EXPECT_EQ(catalog.Close(), 0);
  std::unique_ptr<ValueListItems> items;
  ASSERT_EQ(ValueListItems::Open(&doc_, key.data(), true, false, nullptr, &items), 0);

  // The index's values in order, then the other-value entry.
  std::vector<ValueListItem> expected;
  ValueListItem item;
  while (items->Next(1, &item)) expected.push_back(item);
  ASSERT_EQ(expected.size(), 201u);
  EXPECT_EQ(expected[0].display, "Town 000");
  EXPECT_EQ(expected[199].display, "Town 199");
  EXPECT_TRUE(expected[200].isOther);

  LMList list = LMAllocateList(0, 0);
  ASSERT_TRUE(LMSetValueListSource(list, &doc_, items.get()));
  EXPECT_EQ((*list)->flags, 0x40000u);  // a field's values: no separators, no stored rows
  ASSERT_TRUE(LMAddRows(list, 0, 201));
  LMCatalogSource* source = LMSourceOf(list);
  unsigned char text[256], sortKey[256];
  // Shown whole: a value list's first character is text, not an attribute.
  for (int32_t row = 0; row < 3; ++row) {
    ASSERT_TRUE(LMGetShownRowText(list, row, text));
    EXPECT_EQ(Text(text), expected[size_t(row)].display);
  }
  EXPECT_EQ(source->steps, 3u);
  const std::vector<ValueListJump> jumps = {
      {190, 11},   // from the end: back 11, not forward 188
      {200, 1},    // the other-value entry: from the end again
      {150, 50},   // back from 200, nearer than the start
      {20, 21},    // restart
      {21, 1},     // the next one
      {21, 0},     // the same again
      {120, 99},   // forward: the end is no nearer
  };
  ReadJumps(list, expected, jumps);
  EXPECT_EQ(LMFindRowByText(list, reinterpret_cast<const unsigned char*>("\x08Town 123")), 123);
  EXPECT_FALSE(LMGetValueListItem(list, 201, text, sortKey));
  LMFreeList(&list);
}

}  // namespace
