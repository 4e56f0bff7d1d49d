// The SQL engine's connection: what every statement of the engine shares.
// It reads the engine's connect keys, keeps the current database path, the
// list of open tables with its open-table cache, the expression parse table
// and the engine's part of SQLGetInfo, and makes every table cursor through
// openCursor. A driver derives its connection from this class and supplies
// the base layer's driver hooks and allocCursor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base_logon_connection.h"
#include "flat_cursor.h"
#include "flat_parse_table.h"
#include "flat_table_types.h"
#include "qe_threads.h"

class FlatSharedDesc;

// The option word; a driver may change any bit after construction.
enum FlatConnectionOption : uint32_t {
  kOptionReadOnly = 1u << 0,
  kOptionUpdate = 1u << 1,
  kOptionDelete = 1u << 2,
  kOptionInsert = 1u << 3,
  kOptionBackquotedNames = 1u << 6,
  kOptionDeferQueryEvaluation = 1u << 7,
  kOptionOwnerNames = 1u << 8,
  kOptionQualifiers = 1u << 9,
  kOptionCreateIndexInTransaction = 1u << 11,
  kOptionCompareTablesByPath = 1u << 12,
  kOptionCaseFreeFieldNames = 1u << 13,
  kOptionAutocommit = 1u << 15,
  kOptionInternationalSort = 1u << 16,
  kOptionLanguageNotEnglish = 1u << 17,
  kOptionListQualifiers = 1u << 19,
  kOptionListTables = 1u << 21,
  kOptionUltraSafeCommit = 1u << 27,
  kOptionCacheMade = 1u << 28,
  kOptionRowId = 1u << 29,
  kOptionDriverTransactions = 1u << 30,
  kOptionLockBefore = 1u << 31,
};

enum FlatConnectionOption2 : uint32_t {
  kOption2PatchHandles = 0x1,
  kOption2HideComplexIndexes = 0x4,
  kOption2UnsignedTinyIntParameters = 0x10,
};

// The engine's information table, searched after the driver's.
const BaseInfoTable& flatEngineInfoTable();

// Which of the engine's date types a data source has: a time escape needs
// TIME, and a timestamp escape keeps its time of day only with TIMESTAMP.
struct FlatEscapeTypes {
  bool time = true;
  bool timestamp = true;
};

// The engine's form of one ODBC escape (the kinds and function numbers of
// the base layer's escape processing: 0 time, 1 date, 2 timestamp, 3 scalar
// function, 5 LIKE escape, 21 binary, 22 bit), appended to `output`; `body`
// is the literal without quotes, or the function's parenthesised arguments.
// Anything the engine cannot say fails with 42000 6022.
QeStatus flatExpandNativeEscape(int escapeKind, int function, const std::string& body, FlatEscapeTypes types,
                                std::string* output);

// Holds the driver's information table relinked in front of the engine's;
// constructed before the base connection that reads it.
struct FlatInfoChain {
  explicit FlatInfoChain(const BaseInfoTable* driverInfo);
  BaseInfoTable engine;
  BaseInfoTable driver;
  const BaseInfoTable* first() const { return driver.entries != nullptr ? &driver : &engine; }
};

class FlatConnection : private FlatInfoChain, public BaseLogonConnection {
 public:
  FlatConnection(BaseEnv* env, const SetupInfo* keys, uint16_t keyCount, const BaseInfoTable* driverInfo);
  ~FlatConnection() override;

  // Base hooks the engine answers.
  QeStatus setToAllocatedState() override;
  QeStatus connectLogonDialogStart(SQLHWND window, SQLUSMALLINT completion, QeValueParser* parser) override;
  void getDriverResourceStr(uint16_t number, char* buffer) override;
  QeStatus getAskedForInfo(uint16_t infoType, BaseInfoValue& value) override;
  QeStatus getConnectOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                            SQLINTEGER* stringLength) override;
  QeStatus setConnectOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) override;

  // The engine's own operations, with the defaults of a file-based engine.
  virtual QeStatus closeTable(const char* qualifier, const char* owner, const char* name);
  virtual QeStatus prepareToCommit(FlatSharedDesc* table, FlatFileCursor** cursor);
  virtual void getResourceStr(uint16_t number, char* buffer) {}
  virtual QeStatus drvrSetToAllocatedState() { return kQeSuccess; }
  virtual QeStatus allocCursor(FlatCursor** cursor);
  virtual std::string getExt() { return ""; }
  virtual QeStatus getQualifier(std::string* text, bool wanted);
  // The tables of a folder (the qualifier, else the database path) one by
  // one: first non-zero starts anew; an empty name ends the walk.
  virtual QeStatus getTable(std::string* name, const char* qualifier, const char* owner, bool first);
  virtual QeStatus getView(std::string* name, const char*, const char*, bool) { return noName(name); }
  virtual QeStatus getSystemTable(std::string* name, const char*, const char*, bool) { return noName(name); }
  virtual QeStatus getAlias(std::string* name, const char*, const char*, bool) { return noName(name); }
  virtual QeStatus getSynonym(std::string* name, const char*, const char*, bool) { return noName(name); }
  virtual QeStatus getOwner(std::string* name, const char*, bool) { return noName(name); }
  virtual QeStatus createAliases(void* typeParser) { return kQeSuccess; }
  virtual QeStatus startAutoCommitTransaction() { return kQeSuccess; }
  virtual QeStatus doesTableExist(const char* name, bool* exists);
  virtual uint16_t isFileOpen(const char* path);
  virtual QeStatus changeDatabase(const char* path) { return kQeSuccess; }
  virtual void bringSetupDialog(SQLULEN value) {}
  virtual QeStatus parseTableName(const char* text, size_t* position, std::string* qualifier, std::string* owner,
                                  std::string* name);
  // The two letters that name the user's language, as the profile of the
  // Windows installation reports it; from the system locale here.
  virtual std::string windowsLanguage();

  // flatExpandNativeEscape, with the date types of this connection's type
  // table.
  QeStatus expandNativeEscape(int escapeKind, int function, const char* body, size_t length,
                              std::string* output) override;

  QeStatus getConnectOptions(QeValueParser* parser);
  void removeSharedDesc(FlatSharedDesc* table, bool closeNow, bool lockHeld);
  void checkOpenCacheLimit();
  QeStatus openCursor(FlatCursor** cursor, const char* qualifier, const char* owner, const char* name,
                      FlatResultSetGlobalInfo* info, uint32_t options);
  QeStatus getTableFullPath(const char* name, std::string* path);
  std::string composeTablePath(const char* qualifier, const char* name, const char* extension);
  QeStatus flatStripEngrave(std::string* text);
  const FlatTypeInfoRow* getTypeInfoRow(const char* typeName) const;
  uint16_t findTypeInfoBySqlType(int16_t sqlType) const;
  QeStatus setDatabase(const char* path);
  // Appends the statement to every table's statements list; removes it again.
  QeStatus addStatementToTables(void* statement, const FlatTableList& tables);
  void removeStatementFromTables(void* statement, const FlatTableList& tables);

  bool hasOption(uint32_t option) const { return (options_ & option) != 0; }
  void setOptions(uint32_t set, uint32_t clear = 0) { options_ = (options_ & ~clear) | set; }
  uint32_t options() const { return options_; }
  uint32_t options2() const { return options2_; }
  void setOptions2(uint32_t set, uint32_t clear = 0) { options2_ = (options2_ & ~clear) | set; }

  FlatParseTable& parseTable() { return parseTable_; }
  QeCriticalSection& tablesLock() { return tablesLock_; }
  FlatSharedDesc* sharedTables() const { return sharedTables_; }
  void setSharedTables(FlatSharedDesc* head) { sharedTables_ = head; }
  uint32_t nextTableNumber() { return ++tableCounter_; }
  bool engineLocksLive() const { return engineLocksLive_; }
  uint16_t openCacheSize() const { return openCacheSize_; }
  uint16_t cacheSize() const { return cacheSize_; }
  uint32_t maxBlobCompareSize() const { return maxBlobCompareSize_; }
  uint32_t maxBlobSortSize() const { return maxBlobSortSize_; }
  std::string databasePath() const { return databaseName() != nullptr ? *databaseName() : std::string(); }
  // The data type table the driver fills.
  std::vector<FlatTypeInfoRow> typeInfo;

 private:
  void unlinkSharedDesc(FlatSharedDesc* table);
  static QeStatus noName(std::string* name) {
    name->clear();
    return kQeSuccess;
  }

  QeCriticalSection tablesLock_;
  FlatSharedDesc* sharedTables_ = nullptr;
  FlatParseTable parseTable_;
  uint16_t openCacheSize_ = 0;
  uint16_t cacheSize_ = 4;
  uint32_t tableCounter_ = 0;
  uint32_t maxBlobCompareSize_ = 512;
  uint32_t maxBlobSortSize_ = 512;
  uint32_t options_;
  uint32_t options2_ = 0;
  bool engineLocksLive_ = true;
  std::vector<std::string> tableWalk_;  // the names still to give by getTable
};
