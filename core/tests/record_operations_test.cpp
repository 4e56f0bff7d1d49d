// Record operations over three real database files (customers, invoices and
// their lines) joined by a stand-in of the relationships: deleting one
// record, a found set and all records, cascades across the three files,
// omitting, complements, copies of lists to another file, walks, marks,
// container uses and temporary keys. Every row checks the codes, the counts
// and the values left after the files are closed and opened again.
#include "operations/record_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/container_uses.h"
#include "document_fixture.h"
#include "editing/host_locks.h"
#include "editing/plugin_notices.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "test_support.h"
#include "operations/record_lists.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

using Strings = std::vector<std::string>;

// Value keys of the test's records: one field holds the record's own name,
// another the name of its parent record in the other file, a third a container.
const uint8_t kNameField[3] = {2, 1, 10};
// Keys carry their byte count first and then segments led by their own length, so {2, 1, 11} is
// two bytes long and holds a single one-byte segment, 11. KeyJoin3 strings such keys together,
// which is why a field can be given as a ready-made key.
const uint8_t kParentField[3] = {2, 1, 11};
const uint8_t kPictureField[3] = {2, 1, 12};

// Reads the text stored under 5, record, field. The value's first byte is its length and the text
// follows without a terminator, so 256 bytes hold the longest value, 255 characters. A missing
// value gives the same "" as an empty one, which callers comparing values have to keep in mind.
std::string ValueAt(int16_t slot, const uint8_t* recordId, const uint8_t* field) {
  StoreKey key;
  KeyJoin3(key, KeyOfByte(5), recordId, field);
  uint8_t value[256];
  if (!StoreGet(slot, key, value)) return "";
  return std::string(reinterpret_cast<const char*>(value + 1), value[0]);
}

// Stores text in the layout ValueAt reads back, a length byte and then the characters. The length
// has to fit that byte, so text may be at most 255 bytes long. This writes the value alone: lists
// and counts are the business of AddRecord.
void PutValue(int16_t slot, const uint8_t* recordId, const uint8_t* field, const std::string& text) {
  StoreKey key;
  KeyJoin3(key, KeyOfByte(5), recordId, field);
  uint8_t value[256];
  value[0] = uint8_t(text.size());
  std::memcpy(value + 1, text.data(), text.size());
  EXPECT_EQ(StorePut(slot, key, value), 0);
}

// Relationships by value: a record of `to` is related to a record of `from`
// when its parent field holds the name of the record of `from`.
class StandInRelations : public Relationships {
 public:
  // One directed link. The flag `missing` makes RelatedDocument answer null while `to` stays set,
  // so a test can take a file away without undoing the relation itself.
  struct Relation {
    DocRecord* from;
    DocRecord* to;
    uint16_t options;
    bool missing;
  };
  std::vector<DocRecord*> OpenDocuments() override { return open; }
  int RelationCount(DocRecord* document) override { return int(Of(document).size()); }
  // A relation's number is its place among the relations that leave this document, not its place
  // in `relations`. With customers to invoices first and invoices to lines second, the second
  // entry is relation 0 of the invoices. The number is not checked here, so callers must stay
  // below RelationCount.
  uint16_t RelationOptions(DocRecord* document, int relation) override { return Of(document)[size_t(relation)].options; }
  DocRecord* RelatedDocument(DocRecord* document, int relation) override {
    Relation r = Of(document)[size_t(relation)];
    return r.missing ? nullptr : r.to;
  }
  // Builds the related list in the scratch slot of the parent's file by comparing names over the
  // whole child file, and returns its key in listKey. The key is 15, the record's id, then
  // relation + 1: relation 0 of I1 gives 15, I1, 1.
  bool MakeRelatedList(DocRecord* document, int relation, const uint8_t* recordId, uint8_t* listKey) override {
    Relation r = Of(document)[size_t(relation)];
    // Parents need a name that isn't empty. With "" here, the comparison below would also match
    // the child records that have no parent field, because ValueAt returns "" for those too.
    std::string name = ValueAt(document->mainSlot, recordId, kNameField);
    StoreKey relationKey;
    KeyFromByte(relationKey, uint8_t(relation + 1));
    KeyJoin3(listKey, KeyOfByte(15), recordId, relationKey);
    // The key is the same whenever the same record and relation are asked for, so entries of an
    // earlier list have to go first. A list that isn't there yet is no error.
    EXPECT_EQ(IgnoreMissing(StoreDelete(document->scratchSlot, listKey)), kEngineNoErr);
    // Creating the node before the search leaves an existing but empty list when no child matches,
    // as for a line nobody names as parent.
    NodeCursor made(document->scratchSlot, listKey, NodeCursor::Missing::kCreate);
    for (const RecordId& id : ReadRecordList(r.to->mainSlot, kAllRecordsListKey))
      if (ValueAt(r.to->mainSlot, id.data(), kParentField) == name) {
        EXPECT_EQ(PutInList(document->scratchSlot, listKey, id.data()), 0);
      }
    // Counts requests, not matches: an empty list raises it as well. The random cascade test
    // compares this with the number of records deleted.
    ++listsMade;
    return true;
  }

  std::vector<Relation> relations;
  std::vector<DocRecord*> open;
  int listsMade = 0;

 private:
  std::vector<Relation> Of(DocRecord* document) {
    std::vector<Relation> found;
    for (const Relation& r : relations)
      if (r.from == document) found.push_back(r);
    return found;
  }
};

// What the plug-ins were told: the event and the record.
struct NoticeRecorder : PlugInNotices {
  // Copies the id, its length byte included, so a recorded notice doesn't depend on the caller's
  // buffer after the call returns.
  void NotifyPlugIns(uint8_t event, DocRecord*, const uint8_t* recordId) override {
    notices.push_back({event, RecordId(recordId, recordId + recordId[0] + 1)});
  }
  std::vector<std::pair<uint8_t, RecordId>> notices;
};

// Fixture with three related files and the helpers that fill and read them. The helpers write to
// the store directly and set the in-memory counts by hand, so that the operations under test start
// from a state they didn't make themselves.
class RecordOperations : public testing::DocumentTest {
 protected:
  // The core calls the relations it was given; each test fills them in.
  void ChooseServices(CoreServices* services) override {
    // The services keep the addresses of these members. MakeFiles may therefore assign a new value
    // to relations_, but the object itself has to stay where it is for the life of the test.
    services->relationships = &relations_;
    services->plugInNotices = &notices_;
  }
  void SetUp() override {
    DocumentTest::SetUp();
    ResetRecordCursorCache();
    ClearHostLocks();
  }
  void TearDown() override {
    // Sets are closed while their documents still exist; the base class is torn down after them.
    CloseSets();
    ClearHostLocks();
    DocumentTest::TearDown();
  }

  // Enters a record in the places the tests check: its data under 5, the list of all records, and
  // totalCount. An empty parent writes no parent field at all. Returns the id with its length
  // byte, ready to be passed on through data().
  RecordId AddRecord(DocRecord* document, const std::string& name, const std::string& parent) {
    StoreKey id;
    {
      // The inner block ends the cursor's life as soon as the new serial is taken, before the
      // record's values are written.
      NodeCursor records(document->mainSlot, KeyOfByte(5), NodeCursor::Missing::kCreate);
      EXPECT_EQ(StoreNextSerial(id, records.slot()), 0);
    }
    PutValue(document->mainSlot, id, kNameField, name);
    if (!parent.empty()) PutValue(document->mainSlot, id, kParentField, parent);
    EXPECT_EQ(PutInList(document->mainSlot, kAllRecordsListKey, id), 0);
    // PutInList changes the stored list and the count is kept apart from it, so it must be raised
    // here; the table test later compares totalCount with the names left.
    ++document->totalCount;
    return RecordId(id, id + id[0] + 1);
  }

  // Customers Ann, Bob and Cy; invoices I1 and I2 of Ann, I3 of Bob, I4 of
  // Cy; lines L1 and L2 of I1, L3 of I2, L4 of I3, L5 of I4. Customers
  // delete their invoices and invoices their lines when `cascading`.
  void MakeFiles(const std::string& tag, bool cascading) {
    // The tag becomes part of the file names, so a test that calls this repeatedly gets new files:
    // tag "3" makes customers3.TQ5. Entries in ids_ are overwritten by name, so they refer to the
    // latest files.
    customers_ = NewDocument("customers" + tag + ".TQ5");
    invoices_ = NewDocument("invoices" + tag + ".TQ5");
    lines_ = NewDocument("lines" + tag + ".TQ5");
    for (const char* name : {"Ann", "Bob", "Cy"}) ids_[name] = AddRecord(customers_, name, "");
    for (auto [name, parent] : {std::pair{"I1", "Ann"}, {"I2", "Ann"}, {"I3", "Bob"}, {"I4", "Cy"}})
      ids_[name] = AddRecord(invoices_, name, parent);
    for (auto [name, parent] : {std::pair{"L1", "I1"}, {"L2", "I1"}, {"L3", "I2"}, {"L4", "I3"}, {"L5", "I4"}})
      ids_[name] = AddRecord(lines_, name, parent);
    // Assigning a fresh value also sets listsMade back to 0 and drops relations that an earlier
    // table row added or marked as missing.
    relations_ = StandInRelations{};
    relations_.open = {customers_, invoices_, lines_};
    uint16_t options = cascading ? kRelationDeleteRelated : 0;
    relations_.relations = {{customers_, invoices_, options, false}, {invoices_, lines_, options, false}};
  }

  // The same file as another user sees it.
  static DocRecord OtherUser(const DocRecord* document) {
    // The copy keeps the slots, so its locks meet those of the first user on the same file, while
    // the different userTag makes them belong to someone else. The chain of open sets is cut off
    // because those sets belong to the original document.
    DocRecord other = *document;
    other.userTag = 2;
    other.firstRecordSet = nullptr;
    return other;
  }

  // Replaces the stored found set and its count. The names must already be in ids_. An empty list
  // of names still creates the node, which gives an existing found set with no records rather than
  // no found set.
  void PutFound(DocRecord* document, const Strings& names) {
    EXPECT_EQ(IgnoreMissing(StoreDelete(document->stateSlot, kFoundSetListKey)), kEngineNoErr);
    NodeCursor made(document->stateSlot, kFoundSetListKey, NodeCursor::Missing::kCreate);
    for (const std::string& name : names) EXPECT_EQ(PutInList(document->stateSlot, kFoundSetListKey, ids_[name].data()), 0);
    document->foundCount = uint32_t(names.size());
  }

  // Opens a set on a list with the named record current. The caller doesn't close it: it hangs on
  // the document's chain, and CloseSets or ReopenAll takes it from there. Its pointer must not be
  // used after either of them.
  RecordSet* SetAt(DocRecord* document, const uint8_t* listKey, const std::string& name) {
    RecordSet* set = nullptr;
    EXPECT_TRUE(OpenRecordSetAt(document, ids_[name].data(), listKey, false, &set));
    return set;
  }

  // The names of the records of a list, in list order.
  static Strings Names(DocRecord* document, const uint8_t* listKey) {
    // The slot depends on the list, since the found set lives in stateSlot and the list of all
    // records in mainSlot, but the names are looked up in mainSlot in both cases.
    Strings names;
    for (const RecordId& id : ReadRecordList(GetListSlot(document, listKey), listKey))
      names.push_back(ValueAt(document->mainSlot, id.data(), kNameField));
    return names;
  }

  // The records whose data is left in the file, whatever the lists say.
  static Strings StoredNames(DocRecord* document) {
    // Reads the nodes directly under 5, where AddRecord puts record data. A record dropped from
    // the list but left in the store would show up here and not in Names.
    Strings names;
    for (const RecordId& id : ReadRecordList(document->mainSlot, KeyOfByte(5)))
      names.push_back(ValueAt(document->mainSlot, id.data(), kNameField));
    return names;
  }

  // Closes every open set of the three documents and frees the cached record cursors.
  void CloseSets() {
    // The null test covers a test that ends before its files are made. The inner loop takes the
    // head of the chain again on each pass, because closing a set removes it from there; stepping
    // from a closed set to the next would use a set that is gone.
    for (DocRecord* document : {customers_, invoices_, lines_})
      while (document && document->firstRecordSet) {
        RecordSet* set = document->firstRecordSet;
        CloseRecordSet(&set);
      }
    FreeRecordCursorCache();
  }

  // Sets and cached cursors refer to the open files, so they are released before the files are
  // closed. What is read afterwards comes from the files and not from state left by the operation.
  void ReopenAll() {
    CloseSets();
    for (DocRecord* document : {customers_, invoices_, lines_}) Reopen(document);
  }

  DocRecord *customers_ = nullptr, *invoices_ = nullptr, *lines_ = nullptr;
  StandInRelations relations_;
  NoticeRecorder notices_;
  std::map<std::string, RecordId> ids_;
};

// One row of the table: what to run on fresh files and what must be left. The lists name the
// survivors in list order, and their sizes serve as the expected totalCount as well.
struct OperationRow {
  const char* name;
  bool cascading;
  std::function<int16_t(RecordOperations*)> run;
  int16_t code;
  int32_t notDeleted;
  Strings customers, invoices, lines;
  Strings customersFound;  // the found set after reopening; empty when none is expected
};

// Makes the protected helpers public. The rows reach them through a pointer to this class from
// inside the generated test class, and C++ doesn't allow protected access through a pointer to a
// base.
class RecordOperationsTable : public RecordOperations {
 public:
  using RecordOperations::customers_;
  using RecordOperations::ids_;
  using RecordOperations::invoices_;
  using RecordOperations::OtherUser;
  using RecordOperations::lines_;
  using RecordOperations::PutFound;
  using RecordOperations::relations_;
  using RecordOperations::SetAt;
  // Rows pass its address to DeleteListRecords. The loop sets it to 0 before each row, so a row
  // that doesn't report a number matches an expected 0.
  int32_t notDeleted = -1;
};

TEST_F(RecordOperationsTable, CountsAndValuesAfterReopening) {
  const Strings kAllCustomers{"Ann", "Bob", "Cy"}, kAllInvoices{"I1", "I2", "I3", "I4"},
      kAllLines{"L1", "L2", "L3", "L4", "L5"};
  using T = RecordOperationsTable;
  const OperationRow rows[] = {
      {"delete one", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         RecordSet* set = t->SetAt(t->customers_, kAllRecordsListKey, "Bob");
         // Two sets stand on Bob and one on Ann, to tell apart the sets that must move when Bob
         // goes from the one that must stay.
         RecordSet* other = t->SetAt(t->customers_, kAllRecordsListKey, "Bob");
         RecordSet* elsewhere = t->SetAt(t->customers_, kAllRecordsListKey, "Ann");
         EXPECT_EQ(RecordSetGetPosition(set), 2);
         int16_t code = RecordSetDeleteCurrent(set);
         EXPECT_EQ(ValueAt(t->customers_->mainSlot, set->currentKey, kNameField), "Cy") << "the next record";
         // The position doesn't change although the record does: Bob was 2 of 3, and with him gone
         // Cy is 2 of 2.
         EXPECT_EQ(RecordSetGetPosition(set), 2);
         EXPECT_EQ(ValueAt(t->customers_->mainSlot, other->currentKey, kNameField), "Cy") << "every set moves";
         EXPECT_EQ(ValueAt(t->customers_->mainSlot, elsewhere->currentKey, kNameField), "Ann");
         EXPECT_EQ(RecordSetCount(set), 2u);
         return code;
       },
       0, 0, {"Ann", "Cy"}, kAllInvoices, kAllLines, {}},
      {"delete the last record of a set", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         RecordSet* set = t->SetAt(t->customers_, kAllRecordsListKey, "Cy");
         int16_t code = RecordSetDeleteCurrent(set);
         // Cy has no successor, so the set falls back to the record before it instead of ending up
         // without a current one.
         EXPECT_EQ(ValueAt(t->customers_->mainSlot, set->currentKey, kNameField), "Bob") << "the previous one";
         return code;
       },
       0, 0, {"Ann", "Bob"}, kAllInvoices, kAllLines, {}},
      {"delete a found set", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         t->PutFound(t->customers_, {"Ann", "Cy"});
         int16_t code = DeleteListRecords(t->customers_, kFoundSetListKey, &t->notDeleted);
         // The count in memory has to follow the stored found set, which the table checks after
         // reopening.
         EXPECT_EQ(t->customers_->foundCount, 0u);
         return code;
       },
       0, 0, {"Bob"}, kAllInvoices, kAllLines, {}},
      {"delete all records", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         return DeleteListRecords(t->customers_, kAllRecordsListKey, &t->notDeleted);
       },
       0, 0, {}, kAllInvoices, kAllLines, {}},
      {"a record held by another user survives", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         DocRecord other = t->OtherUser(t->customers_);
         StoreKey key;
         RecordDataKey(t->ids_["Ann"].data(), key);
         // The lock is on the key of Ann's data and held by the second user. Ann is then skipped
         // and counted while Bob is still deleted, and the result stays 0: a skipped record is
         // reported through notDeleted and not as an error.
         EXPECT_TRUE(HostLockObject(&other, key));
         t->PutFound(t->customers_, {"Ann", "Bob"});
         int16_t code = DeleteListRecords(t->customers_, kFoundSetListKey, &t->notDeleted);
         HostUnlockObject(&other, key);
         return code;
       },
       0, 1, {"Ann", "Cy"}, kAllInvoices, kAllLines, {"Ann"}},
      {"a record held by another user survives deleting all records", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         DocRecord other = t->OtherUser(t->customers_);
         StoreKey key;
         RecordDataKey(t->ids_["Bob"].data(), key);
         EXPECT_TRUE(HostLockObject(&other, key));
         // Deleting all records must respect a single held record too: Ann and Cy go, Bob remains
         // in the list and in the store, and notDeleted is 1.
         int16_t code = DeleteListRecords(t->customers_, kAllRecordsListKey, &t->notDeleted);
         HostUnlockObject(&other, key);
         return code;
       },
       0, 1, {"Bob"}, kAllInvoices, kAllLines, {}},
      {"another user making a record holds the delete off", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         DocRecord other = t->OtherUser(t->customers_);
         const uint8_t creationLock[3] = {2, 1, 61};
         // This is one lock for the file, not for a record. While the other user has it both
         // records of the found set stay, so notDeleted is 2, yet the code is still 0 and the
         // found set keeps both names.
         EXPECT_TRUE(HostKeyLock(&other, creationLock));
         t->PutFound(t->customers_, {"Ann", "Bob"});
         int16_t code = DeleteListRecords(t->customers_, kFoundSetListKey, &t->notDeleted);
         HostKeyUnlock(&other, creationLock);
         return code;
       },
       0, 2, kAllCustomers, kAllInvoices, kAllLines, {"Ann", "Bob"}},
      {"omit", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         RecordSet* set = t->SetAt(t->customers_, kAllRecordsListKey, "Bob");
         // The set was opened on all records, and omitting turns the rest into a found set: Ann
         // and Cy, so both counts are 2. Cy moves up to Bob's position 2. No record is deleted,
         // which the full list of customers in this row confirms.
         OmitRecords(set, 1);
         EXPECT_EQ(t->customers_->foundCount, 2u);
         EXPECT_EQ(RecordSetCount(set), 2u);
         EXPECT_EQ(ValueAt(t->customers_->mainSlot, set->currentKey, kNameField), "Cy");
         EXPECT_EQ(RecordSetGetPosition(set), 2);
         return int16_t(0);
       },
       0, 0, kAllCustomers, kAllInvoices, kAllLines, {"Ann", "Cy"}},
      {"omit every record of the found set", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         t->PutFound(t->customers_, {"Ann", "Bob"});
         RecordSet* set = t->SetAt(t->customers_, kFoundSetListKey, "Ann");
         OmitRecords(set, 2);
         EXPECT_EQ(t->customers_->foundCount, 0u);
         // KeyCompare answers true for equal keys. With nothing left to stand on, the set holds
         // kNoRecordKey and position 0.
         EXPECT_TRUE(KeyCompare(set->currentKey, kNoRecordKey));
         EXPECT_EQ(set->position, 0);
         return int16_t(0);
       },
       0, 0, kAllCustomers, kAllInvoices, kAllLines, {}},
      {"show omitted", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         t->PutFound(t->customers_, {"Bob"});
         // The complement is taken against all records and written over the found set: three
         // customers less Bob leaves Ann and Cy.
         EXPECT_TRUE(ShowOmittedList(t->customers_, t->customers_, kAllRecordsListKey, kFoundSetListKey));
         return int16_t(0);
       },
       0, 0, kAllCustomers, kAllInvoices, kAllLines, {"Ann", "Cy"}},
      {"copy the found set to another file", false,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         t->PutFound(t->customers_, {"Ann", "Cy"});
         EXPECT_TRUE(CopyRecordList(t->customers_, t->invoices_, kFoundSetListKey, kFoundSetListKey));
         return int16_t(0);
       },
       0, 0, kAllCustomers, kAllInvoices, kAllLines, {"Ann", "Cy"}},
      {"cascade across three files", true,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         // Ann takes I1 and I2 with her, and these take L1, L2 and L3. That leaves I3 and I4, and
         // below them L4 and L5.
         return RecordSetDeleteCurrent(t->SetAt(t->customers_, kAllRecordsListKey, "Ann"));
       },
       0, 0, {"Bob", "Cy"}, {"I3", "I4"}, {"L4", "L5"}, {}},
      {"cascade from a found set", true,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         t->PutFound(t->customers_, {"Ann", "Bob"});
         // Ann and Bob are parents of I1, I2 and I3, which hold L1 to L4, so one record remains in
         // each file: Cy, I4 and L5.
         return DeleteListRecords(t->customers_, kFoundSetListKey, &t->notDeleted);
       },
       0, 0, {"Cy"}, {"I4"}, {"L5"}, {}},
      {"a cycle of relationships deletes each record once", true,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         // Lines name their invoice; invoices delete their lines and lines their invoice.
         t->relations_.relations.push_back({t->lines_, t->invoices_, kRelationDeleteRelated, false});
         // I3 is the parent of L4 alone, so L4 goes with it. Bob stays, because no relation leads
         // from the invoices back to the customers.
         return RecordSetDeleteCurrent(t->SetAt(t->invoices_, kAllRecordsListKey, "I3"));
       },
       0, 0, kAllCustomers, {"I1", "I2", "I4"}, {"L1", "L2", "L3", "L5"}, {}},
      {"a missing related file stops the delete", true,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         // Entry 1 is the relation from invoices to lines. RelatedDocument now answers null for
         // it, and the delete must fail before it has removed anything, I1 included.
         t->relations_.relations[1].missing = true;
         return RecordSetDeleteCurrent(t->SetAt(t->invoices_, kAllRecordsListKey, "I1"));
       },
       kErrRelatedFileMissing, 0, kAllCustomers, kAllInvoices, kAllLines, {}},
      {"a read-only related file refuses the cascade", true,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         // The read-only file is two steps away from Ann. The refusal must come before the first
         // deletion, or Ann, I1 and I2 would be gone while their lines remained.
         t->lines_->readOnly = true;
         int16_t code = RecordSetDeleteCurrent(t->SetAt(t->customers_, kAllRecordsListKey, "Ann"));
         t->lines_->readOnly = false;
         return code;
       },
       kErrNotAllowed, 0, kAllCustomers, kAllInvoices, kAllLines, {}},
      {"no delete privilege", true,
       [](RecordOperations* self) {
         auto* t = static_cast<T*>(self);
         t->customers_->privileges &= uint8_t(~kMayDeleteRecords);
         int16_t code = DeleteListRecords(t->customers_, kAllRecordsListKey, &t->notDeleted);
         t->customers_->privileges |= kMayDeleteRecords;
         return code;
       },
       kErrNotAllowed, 0, kAllCustomers, kAllInvoices, kAllLines, {}},
  };
  int n = 0;
  // Every row gets its own files, so rows don't depend on one another's results or order.
  for (const OperationRow& row : rows) {
    SCOPED_TRACE(row.name);
    MakeFiles(std::to_string(++n), row.cascading);
    notDeleted = 0;
    EXPECT_EQ(row.run(this), row.code);
    EXPECT_EQ(notDeleted, row.notDeleted);
    for (DocRecord* document : {customers_, invoices_, lines_}) {
      // Checked on all three files and for every row, so the refused and failed deletes have to
      // clear their working lists just as the successful ones do. It comes before reopening, while
      // the scratch slots are still those the operation used.
      EXPECT_FALSE(StoreKeyExists(document->scratchSlot, kDeleteListKey)) << "the delete list is removed";
      EXPECT_FALSE(StoreKeyExists(document->scratchSlot, kPendingListsKey)) << "and the pending lists";
    }
    EXPECT_EQ(customers_->totalCount, row.customers.size());
    EXPECT_EQ(invoices_->totalCount, row.invoices.size());
    EXPECT_EQ(lines_->totalCount, row.lines.size());
    // This also closes the sets the row opened. It has to happen before the next MakeFiles, which
    // replaces the pointers CloseSets works through.
    ReopenAll();
    EXPECT_EQ(Names(customers_, kAllRecordsListKey), row.customers);
    EXPECT_EQ(Names(invoices_, kAllRecordsListKey), row.invoices);
    EXPECT_EQ(Names(lines_, kAllRecordsListKey), row.lines);
    EXPECT_EQ(StoredNames(customers_), row.customers) << "record data goes with the list entry";
    EXPECT_EQ(StoredNames(invoices_), row.invoices);
    EXPECT_EQ(StoredNames(lines_), row.lines);
    EXPECT_EQ(Names(customers_, kFoundSetListKey), row.customersFound);
    // The copied ids belong to customers, and Names would look them up among the invoices' own
    // records. The raw ids are compared instead.
    if (std::string(row.name) == "copy the found set to another file") {
      EXPECT_EQ(ReadRecordList(invoices_->stateSlot, kFoundSetListKey),
                (std::vector<RecordId>{ids_["Ann"], ids_["Cy"]}));
    }
    ClearHostLocks();
  }
}

TEST_F(RecordOperations, ShowOmittedTwiceGivesBackTheFoundSet) {
  MakeFiles("", false);
  PutFound(customers_, {"Ann", "Cy"});
  ASSERT_TRUE(ShowOmittedList(customers_, customers_, kAllRecordsListKey, kFoundSetListKey));
  EXPECT_EQ(Names(customers_, kFoundSetListKey), Strings{"Bob"});
  // The complement is built under a work key, which must be gone once the result is in place.
  EXPECT_FALSE(StoreKeyExists(customers_->scratchSlot, kComplementWorkKey));
  ASSERT_TRUE(ShowOmittedList(customers_, customers_, kAllRecordsListKey, kFoundSetListKey));
  EXPECT_EQ(Names(customers_, kFoundSetListKey), (Strings{"Ann", "Cy"}));
  // An empty found set exists but has no entries, so nothing is subtracted and the complement is
  // the full list.
  PutFound(customers_, {});
  ASSERT_TRUE(ShowOmittedList(customers_, customers_, kAllRecordsListKey, kFoundSetListKey));
  EXPECT_EQ(Names(customers_, kFoundSetListKey), (Strings{"Ann", "Bob", "Cy"})) << "an empty list gets every record";
}

TEST_F(RecordOperations, ACancelledDeleteDeletesNothing) {
  MakeFiles("", true);
  // An answer of false is what stops the operation. Cascading is on, so a cancelled delete must
  // leave the lines of the third file untouched as well as the customers.
  services_.progress.checkUserAbort = [](ProgressHandle, int32_t) { return false; };
  int32_t notDeleted = -1;
  EXPECT_EQ(DeleteListRecords(customers_, kAllRecordsListKey, &notDeleted), kOperationCancelled);
  ReopenAll();
  EXPECT_EQ(Names(customers_, kAllRecordsListKey), (Strings{"Ann", "Bob", "Cy"}));
  EXPECT_EQ(Names(lines_, kAllRecordsListKey).size(), 5u);
  EXPECT_FALSE(StoreKeyExists(customers_->scratchSlot, kDeleteListKey));
}

// Counts the records a walk visits and calls one of them a problem.
int16_t CountAndFlagBob(RecordSet* set, void* context) {
  auto* seen = static_cast<Strings*>(context);
  seen->push_back(ValueAt(set->document->mainSlot, set->currentKey, kNameField));
  return seen->back() == "Bob" ? 7 : 0;
}

// Counts on the list being empty at the start, since it stops when two names are in it. Tests must
// clear `seen` before they use it.
int16_t StopAtSecond(RecordSet* set, void* context) {
  auto* seen = static_cast<Strings*>(context);
  seen->push_back(ValueAt(set->document->mainSlot, set->currentKey, kNameField));
  return seen->size() == 2 ? kOperationCancelled : 0;
}

TEST_F(RecordOperations, ForEachRecordWalksTheListAndCountsProblems) {
  MakeFiles("", false);
  Strings seen;
  int32_t problems = -1;
  EXPECT_EQ(ForEachRecord(invoices_, kAllRecordsListKey, 0, CountAndFlagBob, &seen, &problems), 0);
  EXPECT_EQ(seen, (Strings{"I1", "I2", "I3", "I4"}));
  EXPECT_EQ(problems, 0);
  seen.clear();
  EXPECT_EQ(ForEachRecord(customers_, kAllRecordsListKey, 0, CountAndFlagBob, &seen, &problems), 7);
  EXPECT_EQ(problems, 1);
  seen.clear();
  // Stopping isn't a problem: the walk returns kOperationCancelled with a count of 0, and Cy isn't
  // visited.
  EXPECT_EQ(ForEachRecord(customers_, kAllRecordsListKey, 0, StopAtSecond, &seen, &problems), kOperationCancelled);
  EXPECT_EQ(seen, (Strings{"Ann", "Bob"}));
  EXPECT_EQ(problems, 0);
  // This comes after the stopped walk, so the set has to be closed on that way out too and not
  // just at the end of the list.
  EXPECT_EQ(RecordSetOpenCount(), 0) << "the walk's set is closed";
}

TEST_F(RecordOperations, MarksAreKeptWithTheRecord) {
  MakeFiles("", false);
  RecordSet* set = SetAt(customers_, kAllRecordsListKey, "Bob");
  EXPECT_FALSE(RecordHasMark(set));
  // The second argument chooses between setting and flipping. When it is false the third argument
  // is the new mark, here true; when it is true the present mark is turned over.
  EXPECT_EQ(SetRecordMark(set, false, true), 0);
  EXPECT_TRUE(RecordHasMark(set));
  RecordSet* other = SetAt(customers_, kAllRecordsListKey, "Cy");
  EXPECT_EQ(SetRecordMark(other, true, false), 0);
  EXPECT_EQ(SetRecordMark(other, true, false), 0);
  EXPECT_FALSE(RecordHasMark(other)) << "toggled twice";
  ReopenAll();
  // Reopening closed both sets, so the old pointers are dead and the record needs a new set. That
  // the mark is still there shows it was stored with the record and not with the set.
  set = SetAt(customers_, kAllRecordsListKey, "Bob");
  EXPECT_TRUE(RecordHasMark(set));
  EXPECT_EQ(SetRecordMark(set, true, false), 0);
  EXPECT_FALSE(RecordHasMark(set));
  RecordSet* none = nullptr;
  // A null record id opens a set without a current record. Marking it is then a request with no
  // effect that still returns 0.
  ASSERT_TRUE(OpenRecordSetAt(customers_, nullptr, kAllRecordsListKey, false, &none));
  EXPECT_EQ(SetRecordMark(none, false, true), 0);
  EXPECT_FALSE(RecordHasMark(none)) << "no record, no mark";
}

TEST_F(RecordOperations, DeletingRecordsGivesBackTheirContainerUses) {
  MakeFiles("", false);
  StoreKey containers;
  KeyJoin3(containers, KeyOfByte(3), KeyOfByte(15), kPictureField);
  EXPECT_EQ(StorePutKey(customers_->localSlot, containers), 0);
  StoreKey objectId;
  // Cleared once, outside the loop. Both passes store the same four bytes with kShare, so they end
  // at one catalog entry with two uses rather than two entries.
  KeyClear(objectId);
  for (const char* name : {"Ann", "Bob"}) {
    ItemList list;
    ItemListClear(&list);
    XHandle data = _XNewHandle(4);
    std::memcpy(*data, "logo", 4);
    ItemListAdd(&list, FourCharCode("PICT"), data, false);
    ASSERT_TRUE(CatalogPutItems(customers_, kCatalogContainerData, objectId, &list, CatalogStore::kShare,
                                ContentIndex::kKeep));
    ItemListDispose(&list);
    StoreKey key;
    KeyJoin3(key, KeyOfByte(5), ids_[name].data(), kPictureField);
    // The field's value is the id of the catalog entry, not the picture. Both records point at the
    // same entry, and it must outlive the first of them.
    EXPECT_EQ(StorePut(customers_->mainSlot, key, objectId), 0);
  }
  ItemList entry;
  ASSERT_TRUE(CatalogGetItems(customers_, kCatalogContainerData, objectId, &entry));
  EXPECT_EQ(entry.useCount, 2u);
  EXPECT_EQ(RecordContainerUses(customers_, ids_["Cy"].data(), true), 0) << "Cy has no container value";
  // The result is the number of container values the record has, and the last argument gives the
  // direction: true adds a use for each of them, here 2 to 3, and false takes it back.
  EXPECT_EQ(RecordContainerUses(customers_, ids_["Bob"].data(), true), 1);
  ASSERT_TRUE(CatalogGetItems(customers_, kCatalogContainerData, objectId, &entry));
  EXPECT_EQ(entry.useCount, 3u);
  EXPECT_EQ(RecordContainerUses(customers_, ids_["Bob"].data(), false), 1);
  ASSERT_TRUE(CatalogGetItems(customers_, kCatalogContainerData, objectId, &entry));
  EXPECT_EQ(entry.useCount, 2u) << "one use added and given back";
  // Deleting Ann lowers the count from 2 to 1 and the entry stays for Bob. Deleting Bob brings it
  // to 0, and at that point the entry itself is removed.
  EXPECT_EQ(RecordSetDeleteCurrent(SetAt(customers_, kAllRecordsListKey, "Ann")), 0);
  ReopenAll();
  ASSERT_TRUE(CatalogGetItems(customers_, kCatalogContainerData, objectId, &entry));
  EXPECT_EQ(entry.useCount, 1u);
  EXPECT_EQ(RecordSetDeleteCurrent(SetAt(customers_, kAllRecordsListKey, "Bob")), 0);
  EXPECT_FALSE(CatalogGetItems(customers_, kCatalogContainerData, objectId, &entry)) << "the last use is gone";
}

TEST_F(RecordOperations, DeletingAllRecordsKeepsObjectsOfGlobalsAndLayouts) {
  MakeFiles("", false);
  StoreKey containers;
  KeyJoin3(containers, KeyOfByte(3), KeyOfByte(15), kPictureField);
  EXPECT_EQ(StorePutKey(customers_->localSlot, containers), 0);
  // Puts one picture in the catalog and returns its id. Equal bytes share an entry even under
  // different kinds, so the fourth call below adds a use to the layout's entry; its id isn't
  // needed.
  auto put = [&](int16_t kind, const char* bytes) {
    ItemList list;
    ItemListClear(&list);
    XHandle data = _XNewHandle(XSize(std::strlen(bytes)));
    std::memcpy(*data, bytes, std::strlen(bytes));
    ItemListAdd(&list, FourCharCode("PICT"), data, false);
    StoreKey id;
    KeyClear(id);
    EXPECT_TRUE(CatalogPutItems(customers_, kind, id, &list, CatalogStore::kShare, ContentIndex::kKeep));
    ItemListDispose(&list);
    return RecordId(id, id + id[0] + 1);
  };
  RecordId ofRecord = put(kCatalogContainerData, "record picture");
  RecordId ofGlobal = put(kCatalogContainerData, "global picture");
  RecordId ofLayout = put(kCatalogLayoutGraphics, "layout picture");
  put(kCatalogContainerData, "layout picture");  // also a record's value: 2 uses, 1 of them a layout's
  StoreKey key;
  KeyJoin3(key, KeyOfByte(5), ids_["Ann"].data(), kPictureField);
  // Of the four uses, this is the one that a customer's stored value refers to. Its entry must
  // disappear with the records.
  EXPECT_EQ(StorePut(customers_->mainSlot, key, ofRecord.data()), 0);
  StoreKey secondRepetition;
  // The global's picture is in its second repetition, so a search that looked at the plain field
  // key alone would miss it and the entry would be lost.
  ASSERT_TRUE(MakeFieldValueKey(nullptr, kPictureField, 2, secondRepetition));
  KeyJoin3(key, KeyOfByte(3), KeyOfByte(8), secondRepetition);
  EXPECT_EQ(StorePut(customers_->stateSlot, key, ofGlobal.data()), 0);
  // Drops what was recorded so far, so that the size below counts the delete's own notices.
  notices_.notices.clear();
  int32_t notDeleted = -1;
  EXPECT_EQ(DeleteListRecords(customers_, kAllRecordsListKey, &notDeleted), 0);
  const NoticeRecorder recorder = notices_;
  ASSERT_EQ(recorder.notices.size(), 1u) << "all records go at once, not one by one";
  EXPECT_EQ(recorder.notices[0].first, kPlugInRecordDeleted);
  // The one notice carries kNoRecordKey in place of a record's id. The end pointer of 3 takes in
  // the length byte and the two bytes after it.
  EXPECT_EQ(recorder.notices[0].second, RecordId(kNoRecordKey, kNoRecordKey + 3));
  ReopenAll();
  EXPECT_TRUE(Names(customers_, kAllRecordsListKey).empty());
  EXPECT_TRUE(StoredNames(customers_).empty());
  ItemList entry;
  EXPECT_FALSE(CatalogGetItems(customers_, kCatalogContainerData, ofRecord.data(), &entry));
  ASSERT_TRUE(CatalogGetItems(customers_, kCatalogContainerData, ofGlobal.data(), &entry));
  EXPECT_EQ(entry.useCount, 1u);
  ASSERT_TRUE(CatalogGetItems(customers_, kCatalogContainerData, ofLayout.data(), &entry));
  // The entry had two uses, one from a layout and one of container data. The second goes with the
  // records, which leaves 1 in total and the layout's 1.
  EXPECT_EQ(entry.useCount, 1u);
  EXPECT_EQ(entry.layoutUseCount, 1u);
}

TEST_F(RecordOperations, TemporaryListKeysAndTheirSortedCopies) {
  MakeFiles("", false);
  StoreKey first, second;
  ASSERT_TRUE(NewSerialKey(customers_, first));
  ASSERT_TRUE(NewSerialKey(customers_, second));
  // Read in bytes, this is length 4, a segment 13 of one byte, and a segment 01 of one byte. The
  // next key differs in the last byte, the serial.
  EXPECT_EQ(testing::KeyHex(first), "0401130101");
  EXPECT_EQ(testing::KeyHex(second), "0401130102");
  StoreKey sorted;
  KeyCopy(sorted, first);
  // Appends a byte and raises the total length from 4 to 5. The segment's own length at index 3
  // must go from 1 to 2 with it, or the key would no longer divide into whole segments: 04 01 13
  // 01 01 becomes 05 01 13 02 01 53.
  sorted[++sorted[0]] = 0x53;
  ++sorted[3];  // the serial segment's length
  ASSERT_EQ(testing::KeyHex(sorted), "050113020153");
  EXPECT_EQ(StorePutKey(customers_->scratchSlot, sorted), 0);
  EXPECT_EQ(PutInList(customers_->scratchSlot, first, ids_["Ann"].data()), 0);
  DeleteSerialKey(customers_, first);
  EXPECT_FALSE(StoreKeyExists(customers_->scratchSlot, first));
  EXPECT_FALSE(StoreKeyExists(customers_->scratchSlot, sorted)) << "the sorted copy goes too";
  // Nothing was put under the second key, so it exists because NewSerialKey created it. Removing
  // the first key and its sorted copy must not touch its neighbour.
  EXPECT_TRUE(StoreKeyExists(customers_->scratchSlot, second));
}

TEST_F(RecordOperations, DeletingAFindRequestLowersTheRequestCount) {
  MakeFiles("", false);
  StoreKey first, second;
  KeyFromByte(first, 1);
  KeyFromByte(second, 2);
  // Requests are entries in stateSlot with keys of their own and no data under 5. The count is
  // kept separately and set by hand below, as with records.
  EXPECT_EQ(PutInList(customers_->stateSlot, kFindRequestListKey, first), 0);
  EXPECT_EQ(PutInList(customers_->stateSlot, kFindRequestListKey, second), 0);
  customers_->findRequestCount = 2;
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(customers_, first, kFindRequestListKey, true, &set));
  EXPECT_EQ(RecordSetDeleteCurrent(set), 0);
  EXPECT_EQ(customers_->findRequestCount, 1u);
  EXPECT_FALSE(ListHas(customers_->stateSlot, kFindRequestListKey, first));
  EXPECT_TRUE(KeyCompare(set->currentKey, second)) << "the next request becomes current";
  // The second request was the last one, so the set is left without a current record, and a
  // further delete reports that as an error instead of doing nothing quietly.
  EXPECT_EQ(RecordSetDeleteCurrent(set), 0);
  EXPECT_TRUE(KeyCompare(set->currentKey, kNoRecordKey));
  EXPECT_EQ(RecordSetDeleteCurrent(set), kErrNoCurrentRecord);
  EXPECT_EQ(Names(customers_, kAllRecordsListKey).size(), 3u) << "stored records stay";
}

TEST_F(RecordOperations, AWalkWithoutASetAnswersMinusOne) {
  MakeFiles("", false);
  // A well-formed key with one segment of 16 bytes: 1 + 16 makes the 17 in front. No set can be
  // opened on it, so the callback isn't run, but problems is still brought from -1 to 0.
  const uint8_t tooLong[18] = {17, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  Strings seen;
  int32_t problems = -1;
  EXPECT_EQ(ForEachRecord(customers_, tooLong, 0, CountAndFlagBob, &seen, &problems), kWalkNoSet);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(problems, 0);
}

TEST_F(RecordOperations, AWalkThroughARelationshipVisitsTheRelatedRecordsOfEveryRecord) {
  MakeFiles("", false);
  Strings seen;
  int32_t problems = -1;
  // The fourth argument to this walk is its callback and the third the relation, numbered from the
  // given document. The related lists are visited parent by parent: Ann gives I1 and I2, Bob I3,
  // Cy I4.
  EXPECT_EQ(ForEachRelatedRecord(customers_, kAllRecordsListKey, 0, CountAndFlagBob, &seen, &problems), 0);
  EXPECT_EQ(seen, (Strings{"I1", "I2", "I3", "I4"}));
  seen.clear();
  PutFound(customers_, {"Bob", "Cy"});
  EXPECT_EQ(ForEachRelatedRecord(customers_, kFoundSetListKey, 0, CountAndFlagBob, &seen, &problems), 0);
  EXPECT_EQ(seen, (Strings{"I3", "I4"}));
  seen.clear();
  EXPECT_EQ(ForEachRelatedRecord(invoices_, kAllRecordsListKey, 0, StopAtSecond, &seen, &problems),
            kOperationCancelled);
  EXPECT_EQ(seen, (Strings{"L1", "L2"})) << "a stop ends the walk of every parent";
  StoreKey relatedList;
  // The same key MakeRelatedList forms for I1 and relation 0. The walk was stopped in the middle
  // of this list, so the list must be removed on that path too.
  KeyJoin3(relatedList, KeyOfByte(15), ids_["I1"].data(), KeyOfByte(1));
  EXPECT_FALSE(StoreKeyExists(invoices_->scratchSlot, relatedList)) << "related lists are not left behind";
  EXPECT_EQ(ForEachRelatedRecord(customers_, kAllRecordsListKey, 5, CountAndFlagBob, &seen, &problems), kWalkNoSet);
  relations_.relations[0].missing = true;
  EXPECT_EQ(ForEachRelatedRecord(customers_, kAllRecordsListKey, 0, CountAndFlagBob, &seen, &problems), kWalkNoSet);
  EXPECT_EQ(RecordSetOpenCount(), 0);
}

// Random files whose records name a parent in the file before them (and
// the first file's records a parent in the last, closing a cycle): deleting
// a random found set deletes exactly what a breadth-first walk of the model
// reaches, and asks for each record's related list once per relationship.
TEST_F(RecordOperations, CascadesDeleteWhatTheModelReachesEachRecordOnce) {
  // The fixed seed makes the six rounds the same in each run, so a failure can be repeated.
  std::mt19937 random(1214);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::string tag = "r" + std::to_string(round);
    std::vector<DocRecord*> files = {NewDocument("a" + tag + ".TQ5"), NewDocument("b" + tag + ".TQ5"),
                                     NewDocument("c" + tag + ".TQ5")};
    // The fixture's pointers are set so that ReopenAll and CloseSets act on the files of this
    // round.
    customers_ = files[0];
    invoices_ = files[1];
    lines_ = files[2];
    const int kPerFile = 12;
    // names[f][i] is "f.i"; parent[f][i] the index of its parent in file f - 1 (cyclically), or -1.
    std::vector<std::vector<int>> parent(3, std::vector<int>(kPerFile));
    for (int f = 0; f < 3; ++f)
      for (int i = 0; i < kPerFile; ++i) {
        // Draws 0 to 15 and subtracts 4, giving -4 to 11. The four negative values mean no parent,
        // about a quarter of the records; the rest are valid indexes into the 12 records of the
        // file before.
        parent[size_t(f)][size_t(i)] = int(random() % (kPerFile + 4)) - 4;
        std::string up = parent[size_t(f)][size_t(i)] < 0
                             ? "none"
                             : std::to_string((f + 2) % 3) + "." + std::to_string(parent[size_t(f)][size_t(i)]);
        // (f + 2) % 3 is the file before f, so record 1.4 with parent 7 stores "0.7" and file 0
        // refers to file 2. "none" matches no name. The returned id isn't kept, so PutFound can't
        // be used in this test.
        AddRecord(files[size_t(f)], std::to_string(f) + "." + std::to_string(i), up);
      }
    relations_ = StandInRelations{};
    relations_.open = files;
    for (int f = 0; f < 3; ++f)
      relations_.relations.push_back({files[size_t(f)], files[size_t((f + 1) % 3)], kRelationDeleteRelated, false});

    // The found set of the first file, and the model's closure from it.
    std::vector<std::vector<bool>> gone(3, std::vector<bool>(kPerFile, false));
    std::vector<std::pair<int, int>> queue;
    Strings found;
    for (int i = 0; i < kPerFile; ++i)
      if (random() % 3 == 0) {
        found.push_back("0." + std::to_string(i));
        // Marked on entering the queue rather than on leaving it. A record reached again around
        // the cycle is then not queued a second time, and the walk ends.
        gone[0][size_t(i)] = true;
        queue.push_back({0, i});
      }
    // The queue grows while it is read, so it is walked by index, and the pair is copied out
    // because push_back may move the elements.
    for (size_t next = 0; next < queue.size(); ++next) {
      auto [f, i] = queue[next];
      int child = (f + 1) % 3;
      for (int k = 0; k < kPerFile; ++k)
        if (parent[size_t(child)][size_t(k)] == i && !gone[size_t(child)][size_t(k)]) {
          gone[size_t(child)][size_t(k)] = true;
          queue.push_back({child, k});
        }
    }
    EXPECT_EQ(IgnoreMissing(StoreDelete(customers_->stateSlot, kFoundSetListKey)), kEngineNoErr);
    {
      NodeCursor made(customers_->stateSlot, kFoundSetListKey, NodeCursor::Missing::kCreate);
    }
    // Finds the ids by name, since ids_ isn't filled here. If the draw picked no record, the list
    // created above stays empty and the delete must leave all three files whole.
    for (const RecordId& id : ReadRecordList(customers_->mainSlot, kAllRecordsListKey))
      for (const std::string& name : found)
        if (ValueAt(customers_->mainSlot, id.data(), kNameField) == name) {
          EXPECT_EQ(PutInList(customers_->stateSlot, kFoundSetListKey, id.data()), 0);
        }
    customers_->foundCount = uint32_t(found.size());

    int32_t notDeleted = -1;
    EXPECT_EQ(DeleteListRecords(customers_, kFoundSetListKey, &notDeleted), 0);
    EXPECT_EQ(notDeleted, 0);
    // Every file has one outgoing relation, so each deleted record should cause one request. More
    // would mean that a record was expanded twice, fewer that one was deleted without looking at
    // its children.
    EXPECT_EQ(relations_.listsMade, int(queue.size())) << "each deleted record is asked for its related records once";
    ReopenAll();
    for (int f = 0; f < 3; ++f) {
      Strings left;
      // Index order is the order of creation and so the list order. Sorting the names as text
      // would put "0.10" before "0.2" and fail the comparison.
      for (int i = 0; i < kPerFile; ++i)
        if (!gone[size_t(f)][size_t(i)]) left.push_back(std::to_string(f) + "." + std::to_string(i));
      EXPECT_EQ(Names(files[size_t(f)], kAllRecordsListKey), left) << "file " << f;
      EXPECT_EQ(StoredNames(files[size_t(f)]), left) << "file " << f;
    }
    CloseSets();
  }
}

}  // namespace
}  // namespace tabulo::core
