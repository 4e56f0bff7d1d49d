// The ODBC environment object and the per-process data behind it: the count
// of live environments (per-task slot 9) and the driver-wide locks, one per
// driver number (per-task slot 10), made with the first environment of the
// process and destroyed with the last.
#pragma once
#include <cstdint>
#include <vector>

#include "base_error.h"
#include "base_odbc.h"
#include "qe_status.h"
#include "qe_threads.h"

class BaseConnection;

using OdbcDriverNumber = int32_t;
constexpr OdbcDriverNumber kTabuloDriverNumber = 19;
constexpr int kDriverLockCount = 23;
constexpr int kLiveEnvironmentsSlot = 9;
constexpr int kDriverLocksSlot = 10;

struct BaseDriverLock {
  QeCriticalSection section;
  bool disabled = false;
};

// The lock of a driver number, or null when the array is missing or the
// number lies outside it.
BaseDriverLock* baseDriverLock(OdbcDriverNumber driver);
// The library-wide lock that guards the per-process slots.
QeCriticalSection& baseLibraryLock();

class BaseEnv {
 public:
  explicit BaseEnv(OdbcDriverNumber driver);
  virtual ~BaseEnv();
  BaseEnv(const BaseEnv&) = delete;
  BaseEnv& operator=(const BaseEnv&) = delete;

  virtual int compare(const BaseEnv& other) const { return this == &other ? 0 : (this < &other ? -1 : 1); }
  virtual SQLRETURN SQLGetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                  SQLINTEGER* stringLength);
  virtual SQLRETURN SQLSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
  virtual SQLRETURN SQLTransact(SQLUSMALLINT completionType);
  virtual QeStatus initialize() { return kQeSuccess; }

  QeStatus standardEntrance(int16_t functionId);
  SQLRETURN standardExit(SQLRETURN code);

  void addConnection(BaseConnection* connection);
  void delConnection(BaseConnection* connection);
  const std::vector<BaseConnection*>& connections() const { return connections_; }
  int32_t connectionCount() const { return static_cast<int32_t>(connections_.size()); }

  OdbcDriverNumber driverNumber() const { return driver_; }
  bool odbcVersion2() const { return odbcVersion2_; }
  BaseErrorList& errorList() { return errors_; }

 private:
  BaseErrorList errors_;
  std::vector<BaseConnection*> connections_;
  OdbcDriverNumber driver_;
  bool odbcVersion2_ = false;
};

// Shared by the environment and the connection: sort, and turn success into
// success with information when only warnings were queued.
SQLRETURN baseFinishCall(BaseErrorList& list, SQLRETURN code);

// The library's entry point on process attach: remembers the module and the
// profile file name; always succeeds.
bool baseProcessAttach(void* module);
void* baseModuleInstance();
const char* baseProfileName();
