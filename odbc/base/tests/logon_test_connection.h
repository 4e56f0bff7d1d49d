// A connection over a pretend data source for the tests of connecting,
// attributes, information, transactions and browsing. It records what the
// base layer asked of it and can be told to fail.
#pragma once
#include <string>

#include "base_logon_connection.h"
#include "memory_profile.h"

// Provides a connection that reaches no data source: its overrides of the base layer's hooks count
// calls, note arguments and return success unless a flag says otherwise. Connecting reads the
// database name in connectInit and then captures the password and autocommit state in
// connectLogon. Tests set the flags beforehand and read the public counters and copies afterwards.
enum LogonTestKey : uint16_t { kKeyDatabase = 1, kKeyChunk = 2, kKeyMode = 3 };

// The constructor passes the length of this array as a plain 3, so a new entry needs that number
// changed as well.
inline const SetupInfo kLogonTestKeys[] = {
    {"Database", kKeyDatabase, kSetupEdit, "", "", 80, "DB", 1, 0},
    {"FetchChunkSize", kKeyChunk, kSetupEdit, "", "100", 5, "FCS", 1, 1},
    {"Mode", kKeyMode, kSetupListCombo, "Fast,Slow", "Fast", 0, "MD", 2, 1},
};

// Connecting reads the default isolation; the cursor items describe a data
// source whose dynamic cursors only fetch forward.
inline constexpr BaseInfoEntry kLogonTestInfoEntries[] = {
    {SQL_DEFAULT_TXN_ISOLATION, kInfoLong, SQL_TXN_READ_COMMITTED, nullptr, nullptr},
    {SQL_TXN_ISOLATION_OPTION, kInfoLong, SQL_TXN_READ_COMMITTED | SQL_TXN_SERIALIZABLE, nullptr, nullptr},
    {SQL_DYNAMIC_CURSOR_ATTRIBUTES1, kInfoLong, SQL_CA1_NEXT, nullptr, nullptr},
};
// The 3 is the number of entries above and must change with them.
inline constexpr BaseInfoTable kLogonTestInfo = {kLogonTestInfoEntries, 3, nullptr};

inline constexpr BaseInfoEntry kReadOnlyInfoEntries[] = {
    {SQL_DATA_SOURCE_READ_ONLY, kInfoText, 0, "Y", nullptr},
};
inline constexpr BaseInfoTable kReadOnlyInfo = {kReadOnlyInfoEntries, 1, &kLogonTestInfo};

class LogonTestConnection : public BaseLogonConnection {
 public:
  LogonTestConnection(BaseEnv* env, MemoryProfile& profile, const BaseInfoTable* info = &kLogonTestInfo)
      : BaseLogonConnection(env, kLogonTestKeys, 3, info) {
    // Only the address is handed over, so the profile has to outlive the connection.
    setProfile(&profile);
    setLimits(0, 0, 65536);
  }

  QeStatus connectInit(QeValueParser* parser) override {
    ++inits;
    std::unique_ptr<std::string> value;
    int source = kNotFound;
    if (getConnectionValue(parser, kKeyDatabase, nullptr, value, source) != kQeSuccess) return kQeFailure;
    // A missing value becomes "(none)", which keeps it distinct from one that is present but
    // empty.
    database = value ? *value : std::string("(none)");
    return kQeSuccess;
  }
  QeStatus connectLogon() override {
    ++logons;
    // Copied at the moment of logon, so a test sees what the hook saw. No password and an empty
    // one both end up as an empty string.
    passwordSeen = password() ? *password() : std::string();
    autocommitAtLogon = autocommit();
    if (refuseLogon) {
      addOdbcError(46);  // 28000
      return kQeFailure;
    }
    return kQeSuccess;
  }
  QeStatus setToAllocatedState() override {
    ++resets;
    return kQeSuccess;
  }
  QeStatus connectLogonDialogStart(SQLHWND, SQLUSMALLINT completion, QeValueParser*) override {
    completionSeen = completion;
    // A cancelled prompt returns success without calling finishConnect, so this hook starts no
    // logon in that case.
    if (cancelPrompt) return kQeSuccess;
    return finishConnect();
  }
  std::string getDllName() override { return "testdriver.so"; }
  void getDriverResourceStr(uint16_t number, char* buffer) override {
    strCopy(buffer, number == kDriverNameString ? "Test Source" : "", 512);
  }
  QeStatus startTransaction() override {
    ++starts;
    return kQeSuccess;
  }
  QeStatus endTransaction(SQLUSMALLINT completion) override {
    // Counted before failEnd is looked at, so a failed end of transaction counts too.
    ++ends;
    lastCompletion = completion;
    if (failEnd) {
      addOdbcError(kStateHY000);
      return kQeFailure;
    }
    return kQeSuccess;
  }
  QeStatus statementsAfterTransaction(uint16_t behaviour) override {
    behaviourSeen = behaviour;
    return kQeSuccess;
  }

  int inits = 0, logons = 0, resets = 0, starts = 0, ends = 0;
  // The starting values here and below lie outside what the hooks are expected to record, so a
  // test can tell that a hook has not run.
  int lastCompletion = -1;
  int behaviourSeen = -1;
  SQLUSMALLINT completionSeen = 0xFFFF;
  uint32_t autocommitAtLogon = 99;
  bool refuseLogon = false, failEnd = false, cancelPrompt = false;
  std::string database, passwordSeen;
};
