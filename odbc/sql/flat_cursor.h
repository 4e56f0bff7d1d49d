// The table cursor interface: the engine never touches stored data itself;
// every table a statement reads or changes is reached through a cursor of a
// class derived from FlatCursor, made by the connection's allocCursor and
// opened by its openCursor. FlatCursor holds the engine-wide defaults
// (operations a driver need not support answer HYC00); FlatFileCursor
// answers every metadata question from the shared table description and
// keeps the table's record locks. A driver derives from FlatFileCursor and
// supplies getFieldData, getNewFirstRecord, getNextRecord, getRandomRecord,
// getRecordHandle and openTable (and the change operations it supports).
//
// Calling protocols the engine follows:
//   scan    openTable, getNewFirstRecord, then getFieldData and getNextRecord
//           until the end flag is 1; resetCursor forgets the position
//   revisit getRecordHandle on the current record, later getRandomRecord
//   insert  prepareForInsert, updateField for each field, insertRecord;
//           abortRecordModification after a failure
//   update  prepareForUpdate, updateField, updateRecord (abort as above)
//   delete  deleteRecord or deleteCurrentRecord (which also drops the lock)
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "flat_data_value.h"
#include "flat_table_types.h"
#include "qe_object.h"
#include "qe_status.h"

class FlatConnection;
class FlatSharedDesc;
class FlatFileIndex;
class FlatReferentialIntegrity;
struct FlatIndexRange;
class FlatResultSetGlobalInfo;

// The ordered list of shared tables a statement uses.
using FlatTableList = std::vector<FlatSharedDesc*>;

class FlatCursor : public QeObject {
 public:
  explicit FlatCursor(FlatConnection* connection) : connection_(connection) {}
  ~FlatCursor() override = default;

  virtual QeStatus addTableToList(FlatTableList* list) = 0;
  virtual void abortRecordModification() {}
  virtual QeStatus checkFieldValue(uint16_t field, FlatDataValue* value) { return kQeSuccess; }
  virtual QeStatus checkKeyInIndex(const unsigned char* key, FlatFileIndex* index, const unsigned char* handle,
                                   unsigned* found);
  virtual unsigned compareTableName(const char* name) = 0;
  virtual QeStatus deleteAllRecords(uint32_t* count, unsigned* notDone);
  virtual QeStatus deleteCurrentRecord();
  virtual QeStatus deleteRecord();
  virtual uint16_t findField(const char* name) = 0;
  virtual QeStatus getFieldData(uint16_t field, FlatDataValue* value) = 0;
  virtual uint16_t getFieldAttributes(uint16_t field) = 0;
  virtual FlatDataValue* getFieldDefaultValue(uint16_t field) = 0;
  virtual const char* getFieldName(uint16_t field) = 0;
  virtual const char* getFieldNativeTypeName(uint16_t field) = 0;
  virtual int16_t getFieldNullable(uint16_t field) = 0;
  virtual uint32_t getFieldPrecision(uint16_t field) = 0;
  virtual uint16_t getFieldRowVerType(uint16_t field) = 0;
  virtual uint16_t getFieldScale(uint16_t field) = 0;
  virtual uint32_t getFieldSelectivity(uint16_t field) = 0;
  virtual int16_t getFieldSqlType(uint16_t field) = 0;
  virtual const FlatTypeInfoRow* getFieldTypeInfoRow(uint16_t field) = 0;
  virtual int16_t getFieldUpdatable(uint16_t field) = 0;
  virtual FlatSharedDesc* getFileClass() = 0;
  virtual FlatFileIndex* getIndex(uint16_t n) = 0;
  virtual uint16_t getIndexCount() { return 0; }
  virtual QeStatus getMaxPages(int32_t* pages);
  virtual QeStatus getNewFirstRecord(unsigned* end, FlatIndexRange* range) = 0;
  virtual QeStatus getNextRecord(unsigned* end) = 0;
  virtual uint16_t getNumFields() = 0;
  virtual const char* getQualifier() { return nullptr; }
  virtual const char* getOwner() { return nullptr; }
  virtual QeStatus getRandomRecord(const unsigned char* handle, int16_t* missing) = 0;
  virtual QeStatus getRecordHandle(unsigned char* handle) = 0;
  virtual uint16_t getRecordHandleSize() = 0;
  virtual FlatReferentialIntegrity* getReferentialIntegrity(uint16_t n) = 0;
  virtual uint16_t getReferentialIntegrityCount() = 0;
  virtual FlatFileIndex* getRowidIndex() = 0;
  virtual const char* getTableName() = 0;
  virtual QeStatus getTransactionInfo(void* buffer) { return kQeSuccess; }
  virtual FlatTableStatistics* getTableStatistics() = 0;
  virtual FlatFileIndex* getUseIndex() { return nullptr; }
  virtual QeStatus insertRecord();
  virtual unsigned isIntermixedFetchingSafe() { return 1; }
  virtual unsigned isReadOnly() = 0;
  virtual unsigned isRecordHandlePatchingNeeded() { return 0; }
  virtual QeStatus lockCurrentRecord() { return kQeSuccess; }
  virtual QeStatus lockRecord(unsigned char* payload) { return kQeSuccess; }
  virtual QeStatus openTable(const char* qualifier, const char* owner, const char* name,
                             FlatResultSetGlobalInfo* info, uint32_t options) = 0;
  virtual void optimizeDbaseJoins(FlatDbaseJoinInfo* info) { info->flags &= ~kJoinInfoSpecialPath; }
  virtual QeStatus patchRecordHandles() { return kQeSuccess; }
  virtual QeStatus prepareForInsert() { return kQeSuccess; }
  virtual QeStatus prepareForUpdate() { return kQeSuccess; }
  virtual QeStatus releaseDbaseJoinLock() { return kQeSuccess; }
  virtual QeStatus resetCursor() { return kQeSuccess; }
  virtual QeStatus setTransactionInfo(void* buffer) { return kQeSuccess; }
  virtual QeStatus transformRecordHandle(unsigned char* handle, unsigned* changed);
  virtual QeStatus unlockRecord(const unsigned char* handle) { return kQeSuccess; }
  virtual QeStatus updateField(uint16_t field, FlatDataValue* value);
  virtual QeStatus updateRecord();
  virtual unsigned useTwoPassDelete() { return 1; }
  virtual unsigned useTwoPassUpdate(unsigned keyChanged) { return 1; }

  FlatConnection* connection() const { return connection_; }

 private:
  FlatConnection* connection_;
};

class FlatFileCursor : public FlatCursor {
 public:
  explicit FlatFileCursor(FlatConnection* connection) : FlatCursor(connection) {}
  ~FlatFileCursor() override;

  QeStatus addTableToList(FlatTableList* list) override;
  QeStatus checkFieldValue(uint16_t field, FlatDataValue* value) override;
  unsigned compareTableName(const char* name) override;
  QeStatus deleteCurrentRecord() override;
  uint16_t findField(const char* name) override;
  uint16_t getFieldAttributes(uint16_t field) override;
  FlatDataValue* getFieldDefaultValue(uint16_t field) override;
  const char* getFieldName(uint16_t field) override;
  const char* getFieldNativeTypeName(uint16_t field) override;
  int16_t getFieldNullable(uint16_t field) override;
  uint32_t getFieldPrecision(uint16_t field) override;
  uint16_t getFieldRowVerType(uint16_t field) override;
  uint16_t getFieldScale(uint16_t field) override;
  uint32_t getFieldSelectivity(uint16_t field) override;
  int16_t getFieldSqlType(uint16_t field) override;
  const FlatTypeInfoRow* getFieldTypeInfoRow(uint16_t field) override;
  int16_t getFieldUpdatable(uint16_t field) override;
  FlatSharedDesc* getFileClass() override { return file_; }
  FlatFileIndex* getIndex(uint16_t n) override;
  uint16_t getIndexCount() override;
  uint16_t getNumFields() override;
  const char* getQualifier() override;
  uint16_t getRecordHandleSize() override;
  FlatReferentialIntegrity* getReferentialIntegrity(uint16_t n) override;
  uint16_t getReferentialIntegrityCount() override;
  FlatFileIndex* getRowidIndex() override;
  const char* getTableName() override;
  FlatTableStatistics* getTableStatistics() override;
  unsigned isReadOnly() override;
  QeStatus lockCurrentRecord() override;
  QeStatus unlockRecord(const unsigned char* handle) override;

  // Binds the cursor to a table (raising its use count) or, with none,
  // releases the table held so far (lowering it).
  void setFile(FlatSharedDesc* table);

 private:
  QeStatus ensureHandleBuffer();

  FlatSharedDesc* file_ = nullptr;
  unsigned char* handleBuffer_ = nullptr;
};
