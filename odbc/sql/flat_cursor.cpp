// The defaults of the table cursor interface, and the file cursor that
// answers metadata from the shared table description and keeps the
// table's record locks.
#include "flat_cursor.h"

#include <cstring>

#include "base_convert.h"
#include "base_error.h"
#include "flat_connection.h"
#include "flat_shared_desc.h"
#include "qe_memory.h"

namespace {

// Reports the optional feature as missing with HYC00 and hands back the failure, so a default can
// post the error and return in one expression.
QeStatus notSupported() {
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

}  // namespace

// --- FlatCursor defaults ------------------------------------------------------

QeStatus FlatCursor::checkKeyInIndex(const unsigned char*, FlatFileIndex*, const unsigned char*, unsigned* found) {
  *found = 0;
  // Answers "not found" with success: a cursor that cannot probe its index posts no error here.
  return kQeSuccess;
}

// Success alone does not mean the records are gone. The default deletes nothing and sets notDone
// to 1, so a caller must test that flag as well as the status.
QeStatus FlatCursor::deleteAllRecords(uint32_t*, unsigned* notDone) {
  *notDone = 1;
  return kQeSuccess;
}

// These five defaults fail with HYC00, so a cursor can change data only through the ones its class
// overrides.
QeStatus FlatCursor::deleteCurrentRecord() { return notSupported(); }
QeStatus FlatCursor::deleteRecord() { return notSupported(); }
QeStatus FlatCursor::insertRecord() { return notSupported(); }
QeStatus FlatCursor::updateField(uint16_t, FlatDataValue*) { return notSupported(); }
QeStatus FlatCursor::updateRecord() { return notSupported(); }

// All 32 bits set reads as -1 in the signed result, so callers must not take it for an ordinary
// page count.
QeStatus FlatCursor::getMaxPages(int32_t* pages) {
  *pages = static_cast<int32_t>(0xFFFFFFFF);
  return kQeSuccess;
}

// With changed at 0 the caller's handle bytes stay exactly as they were passed in.
QeStatus FlatCursor::transformRecordHandle(unsigned char*, unsigned* changed) {
  *changed = 0;
  return kQeSuccess;
}

// --- FlatFileCursor -------------------------------------------------------------

FlatFileCursor::~FlatFileCursor() {
  if (file_ != nullptr) {
    // The description's address is kept in a local because setFile(nullptr) clears file_. The use
    // count drops before removeSharedDesc runs, and both happen under one hold of tablesLock; the
    // final true tells removeSharedDesc that the lock is already held.
    FlatConnection* owner = connection();
    FlatSharedDesc* table = file_;
    owner->tablesLock().enter();
    setFile(nullptr);
    owner->removeSharedDesc(table, false, true);
    owner->tablesLock().leave();
  }
  ramFree(handleBuffer_);
}

// Attaching adds one use to the shared description; passing null gives that use back, never taking
// the count below zero. No lock is taken here, so the caller must hold tablesLock where other
// threads can reach the table, as the destructor does.
void FlatFileCursor::setFile(FlatSharedDesc* table) {
  if (table != nullptr) ++table->useCount;
  else if (file_ != nullptr && file_->useCount > 0) --file_->useCount;
  file_ = table;
}

// Keeps the list in ascending tableNumber order without duplicates. With 2, 5, 9 in the list,
// table 7 goes in before 9, table 5 changes nothing, and table 12 is appended. The list gets the
// bare pointer and no use is counted.
QeStatus FlatFileCursor::addTableToList(FlatTableList* list) {
  for (auto at = list->begin(); at != list->end(); ++at) {
    if ((*at)->tableNumber == file_->tableNumber) return kQeSuccess;
    // The first larger number marks the insertion point and also proves the table is absent, since
    // the list is sorted. Returning at once matters because insert invalidates the iterator.
    if ((*at)->tableNumber > file_->tableNumber) {
      list->insert(at, file_);
      return kQeSuccess;
    }
  }
  list->push_back(file_);
  return kQeSuccess;
}

// Tests whether a value fits the field by converting it to the field's type and discarding the
// result; only the conversion's status and errors count. Null passes at once, and so do types
// outside the switch, including fields without a type row, which report SQL_VARCHAR.
QeStatus FlatFileCursor::checkFieldValue(uint16_t field, FlatDataValue* value) {
  if (value->isNull()) return kQeSuccess;
  int16_t sqlType = getFieldSqlType(field);
  bool isUnsigned = getFieldAttributes(field) == 1;
  InternalType check;
  switch (sqlType) {
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_BIGINT: check = kInternalPacked; break;
    // Signedness decides the range: 40000 fits an unsigned SQL_SMALLINT, checked as
    // kInternalUShort, but not a signed one, checked as kInternalSShort.
    case SQL_INTEGER: check = isUnsigned ? kInternalULong : kInternalSLong; break;
    case SQL_SMALLINT: check = isUnsigned ? kInternalUShort : kInternalSShort; break;
    case SQL_TYPE_DATE: check = kInternalDate; break;
    case SQL_TYPE_TIME: check = kInternalTime; break;
    case SQL_TYPE_TIMESTAMP: check = kInternalTimestamp; break;
    default: return kQeSuccess;
  }
  unsigned char scratch[64];
  SQLLEN written = 0;
  int16_t scale = static_cast<int16_t>(getFieldScale(field));
  SQLLEN precision = static_cast<SQLLEN>(getFieldPrecision(field));
  if (check == kInternalDate || check == kInternalTime || check == kInternalTimestamp)
    return BaseConvertDateTime(value->internalType, value->data, static_cast<SQLLEN>(value->length), check, scratch,
                               &written, precision, scale, kTruncateWarnsOrFails, 0);
  return BaseConvertNum(value->internalType, value->data, static_cast<SQLLEN>(value->length), check, scratch,
                        &written, precision, scale, kTruncateWarnsOrFails, 0);
}

// Returns 1 for a match, the reverse of strcmp. In path mode the name is first composed with this
// table's own qualifier and the driver's extension, then compared with fullIdentifier.
unsigned FlatFileCursor::compareTableName(const char* name) {
  if (connection()->hasOption(kOptionCompareTablesByPath)) {
    std::string path = connection()->composeTablePath(getQualifier(), name, connection()->getExt().c_str());
    return path == file_->fullIdentifier ? 1 : 0;
  }
  return std::strcmp(name, getTableName()) == 0 ? 1 : 0;
}

QeStatus FlatFileCursor::ensureHandleBuffer() {
  if (handleBuffer_ != nullptr) return kQeSuccess;
  // One block holds the record handle followed by the lock payload, plus 8 spare bytes: sizes 6
  // and 10 give 24 bytes, with the payload at offset 6. It is allocated once and reused, so both
  // sizes must be final before the first call.
  handleBuffer_ = static_cast<unsigned char*>(ramAllocZ(file_->recordHandleSize + file_->lockPayloadSize + 8u));
  if (handleBuffer_ == nullptr) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  return kQeSuccess;
}

// The handle is fetched before the delete, while the cursor still stands on the record, because
// removeLock needs it afterwards. A failed step stops the chain, so the lock entry stays if the
// delete fails.
QeStatus FlatFileCursor::deleteCurrentRecord() {
  if (ensureHandleBuffer() != kQeSuccess || getRecordHandle(handleBuffer_) != kQeSuccess ||
      deleteRecord() != kQeSuccess)
    return kQeFailure;
  return file_->removeLock(handleBuffer_);
}

QeStatus FlatFileCursor::lockCurrentRecord() {
  if (ensureHandleBuffer() != kQeSuccess || getRecordHandle(handleBuffer_) != kQeSuccess) return kQeFailure;
  bool found = false;
  // An existing lock on this record is reused first; only when none is found does lockRecord run.
  // A new lock is entered in the table's list only after lockRecord succeeds, so a failed attempt
  // leaves no entry behind.
  if (file_->relockRecord(handleBuffer_, &found) != kQeSuccess) return kQeFailure;
  if (found) return kQeSuccess;
  unsigned char* payload = handleBuffer_ + file_->recordHandleSize;
  if (lockRecord(payload) != kQeSuccess) return kQeFailure;
  return file_->addLock(handleBuffer_, payload);
}

QeStatus FlatFileCursor::unlockRecord(const unsigned char* handle) { return file_->unlockRecord(handle); }

uint16_t FlatFileCursor::findField(const char* name) { return file_->findField(name); }

// Gives 1 for an unsigned type and 0 otherwise, also when the field has no type row;
// checkFieldValue relies on exactly 1.
uint16_t FlatFileCursor::getFieldAttributes(uint16_t field) {
  const FlatTypeInfoRow* row = file_->fields[field]->typeInfo;
  return row != nullptr && row->unsignedAttribute == 1 ? 1 : 0;
}

// The field getters index without a bounds check, so field must be below getNumFields(). Returned
// pointers belong to the shared description and must not be freed or kept after the cursor lets go
// of it.
FlatDataValue* FlatFileCursor::getFieldDefaultValue(uint16_t field) { return file_->fields[field]->defaultValue.get(); }
const char* FlatFileCursor::getFieldName(uint16_t field) { return file_->fields[field]->name.c_str(); }

const char* FlatFileCursor::getFieldNativeTypeName(uint16_t field) {
  const FlatTypeInfoRow* row = file_->fields[field]->typeInfo;
  return row != nullptr ? row->typeName : "";
}

int16_t FlatFileCursor::getFieldNullable(uint16_t field) { return file_->fields[field]->nullable; }
uint32_t FlatFileCursor::getFieldPrecision(uint16_t field) { return file_->fields[field]->precision; }
uint16_t FlatFileCursor::getFieldRowVerType(uint16_t field) { return file_->fields[field]->flags & 0x1; }
uint16_t FlatFileCursor::getFieldScale(uint16_t field) { return file_->fields[field]->scale; }
uint32_t FlatFileCursor::getFieldSelectivity(uint16_t field) { return file_->fields[field]->selectivity; }

int16_t FlatFileCursor::getFieldSqlType(uint16_t field) {
  const FlatTypeInfoRow* row = file_->fields[field]->typeInfo;
  return row != nullptr ? row->sqlType : SQL_VARCHAR;
}

const FlatTypeInfoRow* FlatFileCursor::getFieldTypeInfoRow(uint16_t field) { return file_->fields[field]->typeInfo; }

// The connection's read-only option overrides the field's own setting. It is asked on each call
// because a driver may change the option bits later.
int16_t FlatFileCursor::getFieldUpdatable(uint16_t field) {
  if (connection()->hasOption(kOptionReadOnly)) return 0;
  return file_->fields[field]->updatable;
}

// Unlike the field getters, a position past the end gives null here, as it does in
// getReferentialIntegrity.
FlatFileIndex* FlatFileCursor::getIndex(uint16_t n) {
  return n < file_->indexes.size() ? file_->indexes[n].get() : nullptr;
}

uint16_t FlatFileCursor::getIndexCount() { return static_cast<uint16_t>(file_->indexes.size()); }
uint16_t FlatFileCursor::getNumFields() { return static_cast<uint16_t>(file_->fields.size()); }
const char* FlatFileCursor::getQualifier() { return file_->qualifier.c_str(); }
uint16_t FlatFileCursor::getRecordHandleSize() { return file_->recordHandleSize; }

FlatReferentialIntegrity* FlatFileCursor::getReferentialIntegrity(uint16_t n) {
  return n < file_->constraints.size() ? file_->constraints[n].get() : nullptr;
}

uint16_t FlatFileCursor::getReferentialIntegrityCount() { return static_cast<uint16_t>(file_->constraints.size()); }
// The row id index is held apart from the indexes list, so getIndexCount does not count it and
// getIndex does not reach it through this member.
FlatFileIndex* FlatFileCursor::getRowidIndex() { return file_->rowIdIndex.get(); }
const char* FlatFileCursor::getTableName() { return file_->tableName.c_str(); }
FlatTableStatistics* FlatFileCursor::getTableStatistics() { return &file_->statistics; }

// Either the table's own flag or the connection's option is enough to make the cursor read-only.
unsigned FlatFileCursor::isReadOnly() {
  return (file_->flags & kTableReadOnly) != 0 || connection()->hasOption(kOptionReadOnly) ? 1 : 0;
}
