// The catalog over real database files: named objects added, renamed, found
// by name, id and position and removed; shared data objects stored once with
// their use counts; stored entry bytes against python's struct; replacing,
// comparing, copying kinds into another file, a guest fetching from its host
// copy, and the check at opening.
#include "catalog/catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "catalog/catalog_names.h"
#include "catalog/catalog_notices.h"
#include "catalog_entry_cases.h"
#include "editing/host_locks.h"
#include "document_fixture.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "test_support.h"

namespace tabulo::core {
namespace {

using testing::Hex;
using testing::KeyHex;

// A length-prefixed text.
struct Text {
  uint8_t bytes[256] = {};
  // The text may have at most 255 characters, which is what one length byte can tell and what the
  // buffer holds after it.
  explicit Text(const std::string& text) {
    bytes[0] = uint8_t(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
  // Lets a temporary Text be passed straight to a catalog call; it lives until that whole
  // expression has ended.
  operator const uint8_t*() const { return bytes; }
};

std::string TextOf(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// One item of type 'TEXT' holding the text.
ItemList OneText(const std::string& text) {
  // The caller disposes the list with ItemListDispose. The false given to ItemListAdd marks the
  // item as a handle, not a global block.
  ItemList list;
  ItemListClear(&list);
  XHandle handle = _XNewHandle(XSize(text.size()));
  std::memcpy(*handle, text.data(), text.size());
  ItemListAdd(&list, FourCharCode("TEXT"), handle, false);
  return list;
}

// An object id kept by value.
struct Id {
  // A StoreKey is a bare array, which can be neither returned nor assigned, so the tests wrap it
  // to keep ids in variables and maps.
  StoreKey key = {};
  Id() = default;
  explicit Id(const uint8_t* k) { KeyCopy(key, k); }
  // Only the length byte and the bytes it covers count, so what lies behind the key in the buffer
  // does no harm.
  bool operator==(const Id& other) const { return KeyCompare(key, other.key); }
};

// Gives each test a new document and helpers that store one-item objects. The helpers dispose
// their own lists and return the id by value.
class Catalog : public testing::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Locks are cleared before the document is made, so a test does not start with a kind held by
    // another user.
    ClearHostLocks();
    doc_ = NewDocument("catalog.TQ5");
  }

  // Stores a named object whose one item holds `text`.
  Id AddNamed(int16_t kind, const std::string& name, const std::string& text) {
    ItemList list = OneText(text);
    StoreKey id;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns an Id.
    EXPECT_TRUE(CatalogAddNamedObject(doc_, kind, Text(name), &list, id)) << name;
    ItemListDispose(&list);
    return Id(id);
  }

  Id PutShared(DocRecord* document, int16_t kind, const std::string& text) {
    ItemList list = OneText(text);
    StoreKey id;
    // The id goes in as well as out: an empty one asks the catalog to choose it, either a new id
    // or that of an equal object already stored.
    KeyClear(id);
    EXPECT_TRUE(CatalogPutItems(document, kind, id, &list, CatalogStore::kShare, ContentIndex::kKeep));
    ItemListDispose(&list);
    return Id(id);
  }

  // Used for the counts and the checksum of an entry. Tests that compare item bytes read them with
  // CatalogLoadItems or by item type.
  ItemList Entry(DocRecord* document, int16_t kind, const Id& id) {
    ItemList list;
    EXPECT_TRUE(CatalogGetItems(document, kind, id.key, &list));
    return list;
  }

  // The 'TEXT' item of a stored object, read on its own.
  static std::string TextItem(DocRecord* document, int16_t kind, const Id& id) {
    XHandle data = nullptr;
    int32_t length = 0;
    // The marker text makes a failed read show up in the comparison of the calling test instead of
    // as an empty string.
    if (!CatalogGetObjectData(document, kind, id.key, FourCharCode("TEXT"), &data, &length)) return "(missing)";
    std::string text(*data, size_t(length));
    XDisposeHandle(data);
    return text;
  }

  bool ContentIndexHas(DocRecord* document, uint32_t checksum, const Id& id) {
    StoreKey sum, key;
    KeyFromLong(sum, checksum);
    // The index key is the kind's prefix, [1][1], the checksum as a 32-bit segment and the object
    // id. A checksum of 0x01020304 gives the segment 04 01 02 03 04.
    KeyJoin4(key, CatalogKindPrefix(kCatalogContainerData), KeyOfByte(1), sum, id.key);
    return StoreKeyExists(document->mainSlot, key);
  }

  DocRecord* doc_ = nullptr;
};

TEST_F(Catalog, NamedObjectsAreFoundByNameIdAndPositionAfterReopening) {
  Id invoices = AddNamed(kCatalogRelationships, "Invoices", "rel 1");
  // The two blanks matter: the name is stored as written, yet must be found when asked for with
  // one.
  Id lines = AddNamed(kCatalogRelationships, "Line  Items", "rel 2");
  Id colours = AddNamed(kCatalogValueLists, "Colours", "red\rgreen");
  EXPECT_FALSE(invoices == lines);
  // From here on the answers must come from what the file holds, not from what the adding calls
  // left behind.
  Reopen(doc_);

  StoreKey id;
  ASSERT_TRUE(CatalogFindByName(doc_, kCatalogRelationships, Text("INVOICES"), id)) << "letter case does not count";
  EXPECT_EQ(Id(id), invoices);
  ASSERT_TRUE(CatalogFindByName(doc_, kCatalogRelationships, Text("LINE ITEMS"), id)) << "blanks collapse";
  EXPECT_EQ(Id(id), lines);
  EXPECT_FALSE(CatalogFindByName(doc_, kCatalogRelationships, Text("Colours"), id)) << "kinds are apart";
  // A failed search must also empty the id, which still held the id of the search before.
  EXPECT_EQ(id[0], 0);
  ASSERT_TRUE(CatalogFindByName(doc_, kCatalogValueLists, Text("colours"), id));
  EXPECT_EQ(Id(id), colours);

  uint8_t name[256];
  ASSERT_TRUE(CatalogGetNameEntryEx(doc_, kCatalogRelationships, lines.key, name));
  EXPECT_EQ(TextOf(name), "Line  Items");
  // The three cursors below each take one storage slot. Comparing the mark before, during and
  // after the block shows that their destructors give the slots back.
  const int16_t highWater = SlotHighWater();
  {
    NodeCursor names = CatalogOpenNames(doc_, kCatalogRelationships, CatalogCopy::kLocal);
    ASSERT_TRUE(names.open());
    ASSERT_TRUE(StoreGet(names.slot(), lines.key, name)) << "the names cursor stands on [251][31]";
    EXPECT_EQ(TextOf(name), "Line  Items");
    NodeCursor positions = CatalogOpenIds(doc_, kCatalogRelationships, CatalogCopy::kLocal);
    StoreKey first;
    // Positions are stored as 32-bit segments counted from 0, so the first object stands under
    // [4][0][0][0][0].
    ASSERT_TRUE(StoreGet(positions.slot(), KeyFromLong(first, 0), name));
    EXPECT_TRUE(KeyCompare(name, invoices.key));
    NodeCursor objects = CatalogOpenObjects(doc_, kCatalogRelationships, CatalogCopy::kLocal);
    StoreKey entryOfLines;
    // Below the objects node comes the object's id and then [1], which holds its entry.
    KeyJoin2(entryOfLines, lines.key, KeyOfByte(1));
    EXPECT_TRUE(StoreKeyExists(objects.slot(), entryOfLines)) << "the objects cursor stands on [251][5]";
    EXPECT_EQ(SlotHighWater(), highWater + 3);
  }
  EXPECT_EQ(SlotHighWater(), highWater) << "the cursors' slots go with them";
  // CatalogIdAtPosition counts from 1 while CatalogPositionOfId below counts from 0: the same
  // object is number 2 here and position 1 there.
  ASSERT_TRUE(CatalogIdAtPosition(doc_, kCatalogRelationships, 2, id));
  EXPECT_EQ(Id(id), lines);
  EXPECT_FALSE(CatalogIdAtPosition(doc_, kCatalogRelationships, 3, id));
  EXPECT_EQ(CatalogPositionOfId(doc_, kCatalogRelationships, CatalogCopy::kLocal, invoices.key), 0);
  EXPECT_EQ(CatalogPositionOfId(doc_, kCatalogRelationships, CatalogCopy::kLocal, lines.key), 1);
  Id absent;
  // Three objects were added to a new file, so id 99 belongs to none of them.
  KeyFromByte(absent.key, 99);
  EXPECT_EQ(CatalogPositionOfId(doc_, kCatalogRelationships, CatalogCopy::kLocal, absent.key), -1);

  EXPECT_EQ(TextItem(doc_, kCatalogValueLists, colours), "red\rgreen");
}

TEST_F(Catalog, RenameTakesFreeNamesOnly) {
  Id invoices = AddNamed(kCatalogRelationships, "Invoices", "rel 1");
  Id lines = AddNamed(kCatalogRelationships, "Lines", "rel 2");
  EXPECT_TRUE(CatalogRenameObject(doc_, kCatalogRelationships, invoices.key, Text("Orders")));
  EXPECT_FALSE(CatalogRenameObject(doc_, kCatalogRelationships, invoices.key, Text("LINES"))) << "taken by another";
  EXPECT_FALSE(CatalogRenameObject(doc_, kCatalogRelationships, invoices.key, Text(""))) << "empty";
  // The name is already in use, but by the object being renamed, so this is no clash. Only the
  // letter case changes, and the check after reopening expects the new spelling.
  EXPECT_TRUE(CatalogRenameObject(doc_, kCatalogRelationships, invoices.key, Text("ORDERS"))) << "its own name";
  ItemList list = OneText("again");
  StoreKey id;
  EXPECT_FALSE(CatalogAddNamedObject(doc_, kCatalogRelationships, Text("lines"), &list, id)) << "name taken";
  ItemListDispose(&list);
  Reopen(doc_);

  // The old name must leave the name index, or it would go on finding the object and block the
  // name for others.
  EXPECT_FALSE(CatalogFindByName(doc_, kCatalogRelationships, Text("Invoices"), id));
  ASSERT_TRUE(CatalogFindByName(doc_, kCatalogRelationships, Text("orders"), id));
  EXPECT_EQ(Id(id), invoices);
  uint8_t name[256];
  ASSERT_TRUE(CatalogGetNameEntryEx(doc_, kCatalogRelationships, invoices.key, name));
  EXPECT_EQ(TextOf(name), "ORDERS");
  ASSERT_TRUE(CatalogFindByName(doc_, kCatalogRelationships, Text("Lines"), id));
  EXPECT_EQ(Id(id), lines);
}

// Names are compared with runs of blanks made one, a blank at the end dropped and letters in upper
// case, so "Line  Items " and "line items" both become "LINE ITEMS".
TEST_F(Catalog, ANameWithRunsOfBlanksIsFoundAsWrittenAndCannotBeTakenTwice) {
  Id lines = AddNamed(kCatalogRelationships, "Line  Items ", "rel 1");
  StoreKey id;
  for (const char* asked : {"Line  Items ", "line items", "LINE   ITEMS"}) {
    ASSERT_TRUE(CatalogFindByName(doc_, kCatalogRelationships, Text(asked), id)) << asked;
    EXPECT_EQ(Id(id), lines) << asked;
  }
  ItemList list = OneText("again");
  EXPECT_FALSE(CatalogAddNamedObject(doc_, kCatalogRelationships, Text("Line  Items "), &list, id));
  ItemListDispose(&list);
  Id other = AddNamed(kCatalogRelationships, "Other", "rel 2");
  // The comparison must hold for renaming as well as for adding, so another spelling of the blanks
  // does not get past it.
  EXPECT_FALSE(CatalogRenameObject(doc_, kCatalogRelationships, other.key, Text("line   items")));
}

TEST_F(Catalog, RemovingANamedObjectDropsNamePositionAndEntry) {
  Id first = AddNamed(kCatalogValueLists, "First", "1");
  Id second = AddNamed(kCatalogValueLists, "Second", "2");
  // Removal closes the gap in the positions: Second moves from 2 to 1, and Third, added
  // afterwards, becomes 2 and not 3.
  EXPECT_TRUE(CatalogRemoveNamedObject(doc_, kCatalogValueLists, first.key));
  Id third = AddNamed(kCatalogValueLists, "Third", "3");
  Reopen(doc_);

  StoreKey id;
  ItemList list;
  EXPECT_FALSE(CatalogFindByName(doc_, kCatalogValueLists, Text("First"), id));
  EXPECT_FALSE(CatalogGetItems(doc_, kCatalogValueLists, first.key, &list));
  EXPECT_EQ(CatalogPositionOfId(doc_, kCatalogValueLists, CatalogCopy::kLocal, first.key), -1);
  ASSERT_TRUE(CatalogIdAtPosition(doc_, kCatalogValueLists, 1, id));
  EXPECT_EQ(Id(id), second);
  ASSERT_TRUE(CatalogIdAtPosition(doc_, kCatalogValueLists, 2, id));
  EXPECT_EQ(Id(id), third);
}

TEST_F(Catalog, FindByNameKeepsAccentsApart) {
  AddNamed(kCatalogRelationships, "Caf\x8E", "accented");  // e acute in the Roman set
  StoreKey id;
  // Upper case turns byte 8E into 83, another accented letter, and not into a plain E. So the
  // first search succeeds and the one for CAFE must fail.
  EXPECT_TRUE(CatalogFindByName(doc_, kCatalogRelationships, Text("CAF\x83"), id)) << "E acute upper case";
  EXPECT_FALSE(CatalogFindByName(doc_, kCatalogRelationships, Text("CAFE"), id));
}

// The count runs 1, 2 from storing, then 1, 2, 1 and 0 through release, added use and two more
// releases. CatalogRelease answers true only at the step that deletes the object.
TEST_F(Catalog, AnObjectStoredTwiceHasUseCountTwoAndGoesAtItsLastRelease) {
  Id first = PutShared(doc_, kCatalogContainerData, "picture bytes");
  Id second = PutShared(doc_, kCatalogContainerData, "picture bytes");
  Id other = PutShared(doc_, kCatalogContainerData, "other bytes");
  EXPECT_EQ(first, second) << "equal data is stored once";
  EXPECT_FALSE(first == other);
  Reopen(doc_);

  ItemList entry = Entry(doc_, kCatalogContainerData, first);
  EXPECT_EQ(entry.useCount, 2u);
  EXPECT_EQ(entry.layoutUseCount, 0u);
  // Kept now, because the checksum is needed below to show that the index entry has gone together
  // with the object.
  uint32_t checksum = entry.checksum;
  EXPECT_TRUE(ContentIndexHas(doc_, checksum, first));

  EXPECT_FALSE(CatalogRelease(doc_, kCatalogContainerData, first.key, true)) << "one use is left";
  EXPECT_EQ(Entry(doc_, kCatalogContainerData, first).useCount, 1u);
  EXPECT_TRUE(CatalogAddRef(doc_, kCatalogContainerData, first.key));
  EXPECT_EQ(Entry(doc_, kCatalogContainerData, first).useCount, 2u);
  EXPECT_FALSE(CatalogRelease(doc_, kCatalogContainerData, first.key, true));
  EXPECT_TRUE(CatalogRelease(doc_, kCatalogContainerData, first.key, true)) << "the last use deletes";
  Reopen(doc_);

  ItemList gone;
  EXPECT_FALSE(CatalogGetItems(doc_, kCatalogContainerData, first.key, &gone));
  EXPECT_FALSE(ContentIndexHas(doc_, checksum, first));
  EXPECT_EQ(Entry(doc_, kCatalogContainerData, other).useCount, 1u) << "the other object stays";
  StoreKey again;
  KeyClear(again);
  Id third = PutShared(doc_, kCatalogContainerData, "picture bytes");
  // Equal bytes do not bring the old id back, so a reference left over from the deleted object
  // cannot come to name the new one.
  EXPECT_FALSE(third == first) << "a new object gets a new id";
  EXPECT_EQ(Entry(doc_, kCatalogContainerData, third).useCount, 1u);
}

TEST_F(Catalog, LayoutAndContainerUsesShareOneObjectAndCopyingKeepsLayoutUses) {
  Id graphic = PutShared(doc_, kCatalogLayoutGraphics, "logo");
  Id value = PutShared(doc_, kCatalogContainerData, "logo");
  Id onlyValue = PutShared(doc_, kCatalogContainerData, "value only");
  // The two kinds share one store of objects: the same bytes put as a graphic and as a container
  // value give one id with two uses, one of them a layout use.
  EXPECT_EQ(graphic, value);
  ItemList entry = Entry(doc_, kCatalogContainerData, graphic);
  EXPECT_EQ(entry.useCount, 2u);
  EXPECT_EQ(entry.layoutUseCount, 1u);
  Id relationship = AddNamed(kCatalogRelationships, "Parts", "rel");

  DocRecord* copy = NewDocument("copy.TQ5");
  // The use count in the copy is set to the layout uses, here 1 of 2. An object with no layout
  // use, such as onlyValue, is left out altogether.
  EXPECT_TRUE(CatalogCopyKinds(doc_->mainSlot, copy->mainSlot));
  Reopen(copy);
  ItemList copied = Entry(copy, kCatalogLayoutGraphics, graphic);
  EXPECT_EQ(copied.useCount, 1u) << "only the layout use goes along";
  EXPECT_EQ(copied.layoutUseCount, 1u);
  EXPECT_TRUE(ContentIndexHas(copy, copied.checksum, graphic));
  ItemList missing;
  EXPECT_FALSE(CatalogGetItems(copy, kCatalogContainerData, onlyValue.key, &missing)) << "no layout use";
  StoreKey id;
  ASSERT_TRUE(CatalogFindByName(copy, kCatalogRelationships, Text("parts"), id));
  EXPECT_EQ(Id(id), relationship);
  // The id of onlyValue is not in use in the copy, so a counter that started afresh there could
  // hand it out again.
  Id next = PutShared(copy, kCatalogLayoutGraphics, "new graphic");
  EXPECT_FALSE(next == onlyValue) << "the id counter came along";
  EXPECT_FALSE(next == graphic);
}

// The expected bytes were packed outside this program, so an error made alike in writing and
// reading an entry would still show.
TEST_F(Catalog, StoredEntryOfThreeItemsIsTheIndependentlyPackedRecord) {
  auto cases = testing::ReadCatalogEntryCases();
  ASSERT_FALSE(cases.empty());
  const auto& c = cases[0];
  ASSERT_EQ(c.items.size(), 3u);
  // A newly stored object has one use. The packed record holds the counts too, so the case must
  // also say 1 for the bytes to match.
  ASSERT_EQ(c.useCount, 1u);
  ItemList list = testing::ItemListFor(c);
  StoreKey id;
  KeyClear(id);
  ASSERT_TRUE(CatalogPutItems(doc_, kCatalogContainerData, id, &list, CatalogStore::kShare, ContentIndex::kKeep));
  ItemListDispose(&list);
  Reopen(doc_);

  StoreKey key;
  ASSERT_TRUE(CatalogEntryKey(kCatalogContainerData, id, key));
  uint8_t value[256];
  ASSERT_TRUE(StoreGet(doc_->localSlot, key, value));
  EXPECT_EQ(value[0], 41);
  // The 42 bytes are the length byte and the 41 it announces; the expected hex begins with that
  // length byte as well.
  EXPECT_EQ(Hex(value, 42), c.entryHex);

  // 'PICT' under [2]; 'QVRL' under the 4-byte segment of its characters.
  StoreKey object, pictKey, qvrlKey;
  CatalogObjectKey(kCatalogContainerData, id, object);
  KeyJoin2(pictKey, object, KeyOfByte(2));
  KeyJoin2(qvrlKey, object, testing::HexKey("05045156524C"));
  EXPECT_TRUE(StoreKeyExists(doc_->localSlot, pictKey));
  EXPECT_TRUE(StoreKeyExists(doc_->localSlot, qvrlKey));

  ItemList loaded;
  ASSERT_TRUE(CatalogLoadItems(doc_, kCatalogContainerData, id, &loaded));
  // The ASSERT stops the test here if the count differs, before the loop uses i as an index into
  // both lists.
  ASSERT_EQ(loaded.itemCount, 3);
  for (int i = 0; i < 3; ++i) {
    const auto& bytes = c.items[size_t(i)].second;
    XHandle data = static_cast<XHandle>(loaded.items[i].data);
    ASSERT_EQ(size_t(XGetHandleSize(data)), bytes.size());
    EXPECT_EQ(std::memcmp(*data, bytes.data(), bytes.size()), 0) << i;
  }
  ItemListDispose(&loaded);

  GlobalMemory sound = nullptr;
  int32_t length = 0;
  ASSERT_TRUE(CatalogGetObjectDataGlobal(doc_, kCatalogContainerData, id, FourCharCode("snd "), &sound, &length));
  const auto& bytes = c.items[2].second;
  ASSERT_EQ(size_t(length), bytes.size());
  EXPECT_EQ(size_t(engine::GlobalMemorySize(sound)), bytes.size());
  EXPECT_EQ(std::memcmp(engine::LockGlobalMemory(sound), bytes.data(), bytes.size()), 0);
  engine::UnlockGlobalMemory(sound);
  engine::DisposeGlobalMemory(sound);
  // The variable sound still holds the address of the block just disposed, so the next check shows
  // that a failed read sets it to null.
  EXPECT_FALSE(CatalogGetObjectDataGlobal(doc_, kCatalogContainerData, id, FourCharCode("NONE"), &sound, &length));
  EXPECT_EQ(sound, nullptr);
}

TEST_F(Catalog, EveryTableCaseIsStoredAndReadBack) {
  for (const auto& c : testing::ReadCatalogEntryCases()) {
    ItemList list = testing::ItemListFor(c);
    StoreKey id;
    KeyClear(id);
    // With an empty id, kReplace stores each case as a new object, and without the content index
    // no earlier object is looked for.
    ASSERT_TRUE(CatalogPutItems(doc_, kCatalogFileReferences, id, &list, CatalogStore::kReplace, ContentIndex::kNone));
    ItemListDispose(&list);
    ItemList loaded;
    ASSERT_TRUE(CatalogLoadItems(doc_, kCatalogFileReferences, id, &loaded));
    ASSERT_EQ(loaded.itemCount, c.items.size());
    for (int i = 0; i < loaded.itemCount; ++i) {
      const auto& bytes = c.items[size_t(i)].second;
      XHandle data = static_cast<XHandle>(loaded.items[i].data);
      ASSERT_EQ(size_t(XGetHandleSize(data)), bytes.size());
      // An empty vector may have a null data pointer, which must not reach memcmp, so equal sizes
      // are enough for an empty item.
      EXPECT_TRUE(bytes.empty() || std::memcmp(*data, bytes.data(), bytes.size()) == 0);
    }
    ItemListDispose(&loaded);
  }
}

// Two stores of equal text give two uses. Replacing the data keeps the id and both uses, raises
// the change count from 0 to 1 and moves the index entry from the old checksum to the new one.
TEST_F(Catalog, ReplacingKeepsUsesAndCountsTheChange) {
  Id id = PutShared(doc_, kCatalogContainerData, "version 1");
  PutShared(doc_, kCatalogContainerData, "version 1");
  uint32_t oldChecksum = Entry(doc_, kCatalogContainerData, id).checksum;
  ItemList list = OneText("version two");
  // With a filled-in id, kReplace writes over that object, where kShare would look for equal data.
  ASSERT_TRUE(CatalogPutItems(doc_, kCatalogContainerData, id.key, &list, CatalogStore::kReplace, ContentIndex::kKeep));
  ItemListDispose(&list);
  Reopen(doc_);

  ItemList entry = Entry(doc_, kCatalogContainerData, id);
  EXPECT_EQ(entry.useCount, 2u);
  EXPECT_EQ(entry.changeCount, 1u);
  EXPECT_FALSE(ContentIndexHas(doc_, oldChecksum, id));
  EXPECT_TRUE(ContentIndexHas(doc_, entry.checksum, id));
  EXPECT_EQ(TextItem(doc_, kCatalogContainerData, id), "version two");
}

// The answers are 0 for equal data, 1 and -1 when the first is the greater or the lesser, and -2
// when an object is missing. They depend on the data, so objects of two files can be equal.
TEST_F(Catalog, CompareObjects) {
  Id small = PutShared(doc_, kCatalogContainerData, "abc");
  Id large = PutShared(doc_, kCatalogContainerData, "abcdef");
  DocRecord* other = NewDocument("other.TQ5");
  Id same = PutShared(other, kCatalogContainerData, "abc");
  Id missing;
  KeyFromByte(missing.key, 99);
  EXPECT_EQ(CatalogCompareObjects(doc_, doc_, kCatalogContainerData, small.key, small.key), 0);
  EXPECT_EQ(CatalogCompareObjects(doc_, other, kCatalogContainerData, small.key, same.key), 0);
  EXPECT_EQ(CatalogCompareObjects(doc_, doc_, kCatalogContainerData, large.key, small.key), 1);
  EXPECT_EQ(CatalogCompareObjects(doc_, doc_, kCatalogContainerData, small.key, large.key), -1);
  EXPECT_EQ(CatalogCompareObjects(doc_, doc_, kCatalogContainerData, small.key, missing.key), -2);

  StoreKey copied;
  // The target already holds "abc", so no second object is made: the call returns the id found
  // there and its use count goes from 1 to 2.
  ASSERT_TRUE(CatalogCopyObject(doc_, other, kCatalogContainerData, small.key, copied));
  EXPECT_EQ(Id(copied), same) << "an equal object in the target is shared";
  EXPECT_EQ(Entry(other, kCatalogContainerData, same).useCount, 2u);
}

TEST_F(Catalog, AGuestFetchesAMissingObjectFromTheHostCopyOnce) {
  Id stored = PutShared(doc_, kCatalogContainerData, "held by the host");
  DocRecord* guest = NewDocument("guest-local.TQ5");
  // A local lookup now misses, because the object was put into doc_ alone, and the catalog has to
  // turn to the main slot.
  guest->mainSlot = doc_->mainSlot;  // main is the host's file; local, cache and state the guest's own

  ItemList entry;
  ASSERT_TRUE(CatalogGetItems(guest, kCatalogContainerData, stored.key, &entry));
  EXPECT_EQ(entry.useCount, 1u);
  EXPECT_EQ(guest->fetchedCatalogObjects, 1u);
  StoreKey key;
  CatalogEntryKey(kCatalogContainerData, stored.key, key);
  EXPECT_TRUE(StoreKeyExists(guest->localSlot, key)) << "the object was copied into the local file";
  ASSERT_TRUE(CatalogGetItems(guest, kCatalogContainerData, stored.key, &entry));
  // An unchanged counter shows that the second read did not go to the host again, which equal
  // contents alone could not show.
  EXPECT_EQ(guest->fetchedCatalogObjects, 1u) << "the second read finds the local copy";
  EXPECT_EQ(TextItem(guest, kCatalogContainerData, stored), "held by the host");
}

TEST_F(Catalog, CheckAtOpeningMakesNodesAndRebuildsPositions) {
  Id a = AddNamed(kCatalogValueLists, "A", "1");
  Id b = AddNamed(kCatalogValueLists, "B", "2");
  StoreKey positions;
  KeyJoin2(positions, CatalogKindPrefix(kCatalogValueLists), KeyOfByte(3));
  // Takes away the positions node [3] of the kind, while names and objects stay. The check must
  // then number A and B again in their former order.
  ASSERT_TRUE(StoreDelete(doc_->localSlot, positions).removed);
  EXPECT_TRUE(CatalogCheckKinds(doc_));
  StoreKey id;
  ASSERT_TRUE(CatalogIdAtPosition(doc_, kCatalogValueLists, 1, id));
  EXPECT_EQ(Id(id), a);
  ASSERT_TRUE(CatalogIdAtPosition(doc_, kCatalogValueLists, 2, id));
  EXPECT_EQ(Id(id), b);
  // Relies on the kind numbers being consecutive from container data to value lists. Every one of
  // them must have its objects node, even with no object stored under it.
  for (int16_t kind = kCatalogContainerData; kind <= kCatalogValueLists; ++kind) {
    StoreKey objects;
    KeyJoin2(objects, CatalogKindPrefix(kind), KeyOfByte(5));
    EXPECT_TRUE(StoreKeyExists(doc_->localSlot, objects)) << kind;
  }

  DocRecord* readOnly = NewDocument("empty.TQ5");
  // The missing nodes cannot be written into a read-only file, so the check has to report failure
  // instead of making them.
  readOnly->readOnly = true;
  EXPECT_FALSE(CatalogCheckKinds(readOnly)) << "a read-only file that lacks the nodes";
}

TEST(CatalogNames, ChangeCaseCollapseBlanks) {
  struct Case {
    const char* in;
    // A run of blanks at the start becomes one blank and stays, while blanks at the end go: "ab  c
    // " shrinks from 6 bytes to the 4 of "AB C", and a single blank becomes the empty text.
    const char* out;
  } cases[] = {{"ab  c ", "AB C"}, {"  x", " X"}, {"a    b", "A B"}, {"", ""}, {" ", ""}, {"caf\x8e", "CAF\x83"}};
  for (const Case& c : cases) {
    uint8_t text[256];
    text[0] = uint8_t(std::strlen(c.in));
    std::memcpy(text + 1, c.in, text[0]);
    // Works in place and rewrites the length byte, which is why TextOf reads the right number of
    // characters afterwards.
    ChangeCaseCollapseBlanks(text);
    EXPECT_EQ(TextOf(text), c.out) << c.in;
  }
}

TEST_F(Catalog, TheHostOfASharedFileWorksOnAKindUnderItsLock) {
  Id parts = AddNamed(kCatalogRelationships, "Parts", "rel");
  Id picture = PutShared(doc_, kCatalogContainerData, "picture");
  doc_->cacheSlot = doc_->scratchSlot;  // shared: the host's cache is its scratch file
  // The guest is a copy of the record with the same slots. Just the user tag differs, and that is
  // what makes its locks count as another user's.
  DocRecord guest = *doc_;
  guest.userTag = 2;
  ASSERT_TRUE(HostKeyLock(&guest, CatalogKindPrefix(kCatalogRelationships)));
  ASSERT_TRUE(HostKeyLock(&guest, CatalogKindPrefix(kCatalogContainerData)));

  StoreKey id;
  EXPECT_FALSE(CatalogFindByName(doc_, kCatalogRelationships, Text("parts"), id)) << "another user works on the kind";
  EXPECT_FALSE(CatalogAddRefLocked(doc_, kCatalogContainerData, picture.key));
  // Starts as true, so the check below proves that a refused release really writes false.
  bool deleted = true;
  EXPECT_FALSE(CatalogReleaseLocked(doc_, kCatalogContainerData, picture.key, true, &deleted));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(Entry(doc_, kCatalogContainerData, picture).useCount, 1u) << "nothing changed";

  HostKeyUnlock(&guest, CatalogKindPrefix(kCatalogRelationships));
  HostKeyUnlock(&guest, CatalogKindPrefix(kCatalogContainerData));
  ASSERT_TRUE(CatalogFindByName(doc_, kCatalogRelationships, Text("parts"), id));
  EXPECT_EQ(Id(id), parts);
  EXPECT_TRUE(CatalogAddRefLocked(doc_, kCatalogContainerData, picture.key));
  EXPECT_EQ(Entry(doc_, kCatalogContainerData, picture).useCount, 2u);
  // Holder 0 means that nobody has the lock. If the call kept it, other users would stay shut out
  // of the kind.
  EXPECT_EQ(HostLockHolder(doc_, CatalogKindPrefix(kCatalogContainerData)), 0) << "the lock is given back";
  // The object has two uses at this point. With false as the fourth argument it is deleted at
  // once, where true gives up one use at a time.
  EXPECT_TRUE(CatalogReleaseLocked(doc_, kCatalogContainerData, picture.key, false, &deleted));
  EXPECT_TRUE(deleted);

  doc_->cacheSlot = doc_->mainSlot;  // a file that is not shared takes no kind locks
  ASSERT_TRUE(HostKeyLock(&guest, CatalogKindPrefix(kCatalogRelationships)));
  // The guest holds the lock again, yet the search succeeds: with the cache slot equal to the main
  // slot the file is not shared, and kind locks are not looked at.
  EXPECT_TRUE(CatalogFindByName(doc_, kCatalogRelationships, Text("parts"), id));
  HostKeyUnlock(&guest, CatalogKindPrefix(kCatalogRelationships));
}

// Every stored data object has exactly one content index entry, under its
// own checksum, and every content index entry names a stored object.
void ExpectContentIndexMatches(DocRecord* document, const std::map<std::string, int>& expectedUses) {
  // Reads the stored objects and the content index into two maps from id to checksum and compares
  // them. A missing, surplus or wrongly filed index entry makes the maps differ.
  const uint8_t* prefix = CatalogKindPrefix(kCatalogContainerData);
  StoreKey objectsKey, indexKey, id, sum;
  KeyJoin2(objectsKey, prefix, KeyOfByte(5));
  KeyJoin2(indexKey, prefix, KeyOfByte(1));
  std::map<std::string, uint32_t> stored;  // id hex -> checksum
  {
    NodeCursor objects(document->mainSlot, objectsKey);
    // The loop does not run at all if the node cannot be opened, so a kind without objects gives
    // an empty map.
    for (bool more = objects.open() && objects.First(id); more; more = objects.Next(id)) {
      ItemList entry;
      ASSERT_TRUE(CatalogGetItems(document, kCatalogContainerData, id, &entry));
      stored[KeyHex(id)] = entry.checksum;
    }
  }
  std::map<std::string, uint32_t> indexed;
  {
    NodeCursor sums(document->mainSlot, indexKey);
    for (bool more = sums.open() && sums.First(sum); more; more = sums.Next(sum)) {
      // A second cursor walks the ids below the current checksum, since different objects with
      // equal checksums can stand side by side there.
      NodeCursor ids(sums.slot(), sum);
      bool any = false;
      for (bool next = ids.open() && ids.First(id); next; next = ids.Next(id)) {
        EXPECT_EQ(indexed.count(KeyHex(id)), 0u) << "one content entry per object";
        indexed[KeyHex(id)] = KeyToLong(sum);
        any = true;
      }
      // A checksum node without ids means that a release removed the id but left the node above
      // it.
      EXPECT_TRUE(any) << "no empty checksum node is left";
    }
  }
  EXPECT_EQ(indexed, stored);
  EXPECT_EQ(stored.size(), expectedUses.size());
}

TEST_F(Catalog, UseCountsFollowAModelThroughRandomStoresAndReleases) {
  // The texts are close on purpose: "ab" and "ba" hold the same bytes in another order, and
  // "alpha!" goes on from "alpha". They must still stay separate objects.
  const char* contents[] = {"alpha", "beta", "gamma", "delta", "alpha!", "ab", "ba"};
  std::map<std::string, int> uses;       // content -> uses
  std::map<std::string, Id> idOf;        // content -> object id
  // The fixed seed gives the same steps on every run, so a failure can be repeated.
  std::mt19937 random(20261214);
  for (int step = 0; step < 400; ++step) {
    std::string content = contents[random() % std::size(contents)];
    switch (random() % 3) {
      case 0: {
        Id id = PutShared(doc_, kCatalogContainerData, content);
        // The old count is tested before it goes up. The id must match only if the content was
        // already stored, because after the last release the same content gets a new id.
        if (uses[content]++ > 0) {
          EXPECT_EQ(id, idOf[content]) << content;
        }
        idOf[content] = id;
        break;
      }
      case 1:
        // A content counts as stored exactly while it has an entry in uses. It is tested with
        // count, since uses[content] would create an entry of 0.
        if (uses.count(content) == 0) break;
        EXPECT_TRUE(CatalogAddRef(doc_, kCatalogContainerData, idOf[content].key));
        ++uses[content];
        break;
      default:
        if (uses.count(content) == 0) break;
        // The release must report a deletion just when the model has one use left. The model is
        // lowered afterwards, and at 0 its entry is erased.
        EXPECT_EQ(CatalogRelease(doc_, kCatalogContainerData, idOf[content].key, true), uses[content] == 1);
        if (--uses[content] == 0) uses.erase(content);
        break;
    }
    // Reopens after steps 99, 199, 299 and 399. The last of these is the final step, so the checks
    // below read the file freshly opened.
    if (step % 100 == 99) Reopen(doc_);
  }
  for (const auto& [content, count] : uses) {
    ItemList entry = Entry(doc_, kCatalogContainerData, idOf[content]);
    EXPECT_EQ(entry.useCount, uint32_t(count)) << content;
    EXPECT_EQ(TextItem(doc_, kCatalogContainerData, idOf[content]), content);
  }
  ExpectContentIndexMatches(doc_, uses);
}

// Stands outside the test so that the clock lambdas, which capture nothing, can reach it.
uint32_t gNoticeTicks = 0;

TEST_F(Catalog, ChangeNoticesDropTheCopiesTheyNameWithinTheirTime) {
  DocRecord* local = NewDocument("guest-cache.TQ5");
  doc_->cacheSlot = local->mainSlot;  // the cache apart from the main slot, as a guest's is
  // Written to the main slot alone. Whether it appears in the cache later shows when the
  // dependency lists are copied.
  EXPECT_EQ(StorePutKey(doc_->mainSlot, testing::HexKey("04010E0107")), 0);  // a dependency list [14][7]
  StoreKey keys[3];
  for (int i = 0; i < 3; ++i) {
    const uint8_t prefixes[3] = {31, 251, 33};
    StoreKey id;
    KeyFromByte(id, uint8_t(i + 1));
    // Gives the prefix, [1][5] and an id from 1 to 3; the first key is 06 01 1F 01 05 01 01. The
    // key is put into the scratch slot as the copy to be dropped, and a notice naming it is
    // queued.
    KeyJoin3(keys[i], KeyOfByte(prefixes[i]), KeyOfByte(5), id);
    EXPECT_EQ(StorePutKey(doc_->scratchSlot, keys[i]), 0);
    ASSERT_EQ(QueueCatalogChangeNotice(doc_, keys[i]), kEngineNoErr);
  }
  EXPECT_TRUE(CatalogNoticesPending(doc_));

  // A clock that runs fast: every run has time for one notice only.
  gNoticeTicks = 0;
  // Each reading of the clock adds 100 ticks, more than the 60 a run may take, so a run ends after
  // its first notice.
  services_.tickCount = [] { return gNoticeTicks += 100; };
  CatalogNoticeRun first = ProcessCatalogChangeNotices(doc_);
  EXPECT_EQ(first.handled, 1) << "a run stops after 60 ticks";
  EXPECT_FALSE(first.queueEmptied);
  EXPECT_FALSE(StoreKeyExists(doc_->scratchSlot, keys[0]));
  EXPECT_TRUE(StoreKeyExists(doc_->scratchSlot, keys[1]));
  // The first notice was for prefix 31, which does not bring the dependency lists over. That
  // happens with the second, for prefix 251.
  EXPECT_FALSE(StoreKeyExists(doc_->cacheSlot, testing::HexKey("04010E0107")));

  CatalogNoticeRun second = ProcessCatalogChangeNotices(doc_);
  EXPECT_EQ(second.handled, 1);
  EXPECT_TRUE(second.relationshipsChanged);
  EXPECT_FALSE(StoreKeyExists(doc_->scratchSlot, keys[1]));
  EXPECT_TRUE(StoreKeyExists(doc_->cacheSlot, testing::HexKey("04010E0107"))) << "dependency lists copied again";
  EXPECT_TRUE(CatalogNoticesPending(doc_));

  // A clock that stands still: the rest goes in one run.
  services_.tickCount = [] { return gNoticeTicks; };
  // Queues the first key again though its copy is gone, so two notices wait: the one for prefix 33
  // and this one. Neither has prefix 251, hence no change of relationships is reported.
  ASSERT_EQ(QueueCatalogChangeNotice(doc_, keys[0]), kEngineNoErr);
  CatalogNoticeRun third = ProcessCatalogChangeNotices(doc_);
  EXPECT_EQ(third.handled, 2);
  EXPECT_TRUE(third.queueEmptied);
  EXPECT_FALSE(third.relationshipsChanged);
  EXPECT_FALSE(StoreKeyExists(doc_->scratchSlot, keys[2]));
  EXPECT_FALSE(CatalogNoticesPending(doc_));
}

TEST_F(Catalog, ItemsInGlobalBlocksAreStoredAndSharedLikeHandles) {
  std::string big(5000, 'g');
  // Every seventh byte gets the low byte of its index, so byte 7 holds 7 and byte 259 holds 3.
  // Shifted or swapped pieces would then differ from the original.
  for (size_t i = 0; i < big.size(); i += 7) big[i] = char(i);
  // Stores the same bytes from either kind of memory. The last argument of ItemListAdd tells the
  // list which kind it has been given.
  auto store = [&](bool global) {
    ItemList list;
    ItemListClear(&list);
    if (global) {
      GlobalMemory block = engine::NewGlobalMemory(int32_t(big.size()));
      std::memcpy(engine::LockGlobalMemory(block), big.data(), big.size());
      // The block is locked only while it is filled, since its address is valid just between lock
      // and unlock.
      engine::UnlockGlobalMemory(block);
      ItemListAdd(&list, FourCharCode("META"), block, true);
    } else {
      XHandle handle = _XNewHandle(XSize(big.size()));
      std::memcpy(*handle, big.data(), big.size());
      ItemListAdd(&list, FourCharCode("META"), handle, false);
    }
    StoreKey id;
    KeyClear(id);
    EXPECT_TRUE(CatalogPutItems(doc_, kCatalogContainerData, id, &list, CatalogStore::kShare, ContentIndex::kKeep));
    ItemListDispose(&list);
    return Id(id);
  };
  Id fromGlobal = store(true);
  Id fromHandle = store(false);
  EXPECT_EQ(fromGlobal, fromHandle) << "the same bytes, whatever memory held them";
  Reopen(doc_);
  // The first object came from a global block and the second from a handle. Two uses of one id
  // show that the memory kind is no part of what is compared.
  EXPECT_EQ(Entry(doc_, kCatalogContainerData, fromGlobal).useCount, 2u);
  XHandle data = nullptr;
  int32_t length = 0;
  // Data first stored from a global block is read back as a handle. Its 5000 bytes are far more
  // than the 256-byte buffers used for short values.
  ASSERT_TRUE(CatalogGetObjectData(doc_, kCatalogContainerData, fromGlobal.key, FourCharCode("META"), &data, &length));
  EXPECT_EQ(std::string(*data, size_t(length)), big);
  XDisposeHandle(data);
}

}  // namespace
}  // namespace tabulo::core
