// The shared description of an open table: its fields, indexes, referential
// constraints, statistics and the record locks the connection holds in it.
// All cursors of one connection that open the same table share one
// FlatSharedDesc; a driver builds it (with classes derived from these) when
// its cursor opens a table, and the connection keeps idle descriptions in
// its open-table cache.
//
// Record locks live in a tree keyed by the record handle; each entry's data
// is a 32-bit lock count followed by the driver's lock payload.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flat_data_value.h"
#include "flat_expression.h"
#include "flat_table_types.h"
#include "qe_object.h"
#include "qe_status.h"
#include "qe_threads.h"
#include "qe_tree.h"

class FlatConnection;
class FlatCursor;
class FlatFileCursor;
class FlatSharedDesc;
class FlatFileIndex;

enum FlatSharedDescFlags : uint32_t {
  kTableCloseWhenReleased = 0x1,
  kTableHoldsChanges = 0x2,
  kTableFavoured = 0x4,
  kTableReadOnly = 0x8,
  kTableOpenedByName = 0x10,
  kTableReleaseLocksAtOnce = 0x40,
};

class FlatSharedField : public QeObject {
 public:
  ~FlatSharedField() override = default;

  std::string name;
  const FlatTypeInfoRow* typeInfo = nullptr;
  uint32_t precision = 0;
  uint32_t selectivity = 20;
  std::unique_ptr<FlatDataValue> defaultValue;
  uint16_t scale = 0;
  int16_t updatable = SQL_ATTR_WRITE;
  int16_t nullable = SQL_NULLABLE;
  char padCharacter = ' ';
  uint32_t flags = 0;  // bit 0: changes with every update of the record
};

// The expression class of index keys and index filters over one table.
// Column items name the shared table by its table number.
class FlatIndexExpr : public FlatExpression {
 public:
  explicit FlatIndexExpr(FlatOpStreamGlobalInfo* context) : FlatExpression(context) {}

  QeStatus compile(FlatSharedDesc* table, const char* text);
  QeStatus compile(FlatSharedDesc* table, uint16_t field);
  // The ROWID expression: field 0xFFFE, DECIMAL(10), unsigned.
  QeStatus initRowId(FlatSharedDesc* table);
  QeStatus evaluate(FlatCursor* cursor, FlatDataValue* value);
  FlatSharedField* getSharedField() const;
  std::string getIndexExprText() const;
  bool refersToField(uint16_t field) const;

  QeStatus parsePrimary(FlatParseTable*, const char*, size_t*, unsigned char*, size_t* emitted, int16_t*,
                        int32_t*) override;
  QeStatus resolveColumn(void* statementContext, const char* table, const char* column, unsigned char* output,
                         size_t* emitted, int32_t* length, int16_t* type) override;
  QeStatus getColumnValue(const unsigned char* item, FlatDataValue* value, int16_t* sqlType, SQLULEN* precision,
                          int16_t* scale) override;
  QeStatus setParameterType(int16_t type, unsigned flag) override;
  unsigned isDoubleByteText() override { return 1; }

 private:
  bool isSingleColumn() const;

  std::string text_;
  FlatSharedDesc* table_ = nullptr;
  FlatCursor* current_ = nullptr;
};

class FlatIndexKey : public QeObject {
 public:
  ~FlatIndexKey() override = default;
  virtual QeStatus convertValueToNative(FlatDataValue* value, unsigned char* key) = 0;
  virtual int16_t compareNativeToNative(const unsigned char* left, const unsigned char* right) = 0;
  virtual unsigned isNativeLikePattern(const unsigned char* key, const char* pattern) = 0;
  virtual QeStatus generateStartKey(unsigned char* key, const FlatIndexLimit* lower, const FlatIndexLimit* upper) = 0;
  virtual int16_t compareToEndKey(const unsigned char* key, const FlatIndexLimit* lower,
                                  const FlatIndexLimit* upper) = 0;

  uint16_t keyLength = 0;
  int16_t sqlType = 0;
  uint32_t precision = 0;
  int16_t scale = 0;
  int16_t fourthAttribute = 0;
  uint32_t estimate = 20;
  uint32_t optimizerFlags = 0x1;
};

// A key part over 8-byte floating-point keys; a driver's key class
// overrides all five key operations for its own key format.
class FlatFileIndexKey : public FlatIndexKey {
 public:
  explicit FlatFileIndexKey(FlatFileIndex* index);
  QeStatus convertValueToNative(FlatDataValue* value, unsigned char* key) override;
  int16_t compareNativeToNative(const unsigned char* left, const unsigned char* right) override;
  unsigned isNativeLikePattern(const unsigned char*, const char*) override { return 1; }
  QeStatus generateStartKey(unsigned char* key, const FlatIndexLimit* lower, const FlatIndexLimit* upper) override;
  int16_t compareToEndKey(const unsigned char* key, const FlatIndexLimit* lower,
                          const FlatIndexLimit* upper) override;
  QeStatus compile(uint16_t field);
  QeStatus compile(const char* text);

  FlatFileIndex* index;
  std::unique_ptr<FlatIndexExpr> expression;
  char collation = 'A';
  uint32_t capabilities = 0xF1;

 private:
  void takeDescription();
};

class FlatIndex : public QeObject {
 public:
  ~FlatIndex() override = default;
  // 1 when a key part is not a plain column reference.
  unsigned hasExpressionKey() const;
  std::vector<std::unique_ptr<FlatIndexKey>> keyParts;
};

enum FlatIndexKind : uint16_t { kIndexClustered = 1, kIndexHashed = 2, kIndexOther = 3 };
enum FlatIndexFlags : uint16_t { kIndexPrimaryKey = 0x1, kIndexUnique = 0x2, kIndexRowId = 0x4 };

class FlatFileIndex : public FlatIndex {
 public:
  explicit FlatFileIndex(FlatSharedDesc* table) : table(table) {}
  virtual int16_t compareFullNativeToNative(const unsigned char* left, const unsigned char* right);
  virtual QeStatus getQualifier(char* buffer, size_t size, bool* isNull);
  virtual QeStatus getUniqueCount(uint32_t* count, bool* isNull);
  virtual QeStatus getPages(uint32_t* pages, bool* isNull);
  virtual QeStatus computeIndexKey(FlatCursor* cursor, unsigned char* key);

  QeStatus initialize(const char* indexName);
  QeStatus addForExpression(const char* text);
  QeStatus addForExpressionText(const char* text);
  unsigned isFieldInIndex(uint16_t field) const;
  QeStatus checkRecordAgainstFilter(FlatCursor* cursor, bool* passes);

  FlatSharedDesc* table;
  std::string name;
  bool hasName = false;
  uint16_t kind = kIndexOther;
  uint16_t flags = 0;
  std::unique_ptr<FlatIndexExpr> filter;
  std::string filterText;
};

int16_t fileIndexCompare(FlatFileIndex* index, const unsigned char* left, const unsigned char* right);

enum FlatConstraintFlags : uint16_t {
  kConstraintReferencedSide = 0x1,
  kConstraintCascadeUpdates = 0x2,
  kConstraintCascadeDeletes = 0x4,
};

class FlatReferentialIntegrity : public QeObject {
 public:
  explicit FlatReferentialIntegrity(FlatSharedDesc* table) : table(table) {}
  QeStatus initialize(const char* constraint, const char* otherTable, const char* key, uint16_t count,
                      bool referencedSide, bool cascadeUpdates, bool cascadeDeletes);

  FlatSharedDesc* table;
  std::string constraintName;
  std::string otherTableName;
  std::string keyName;
  uint16_t columnCount = 0;
  std::vector<uint16_t> columns;       // this table's
  std::vector<uint16_t> otherColumns;  // the other table's, pair by pair
  uint16_t flags = 0;
};

class FlatSharedDesc : public QeObject {
 public:
  // The caller holds the connection's tables lock; the cursor is bound to
  // the new description.
  FlatSharedDesc(FlatConnection* connection, FlatFileCursor* cursor);
  ~FlatSharedDesc() override;

  virtual QeStatus flushChanges() { return kQeSuccess; }
  virtual QeStatus releaseAllLocks() { return kQeSuccess; }
  virtual void releaseRecordHandlePatchingInfo() {}
  virtual QeStatus releaseRecordLock(const unsigned char* handle, const unsigned char* payload) { return kQeSuccess; }

  uint16_t findField(const char* name) const;
  QeStatus setIdentifiers(const char* path);
  QeStatus setQualifier(const char* text);
  QeStatus addRowIdDesc();

  QeStatus addLock(const unsigned char* handle, const unsigned char* payload);
  QeStatus relockRecord(const unsigned char* handle, bool* found);
  QeStatus getLockHandle(const unsigned char* handle, unsigned char* payload, bool* found);
  QeStatus changeLockHandle(const unsigned char* handle, const unsigned char* payload);
  QeStatus removeLock(const unsigned char* handle);
  QeStatus unlockRecord(const unsigned char* handle);
  QeStatus releaseLocks();
  size_t lockCount() const { return lockTree_ ? lockTree_->count() : 0; }

  void removeStatement(void* statement);

  FlatSharedDesc* next = nullptr;
  std::vector<void*> statements;
  std::vector<std::unique_ptr<FlatReferentialIntegrity>> constraints;
  std::vector<std::unique_ptr<FlatFileIndex>> indexes;
  std::unique_ptr<FlatFileIndex> rowIdIndex;
  FlatConnection* connection;
  FlatOpStreamGlobalInfo expressionContext;
  uint32_t tableNumber;
  std::string fullIdentifier;
  std::string qualifier;
  std::string tableName;
  QeCriticalSection tableLock;
  bool tableLockLive;
  std::vector<std::unique_ptr<FlatSharedField>> fields;
  FlatTableStatistics statistics;
  uint16_t recordHandleSize = 4;
  uint16_t useCount = 0;
  uint16_t lockPayloadSize = 0;
  uint32_t flags = kTableReleaseLocksAtOnce;

 private:
  std::unique_ptr<QeTree> lockTree_;
};
