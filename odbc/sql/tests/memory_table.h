// A test table source for the cursor interface: tables held in memory as
// rows of doubles and texts, a cursor class that scans them, locks records
// and records what the engine asked of it, and a connection that makes such
// cursors.
#pragma once
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flat_connection.h"
#include "flat_shared_desc.h"
#include "qe_text.h"

// The first queued record as "SQLSTATE message-number" ("none" when the
// list is empty); empties the list.
inline std::string takeStateAndMessage(BaseConnection& connection) {
  // The cast relies on the queued records being BaseError objects: sqlState() is reached through
  // that class, messageNumber() through the list's own record type.
  BaseErrorList& list = connection.errorList();
  std::string text = list.count() > 0 ? static_cast<BaseError*>(list.at(0))->sqlState() + " " +
                                            std::to_string(list.at(0)->messageNumber())
                                      : "none";
  // The text is already built, so emptying cannot disturb it, and the next call sees just what is
  // queued afterwards.
  list.clear();
  return text;
}

// fieldNames and fieldTypes run in parallel, and a row holds its cells in the same order, so a
// cell is rows[row][field].
struct MemoryTable {
  std::vector<std::string> fieldNames;
  std::vector<const FlatTypeInfoRow*> fieldTypes;
  std::vector<std::vector<std::string>> rows;  // texts; numbers as 8 bytes of a double
  bool readOnly = false;
};

// openTable recognises a text column by the address of kTextType, so fieldTypes must point at this
// object, not at a copy. Being inline, it has one address in the whole program.
inline const FlatTypeInfoRow kTextType = {"TEXT", SQL_VARCHAR, 0};
inline const FlatTypeInfoRow kNumberType = {"NUMBER", SQL_DOUBLE, 0};
inline const FlatTypeInfoRow kSmallType = {"SMALL", SQL_SMALLINT, 0};

// The bytes keep the machine's order and may contain zeros: 1.0 on a little-endian machine is six
// zero bytes, then F0 and 3F. The explicit length 8 keeps them all.
inline std::string numberBytes(double number) { return std::string(reinterpret_cast<const char*>(&number), 8); }

// Counts of the driver's lock calls, shared by the table and its cursors.
struct LockLog {
  int locks = 0;
  int releases = 0;
  int releaseAlls = 0;
};

class MemorySharedDesc : public FlatSharedDesc {
 public:
  MemorySharedDesc(FlatConnection* connection, FlatFileCursor* cursor, LockLog* log)
      : FlatSharedDesc(connection, cursor), log_(log) {}
  QeStatus releaseAllLocks() override {
    ++log_->releaseAlls;
    return kQeSuccess;
  }
  QeStatus releaseRecordLock(const unsigned char*, const unsigned char*) override {
    ++log_->releases;
    return kQeSuccess;
  }

 private:
  LockLog* log_;
};

// The position is table_ plus row_. openTable must have succeeded before a record is read, because
// the record methods use table_ unchecked.
class MemoryCursor : public FlatFileCursor {
 public:
  MemoryCursor(FlatConnection* connection, std::map<std::string, MemoryTable>* tables, LockLog* log)
      : FlatFileCursor(connection), tables_(tables), log_(log) {}

  QeStatus openTable(const char* qualifier, const char*, const char* name, FlatResultSetGlobalInfo*,
                     uint32_t) override {
    auto found = tables_->find(name);
    if (found == tables_->end()) {
      addOdbcError(53, 0);  // 42S02
      return kQeFailure;
    }
    table_ = &found->second;
    std::string path = connection()->composeTablePath(qualifier, name, connection()->getExt().c_str());
    // Reuse an idle or shared description opened by name.
    for (FlatSharedDesc* open = connection()->sharedTables(); open != nullptr; open = open->next) {
      // The composed path is compared, not the bare name, so equal names under qualifiers that
      // give different paths do not share a description.
      if ((open->flags & kTableOpenedByName) != 0 && open->fullIdentifier == path) {
        setFile(open);
        return kQeSuccess;
      }
    }
    auto* shared = new MemorySharedDesc(connection(), this, log_);
    // The search above needs both this flag and the identifier set below to find the description
    // for a later cursor.
    shared->flags |= kTableOpenedByName;
    // Read once, when the description is made; a cursor that reuses it does not look at readOnly
    // again.
    if (table_->readOnly) shared->flags |= kTableReadOnly;
    shared->setIdentifiers(path.c_str());
    for (size_t i = 0; i < table_->fieldNames.size(); ++i) {
      auto field = std::make_unique<FlatSharedField>();
      field->name = table_->fieldNames[i];
      field->typeInfo = table_->fieldTypes[i];
      // Text gets 20; both number types, SMALL included, get 15.
      field->precision = table_->fieldTypes[i] == &kTextType ? 20 : 15;
      shared->fields.push_back(std::move(field));
    }
    return kQeSuccess;
  }
  QeStatus getNewFirstRecord(unsigned* end, FlatIndexRange*) override {
    row_ = 0;
    *end = table_->rows.empty() ? 1 : 0;
    return kQeSuccess;
  }
  QeStatus getNextRecord(unsigned* end) override {
    // With two rows the first call moves to row 1 with end 0, the second to 2 with end 1. There
    // row_ is past the last row and no field may be read.
    ++row_;
    *end = row_ >= table_->rows.size() ? 1 : 0;
    return kQeSuccess;
  }
  QeStatus getFieldData(uint16_t field, FlatDataValue* value) override {
    const std::string& bytes = table_->rows[row_][field];
    // The cast is needed because setValueBuffer takes a non-const pointer. The length comes from
    // the stored string, so zero bytes inside a number do not shorten it.
    value->setValueBuffer(const_cast<char*>(bytes.data()), 0);
    value->length = bytes.size();
    // What is not SQL_VARCHAR goes out as a double, so SMALL cells must also be stored with
    // numberBytes.
    value->internalType = getFieldSqlType(field) == SQL_VARCHAR ? kInternalChar : kInternalDouble;
    return kQeSuccess;
  }
  QeStatus getRandomRecord(const unsigned char* handle, int16_t* missing) override {
    uint32_t number;
    // Copied bytewise, since a handle need not be aligned for a 32-bit number.
    std::memcpy(&number, handle, 4);
    *missing = number < table_->rows.size() ? 0 : 1;
    // A missing record is still a success; the cursor then stays where it was.
    if (*missing == 0) row_ = number;
    return kQeSuccess;
  }
  QeStatus getRecordHandle(unsigned char* handle) override {
    // The handle is the row's index, so it names the same record just as long as no row before it
    // is added or removed.
    auto number = static_cast<uint32_t>(row_);
    std::memcpy(handle, &number, 4);
    return kQeSuccess;
  }
  QeStatus lockRecord(unsigned char*) override {
    ++log_->locks;
    return kQeSuccess;
  }

 private:
  std::map<std::string, MemoryTable>* tables_;
  LockLog* log_;
  // Points into the map, whose entries stay in place when others are added; erasing this table
  // would leave it dangling.
  MemoryTable* table_ = nullptr;
  size_t row_ = 0;
};

// The driver's information table (ordered by type), searched before the engine's.
inline constexpr BaseInfoEntry kMemoryInfoEntries[] = {
    {SQL_SEARCH_PATTERN_ESCAPE, kInfoText, 0, "\\", nullptr},
    {SQL_MAX_COLUMN_NAME_LEN, kInfoShort, 128, nullptr, nullptr},
};
inline constexpr BaseInfoTable kMemoryInfo = {kMemoryInfoEntries, 2, nullptr};

class MemoryConnection : public FlatConnection {
 public:
  explicit MemoryConnection(BaseEnv* env) : FlatConnection(env, nullptr, 0, &kMemoryInfo) {}
  QeStatus connectInit(QeValueParser*) override { return kQeSuccess; }
  QeStatus connectLogon() override { return kQeSuccess; }
  std::string getDllName() override { return "memory.so"; }
  std::string getExt() override { return "tab"; }
  QeStatus allocCursor(FlatCursor** cursor) override {
    *cursor = new MemoryCursor(this, &tables, &log);
    return kQeSuccess;
  }
  std::string windowsLanguage() override { return language; }
  void getResourceStr(uint16_t number, char* buffer) override {
    strCopy(buffer, number == kDriverNameString ? "Memory" : "", 512);
  }

  // Cursors keep the addresses of tables and log, so the connection must outlive them.
  std::map<std::string, MemoryTable> tables;
  LockLog log;
  std::string language = "eng";
};
