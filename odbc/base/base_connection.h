// The part of the ODBC connection object that the call frame and the
// diagnostics need: its environment, its diagnostics list, the thread mode
// that decides what a call locks, the driver's strings and the names that the
// diagnostic prefix and fields show. Connecting itself builds on this class.
#pragma once
#include <cstdint>
#include <string>

#include "base_error.h"
#include "base_odbc.h"
#include "qe_status.h"
#include "qe_threads.h"

class BaseEnv;

enum BaseThreadMode : int32_t {
  kThreadSafe = 0,           // no lock per call
  kThreadPerConnection = 1,  // the connection's critical section
  kThreadPerDriver = 2,      // the driver-wide lock of the environment's driver number
};

class BaseConnection {
 public:
  explicit BaseConnection(BaseEnv* env);
  virtual ~BaseConnection();
  BaseConnection(const BaseConnection&) = delete;
  BaseConnection& operator=(const BaseConnection&) = delete;

  // String `number` of the driver's own table (1200 to 1499 for the driver,
  // 3800 to 4099 for the engine, 20101 the driver's name) into a 512-byte
  // buffer; empty when there is none.
  virtual void getDriverResourceStr(uint16_t number, char* buffer);

  QeStatus standardEntrance(int16_t functionId);
  SQLRETURN standardExit(SQLRETURN code);
  // The lock a call on this connection or one of its statements takes by
  // thread mode; null when calls are not locked.
  QeCriticalSection* lockForCall() { return lockForMode(); }

  // Ends the connection's transaction (SQL_COMMIT or SQL_ROLLBACK), queuing
  // diagnostics on the current list. The base connection has no transaction
  // of its own and succeeds; connections with transactions override it.
  virtual QeStatus transactConnection(SQLUSMALLINT completionType) { return kQeSuccess; }

  // Appends the data source's own form of one ODBC escape: its kind (0
  // time, 1 date, 2 timestamp, 3 scalar function, 5 LIKE escape, 21 binary,
  // 22 bit), the scalar function's number, and its body (a literal without
  // its quotes, or a function's parenthesised arguments). A connection
  // without a dialect of its own knows none: 42000 6022.
  virtual QeStatus expandNativeEscape(int escapeKind, int function, const char* body, size_t length,
                                      std::string* output);

  // The connect key ThreadCapability: "ThreadSafe", "ThreadPerConnection" or
  // "ThreadPerDriver" without case; any other text changes nothing.
  void setThreadCapability(const char* value);
  BaseThreadMode threadMode() const { return threadMode_; }
  // ApplicationUsingThreads=0: leaves the lock the current call took and
  // stops locking this connection's calls for good.
  void stopThreadLocking();
  bool threadLockingStopped() const { return lockingStopped_; }
  QeCriticalSection& criticalSection() { return section_; }

  BaseEnv* env() const { return env_; }
  // The environment goes first (an application that frees it too early):
  // the connection forgets it instead of unlinking from freed memory later.
  void forgetEnv() { env_ = nullptr; }
  BaseErrorList& errorList() { return errors_; }
  const std::string& dbmsName() const { return dbmsName_; }
  void setDbmsName(std::string name) { dbmsName_ = std::move(name); }
  const std::string& dataSourceName() const { return dataSourceName_; }
  void setDataSourceName(std::string name) { dataSourceName_ = std::move(name); }

 private:
  QeCriticalSection* lockForMode();

  BaseEnv* env_;
  BaseErrorList errors_;
  QeCriticalSection section_;
  QeCriticalSection* heldLock_ = nullptr;
  BaseThreadMode threadMode_ = kThreadSafe;
  bool lockingStopped_ = false;
  std::string dbmsName_;
  std::string dataSourceName_;
};

// The driver string that names the driver in the diagnostic prefix.
constexpr uint16_t kDriverNameString = 20101;
