// The environment object, the per-process lock array and the call frame of
// environment calls. The lock array lives in a per-task slot from the first
// environment of the process to the last, guarded by the library-wide lock.
#include "base_env.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base_connection.h"

namespace {

void* gModuleInstance = nullptr;
const char* gProfileName = nullptr;

BaseDriverLock* driverLockArray() { return static_cast<BaseDriverLock*>(mdsGetPerTaskData(kDriverLocksSlot)); }

}  // namespace

QeCriticalSection& baseLibraryLock() {
  static QeCriticalSection libraryLock(true);
  return libraryLock;
}

BaseDriverLock* baseDriverLock(OdbcDriverNumber driver) {
  BaseDriverLock* locks = driverLockArray();
  if (locks == nullptr || driver < 0 || driver >= kDriverLockCount) return nullptr;
  return &locks[driver];
}

BaseEnv::BaseEnv(OdbcDriverNumber driver) : driver_(driver) {
  QeCriticalSection& lock = baseLibraryLock();
  lock.enter();
  auto live = reinterpret_cast<intptr_t>(mdsGetPerTaskData(kLiveEnvironmentsSlot));
  if (live == 0 || driverLockArray() == nullptr) {
    // Without the array the environment still works; per-driver calls then
    // fall back to their connection's own lock.
    BaseDriverLock* locks = new (std::nothrow) BaseDriverLock[kDriverLockCount];
    mdsSetPerTaskData(kDriverLocksSlot, locks);
  }
  mdsSetPerTaskData(kLiveEnvironmentsSlot, reinterpret_cast<void*>(live + 1));
  lock.leave();
}

BaseEnv::~BaseEnv() {
  for (BaseConnection* connection : connections_) connection->forgetEnv();
  QeCriticalSection& lock = baseLibraryLock();
  lock.enter();
  auto live = reinterpret_cast<intptr_t>(mdsGetPerTaskData(kLiveEnvironmentsSlot)) - 1;
  mdsSetPerTaskData(kLiveEnvironmentsSlot, reinterpret_cast<void*>(live));
  if (live <= 0) {
    delete[] driverLockArray();
    mdsSetPerTaskData(kDriverLocksSlot, nullptr);
  }
  lock.leave();
  if (QeErrorKeeper::getOwnerOfList() == &errors_) QeErrorKeeper::giveUpErrorList();
}

QeStatus BaseEnv::standardEntrance(int16_t functionId) {
  errors_.beginCall(functionId);
  return kQeSuccess;
}

SQLRETURN baseFinishCall(BaseErrorList& list, SQLRETURN code) {
  if (code == SQL_SUCCESS && list.getErrorsMix() == 3) code = SQL_SUCCESS_WITH_INFO;
  list.sortRecords();
  list.endCall();
  return code;
}

SQLRETURN BaseEnv::standardExit(SQLRETURN code) { return baseFinishCall(errors_, code); }

SQLRETURN BaseEnv::SQLGetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER, SQLINTEGER* stringLength) {
  standardEntrance(SQL_API_SQLGETENVATTR);
  SQLINTEGER answer = attribute == SQL_ATTR_ODBC_VERSION ? (odbcVersion2_ ? SQL_OV_ODBC2 : SQL_OV_ODBC3) : attribute;
  if (value != nullptr) std::memcpy(value, &answer, sizeof answer);
  if (stringLength != nullptr) *stringLength = sizeof answer;
  return standardExit(SQL_SUCCESS);
}

SQLRETURN BaseEnv::SQLSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  standardEntrance(SQL_API_SQLSETENVATTR);
  if (attribute == SQL_ATTR_ODBC_VERSION)
    odbcVersion2_ = reinterpret_cast<intptr_t>(value) == SQL_OV_ODBC2;
  return standardExit(SQL_SUCCESS);
}

SQLRETURN BaseEnv::SQLTransact(SQLUSMALLINT completionType) {
  // Every connection is ended, even after an earlier one failed; their
  // diagnostics land on the environment's list, and no connection lock is taken.
  standardEntrance(SQL_API_SQLTRANSACT);
  bool failed = false;
  for (BaseConnection* connection : connections_)
    if (connection->transactConnection(completionType) != kQeSuccess) failed = true;
  return standardExit(failed ? SQL_ERROR : SQL_SUCCESS);
}

void BaseEnv::addConnection(BaseConnection* connection) { connections_.push_back(connection); }

void BaseEnv::delConnection(BaseConnection* connection) {
  connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
}

bool baseProcessAttach(void* module) {
  if (gProfileName == nullptr) {
    gModuleInstance = module;
    gProfileName = "ODBC.INI";
  }
  return true;
}

void* baseModuleInstance() { return gModuleInstance; }

const char* baseProfileName() { return gProfileName; }
