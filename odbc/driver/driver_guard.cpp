// Turning an exception that reached an ODBC export into the handle's error.
#include "driver_guard.h"

#include "base_logon_connection.h"
#include "base_descriptor.h"
#include "base_env.h"
#include "base_error.h"
#include "base_statement.h"

namespace {

// Ends a call through the object's own entrance and exit, which release its
// lock; a call that never got as far as its entrance gets one for the error.
template <class Object>
SQLRETURN failCall(Object* object, uint16_t state) {
  if (!object->errorList().inCall()) object->standardEntrance(0);
  addOdbcError(state);
  return object->standardExit(SQL_ERROR);
}

}  // namespace

SQLRETURN driverCallFailed(SQLSMALLINT handleType, SQLHANDLE handle, bool memory) noexcept {
  uint16_t state = memory ? kStateHY001 : kStateHY000;
  if (handle == nullptr) return SQL_ERROR;
  try {
    switch (handleType) {
      case SQL_HANDLE_ENV: return failCall(static_cast<BaseEnv*>(handle), state);
      case SQL_HANDLE_DBC: return failCall(static_cast<BaseLogonConnection*>(handle), state);
      case SQL_HANDLE_STMT: return failCall(static_cast<BaseStatement*>(handle), state);
      case SQL_HANDLE_DESC: {
        BaseErrorList& list = static_cast<BaseDescriptor*>(handle)->errorList();
        if (!list.inCall()) list.beginCall(0);
        addOdbcError(state);
        return baseFinishCall(list, SQL_ERROR);
      }
      default: return SQL_ERROR;
    }
  } catch (...) {
    // Not even the error could be recorded.
    return SQL_ERROR;
  }
}
