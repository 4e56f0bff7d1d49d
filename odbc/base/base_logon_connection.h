// The connection object of the ODBC base layer as far as connecting goes:
// SQLConnect, SQLDriverConnect, SQLBrowseConnect and SQLDisconnect; the keys
// looked up in the connect string, then the data source's profile section,
// then their defaults; connection attributes, set before or after the logon;
// SQLGetInfo from the layered information tables; and transactions. A driver
// derives from it, supplies its key and information tables and the hooks that
// open and close its data source.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_connection.h"
#include "base_info.h"
#include "base_profile.h"
#include "base_setup_info.h"
#include "base_value_parser.h"

class BaseDescriptor;
class BaseStatement;
struct BaseTypeInfo;

// The state and capability flag word.
enum BaseConnectionFlag : uint32_t {
  kFlagConnected = 0x1,
  kFlagTransactionOpen = 0x2,
  kFlagModifySql = 0x4,
  kFlagUserFromProfile = 0x8,
  kFlagPasswordFromProfile = 0x10,
  kFlagQuietMode = 0x20,
  kFlagNoBrowse = 0x40,
  kFlagUseLongQualifiers = 0x80,
  kFlagApplicationUsingThreads = 0x100,
  kFlagNativeParameters = 0x400,
  kFlagDefaultParamAllowed = 0x800,
  kFlagNativeOutputParameters = 0x1000,
  kFlagLongDataInPieces = 0x2000,
  kFlagSelectForUpdate = 0x4000,
  kFlagNativeCurrentOfUpdate = 0x8000,
  kFlagNativeCurrentOfDelete = 0x10000,
  kFlagCursorsCloseOnAutocommit = 0x20000,
  kFlagNegativeScaleAllowed = 0x40000,
  kFlagNativeProcedureResults = 0x100000,
  kFlagReturnValueParameter = 0x200000,
  kFlagEveryInfoAsked = 0x800000,
  kFlagFullOuterJoins = 0x1000000,
  kFlagCompleteColumns = 0x2000000,
  kFlagRowCountFromEngine = 0x4000000,
  kFlagLoginTimeout = 0x8000000,
  kFlagAsyncEnable = 0x10000000,
  kFlagQueryTimeout = 0x20000000,
  kFlagCatalogCaseFree = 0x40000000,
  kFlagStripTableExtension = 0x80000000,
};

// WorkArounds bits acted on by the connection and its statements.
enum BaseWorkAround : uint32_t {
  kWaDeleteIsClose = 0x1,
  kWaNoQualifierLength = 0x2,
  kWaCloseUnbindsColumns = 0x20,
  kWaOneConnectionIsZero = 0x4,
  // With a data source that takes one connection: further connection
  // handles of the process share the first connected one.
  kWaShareConnection = 0x4,
  kWaZeroConnectionsIsOne = 0x100,
  kWaNoExtendedFetch = 0x400,
  kWaDatabaseForDb = 0x800,
  kWaConnectDoesNothing = 0xF000,
  kWaEmptyIsNull = 0x80,
  kWaDoubleQuoteToGrave = 0x20000,
  kWaFirstOuterJoinOnly = 0x40000,
  kWaEmptyQualifierItems = 0x800000,
  kWaNoParameterTypeCheck = 0x20000000,
};

constexpr uint32_t kWa2GraveQuote = 0x1;
constexpr uint32_t kFlag2StaticToKeyset = 0x1;

// Capability word bits: the native bit of an operation, its emulated bit 16 higher.
enum BaseCapability : uint32_t {
  kCapPosUpdate = 0x1,
  kCapPosDelete = 0x2,
  kCapRefresh = 0x4,
  kCapPosition = 0x8,
  kCapBulkAdd = 0x10,
  kCapLockNoChange = 0x20,
  kCapBookmarks = 0x40,
  kCapLockExclusive = 0x80,
  kCapUnlock = 0x100,
  kCapRowCountsKnown = 0x200,
};
constexpr int kEmulatedShift = 16;

enum BaseCursorKind : int { kCursorDynamic = 0, kCursorStatic = 1, kCursorKeyset = 2, kCursorForwardOnly = 3 };

enum BaseValueSource : int { kFromConnectString = 0, kFromProfile = 1, kFromDefault = 2, kNotFound = 3 };

// The statement attributes that a connection passes on to its new statements.
struct BaseStmtDefaults {
  SQLULEN queryTimeout = 0;
  SQLULEN maxRows = 0;
  SQLULEN maxLength = 0;
  SQLULEN asyncEnable = 0;
  SQLULEN rowsetSize = 1;
  SQLULEN concurrency = SQL_CONCUR_READ_ONLY;
  SQLULEN cursorType = SQL_CURSOR_FORWARD_ONLY;
  SQLULEN retrieveData = SQL_RD_ON;
  SQLULEN metadataId = 0;
  SQLULEN paramsetSize = 1;
  std::vector<std::pair<SQLINTEGER, SQLULEN>> others;

  void set(SQLINTEGER attribute, SQLULEN value);
  SQLULEN get(SQLINTEGER attribute) const;
};

// An attribute set with SQLSetConnectAttr, kept to be applied at connect time.
struct BaseBufferedAttr {
  SQLINTEGER attribute;
  SQLULEN value;           // the number, when not a text
  SQLINTEGER length;
  std::unique_ptr<std::string> text;  // owned copy of a text value
  SQLPOINTER pointer() const { return text ? const_cast<char*>(text->c_str()) : reinterpret_cast<SQLPOINTER>(value); }
};

// The connection's call frame and diagnostics live in BaseConnection; this
// class adds everything about connecting. The SQL engine's connection and the
// driver's derive from it.
class BaseLogonConnection : public BaseConnection {
 public:
  BaseLogonConnection(BaseEnv* env, const SetupInfo* keys, uint16_t keyCount, const BaseInfoTable* driverInfo);
  ~BaseLogonConnection() override;

  // ODBC functions (the A forms).
  virtual SQLRETURN SQLConnectA(SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user, SQLSMALLINT userLength,
                                SQLCHAR* authentication, SQLSMALLINT authenticationLength);
  virtual SQLRETURN SQLDriverConnectA(SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                      SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion);
  virtual SQLRETURN SQLBrowseConnectA(SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out, SQLSMALLINT outMax,
                                      SQLSMALLINT* outLength);
  virtual SQLRETURN SQLDisconnect();
  virtual SQLRETURN SQLGetConnectAttrA(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                       SQLINTEGER* stringLength);
  virtual SQLRETURN SQLSetConnectAttrA(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
  virtual SQLRETURN SQLGetFunctions(SQLUSMALLINT function, SQLUSMALLINT* supported);
  virtual SQLRETURN SQLGetInfoA(SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                                SQLSMALLINT* stringLength);
  virtual SQLRETURN SQLTransact(SQLUSMALLINT completion);

  // Hooks every driver supplies.
  virtual QeStatus connectInit(QeValueParser* parser) = 0;
  virtual QeStatus connectLogon() = 0;
  virtual QeStatus setToAllocatedState() = 0;
  // Prompts as far as the completion allows (no prompt without a window system)
  // and normally ends with finishConnect; a cancelled prompt succeeds without
  // setting the connected flag.
  virtual QeStatus connectLogonDialogStart(SQLHWND window, SQLUSMALLINT completion, QeValueParser* parser) = 0;
  // The driver's file name without its folder, for SQL_DRIVER_NAME.
  virtual std::string getDllName() = 0;

  // Operations a driver may override.
  virtual QeStatus initialize() { return kQeSuccess; }
  virtual QeStatus startTransaction() { return kQeSuccess; }
  virtual QeStatus endTransaction(SQLUSMALLINT completion);
  virtual QeStatus getAskedForInfo(uint16_t infoType, BaseInfoValue& value);
  virtual QeStatus getConnectOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                    SQLINTEGER* stringLength);
  virtual QeStatus setConnectOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
  virtual bool connectAttrCanBeSetNow(bool connected, SQLINTEGER attribute);
  virtual QeStatus isFunctionSupported(SQLUSMALLINT function, bool& supported);
  // The data type table that SQLGetTypeInfo lists, in table order.
  virtual const BaseTypeInfo* dataTypeTable(uint16_t& count) const {
    count = 0;
    return nullptr;
  }
  virtual bool isBinaryCTypeHandled(SQLSMALLINT) { return false; }
  virtual QeStatus modifyBrowse(const char* shortKey, std::string& text);
  virtual QeStatus processBrowse(QeValueParser& gathered);
  // The final string of a browse: the gathered attributes without the
  // password, then the data source name.
  std::string buildBrowseResult(const QeValueParser& gathered) const;

  // What the statements of the connection must do.
  virtual QeStatus statementsToAllocated();
  virtual void deleteStatements();
  // After the end of a transaction, by cursor behaviour (0 delete, 1 close, 2 preserve).
  virtual QeStatus statementsAfterTransaction(uint16_t behaviour);
  virtual QeStatus applyStmtDefaultToStatements(SQLINTEGER attribute, SQLULEN value);

  // Statements: the driver's allocStatement builds its engine's statement
  // (HYC00 in the base layer); every statement links itself into the list.
  virtual QeStatus allocStatement(BaseStatement*& statement);
  void linkStatement(BaseStatement* statement) { statements_.push_back(statement); }
  void unlinkStatement(BaseStatement* statement);
  const std::vector<BaseStatement*>& statements() const { return statements_; }
  // Descriptors the application allocated; they go with the connection.
  void linkDescriptor(BaseDescriptor* descriptor) { descriptors_.push_back(descriptor); }
  void unlinkDescriptor(BaseDescriptor* descriptor);
  // The first statement whose cursor name equals `name` without case.
  BaseStatement* findStmtByCursorName(const std::string& name) const;

  // Key lookup: connect string, then the data source's profile, then the default.
  QeStatus getConnectionValue(QeValueParser* parser, const char* shortKey, const char* longKey,
                              const char* defaultValue, std::unique_ptr<std::string>& value, int& source);
  QeStatus getConnectionValue(QeValueParser* parser, uint16_t controlId, const char* defaultValue,
                              std::unique_ptr<std::string>& value, int& source);
  QeStatus getBaseConnectOptions(QeValueParser* parser);
  void setDataSourceName(const char* name);
  void reportUnusedConnectionAttrs(QeValueParser& parser);
  QeStatus finishConnect();
  QeStatus doPostConnectActivity();
  QeStatus resetToAllocated();

  // Attributes.
  QeStatus applyConnectAttribute(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
  void applyBufferedAttributes();
  bool getStmtCanDo(SQLINTEGER attribute, SQLULEN& limit);

  // Information.
  QeStatus getInfo(uint16_t infoType, BaseInfoValue& value);
  BaseInfoValType findInfoType(uint16_t infoType) const;
  QeStatus getInfoChar(uint16_t infoType, char& character);

  // Transactions.
  QeStatus startTransactionIfNecessary();
  QeStatus transactConnection(SQLUSMALLINT completion) override;

  // Translation library.
  QeStatus loadTranslationLibrary(const char* path);
  void unloadTranslationLibrary();
  bool hasTranslationLibrary() const { return translationModule_ != nullptr; }
  // The path the library was loaded from; empty without one.
  std::string translationModuleName() const;
  QeStatus toDriver(SQLSMALLINT sqlType, void* buffer, SQLINTEGER length);
  QeStatus toDataSource(SQLSMALLINT sqlType, void* buffer, SQLINTEGER length);
  // Copying forms: without a library the smaller of the input and the output
  // is copied, with 01004 when the output was too small.
  QeStatus toDriver(SQLSMALLINT sqlType, const void* input, SQLINTEGER inputLength, void* output,
                    SQLINTEGER outputSize, SQLINTEGER* outLength);
  QeStatus toDataSource(SQLSMALLINT sqlType, const void* input, SQLINTEGER inputLength, void* output,
                        SQLINTEGER outputSize, SQLINTEGER* outLength);

  void setProfile(BaseProfile* profile) { profile_ = profile; }
  BaseProfile& profile() { return *profile_; }

  uint32_t flags() const { return flags_; }
  bool hasFlag(uint32_t flag) const { return (flags_ & flag) != 0; }
  void setFlags(uint32_t set, uint32_t clear = 0) { flags_ = (flags_ & ~clear) | set; }
  bool isConnected() const { return hasFlag(kFlagConnected); }
  uint32_t flags2() const { return flags2_; }
  uint32_t workArounds() const { return workArounds_; }
  // Extra holders of a shared connection (0 to 15), kept in the
  // WorkArounds bits that make connecting and disconnecting do nothing.
  uint32_t holders() const { return (workArounds_ & kWaConnectDoesNothing) >> 12; }
  void setHolders(uint32_t count) {
    workArounds_ = (workArounds_ & ~kWaConnectDoesNothing) | ((count << 12) & kWaConnectDoesNothing);
  }
  uint32_t workArounds2() const { return workArounds2_; }
  uint32_t catalogOptions() const { return catalogOptions_; }
  uint16_t driverCompatibility() const { return driverCompatibility_; }
  uint32_t maxRowsetSize() const { return maxRowsetSize_; }
  uint32_t longDataBufferSize() const { return longDataBufferSize_; }
  uint32_t autocommit() const { return autocommit_; }
  uint32_t accessMode() const { return accessMode_; }
  uint32_t txnIsolation() const { return txnIsolation_; }
  uint32_t capabilityWord(BaseCursorKind kind) const { return capabilities_[kind]; }
  const BaseStmtDefaults& stmtDefaults() const { return stmtDefaults_; }
  const std::string* userId() const { return userId_.get(); }
  bool hasPassword() const { return password_ != nullptr; }
  const std::string* databaseName() const { return databaseName_.get(); }
  void setDatabaseName(const char* name);
  const SetupInfo* keyTable() const { return keys_; }
  uint16_t keyCount() const { return keyCount_; }
  uint16_t browseLevel() const { return browseLevel_; }

 protected:
  // A key whose value must be a decimal number; anything else fails the connect.
  QeStatus readNumberKey(QeValueParser* parser, const char* shortKey, const char* longKey,
                         const char* defaultValue, uint32_t& number, int* source = nullptr);
  // The password for the driver's logon only; never shown back.
  const std::string* password() const { return password_.get(); }
  void setLimits(SQLULEN largestQueryTimeout, SQLULEN largestMaxRows, SQLULEN largestMaxLength) {
    largestQueryTimeout_ = largestQueryTimeout;
    largestMaxRows_ = largestMaxRows;
    largestMaxLength_ = largestMaxLength;
  }
  void setPasswordPrompt(bool enabled, bool required, uint16_t level) {
    passwordPromptEnabled_ = enabled;
    passwordRequired_ = required;
    passwordLevel_ = level;
  }
  void setCapabilityWord(BaseCursorKind kind, uint32_t word) { capabilities_[kind] = word; }

 private:
  void buildCapabilityWords();
  QeStatus getInfoFromTables(uint16_t infoType, BaseInfoValue& value);
  QeStatus adjustInfoForOutput(uint16_t infoType, BaseInfoValue& value);
  void clearTexts();
  std::string outputConnectString(QeValueParser& parser);
  const SetupInfo* findKey(const char* key) const;
  QeStatus translateInPlace(void* entry, SQLSMALLINT sqlType, void* buffer, SQLINTEGER length);
  QeStatus translateCopy(void* entry, SQLSMALLINT sqlType, const void* input, SQLINTEGER inputLength, void* output,
                         SQLINTEGER outputSize, SQLINTEGER* outLength);

  BaseProfile* profile_;
  const SetupInfo* keys_;
  uint16_t keyCount_;
  const BaseInfoTable* driverInfo_;

  uint32_t flags_ = kFlagNoBrowse;
  uint32_t flags2_ = 0;
  uint32_t workArounds_ = 0;
  uint32_t workArounds2_ = 0;
  uint32_t catalogOptions_ = 0;
  uint16_t driverCompatibility_ = 0;

  uint32_t accessMode_ = SQL_MODE_READ_WRITE;
  uint32_t autocommit_ = SQL_AUTOCOMMIT_ON;
  uint32_t loginTimeout_ = 15;
  uint32_t txnIsolation_ = 0;
  SQLHWND quietWindow_ = nullptr;
  uint32_t packetSize_ = 0;

  SQLULEN largestQueryTimeout_ = 0;
  SQLULEN largestMaxRows_ = 0;
  SQLULEN largestMaxLength_ = 0;
  uint32_t maxRowsetSize_ = 10000;
  uint32_t longDataBufferSize_ = 1024 * 1024;

  BaseStmtDefaults stmtDefaults_;
  std::vector<BaseBufferedAttr> buffered_;
  uint32_t capabilities_[4] = {0, 0, 0, 0};

  std::unique_ptr<std::string> userId_;
  std::unique_ptr<std::string> password_;
  std::unique_ptr<std::string> databaseName_;

  void* translationModule_ = nullptr;
  void* toDataSourceEntry_ = nullptr;
  void* toDriverEntry_ = nullptr;
  uint32_t translateOption_ = 0;
  std::string translationPath_;

  bool passwordPromptEnabled_ = false;
  bool passwordRequired_ = false;
  uint16_t passwordLevel_ = 0;
  uint16_t browseLevel_ = 0;
  std::unique_ptr<QeValueParser> browseGathered_;
  std::vector<BaseStatement*> statements_;
  std::vector<BaseDescriptor*> descriptors_;
};

// Ends the transactions of every connection of the environment; each one is
// tried even after an earlier failure. Diagnostics go to the environment.
SQLRETURN baseEnvTransact(BaseEnv& env, SQLUSMALLINT completion);
