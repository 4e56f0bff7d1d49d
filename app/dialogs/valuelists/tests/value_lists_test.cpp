// Value lists on a real database file: the stored items byte by byte (VDEF
// with its big-endian flags word, LIST with carriage returns), the model of
// the Define Value Lists dialog (views, drag, add, rename, duplicate,
// delete, the ordered id list and view record written at closing, one
// editor per document, the lock another user holds), file reference uses
// kept by duplicates and deletes, the kind and definition texts, and the
// item iterator's steps, extra entries and text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "xapp.h"
#undef pascal  // the fixture's field names are Pascal strings of that name
#endif

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "editing_fixture.h"
#include "storage_facade.h"
#include "stored_items.h"
#include "test_support.h"
#include "value_list_catalog.h"
#include "value_list_items.h"
#include "value_list_menu.h"
#include "value_list_references.h"
#include "relations/relationships.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {
namespace {

using namespace tabulo::core;

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex += std::string{digits[c >> 4], digits[c & 15]};
  return hex;
}

class ValueLists : public testing::EditingTest {
 protected:
#ifdef _WIN32
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
#endif
  std::string Item(const uint8_t* key, const char* type) { return StoredItem(&doc_, key, type); }
  // The ordered id list as stored: "position:id" pairs in hex.
  std::vector<std::string> StoredOrder() {
    std::vector<std::string> order;
    NodeCursor ids = CatalogOpenIds(&doc_, kCatalogValueLists, CatalogCopy::kLocal);
    StoreKey key;
    uint8_t value[256];
    StoreSeekFirst(ids.slot());
    while (StoreNext(ids.slot(), key, value))
      order.push_back(Hex(std::string(reinterpret_cast<char*>(key + 1), key[0])) + ":" +
                      Hex(std::string(reinterpret_cast<char*>(value + 1), value[0])));
    return order;
  }
  std::vector<std::string> Names(const ValueListCatalog& catalog) {
    std::vector<std::string> names;
    for (int row = 0; row < catalog.RowCount(); ++row) names.push_back(catalog.NameAt(row));
    return names;
  }
  static std::string KeyHex(const uint8_t* key) { return Hex(std::string(reinterpret_cast<const char*>(key + 1), key[0])); }
};

TEST_F(ValueLists, AreStoredAsDefinitionAndValuesItems) {
  ValueListCatalog catalog(&doc_);
  int16_t alert = -1;
  ASSERT_TRUE(catalog.Load(&alert));
  EXPECT_EQ(alert, 0);
  ValueListDefinition custom;
  custom.flags = kSortByFirstField;  // a custom list keeps what its flags word holds
  ASSERT_EQ(catalog.Add("Colours", custom, "Red\rGreen\rBlue"), 0);
  ValueListDefinition fields;
  fields.flags = kFieldValues | kShowSecondField;
  const uint8_t first[] = {1, 0x21}, second[] = {1, 0x22};
  std::memcpy(fields.firstKey, first, 2);
  std::memcpy(fields.secondKey, second, 2);
  ASSERT_EQ(catalog.Add("Cities", fields, ""), 1);
  EXPECT_EQ(catalog.Add("colours", custom, "x"), -1) << "names are compared without regard to case";
  EXPECT_EQ(catalog.Add("", custom, "x"), -1);

  const std::string vdef = Item(catalog.KeyAt(0), "VDEF");
  ASSERT_EQ(vdef.size(), 40u);
  EXPECT_EQ(Hex(vdef), "0010" + std::string(76, '0'));
  EXPECT_EQ(Item(catalog.KeyAt(0), "LIST"), "Red\rGreen\rBlue");
  EXPECT_EQ(Hex(Item(catalog.KeyAt(1), "VDEF")), "0003" "0121" + std::string(28, '0') + "0122" +
                                                     std::string(28, '0') + std::string(12, '0'));
  EXPECT_EQ(Item(catalog.KeyAt(1), "LIST"), "");

  ValueListDefinition read;
  ASSERT_TRUE(ReadValueListDefinition(&doc_, catalog.KeyAt(1), &read));
  EXPECT_EQ(read.flags, kFieldValues | kShowSecondField);
  EXPECT_TRUE(read == fields);
  // A definition item of another size is no definition.
  ItemList items;
  ItemListClear(&items);
  XHandle shortItem = _XNewHandleClear(39);
  ItemListAdd(&items, DefinitionItemType(), shortItem, false);
  ItemListComputeSize(&items);
  uint8_t key[16];
  std::memcpy(key, catalog.KeyAt(1), 6);
  ASSERT_TRUE(CatalogPutItems(&doc_, kCatalogValueLists, key, &items, CatalogStore::kReplace, ContentIndex::kNone));
  ItemListDispose(&items);
  EXPECT_FALSE(ReadValueListDefinition(&doc_, key, &read));
  EXPECT_EQ(ValueListKindText(&doc_, key), ListText(1004, 29));
  EXPECT_EQ(catalog.Close(), 0);
}

TEST_F(ValueLists, TheDialogModelKeepsOrderViewAndOneEditorPerDocument) {
  std::vector<std::string> ids;
  {
    ValueListCatalog catalog(&doc_);
    int16_t alert = 0;
    ASSERT_TRUE(catalog.Load(&alert));
    ValueListCatalog second(&doc_);
    EXPECT_FALSE(second.Load(&alert)) << "one editor per document";
    EXPECT_EQ(alert, 0) << "without a message";
    // Another user of the same file is refused the kind's lock.
    DocRecord other = doc_;
    other.userTag = 2;
    ValueListCatalog guest(&other);
    EXPECT_FALSE(guest.Load(&alert));
    EXPECT_EQ(alert, kLockRefusedAlert);

    for (const char* name : {"Pears", "apples", "Figs"}) ASSERT_GE(catalog.Add(name, {}, name), 0);
    ValueListDefinition fields;
    fields.flags = kFieldValues;
    ASSERT_EQ(catalog.Add("Berries", fields, ""), 3);
    for (int row = 0; row < 4; ++row) ids.push_back(KeyHex(catalog.KeyAt(row)));
    catalog.SetView(kByName, true);
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"apples", "Berries", "Figs", "Pears"}));
    catalog.SetView(kByName, false);
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"Pears", "Figs", "Berries", "apples"}));
    catalog.SetView(kByKind, true);  // custom values before field values, then by name
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"apples", "Figs", "Pears", "Berries"}));
    catalog.SetView(kCreationOrder, true);
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"Pears", "apples", "Figs", "Berries"}));
    catalog.MoveRow(3, 0);  // Berries dragged to the top
    EXPECT_EQ(catalog.view(), kCustomOrder);
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"Berries", "Pears", "apples", "Figs"}));
    // Renaming and deleting.
    EXPECT_FALSE(catalog.Store(1, "FIGS", {}, "x")) << "the name of another list";
    EXPECT_TRUE(catalog.Store(1, "PEARS", {}, "Pear 1\rPear 2"));
    EXPECT_TRUE(catalog.Delete(3));
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"Berries", "PEARS", "apples"}));
    EXPECT_EQ(Item(catalog.KeyAt(1), "LIST"), "Pear 1\rPear 2");
    EXPECT_EQ(catalog.Close(), 0);
  }
  // The shown order stored as positions 0, 1, 2 (4 bytes, big-endian) and the view record.
  // (each key a segment: its length 4, then the number)
  EXPECT_EQ(StoredOrder(),
            (std::vector<std::string>{"0400000000:" + ids[3], "0400000001:" + ids[0], "0400000002:" + ids[1]}));
  StoreKey viewKey, node;
  KeyJoin2(viewKey, CatalogKindPrefix(kCatalogValueLists), KeyFromByte(node, 32));
  uint8_t record[8] = {};
  uint16_t length = sizeof record;
  ASSERT_TRUE(StoreGetData(doc_.localSlot, viewKey, record, &length));
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(record), length)), "0301");
  // The Figs list is gone with its name.
  uint8_t name[8] = {4, 'F', 'i', 'g', 's'}, id[16] = {};
  EXPECT_FALSE(CatalogFindByName(&doc_, kCatalogValueLists, name, id));

  // Opened again: the stored order and view, and the lock was given back.
  ValueListCatalog again(&doc_);
  int16_t alert = 0;
  ASSERT_TRUE(again.Load(&alert));
  EXPECT_EQ(again.view(), kCustomOrder);
  EXPECT_EQ(Names(again), (std::vector<std::string>{"Berries", "PEARS", "apples"}));
  // A duplicate gets a unique name and is appended.
  EXPECT_EQ(again.Duplicate(1), 3);
  EXPECT_EQ(again.NameAt(3), "PEARS 2");
  EXPECT_EQ(again.Duplicate(1), 4);
  EXPECT_EQ(again.NameAt(4), "PEARS 3");
  EXPECT_EQ(Item(again.KeyAt(4), "LIST"), "Pear 1\rPear 2");
  EXPECT_EQ(again.UniqueName("Untitled"), "Untitled");
  EXPECT_EQ(again.Close(), 0);
}

TEST_F(ValueLists, DuplicatesAndDeletesCountTheFileReferenceUses) {
  // A stored file reference (kind 3) the value list names.
  ItemList items;
  ItemListClear(&items);
  XHandle path = _XNewHandle(8);
  std::memcpy(*path, "Other.TQ", 8);
  ItemListAdd(&items, FourCharCode("PATH"), path, false);
  ItemListComputeSize(&items);
  uint8_t reference[16] = {};
  ASSERT_TRUE(CatalogPutItems(&doc_, kCatalogFileReferences, reference, &items, CatalogStore::kReplace,
                              ContentIndex::kNone));
  ItemListDispose(&items);
  auto uses = [&] {
    ItemList entry;
    return CatalogGetItems(&doc_, kCatalogFileReferences, reference, &entry) ? int(entry.useCount) : 0;
  };
  ASSERT_EQ(uses(), 1);

  ValueListCatalog catalog(&doc_);
  int16_t alert = 0;
  ASSERT_TRUE(catalog.Load(&alert));
  ValueListDefinition other;
  other.flags = kFieldValues;
  other.firstKey[0] = 1;
  other.firstKey[1] = 0x21;
  std::memcpy(other.fileRefKey, reference, size_t(reference[0]) + 1);
  ASSERT_EQ(catalog.Add("Elsewhere", other, ""), 0);
  EXPECT_EQ(catalog.Duplicate(0), 1);
  EXPECT_EQ(uses(), 2);
  EXPECT_TRUE(catalog.Delete(0));
  EXPECT_EQ(uses(), 1);
  EXPECT_EQ(catalog.Close(), 0);
  EXPECT_EQ(Hex(Item(catalog.KeyAt(0), "VDEF").substr(34, 6)), Hex(std::string(reinterpret_cast<char*>(reference), 6)));
}

TEST_F(ValueLists, DescribeTheirKindAndDefinition) {
  const testing::Bytes city = MakeField("City", kStandardField, kTextType);
  const testing::Bytes zip = MakeField("Zip", kStandardField, kTextType);
  ValueListCatalog catalog(&doc_);
  int16_t alert = 0;
  ASSERT_TRUE(catalog.Load(&alert));
  ASSERT_EQ(catalog.Add("ABC", {}, "A\rB\rC"), 0);
  ValueListDefinition fields;
  fields.flags = kFieldValues | kShowSecondField;
  std::memcpy(fields.firstKey, city.data(), city.size());
  std::memcpy(fields.secondKey, zip.data(), zip.size());
  ASSERT_EQ(catalog.Add("Places", fields, ""), 1);
  fields.flags = kSortByFirstField;  // switched back to custom values: the keys are ignored
  ASSERT_EQ(catalog.Add("Was fields", fields, "x"), 2);
  ASSERT_EQ(catalog.Add("Long", {}, std::string(300, 'v') + "\rnext"), 3);
  ASSERT_EQ(catalog.Add("Many", {}, [] {
              std::string many;
              for (int i = 0; i < 100; ++i) many += "item" + std::to_string(i) + "\r";
              return many;
            }()),
            4);

  EXPECT_EQ(ValueListKindText(&doc_, catalog.KeyAt(0)), ListText(1950, 10));
  EXPECT_EQ(ValueListKindText(&doc_, catalog.KeyAt(1)), ListText(1950, 11));
  EXPECT_EQ(ValueListKindText(&doc_, catalog.KeyAt(2)), ListText(1950, 10));
  const std::string open = ListText(1950, 22), separator = ListText(1950, 23), close = ListText(1950, 24);
  EXPECT_EQ(ValueListDefinitionText(&doc_, catalog.KeyAt(0)), open + "A" + separator + "B" + separator + "C" + close);
  EXPECT_EQ(ValueListDefinitionText(&doc_, catalog.KeyAt(1)),
            ReplaceMarker(ReplaceMarker(ListText(1950, 19), 0, "City"), 1, "Zip"));
  EXPECT_EQ(ValueListDefinitionText(&doc_, catalog.KeyAt(2)), open + "x" + close);
  // A value longer than the room left is cut with an ellipsis, and nothing follows.
  const std::string longText = ValueListDefinitionText(&doc_, catalog.KeyAt(3));
  EXPECT_LE(longText.size(), 250u);
  EXPECT_EQ(longText.find("next"), std::string::npos);
  EXPECT_EQ(longText[longText.size() - close.size() - 1], '\x85');
  const std::string many = ValueListDefinitionText(&doc_, catalog.KeyAt(4));
  EXPECT_LE(many.size(), 255u);
  EXPECT_EQ(many.rfind(open + "item0" + separator + "item1", 0), 0u);
  EXPECT_EQ(many.find("item99"), std::string::npos);
  EXPECT_EQ(catalog.Close(), 0);
}

TEST_F(ValueLists, TheIteratorStepsThroughValuesAndExtraEntries) {
  ValueListCatalog catalog(&doc_);
  int16_t alert = 0;
  ASSERT_TRUE(catalog.Load(&alert));
  ASSERT_EQ(catalog.Add("Sizes", {}, "S\rM\rL\r"), 0);
  ValueListDefinition fields;
  fields.flags = kFieldValues;
  ASSERT_EQ(catalog.Add("Fields", fields, ""), 1);
  std::unique_ptr<ValueListItems> items;
  // A field values list without its field.
  EXPECT_EQ(ValueListItems::Open(&doc_, catalog.KeyAt(1), false, false, nullptr, &items), kValueListFieldMissing);
  const uint8_t none[1] = {0};
  EXPECT_EQ(ValueListItems::Open(&doc_, none, false, false, nullptr, &items), kValueListMissing);
  ASSERT_EQ(ValueListItems::Open(&doc_, catalog.KeyAt(0), true, true, nullptr, &items), 0);
  EXPECT_EQ(catalog.Close(), 0);

  struct Step {
    int step;
    bool found;
    std::string display;
    std::string sortKey;
  };
  const std::string other = ListText(1011, 12), edit = ListText(1011, 26);
  const std::vector<Step> steps = {
      {0, false, "", ""},    {1, true, "S", "S"},   {0, true, "S", "S"},           {2, true, "L", "L"},
      {1, true, other, "\xFF\xFE"}, {1, true, edit, "\xFF\xFF"}, {1, false, "", ""}, {-1, true, edit, "\xFF\xFF"},
      {1, false, "", ""},    {-2, true, other, "\xFF\xFE"}, {-3, true, "S", "S"}, {-5, false, "", ""},
      {1, true, "S", "S"},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    ValueListItem item;
    EXPECT_EQ(items->Next(steps[i].step, &item), steps[i].found) << "step " << i;
    if (!steps[i].found) continue;
    EXPECT_EQ(item.display, steps[i].display) << "step " << i;
    EXPECT_EQ(item.sortKey, steps[i].sortKey) << "step " << i;
    EXPECT_EQ(item.isOther, steps[i].display == other) << "step " << i;
    EXPECT_EQ(item.isEdit, steps[i].display == edit) << "step " << i;
  }
  items->WindToEnd();
  ValueListItem item;
  EXPECT_TRUE(items->Next(-1, &item));
  EXPECT_TRUE(item.isEdit);
  items->Rewind();
  EXPECT_TRUE(items->Next(1, &item));
  EXPECT_EQ(item.value, "S");
  int count = 0;
  EXPECT_EQ(items->Text(&count), "S\rM\rL\r" + other + "\r" + edit);
  EXPECT_EQ(count, 5);

  // At most 1,024 lines are counted, however many values there are.
  std::string values;
  for (int i = 0; i < 2000; ++i) values += std::to_string(i) + "\r";
  ValueListItems many(values, false, false, nullptr);
  many.Text(&count);
  EXPECT_EQ(count, 1024);
  std::vector<std::string> read;
  ValueListCatalog again(&doc_);
  ASSERT_TRUE(again.Load(&alert));
  EXPECT_TRUE(ReadValueListValues(&doc_, again.KeyAt(0), &read));
  EXPECT_EQ(read, (std::vector<std::string>{"S", "M", "L"}));
  EXPECT_EQ(again.Close(), 0);
}

TEST_F(ValueLists, CustomTextsSplitIntoLines) {
  EXPECT_EQ(ValueLines("a\r\rb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(ValueLines("a\r"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(ValueLines(std::string(300, 'x'))[0].size(), 254u);
  EXPECT_TRUE(ValueLines("").empty());
}

}  // namespace
}  // namespace tabulo::valuelists

namespace tabulo::valuelists {
namespace {

// Other-file value lists followed through a file that is this document
// again under a stored name: to the list holding the values, around a loop
// back to the start (3), around a loop that misses the start (3 at the file
// limit), to a missing file (6) and to a missing list (5).
TEST_F(ValueLists, FollowsOtherFileReferencesToTheirEnd) {
  ValueListCatalog catalog(&doc_);
  int16_t alert = -1;
  ASSERT_TRUE(catalog.Load(&alert));
  uint8_t reference[6] = {};
  ASSERT_TRUE(StoreFileReference(&doc_, "Self.TQ5", reference));
  ReferencedFileOpener open = [&](DocRecord*, const std::string& name) { return name == "Self.TQ5" ? &doc_ : nullptr; };
  ValueListDefinition custom;
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
  for (int row = 0; row < 8; ++row) ASSERT_EQ(catalog.Add(names[row], custom, "x"), row);
  auto key = [&](int row) { return catalog.KeyAt(row); };
  // Row `row` uses the list of row `target` in the named file.
  auto refer = [&](int row, const uint8_t* target) {
    ValueListDefinition other;
    other.flags = kOtherFileList;
    std::memcpy(other.fileRefKey, reference, sizeof reference);
    std::memcpy(other.secondKey, target, size_t(target[0]) + 1);
    ASSERT_TRUE(catalog.Store(row, names[row], other, ""));
  };
  refer(0, key(1));  // A -> B -> A
  refer(1, key(0));
  refer(3, key(2));  // D -> C, custom
  refer(4, key(5));  // E -> F -> G -> F ...
  refer(5, key(6));
  refer(6, key(5));
  const uint8_t gone[3] = {2, 0x7F, 0x7F};
  refer(7, gone);  // H -> a list that is not there
  const struct {
    int row;
    int16_t result;
    int endRow;  // the row the key ends on, -1 when not checked
  } kCases[] = {
      {0, kReferenceLoop, 0}, {3, kReferenceFollowed, 2}, {4, kReferenceLoop, -1},
      {7, kReferenceDefinitionMissing, -1}, {2, kReferenceFollowed, 2},
  };
  for (const auto& c : kCases) {
    uint8_t followed[16] = {};
    std::memcpy(followed, key(c.row), size_t(key(c.row)[0]) + 1);
    ValueListDefinition definition;
    ASSERT_TRUE(ReadValueListDefinition(&doc_, followed, &definition));
    DocRecord* holder = nullptr;
    EXPECT_EQ(FollowValueListReferences(&doc_, followed, &definition, &holder, open), c.result) << names[c.row];
    EXPECT_EQ(holder, &doc_) << names[c.row];
    if (c.endRow >= 0) {
      EXPECT_EQ(KeyHex(followed), KeyHex(key(c.endRow))) << names[c.row];
    }
    if (c.result == kReferenceFollowed) {
      EXPECT_TRUE(definition.IsCustom()) << names[c.row];
    }
  }
  // A definition being edited, not yet stored: C (stored as custom values)
  // made to use D, which uses C, comes back to its start.
  {
    uint8_t followed[16] = {};
    std::memcpy(followed, key(2), size_t(key(2)[0]) + 1);
    ValueListDefinition edited;
    edited.flags = kOtherFileList;
    std::memcpy(edited.fileRefKey, reference, sizeof reference);
    std::memcpy(edited.secondKey, key(3), size_t(key(3)[0]) + 1);
    DocRecord* holder = nullptr;
    EXPECT_EQ(FollowValueListReferences(&doc_, followed, &edited, &holder, open), kReferenceLoop);
    EXPECT_EQ(KeyHex(followed), KeyHex(key(2)));
  }
  // A file that cannot be opened.
  uint8_t followed[16] = {};
  std::memcpy(followed, key(3), size_t(key(3)[0]) + 1);
  ValueListDefinition definition;
  ASSERT_TRUE(ReadValueListDefinition(&doc_, followed, &definition));
  DocRecord* holder = nullptr;
  auto nowhere = [](DocRecord*, const std::string&) -> DocRecord* { return nullptr; };
  EXPECT_EQ(FollowValueListReferences(&doc_, followed, &definition, &holder, nowhere), kReferenceFileMissing);
  EXPECT_EQ(catalog.Close(), 0);
}

}  // namespace
}  // namespace tabulo::valuelists

namespace tabulo::valuelists {
namespace {

// The value-list menu before and after two value lists exist: its items
// and commands, the item that shows a list and what choosing an item gives.
TEST_F(ValueLists, TheMenuListsTheNamesInTheStoredOrderAndOffersToDefine) {
  auto texts = [](const std::vector<ValueListMenuItem>& items) {
    std::vector<std::string> shown;
    for (const ValueListMenuItem& item : items)
      shown.push_back(item.separator ? std::string("-")
                                     : item.text + "/" + std::to_string(item.command) + (item.enabled ? "" : "/off"));
    return shown;
  };
  uint8_t key[16] = {};
  EXPECT_EQ(texts(ValueListMenuItems(&doc_, true)),
            (std::vector<std::string>{ListText(1950, 4) + "/43008/off", "-", ListText(1950, 1) + "/43010"}));
  EXPECT_EQ(ValueListMenuItemOf(&doc_, nullptr, true), 1);
  EXPECT_EQ(ValueListMenuChoice(&doc_, 1, key), ValueListChoice::kNothing);
  EXPECT_EQ(ValueListMenuChoice(&doc_, 3, key), ValueListChoice::kDefine);
  {
    ValueListCatalog catalog(&doc_);
    int16_t alert = -1;
    ASSERT_TRUE(catalog.Load(&alert));
    ValueListDefinition custom;
    ASSERT_EQ(catalog.Add("Sizes & Fits", custom, "S"), 0);
    ASSERT_EQ(catalog.Add("Colours", custom, "Red"), 1);
    catalog.SetView(kByName, true);  // stored in the order shown
    EXPECT_EQ(catalog.Close(), 0);
  }
  const std::vector<ValueListId> order = StoredValueListOrder(&doc_);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(texts(ValueListMenuItems(&doc_, true)),
            (std::vector<std::string>{"Colours/43008", "Sizes & Fits/43009", "-", ListText(1950, 1) + "/43011"}));
  EXPECT_EQ(texts(ValueListMenuItems(&doc_, false)), (std::vector<std::string>{"Colours/43008", "Sizes & Fits/43009"}));
  EXPECT_EQ(ValueListMenuItemOf(&doc_, order[1].key, true), 2);
  const uint8_t missing[3] = {2, 0x7F, 0x7F};
  EXPECT_EQ(ValueListMenuItemOf(&doc_, missing, true), 0);
  EXPECT_EQ(ValueListMenuItemOf(&doc_, missing, false), 1);
  EXPECT_EQ(ValueListMenuChoice(&doc_, 2, key), ValueListChoice::kList);
  EXPECT_EQ(KeyHex(key), KeyHex(order[1].key));
  EXPECT_EQ(ValueListMenuChoice(&doc_, 4, key), ValueListChoice::kDefine);
  EXPECT_EQ(key[0], 0);
  EXPECT_EQ(ValueListMenuChoice(&doc_, 0, key), ValueListChoice::kNothing);
  // The names stepped in the stored order, each with its key; then the end.
  std::unique_ptr<ValueListNames> names = ValueListNames::Open(&doc_);
  ASSERT_NE(names, nullptr);
  std::string name;
  uint8_t listKey[6] = {};
  std::vector<std::string> stepped;
  while (names->Next(&name, listKey)) stepped.push_back(name + "=" + KeyHex(listKey));
  EXPECT_EQ(stepped, (std::vector<std::string>{"Colours=" + KeyHex(order[0].key), "Sizes & Fits=" + KeyHex(order[1].key)}));
  EXPECT_FALSE(names->Next(nullptr, nullptr));
}

}  // namespace
}  // namespace tabulo::valuelists

#include "core_assembly.h"
#include "document_files.h"

namespace tabulo::valuelists {
namespace {

using namespace tabulo::core;

// What the document code was asked to open for a value list.
struct FileAsked {
  std::string name;
  int options;  // -1: asked without options (found, never opened)
  bool forgetFirst;
  bool operator==(const FileAsked& other) const {
    return name == other.name && options == other.options && forgetFirst == other.forgetFirst;
  }
};
std::vector<FileAsked> gAsked;
DocRecord* gSelf = nullptr;

// "Self.TQ5" is the test's own document; any other file cannot be found.
DocRecord* OpenInBackground(DocRecord*, const uint8_t*, const std::string& name, uint8_t options, bool forgetFirst) {
  gAsked.push_back({name, options, forgetFirst});
  return name == "Self.TQ5" ? gSelf : nullptr;
}
DocRecord* FindOpen(DocRecord*, const uint8_t*, const std::string& name) {
  gAsked.push_back({name, -1, false});
  return name == "Self.TQ5" ? gSelf : nullptr;
}
const DocumentFiles kOpeningFiles = {nullptr, FindOpen, nullptr, nullptr, OpenInBackground};
const DocumentFiles kFindingFiles = {nullptr, FindOpen};

class ValueListFiles : public ValueLists {
 protected:
  void ChooseServices(CoreServices* services) override { services->documentFiles = &kOpeningFiles; }
  void SetUp() override {
    ValueLists::SetUp();
    gSelf = &doc_;
    gAsked.clear();
  }
};

std::ostream& operator<<(std::ostream& out, const FileAsked& asked) {
  return out << asked.name << "/" << asked.options << (asked.forgetFirst ? "/forget" : "");
}

// Other files' lists open their file in the background on demand: quietly
// (while fields are drawn and lists described) with the silent option, so
// that a missing file just gives no items; asking (the user opens the
// list) without it, so that the missing file is reported and may be
// located. A loop of lists that misses its start still ends at the limit.
TEST_F(ValueListFiles, OpenTheirFileQuietlyOrAskingAndAMissingOneGivesNoItems) {
  ValueListCatalog catalog(&doc_);
  int16_t alert = -1;
  ASSERT_TRUE(catalog.Load(&alert));
  uint8_t self[6] = {}, gone[6] = {};
  ASSERT_TRUE(StoreFileReference(&doc_, "Self.TQ5", self));
  ASSERT_TRUE(StoreFileReference(&doc_, "Gone.TQ5", gone));
  ASSERT_EQ(catalog.Add("Sizes", {}, "S\rM"), 0);
  auto add = [&](const char* name, uint16_t flags, const uint8_t* reference, const uint8_t* second) {
    ValueListDefinition definition;
    definition.flags = flags;
    std::memcpy(definition.fileRefKey, reference, sizeof self);
    if (second != nullptr) std::memcpy(definition.secondKey, second, size_t(second[0]) + 1);
    if (flags & kFieldValues) definition.firstKey[0] = 1, definition.firstKey[1] = 0x21;
    const int row = catalog.Add(name, definition, "");
    ASSERT_GE(row, 0);
  };
  add("Mine", kOtherFileList, self, catalog.KeyAt(0));
  add("Lost", kOtherFileList, gone, catalog.KeyAt(0));
  add("LostField", kFieldValues, gone, nullptr);
  // E -> F -> G -> F ... in this file under its other name.
  add("E", kOtherFileList, self, nullptr);
  add("F", kOtherFileList, self, nullptr);
  add("G", kOtherFileList, self, nullptr);
  auto link = [&](int row, int target) {
    ValueListDefinition definition;
    ASSERT_TRUE(ReadValueListDefinition(&doc_, catalog.KeyAt(row), &definition));
    std::memcpy(definition.secondKey, catalog.KeyAt(target), size_t(catalog.KeyAt(target)[0]) + 1);
    ASSERT_TRUE(catalog.Store(row, catalog.NameAt(row), definition, ""));
  };
  link(4, 5);
  link(5, 6);
  link(6, 5);
  const struct {
    int row;
    bool quietly;
    int16_t code;
    std::vector<std::string> values;
    const char* file;
    int asked;  // times the file was asked for
  } kCases[] = {
      {1, true, 0, {"S", "M"}, "Self.TQ5", 1},
      {1, false, 0, {"S", "M"}, "Self.TQ5", 1},
      {2, true, kValueListFileMissing, {}, "Gone.TQ5", 1},
      {2, false, kValueListFileMissing, {}, "Gone.TQ5", 1},
      {3, true, kValueListFileMissing, {}, "Gone.TQ5", 1},
      {3, false, kValueListFileMissing, {}, "Gone.TQ5", 1},
      {4, true, kReferenceLoop, {}, "Self.TQ5", kReferenceFileLimit},
  };
  for (const auto& c : kCases) {
    const std::string name = catalog.NameAt(c.row) + (c.quietly ? " quietly" : " asking");
    const FileAsked expected{c.file, c.quietly ? kQuietValueListFileOptions : kValueListFileOptions, false};
    gAsked.clear();
    std::unique_ptr<ValueListItems> items;
    EXPECT_EQ(ValueListItems::Open(&doc_, catalog.KeyAt(c.row), false, false, nullptr, &items, nullptr, c.quietly),
              c.code)
        << name;
    EXPECT_EQ(gAsked, std::vector<FileAsked>(size_t(c.asked), expected)) << name;
    gAsked.clear();
    std::vector<std::string> values{"left over"};
    EXPECT_EQ(ReadValueListValues(&doc_, catalog.KeyAt(c.row), &values, c.quietly), c.code == 0) << name;
    EXPECT_EQ(LastValueListError(), c.code) << name;  // what the field shows in place of the items
    if (c.code == 0) {
      EXPECT_EQ(values, c.values) << name;
    }
    EXPECT_EQ(gAsked, std::vector<FileAsked>(size_t(c.asked), expected)) << name;
  }
  // The holder of the custom values a list ends in: this file for its own
  // custom list and for another file's list ending there; none for a
  // missing file, field values or a loop.
  uint8_t endKey[16];
  EXPECT_EQ(CustomValueListHolder(&doc_, catalog.KeyAt(0), endKey), &doc_);
  EXPECT_EQ(CustomValueListHolder(&doc_, catalog.KeyAt(1), endKey), &doc_);
  EXPECT_EQ(std::memcmp(endKey, catalog.KeyAt(0), size_t(catalog.KeyAt(0)[0]) + 1), 0);
  for (int row : {2, 3, 4}) EXPECT_FALSE(IsCustomValueList(&doc_, catalog.KeyAt(row))) << catalog.NameAt(row);
  // The asking form forgetting first: the file asked for again after a
  // failure; and a list
  // of this file asks for nothing.
  ValueListDefinition lost;
  ASSERT_TRUE(ReadValueListDefinition(&doc_, catalog.KeyAt(2), &lost));
  DocRecord* holder = &doc_;
  gAsked.clear();
  EXPECT_FALSE(OpenValueListFile(&doc_, lost, false, true, &holder));
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(gAsked, (std::vector<FileAsked>{{"Gone.TQ5", 0x07, true}}));
  gAsked.clear();
  EXPECT_TRUE(OpenValueListFile(&doc_, ValueListDefinition{}, true, false, &holder));
  EXPECT_EQ(holder, &doc_);
  EXPECT_TRUE(gAsked.empty());
  // Opening the Define Value Lists dialog opens every list's file quietly,
  // once for each list naming a file, in the order stored at closing.
  EXPECT_EQ(catalog.Close(), 0);
  gAsked.clear();
  OpenValueListFiles(&doc_);
  std::vector<std::string> quiet;
  for (const FileAsked& asked : gAsked) {
    EXPECT_EQ(asked.options, kQuietValueListFileOptions) << asked;
    quiet.push_back(asked.name);
  }
  EXPECT_EQ(quiet, (std::vector<std::string>{"Self.TQ5", "Gone.TQ5", "Gone.TQ5", "Self.TQ5", "Self.TQ5", "Self.TQ5"}));
}

class ValueListFilesFoundOnly : public ValueListFiles {
 protected:
  void ChooseServices(CoreServices* services) override { services->documentFiles = &kFindingFiles; }
};

// Without a way to open files in the background the file is only found
// among the open ones, whichever form asks.
TEST_F(ValueListFilesFoundOnly, AreLookedForAmongTheOpenFilesOnly) {
  ValueListCatalog catalog(&doc_);
  int16_t alert = -1;
  ASSERT_TRUE(catalog.Load(&alert));
  uint8_t self[6] = {};
  ASSERT_TRUE(StoreFileReference(&doc_, "Self.TQ5", self));
  ASSERT_EQ(catalog.Add("Sizes", {}, "S\rM"), 0);
  ValueListDefinition definition;
  definition.flags = kOtherFileList;
  std::memcpy(definition.fileRefKey, self, sizeof self);
  std::memcpy(definition.secondKey, catalog.KeyAt(0), size_t(catalog.KeyAt(0)[0]) + 1);
  ASSERT_EQ(catalog.Add("Mine", definition, ""), 1);
  for (bool quietly : {true, false}) {
    gAsked.clear();
    std::vector<std::string> values;
    EXPECT_TRUE(ReadValueListValues(&doc_, catalog.KeyAt(1), &values, quietly));
    EXPECT_EQ(values, (std::vector<std::string>{"S", "M"}));
    EXPECT_EQ(gAsked, (std::vector<FileAsked>{{"Self.TQ5", -1, false}}));
  }
}

}  // namespace
}  // namespace tabulo::valuelists
