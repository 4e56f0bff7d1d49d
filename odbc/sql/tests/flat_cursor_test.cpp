// The table cursor interface over an in-memory table source: scans through
// openCursor, field lookup, record locks with counts, read-only answers,
// table lists, value checks, the open-table cache and file indexes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base_env.h"
#include "flat_op_stream.h"
#include "memory_table.h"

// Drives table cursors directly over in-memory tables, without SQL text. The fixture stores the
// same three people under several names, one of them read-only, and open() hands out a cursor that
// the test owns. Cursors on one table share a FlatSharedDesc, which holds the use count, locks,
// indexes and constraints, and the connection links these descriptors in a list. A cursor must be
// placed on a record before fields are read or a lock is taken. The connection's log counts the
// lock and release calls that reach the table source.
class CursorTest : public ::testing::Test {
 protected:
  CursorTest() : env_(kTabuloDriverNumber), connection_(&env_) {
    connection_.standardEntrance(SQL_API_SQLEXECDIRECT);
    connection_.setDatabaseName("C:\\data");
    MemoryTable people;
    people.fieldNames = {"Name", "Age"};
    people.fieldTypes = {&kTextType, &kNumberType};
    people.rows = {{"ann", numberBytes(31)}, {"bob", numberBytes(45)}, {"cy", numberBytes(7)}};
    connection_.tables["people"] = people;
    for (const char* name : {"a", "b", "c"}) connection_.tables[name] = people;
    MemoryTable fixed = people;
    fixed.readOnly = true;
    connection_.tables["fixed"] = fixed;
  }
  ~CursorTest() override { connection_.standardExit(SQL_SUCCESS); }

  // The caller owns the cursor, and destroying it gives up its use of the shared table. A failed
  // open is recorded as a test failure but does not stop the test here.
  std::unique_ptr<FlatFileCursor> open(const char* name) {
    FlatCursor* cursor = nullptr;
    EXPECT_EQ(connection_.openCursor(&cursor, nullptr, nullptr, name, nullptr, 0), kQeSuccess);
    return std::unique_ptr<FlatFileCursor>(static_cast<FlatFileCursor*>(cursor));
  }
  std::string lastMessage() { return takeStateAndMessage(connection_); }
  // Counts the descriptors on the connection's list, so idle tables held by the cache count as
  // well as those in use.
  size_t openTables() {
    size_t count = 0;
    for (FlatSharedDesc* table = connection_.sharedTables(); table != nullptr; table = table->next) ++count;
    return count;
  }

  BaseEnv env_;
  MemoryConnection connection_;
};

TEST_F(CursorTest, ScanReadsEveryRecordThenEnds) {
  auto cursor = open("people");
  unsigned end = 0;
  std::vector<std::string> names;
  double ages = 0;
  ASSERT_EQ(cursor->getNewFirstRecord(&end, nullptr), kQeSuccess);
  // The end flag is checked before the body, so a first call that already reports the end would
  // read no fields.
  for (; end == 0; cursor->getNextRecord(&end)) {
    FlatDataValue name, age;
    ASSERT_EQ(cursor->getFieldData(cursor->findField("Name"), &name), kQeSuccess);
    ASSERT_EQ(cursor->getFieldData(cursor->findField("Age"), &age), kQeSuccess);
    names.emplace_back(static_cast<const char*>(name.data), name.length);
    double value;
    // The bytes are copied out because the data pointer need not be aligned for a double.
    std::memcpy(&value, age.data, 8);
    ages += value;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ann", "bob", "cy"}));
  // 31 + 45 + 7 = 83, so each age was read once.
  EXPECT_EQ(ages, 83);
  // Revisit through the record handle.
  unsigned char handle[4] = {1, 0, 0, 0};
  int16_t missing = -1;
  // Records are numbered from zero and the handle's first byte is 1, so this goes back to bob
  // after the scan has ended. Missing starts at -1 to show that the call really writes 0.
  ASSERT_EQ(cursor->getRandomRecord(handle, &missing), kQeSuccess);
  EXPECT_EQ(missing, 0);
  FlatDataValue name;
  cursor->getFieldData(0, &name);
  EXPECT_EQ(std::string(static_cast<const char*>(name.data), name.length), "bob");
  EXPECT_EQ(cursor->getTableName(), std::string("people.tab"));
  EXPECT_STREQ(cursor->getQualifier(), "C:\\data");
  EXPECT_EQ(cursor->getNumFields(), 2);
  EXPECT_STREQ(cursor->getFieldNativeTypeName(1), "NUMBER");
}

TEST_F(CursorTest, UnknownTableLeavesNoCursor) {
  // The pointer starts as a non-null dummy, so the null check below proves that a failed open
  // clears it.
  FlatCursor* cursor = reinterpret_cast<FlatCursor*>(0x1);
  EXPECT_EQ(connection_.openCursor(&cursor, nullptr, nullptr, "nothere", nullptr, 0), kQeFailure);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(lastMessage(), "42S02 0");
}

TEST_F(CursorTest, FieldLookupMindsCaseAndRowIdOptions) {
  auto cursor = open("people");
  EXPECT_EQ(cursor->findField("Age"), 1);
  EXPECT_EQ(cursor->findField("age"), 0xFFFF);
  EXPECT_EQ(cursor->findField("rowid"), 0xFFFF);
  // Options are consulted at lookup time, so the cursor that is already open changes its answers.
  // 0xFFFE stands for the row id and 0xFFFF for a name that was not found.
  connection_.setOptions(kOptionCaseFreeFieldNames | kOptionRowId);
  EXPECT_EQ(cursor->findField("age"), 1);
  EXPECT_EQ(cursor->findField("RowId"), 0xFFFE);
  EXPECT_EQ(cursor->findField("height"), 0xFFFF);
}

TEST_F(CursorTest, LockingTwiceKeepsOneEntryWithCountTwo) {
  auto cursor = open("people");
  cursor->getFileClass()->flags &= ~kTableReleaseLocksAtOnce;
  unsigned end;
  cursor->getNewFirstRecord(&end, nullptr);
  ASSERT_EQ(cursor->lockCurrentRecord(), kQeSuccess);
  ASSERT_EQ(cursor->lockCurrentRecord(), kQeSuccess);
  // The second lock only raises the count on the existing entry, so the source sees one call.
  // lockCount() counts locked records, not how often each one was locked.
  EXPECT_EQ(connection_.log.locks, 1);
  EXPECT_EQ(cursor->getFileClass()->lockCount(), 1u);
  unsigned char handle[4] = {0, 0, 0, 0};
  ASSERT_EQ(cursor->unlockRecord(handle), kQeSuccess);
  EXPECT_EQ(connection_.log.releases, 0);  // still locked once
  // This unlock matches the second lock. The count reaches zero, so the entry goes and the source
  // is told to release the record.
  ASSERT_EQ(cursor->unlockRecord(handle), kQeSuccess);
  EXPECT_EQ(connection_.log.releases, 1);
  EXPECT_EQ(cursor->getFileClass()->lockCount(), 0u);
  ASSERT_EQ(cursor->unlockRecord(handle), kQeSuccess);  // nothing left: no call
  EXPECT_EQ(connection_.log.releases, 1);
}

TEST_F(CursorTest, ReleasingLocksAtTransactionEnd) {
  auto cursor = open("people");
  unsigned end;
  for (cursor->getNewFirstRecord(&end, nullptr); end == 0; cursor->getNextRecord(&end)) cursor->lockCurrentRecord();
  FlatSharedDesc* table = cursor->getFileClass();
  ASSERT_EQ(table->lockCount(), 3u);
  // With the flag set, three locks are given up by one call for the whole table, and no record is
  // released singly.
  ASSERT_EQ(table->releaseLocks(), kQeSuccess);  // flag 6 is set at construction
  EXPECT_EQ(connection_.log.releaseAlls, 1);
  EXPECT_EQ(connection_.log.releases, 0);
  // The locks are taken afresh because the release above emptied the list. With the flag cleared,
  // the same releaseLocks() makes one call per record, so releases goes from 0 to 3 while
  // releaseAlls stays at 1.
  for (cursor->getNewFirstRecord(&end, nullptr); end == 0; cursor->getNextRecord(&end)) cursor->lockCurrentRecord();
  table->flags &= ~kTableReleaseLocksAtOnce;
  ASSERT_EQ(table->releaseLocks(), kQeSuccess);
  EXPECT_EQ(connection_.log.releaseAlls, 1);
  EXPECT_EQ(connection_.log.releases, 3);
  EXPECT_EQ(table->lockCount(), 0u);
}

TEST_F(CursorTest, DeleteCurrentRecordDropsItsLockWithoutTheDriver) {
  auto cursor = open("people");
  unsigned end;
  cursor->getNewFirstRecord(&end, nullptr);
  cursor->lockCurrentRecord();
  EXPECT_EQ(cursor->deleteCurrentRecord(), kQeFailure);  // the memory source cannot delete
  EXPECT_EQ(lastMessage(), "HYC00 0");
  // The failed delete leaves the lock entry in place, so the record still counts as locked.
  EXPECT_EQ(cursor->getFileClass()->lockCount(), 1u);
  unsigned char handle[4] = {0, 0, 0, 0};
  // removeLock() drops the entry from the list alone. The release count stays at 0, unlike with
  // unlockRecord(), which calls the source when the last lock goes.
  ASSERT_EQ(cursor->getFileClass()->removeLock(handle), kQeSuccess);
  EXPECT_EQ(cursor->getFileClass()->lockCount(), 0u);
  EXPECT_EQ(connection_.log.releases, 0);
}

TEST_F(CursorTest, ReadOnlyConnectionAndReadOnlyTable) {
  auto fixed = open("fixed");
  auto people = open("people");
  EXPECT_EQ(fixed->isReadOnly(), 1u);
  EXPECT_EQ(fixed->getFieldUpdatable(0), SQL_ATTR_WRITE);  // the field keeps its own value
  EXPECT_EQ(people->isReadOnly(), 0u);
  // The option's integer value travels in the pointer argument. A cursor opened earlier follows
  // the change, since its answer takes in the connection's state at the time of the call.
  ASSERT_EQ(connection_.setConnectOption(SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(1), 0), kQeSuccess);
  EXPECT_EQ(people->isReadOnly(), 1u);
  // A read-only connection overrides the field's own value, whereas the read-only table above left
  // it at SQL_ATTR_WRITE.
  EXPECT_EQ(people->getFieldUpdatable(0), 0);
}

TEST_F(CursorTest, TableListHoldsEachTableOnceInTableNumberOrder) {
  // The order of opening decides the order of the list. Tables are opened as c, a, b and added as
  // b, c, a, b, yet the list reads c, a, b and the second b is ignored.
  auto c = open("c");
  auto a = open("a");
  auto b = open("b");
  FlatTableList list;
  b->addTableToList(&list);
  c->addTableToList(&list);
  a->addTableToList(&list);
  b->addTableToList(&list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], c->getFileClass());
  EXPECT_EQ(list[1], a->getFileClass());
  EXPECT_EQ(list[2], b->getFileClass());
}

TEST_F(CursorTest, FieldValueChecks) {
  connection_.tables["small"].fieldNames = {"s", "t"};
  connection_.tables["small"].fieldTypes = {&kSmallType, &kTextType};
  // The table has no rows. The check needs only the column's description and the value passed in,
  // not a current record.
  auto cursor = open("small");
  FlatDataValue value;
  EXPECT_EQ(cursor->checkFieldValue(0, &value), kQeSuccess);  // null passes
  double number = 70000;
  value.setValueBuffer(&number, 0);
  value.length = 8;
  value.internalType = kInternalDouble;
  EXPECT_EQ(cursor->checkFieldValue(0, &value), kQeFailure);
  EXPECT_EQ(lastMessage().substr(0, 5), "22003");
  // The value only points at number, so this assignment changes what is checked without setting
  // the buffer again.
  number = 1200;
  EXPECT_EQ(cursor->checkFieldValue(0, &value), kQeSuccess);
  EXPECT_EQ(cursor->checkFieldValue(1, &value), kQeSuccess);  // text is not checked
}

TEST_F(CursorTest, OpenTableCacheKeepsTheMostRecentlyReleased) {
  QeValueParser parser;
  // The setting allows two tables to stay open after their last cursor has gone.
  parser.parse("FOC=2", SQL_NTS);
  ASSERT_EQ(connection_.getConnectOptions(&parser), kQeSuccess);
  connection_.setDatabaseName("C:\\data");
  open("a");  // each cursor is released at once
  EXPECT_EQ(openTables(), 1u);
  open("b");
  open("c");
  // Three tables were released one after another, so a, the oldest, was closed. The list runs from
  // the most recent, c, to b.
  ASSERT_EQ(openTables(), 2u);
  EXPECT_EQ(connection_.sharedTables()->tableName, "c.tab");
  EXPECT_EQ(connection_.sharedTables()->next->tableName, "b.tab");
  // A cached table is found again by name rather than built anew.
  auto again = open("b");
  // The idle copy of b is taken back into use: its count is 1 and the list still holds two tables,
  // not three.
  EXPECT_EQ(again->getFileClass()->useCount, 1);
  EXPECT_EQ(openTables(), 2u);
  EXPECT_EQ(connection_.isFileOpen("C:\\data\\b.tab"), 1);
  // Table b is held by the cursor above, so closing it fails. Table c is idle and can be closed,
  // which leaves only b.
  EXPECT_EQ(connection_.closeTable(nullptr, nullptr, "b"), kQeFailure);
  EXPECT_EQ(lastMessage(), "HY000 4049");
  EXPECT_EQ(connection_.closeTable(nullptr, nullptr, "c"), kQeSuccess);  // idle copies close on the way
  EXPECT_EQ(openTables(), 1u);
}

TEST_F(CursorTest, WithoutACacheEveryTableClosesWithItsLastCursor) {
  auto first = open("a");
  {
    auto second = open("a");
    // Both cursors point at one descriptor. Leaving the block takes the use count from 2 to 1, so
    // the table stays on the list until first is reset.
    EXPECT_EQ(first->getFileClass(), second->getFileClass());
    EXPECT_EQ(first->getFileClass()->useCount, 2);
  }
  EXPECT_EQ(openTables(), 1u);
  first.reset();
  EXPECT_EQ(openTables(), 0u);
}

TEST_F(CursorTest, FavouredTablesStayBeyondTheCache) {
  for (const char* name : {"a", "b", "c"}) {
    auto cursor = open(name);
    // The flag goes on the shared table while the cursor still holds it, because the decision to
    // keep or close comes when the cursor is destroyed at the end of the pass.
    cursor->getFileClass()->flags |= kTableFavoured;
  }
  // No cache size is set in this test, so the flag alone keeps these three open.
  EXPECT_EQ(openTables(), 3u);
  connection_.tables["d"] = connection_.tables["a"];
  {
    auto cursor = open("d");
    cursor->getFileClass()->flags |= kTableFavoured;
  }
  EXPECT_EQ(openTables(), 3u);  // at most three favoured stay
}

TEST_F(CursorTest, IndexKeysAndQualifiers) {
  auto cursor = open("people");
  FlatSharedDesc* table = cursor->getFileClass();
  // The path is split at its last backslash into the directory and the file name.
  table->setIdentifiers("C:\\data\\people.tab");
  EXPECT_EQ(table->qualifier, "C:\\data");
  EXPECT_EQ(table->tableName, "people.tab");
  auto index = std::make_unique<FlatFileIndex>(table);
  index->initialize("byAge");
  auto key = std::make_unique<FlatFileIndexKey>(index.get());
  // The key is compiled from a field number here, not from text. Field 1 is Age, which gives the
  // key its SQL type and its expression text.
  ASSERT_EQ(key->compile(static_cast<uint16_t>(1)), kQeSuccess);
  EXPECT_EQ(key->sqlType, SQL_DOUBLE);
  EXPECT_EQ(key->expression->getIndexExprText(), "Age");
  double zero = 0.0, one = 1.0;
  FlatIndexLimit strict{reinterpret_cast<unsigned char*>(&zero), true};
  FlatIndexLimit inclusive{reinterpret_cast<unsigned char*>(&zero), false};
  const auto* zeroKey = reinterpret_cast<const unsigned char*>(&zero);
  // The result tells where a key lies against the end of a range. A key equal to the limit is
  // already past it (1) when the limit is strict and exactly on it (0) when inclusive; 1.0 is past
  // 0.0 either way, and without a limit the answer is -1.
  EXPECT_EQ(key->compareToEndKey(zeroKey, nullptr, &strict), 1);
  EXPECT_EQ(key->compareToEndKey(zeroKey, nullptr, &inclusive), 0);
  EXPECT_EQ(key->compareToEndKey(reinterpret_cast<const unsigned char*>(&one), nullptr, &inclusive), 1);
  EXPECT_EQ(key->compareToEndKey(zeroKey, nullptr, nullptr), -1);
  unsigned char start[8];
  key->generateStartKey(start, nullptr, nullptr);
  EXPECT_EQ(std::memcmp(start, zeroKey, 8), 0);
  // Ownership passes to the index, so key is empty from here on.
  index->keyParts.push_back(std::move(key));
  char qualifier[64];
  bool isNull = true;
  index->getQualifier(qualifier, sizeof qualifier, &isNull);
  EXPECT_STREQ(qualifier, "C:\\data\\people");
  EXPECT_FALSE(isNull);
  table->setIdentifiers("C:\\da.ta\\people.tab");
  index->getQualifier(qualifier, sizeof qualifier, &isNull);
  EXPECT_STREQ(qualifier, "C:\\da");
  // The count is preset to 7 to show that an unknown count is reported through isNull and leaves
  // the number untouched.
  uint32_t count = 7;
  index->getUniqueCount(&count, &isNull);
  EXPECT_TRUE(isNull);
  EXPECT_EQ(count, 7u);
  // Keys of the current record, compared part by part.
  unsigned end;
  cursor->getNewFirstRecord(&end, nullptr);
  // The index has one double as its key, so eight bytes hold the whole key. An index with more
  // parts would need a larger buffer.
  unsigned char annKey[8], bobKey[8];
  ASSERT_EQ(index->computeIndexKey(cursor.get(), annKey), kQeSuccess);
  cursor->getNextRecord(&end);
  ASSERT_EQ(index->computeIndexKey(cursor.get(), bobKey), kQeSuccess);
  // Ann's 31 sorts before bob's 45, hence -1; equal keys give 0.
  EXPECT_EQ(fileIndexCompare(index.get(), annKey, bobKey), -1);
  EXPECT_EQ(fileIndexCompare(index.get(), bobKey, bobKey), 0);
  EXPECT_EQ(index->isFieldInIndex(1), 1u);
  EXPECT_EQ(index->isFieldInIndex(0), 0u);
  EXPECT_EQ(index->hasExpressionKey(), 0u);
}

TEST_F(CursorTest, IndexExpressionsAndFilters) {
  auto cursor = open("people");
  FlatSharedDesc* table = cursor->getFileClass();
  FlatFileIndex index(table);
  auto key = std::make_unique<FlatFileIndexKey>(&index);
  ASSERT_EQ(key->compile("Age * 2 + LEN(Name)"), kQeSuccess);
  EXPECT_EQ(key->expression->getIndexExprText(), "Age * 2 + LEN(Name)");
  // The key combines two fields, so there is no single field that it stands for.
  EXPECT_EQ(key->expression->getSharedField(), nullptr);
  index.keyParts.push_back(std::move(key));
  EXPECT_EQ(index.hasExpressionKey(), 1u);
  unsigned end;
  cursor->getNewFirstRecord(&end, nullptr);
  unsigned char native[8];
  ASSERT_EQ(index.computeIndexKey(cursor.get(), native), kQeSuccess);
  double value;
  std::memcpy(&value, native, 8);
  EXPECT_EQ(value, 65);  // 31 * 2 + 3
  // A filter has to be a condition. Plain arithmetic is refused, and so is a field the table
  // lacks; neither failure prevents the valid filter that follows.
  EXPECT_EQ(index.addForExpression("Age + 1"), kQeFailure);
  EXPECT_EQ(lastMessage(), "HY000 4047");
  EXPECT_EQ(index.addForExpression("Height > 1"), kQeFailure);
  EXPECT_EQ(lastMessage(), "42000 3903");
  ASSERT_EQ(index.addForExpression("Age > 40"), kQeSuccess);
  bool passes = true;
  // The cursor is still on ann, whose 31 fails Age > 40. After the next step it is on bob, whose
  // 45 passes.
  ASSERT_EQ(index.checkRecordAgainstFilter(cursor.get(), &passes), kQeSuccess);
  EXPECT_FALSE(passes);
  cursor->getNextRecord(&end);
  ASSERT_EQ(index.checkRecordAgainstFilter(cursor.get(), &passes), kQeSuccess);
  EXPECT_TRUE(passes);
  EXPECT_EQ(index.isFieldInIndex(0), 1u);  // Name, in the key expression
}

TEST_F(CursorTest, RowIdIndex) {
  auto cursor = open("people");
  FlatSharedDesc* table = cursor->getFileClass();
  // The row id index is added to the shared table, and the cursor then finds it there.
  ASSERT_EQ(table->addRowIdDesc(), kQeSuccess);
  FlatFileIndex* rowId = cursor->getRowidIndex();
  ASSERT_NE(rowId, nullptr);
  EXPECT_FALSE(rowId->hasName);
  EXPECT_EQ(rowId->flags & kIndexRowId, kIndexRowId);
  auto* key = static_cast<FlatFileIndexKey*>(rowId->keyParts[0].get());
  EXPECT_EQ(key->expression->getIndexExprText(), "ROWID");
  EXPECT_EQ(key->sqlType, SQL_DECIMAL);
  EXPECT_EQ(key->keyLength, 8);
  unsigned end;
  cursor->getNewFirstRecord(&end, nullptr);
  cursor->getNextRecord(&end);
  unsigned char native[8];
  ASSERT_EQ(rowId->computeIndexKey(cursor.get(), native), kQeSuccess);
  double value;
  std::memcpy(&value, native, 8);
  // The scan is on its second record, and row ids count from zero.
  EXPECT_EQ(value, 1);
}

TEST_F(CursorTest, ReferentialConstraintFlags) {
  auto cursor = open("people");
  auto constraint = std::make_unique<FlatReferentialIntegrity>(cursor->getFileClass());
  // Of the three switches only the middle one is on, and it sets the flag for cascading updates.
  // The 2 makes room for two column entries.
  ASSERT_EQ(constraint->initialize("fk", "towns", "pk", 2, false, true, false), kQeSuccess);
  EXPECT_EQ(constraint->flags, kConstraintCascadeUpdates);
  EXPECT_EQ(constraint->columns.size(), 2u);
  // The shared table takes ownership of the constraint, and the cursor reports it from there.
  cursor->getFileClass()->constraints.push_back(std::move(constraint));
  EXPECT_EQ(cursor->getReferentialIntegrityCount(), 1);
  EXPECT_EQ(cursor->getReferentialIntegrity(0)->otherTableName, "towns");
}
