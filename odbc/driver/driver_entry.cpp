// The driver library's ODBC exports: each handle is the address of the object
// that serves it, and each export forwards to that object's operation. Only
// what connecting, driver information, attributes, transactions and
// diagnostics need is exported so far; the driver manager answers
// SQLGetFunctions from the exports it finds.
#include "base_env.h"
#include "base_odbc.h"
#include "driver_test_connection.h"

namespace {

constexpr int16_t kAllocFunction = 1001;

BaseLogonConnection* connectionOf(SQLHANDLE handle) { return static_cast<BaseLogonConnection*>(handle); }

BaseErrorList* listOf(SQLSMALLINT type, SQLHANDLE handle) {
  if (handle == nullptr) return nullptr;
  if (type == SQL_HANDLE_ENV) return &static_cast<BaseEnv*>(handle)->errorList();
  if (type == SQL_HANDLE_DBC) return &connectionOf(handle)->errorList();
  return nullptr;
}

SQLRETURN allocConnection(BaseEnv* env, SQLHANDLE* output) {
  env->errorList().beginCall(SQL_API_SQLALLOCHANDLE);
  auto* connection = new (std::nothrow) DriverTestConnection(env);
  SQLRETURN result = SQL_SUCCESS;
  if (connection == nullptr) {
    result = SQL_ERROR;
  } else if (connection->initialize() != kQeSuccess) {
    delete connection;
    connection = nullptr;
    result = SQL_ERROR;
  }
  *output = connection;
  env->errorList().endCall();
  QeErrorKeeper::giveUpErrorList();
  return result;
}

}  // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  if (output == nullptr) return SQL_ERROR;
  switch (type) {
    case SQL_HANDLE_ENV: {
      baseProcessAttach(nullptr);
      auto* env = new (std::nothrow) BaseEnv(kTabuloDriverNumber);
      if (env == nullptr) return SQL_ERROR;
      if (env->initialize() != kQeSuccess) {
        delete env;
        return SQL_ERROR;
      }
      *output = env;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC:
      if (input == nullptr) return SQL_INVALID_HANDLE;
      return allocConnection(static_cast<BaseEnv*>(input), output);
    case SQL_HANDLE_STMT:
    case SQL_HANDLE_DESC: {
      if (input == nullptr) return SQL_INVALID_HANDLE;
      BaseLogonConnection* connection = connectionOf(input);
      connection->standardEntrance(kAllocFunction);
      // Statements and descriptors come with the statement layer.
      addOdbcError(kStateHYC00);
      return connection->standardExit(SQL_ERROR);
    }
    default:
      return SQL_ERROR;
  }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  switch (type) {
    case SQL_HANDLE_ENV:
      delete static_cast<BaseEnv*>(handle);
      return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
      delete connectionOf(handle);
      return SQL_SUCCESS;
    default:
      return SQL_ERROR;
  }
}

SQLRETURN SQL_API SQLConnect(SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user,
                             SQLSMALLINT userLength, SQLCHAR* authentication, SQLSMALLINT authenticationLength) {
  return connectionOf(dbc)->SQLConnectA(server, serverLength, user, userLength, authentication, authenticationLength);
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion) {
  return connectionOf(dbc)->SQLDriverConnectA(window, in, inLength, out, outMax, outLength, completion);
}

SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC dbc, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out, SQLSMALLINT outMax,
                                   SQLSMALLINT* outLength) {
  return connectionOf(dbc)->SQLBrowseConnectA(in, inLength, out, outMax, outLength);
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC dbc) { return connectionOf(dbc)->SQLDisconnect(); }

SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                             SQLSMALLINT* stringLength) {
  return connectionOf(dbc)->SQLGetInfoA(infoType, value, bufferLength, stringLength);
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                    SQLINTEGER* stringLength) {
  return connectionOf(dbc)->SQLGetConnectAttrA(attribute, value, bufferLength, stringLength);
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  return connectionOf(dbc)->SQLSetConnectAttrA(attribute, value, stringLength);
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                SQLINTEGER* stringLength) {
  return static_cast<BaseEnv*>(env)->SQLGetEnvAttr(attribute, value, bufferLength, stringLength);
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  return static_cast<BaseEnv*>(env)->SQLSetEnvAttr(attribute, value, stringLength);
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  auto kind = static_cast<SQLUSMALLINT>(completion);
  if (type == SQL_HANDLE_ENV) return baseEnvTransact(*static_cast<BaseEnv*>(handle), kind);
  if (type == SQL_HANDLE_DBC) return connectionOf(handle)->SQLTransact(kind);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                SQLINTEGER* native, SQLCHAR* text, SQLSMALLINT textMax, SQLSMALLINT* textLength) {
  BaseErrorList* list = listOf(type, handle);
  if (list == nullptr) return SQL_ERROR;
  return list->SQLGetDiagRecA(record, state, native, text, textMax, textLength);
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT identifier,
                                  SQLPOINTER buffer, SQLSMALLINT bufferLength, SQLSMALLINT* stringLength) {
  BaseErrorList* list = listOf(type, handle);
  if (list == nullptr) return SQL_ERROR;
  return list->SQLGetDiagFieldA(record, identifier, buffer, bufferLength, stringLength);
}

}  // extern "C"
