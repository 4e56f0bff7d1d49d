// Relationships on a real database file through the Define Relationships
// dialog's model: the stored record 'QVRL' byte by byte (options word
// big-endian) and the sort order 'SORT', names made unique for copies, the
// uses of a stored file reference kept equal to the relationships naming it
// through adds, copies and deletes, the relationship table in step, the
// views by name, match fields and file, and the ordered id list and view
// record written at closing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "editing_fixture.h"
#include "node_cursor.h"
#include "relationship_catalog.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::relationships_dialog {
namespace {

using namespace tabulo::core;
using testing::Bytes;

std::string Hex(const uint8_t* bytes, size_t length) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (size_t i = 0; i < length; ++i) hex += std::string{digits[bytes[i] >> 4], digits[bytes[i] & 15]};
  return hex;
}

class RelationshipModel : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    id_ = MakeField("Id", 1, 2);
    name_ = MakeField("Name", 1, 1);
  }
  void TearDown() override {
    // The tables know their documents; this one goes with the test.
    UnloadRelationTable(&doc_);
    EditingTest::TearDown();
  }
  std::string Item(const uint8_t* key, const char* type) {
    XHandle data = nullptr;
    int32_t length = 0;
    if (!CatalogGetObjectData(&doc_, kCatalogRelationships, key, FourCharCode(type), &data, &length)) return "missing";
    std::string hex = Hex(reinterpret_cast<const uint8_t*>(*data), size_t(length));
    XDisposeHandle(data);
    return hex;
  }
  // The use count of a stored file reference; -1 when it is gone.
  int Uses(const uint8_t* reference) {
    ItemList list;
    if (!CatalogGetItems(&doc_, kCatalogFileReferences, reference, &list)) return -1;
    int uses = int(list.useCount);
    ItemListDispose(&list);
    return uses;
  }
  RelationshipParts Parts(const Bytes& here, const Bytes& related, const uint8_t* reference, uint16_t options) {
    RelationshipParts parts;
    std::memcpy(parts.record.matchHere, here.data(), here.size());
    std::memcpy(parts.record.matchRelated, related.data(), related.size());
    if (reference) std::memcpy(parts.record.fileReference, reference, size_t(reference[0]) + 1);
    parts.record.options = options;
    return parts;
  }
  std::vector<std::string> Names(const RelationshipCatalog& catalog) {
    std::vector<std::string> names;
    for (int row = 0; row < catalog.RowCount(); ++row) names.push_back(catalog.NameAt(row));
    return names;
  }
  Bytes id_, name_;
};

TEST_F(RelationshipModel, StoresTheRecordAndTheSortOrder) {
  RelationshipCatalog catalog(&doc_, "People.TQ5", "<Unknown>");
  int16_t alert = -1;
  ASSERT_TRUE(catalog.Load(&alert));
  RelationshipParts self = Parts(id_, name_, nullptr, 0x0001 | 0x0002);
  SortSpec spec{};
  spec.options = kSortDescending;
  std::memcpy(spec.fieldKey, name_.data(), name_.size());
  self.sortOrder.push_back(spec);
  ASSERT_EQ(catalog.Add("Self", self), 0);
  const uint8_t* key = catalog.KeyAt(0);
  // Options 0x0007 (the sort flag follows the order) big-endian, the two
  // match keys, an empty file reference and eight zero bytes.
  std::string expected = "0007" + Hex(id_.data(), id_.size()) + std::string(12 - 2 * id_.size(), '0') +
                         Hex(name_.data(), name_.size()) + std::string(12 - 2 * name_.size(), '0') +
                         std::string(12 + 16, '0');
  EXPECT_EQ(Item(key, "QVRL"), expected);
  EXPECT_EQ(Item(key, "SORT"), Hex(reinterpret_cast<const uint8_t*>(&spec), sizeof spec));
  EXPECT_EQ(catalog.ColumnText(0, 1), "Id = ::Name");
  EXPECT_EQ(catalog.ColumnText(0, 2), "People.TQ5");
  RelationEntry* entry = FindRelationEntry(&doc_, key);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->record.options, 0x0007);

  // Without an order the item goes and the flag is cleared.
  self.sortOrder.clear();
  ASSERT_TRUE(catalog.Store(0, "Self again", self));
  EXPECT_EQ(Item(key, "SORT"), "missing");
  EXPECT_EQ(Item(key, "QVRL").substr(0, 4), "0003");
  EXPECT_EQ(catalog.NameAt(0), "Self again");
  // A name another relationship holds is refused, and so is one with "::".
  ASSERT_EQ(catalog.Add("Other", Parts(name_, id_, nullptr, 0)), 1);
  EXPECT_FALSE(catalog.Store(1, "self AGAIN", self));
  EXPECT_EQ(catalog.Add("A::B", self), -1);
  EXPECT_EQ(catalog.Close(), 0);
}

TEST_F(RelationshipModel, KeepsTheFileReferenceUsesEqualToItsRelationships) {
  RelationshipCatalog catalog(&doc_, "People.TQ5", "<Unknown>");
  int16_t alert = -1;
  ASSERT_TRUE(catalog.Load(&alert));
  uint8_t reference[6] = {};
  ASSERT_TRUE(StoreFileReference(&doc_, "Orders.TQ5", reference));
  EXPECT_EQ(Uses(reference), 1);
  ASSERT_EQ(catalog.Add("Orders", Parts(id_, id_, reference, 0)), 0);
  EXPECT_EQ(catalog.ColumnText(0, 2), "Orders.TQ5");
  // The related file is not open here: its field cannot be named.
  EXPECT_EQ(catalog.ColumnText(0, 1), "<Unknown>");
  ASSERT_EQ(catalog.Duplicate(0), 1);
  ASSERT_EQ(catalog.Duplicate(0), 2);
  EXPECT_EQ(Names(catalog), (std::vector<std::string>{"Orders", "Orders 2", "Orders 3"}));
  EXPECT_EQ(Uses(reference), 3);
  // A second reference to the same name shares the stored one.
  uint8_t again[6] = {};
  ASSERT_TRUE(StoreFileReference(&doc_, "Orders.TQ5", again));
  EXPECT_EQ(Hex(again, 6), Hex(reference, 6));
  EXPECT_EQ(Uses(reference), 4);
  CatalogRelease(&doc_, kCatalogFileReferences, again, true);
  uint8_t copyKey[6];
  std::memcpy(copyKey, catalog.KeyAt(1), sizeof copyKey);
  ASSERT_TRUE(catalog.Delete(1));
  EXPECT_EQ(FindRelationEntry(&doc_, copyKey), nullptr);
  EXPECT_EQ(Uses(reference), 2);
  ASSERT_TRUE(catalog.Delete(0));
  ASSERT_TRUE(catalog.Delete(0));
  EXPECT_EQ(Uses(reference), -1);
  EXPECT_EQ(catalog.RowCount(), 0);
  EXPECT_EQ(catalog.Close(), 0);
}

TEST_F(RelationshipModel, SortsByItsViewsAndStoresTheShownOrder) {
  int16_t alert = -1;
  {
    RelationshipCatalog catalog(&doc_, "People.TQ5", "<Unknown>");
    ASSERT_TRUE(catalog.Load(&alert));
    uint8_t zed[6] = {}, alpha[6] = {};
    ASSERT_TRUE(StoreFileReference(&doc_, "Zed.TQ5", zed));
    ASSERT_TRUE(StoreFileReference(&doc_, "Alpha.TQ5", alpha));
    ASSERT_EQ(catalog.Add("b", Parts(name_, id_, nullptr, 0)), 0);   // Name = ::Id, People.TQ5
    ASSERT_EQ(catalog.Add("c", Parts(id_, name_, nullptr, 0)), 1);   // Id = ::Name, People.TQ5
    ASSERT_EQ(catalog.Add("a", Parts(id_, id_, zed, 0)), 2);         // <Unknown>, Zed.TQ5
    ASSERT_EQ(catalog.Add("d", Parts(id_, id_, alpha, 0)), 3);       // <Unknown>, Alpha.TQ5
    catalog.SetView(kByName, false);
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"d", "c", "b", "a"}));
    catalog.SetView(kByMatch, true);
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"a", "d", "c", "b"}));
    catalog.SetView(kByFile, true);
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"d", "b", "c", "a"}));
    catalog.MoveRow(3, 0);
    EXPECT_EQ(catalog.view(), kCustomOrder);
    EXPECT_EQ(Names(catalog), (std::vector<std::string>{"a", "d", "b", "c"}));
    // A second editor of the same document and kind loads nothing.
    RelationshipCatalog second(&doc_, "People.TQ5", "<Unknown>");
    EXPECT_FALSE(second.Load(&alert));
    EXPECT_EQ(alert, 0);
    EXPECT_EQ(catalog.Close(), 0);
  }
  RelationshipCatalog again(&doc_, "People.TQ5", "<Unknown>");
  ASSERT_TRUE(again.Load(&alert));
  EXPECT_EQ(Names(again), (std::vector<std::string>{"a", "d", "b", "c"}));
  EXPECT_EQ(again.view(), kCustomOrder);
  // The ordered id list holds positions 0, 1, ... as 4-byte big-endian keys.
  std::vector<std::string> stored;
  for (const catalog_list::CatalogId& id : catalog_list::StoredCatalogOrder(&doc_, kCatalogRelationships))
    stored.push_back(Hex(id.key + 1, id.key[0]));
  std::vector<std::string> shown;
  for (int row = 0; row < again.RowCount(); ++row) shown.push_back(Hex(again.KeyAt(row) + 1, again.KeyAt(row)[0]));
  EXPECT_EQ(stored, shown);
  EXPECT_EQ(again.Close(), 0);
}

}  // namespace
}  // namespace tabulo::relationships_dialog
