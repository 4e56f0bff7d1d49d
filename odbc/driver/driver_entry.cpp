// The driver library's ODBC exports: each handle is the address of the object
// that serves it, and each export forwards to that object's operation inside
// the guard that turns any exception into the handle's error. Only
// what connecting, driver information, attributes, transactions and
// diagnostics need is exported so far; the driver manager answers
// SQLGetFunctions from the exports it finds.
#include "base_env.h"
#include "base_odbc.h"
#include "qvp_connection.h"
#include "base_statement.h"
#include "driver_entry.h"
#include "driver_guard.h"
#include "driver_shared_connection.h"

namespace {

// The function number given to standardEntrance when a statement or a descriptor is allocated.
// allocConnection works on the environment's error list instead and passes ODBC's own constant.
constexpr int16_t kAllocFunction = 1001;

// Allocates a connection on behalf of the environment. Errors raised on the way belong to the
// environment's list, because the new connection has no handle yet on which the application could
// ask for them. Both ways out must therefore end the call and give up the list, in this order.
SQLRETURN allocConnection(BaseEnv* env, SQLHANDLE* output) {
  env->errorList().beginCall(SQL_API_SQLALLOCHANDLE);
  SQLRETURN result = SQL_SUCCESS;
  // A shared connection is handed out again instead of a new object, so several handles can be the
  // same address. SQLFreeHandle has to respect this and asks driverLeaveSharedConnection before it
  // deletes anything.
  if (BaseLogonConnection* shared = driverJoinSharedConnection()) {
    *output = shared;
    env->errorList().endCall();
    QeErrorKeeper::giveUpErrorList();
    return result;
  }
  // The handle is stored from a QvpConnection pointer and read back by connectionOf as a
  // BaseLogonConnection pointer, with no adjustment in between. The base class must therefore stay
  // at the very start of the object; a change of the inheritance that moves it would break each
  // use of the handle.
  auto* connection = new (std::nothrow) QvpConnection(env);
  if (connection == nullptr) {
    result = SQL_ERROR;
  } else if (connection->initialize() != kQeSuccess) {
    // A connection that could not be initialized is deleted at once, and the null pointer is what
    // the application receives, so it never holds a half-built object.
    delete connection;
    connection = nullptr;
    result = SQL_ERROR;
  }
  *output = connection;
  env->errorList().endCall();
  QeErrorKeeper::giveUpErrorList();
  return result;
}

// The handle on which a new handle's allocation reports its errors.
SQLSMALLINT parentHandleType(SQLSMALLINT type) {
  // While a handle is being allocated there is nothing of its own to carry an error, so the guard
  // in SQLAllocHandle is given the parent: the environment for a connection, the connection for a
  // statement or a descriptor.
  if (type == SQL_HANDLE_DBC) return SQL_HANDLE_ENV;
  if (type == SQL_HANDLE_STMT || type == SQL_HANDLE_DESC) return SQL_HANDLE_DBC;
  // An environment has no parent, and an unknown type has none that could be named.
  return 0;
}

}  // namespace

extern "C" {

// Creates the object for the requested type and returns its address as the handle. The input is
// the parent handle, and its kind follows from the type, so a connection request must come with an
// environment and a statement or descriptor request with a connection. The casts cannot check
// this.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  return driverGuarded(parentHandleType(type), input, [&]() -> SQLRETURN {
    // Refused before anything is created, since the branches below store the new handle through
    // this pointer.
    if (output == nullptr) return SQL_ERROR;
    switch (type) {
      case SQL_HANDLE_ENV: {
        // Runs before the environment object is built, and again for each further environment.
        baseProcessAttach(nullptr);
        auto* env = new (std::nothrow) BaseEnv(kTabuloDriverNumber);
        if (env == nullptr) return SQL_ERROR;
        // On failure the new object is deleted and the caller's handle variable stays untouched,
        // unlike in the connection branch, which stores null.
        if (env->initialize() != kQeSuccess) {
          delete env;
          return SQL_ERROR;
        }
        *output = env;
        return SQL_SUCCESS;
      }
      case SQL_HANDLE_DBC:
        // A null parent is turned away here, before its error list would be used.
        if (input == nullptr) return SQL_INVALID_HANDLE;
        return allocConnection(static_cast<BaseEnv*>(input), output);
      case SQL_HANDLE_STMT: {
        if (input == nullptr) return SQL_INVALID_HANDLE;
        BaseLogonConnection* connection = connectionOf(input);
        // From here on the branch must leave through standardExit, which closes what
        // standardEntrance opened and supplies the value that is returned.
        connection->standardEntrance(kAllocFunction);
        // Starts as null, so the handle stored below is null if allocStatement fails without
        // setting it.
        BaseStatement* statement = nullptr;
        QeStatus status = connection->allocStatement(statement);
        *output = statement;
        return connection->standardExit(status == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
      }
      case SQL_HANDLE_DESC: {
        if (input == nullptr) return SQL_INVALID_HANDLE;
        BaseLogonConnection* connection = connectionOf(input);
        connection->standardEntrance(kAllocFunction);
        // An explicit descriptor, for a statement's ARD or APD.
        auto* descriptor = new (std::nothrow) BaseDescriptor(connection, 0);
        // The plain new gives null instead of throwing, so the error has to be added by hand, and
        // it must happen between standardEntrance and standardExit. The application then gets a
        // null handle with SQL_ERROR.
        if (descriptor == nullptr) addOdbcError(kStateHY001);
        *output = descriptor;
        return connection->standardExit(descriptor != nullptr ? SQL_SUCCESS : SQL_ERROR);
      }
      default:
        return SQL_ERROR;
    }
  });
}

// Destroys the object behind the handle. The type given by the caller alone decides which class is
// deleted, so it must be the type with which the handle was allocated.
SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  return driverGuarded(type, handle, [&]() -> SQLRETURN {
    switch (type) {
      case SQL_HANDLE_ENV:
        delete static_cast<BaseEnv*>(handle);
        return SQL_SUCCESS;
      case SQL_HANDLE_DBC:
        // A true answer means that the sharing has taken care of this handle and that the object
        // must not be deleted here, as other handles may still lead to it. With false the
        // connection is an ordinary one and is deleted below.
        if (handle != nullptr && driverLeaveSharedConnection(connectionOf(handle))) return SQL_SUCCESS;
        // The object was created as a QvpConnection and is deleted through its base class, which
        // relies on a virtual destructor there.
        delete connectionOf(handle);
        return SQL_SUCCESS;
      case SQL_HANDLE_STMT:
        delete statementOf(handle);
        return SQL_SUCCESS;
      case SQL_HANDLE_DESC: {
        auto* descriptor = static_cast<BaseDescriptor*>(handle);
        // The descriptor is asked first and may refuse to be freed. It is deleted on plain
        // SQL_SUCCESS; with any other result it lives on and the handle stays valid.
        SQLRETURN result = descriptor->SQLFreeDesc();
        if (result == SQL_SUCCESS) delete descriptor;
        return result;
      }
      default:
        return SQL_ERROR;
    }
  });
}

// Text operations of the objects end in A and take narrow characters; the lengths are passed on as
// the application gave them, SQL_NTS included. A connection made this way is not offered for
// sharing, which SQLDriverConnect alone does.
SQLRETURN SQL_API SQLConnect(SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user,
                             SQLSMALLINT userLength, SQLCHAR* authentication, SQLSMALLINT authenticationLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    return connectionOf(dbc)->SQLConnectA(server, serverLength, user, userLength, authentication, authenticationLength);
  });
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    // The connection attempt comes first, because the publishing step needs its result. That
    // result is then returned unchanged, so sharing does not alter what the application sees.
    SQLRETURN result = connectionOf(dbc)->SQLDriverConnectA(window, in, inLength, out, outMax, outLength, completion);
    driverPublishSharedConnection(connectionOf(dbc), result);
    return result;
  });
}

// ODBC lets this be called several times, with SQL_NEED_DATA in between until the connection
// string is complete. What has been collected between the calls must live in the connection
// object, as the export keeps nothing.
SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC dbc, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out, SQLSMALLINT outMax,
                                   SQLSMALLINT* outLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    return connectionOf(dbc)->SQLBrowseConnectA(in, inLength, out, outMax, outLength);
  });
}

// Ends the session but not the handle: the object stays until SQLFreeHandle and can be connected
// again.
SQLRETURN SQL_API SQLDisconnect(SQLHDBC dbc) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    return connectionOf(dbc)->SQLDisconnect();
  });
}

// The information type decides whether the value is a string or a number, so the buffer is passed
// on untyped.
SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                             SQLSMALLINT* stringLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    return connectionOf(dbc)->SQLGetInfoA(infoType, value, bufferLength, stringLength);
  });
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                    SQLINTEGER* stringLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    return connectionOf(dbc)->SQLGetConnectAttrA(attribute, value, bufferLength, stringLength);
  });
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    // Answered before the connection is asked, so the attribute is neither stored nor reported as
    // unknown.
    if (attribute == kAttrAnsiApp) return SQL_SUCCESS;
    return connectionOf(dbc)->SQLSetConnectAttrA(attribute, value, stringLength);
  });
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                SQLINTEGER* stringLength) {
  return driverGuarded(SQL_HANDLE_ENV, env, [&]() -> SQLRETURN {
    return static_cast<BaseEnv*>(env)->SQLGetEnvAttr(attribute, value, bufferLength, stringLength);
  });
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  return driverGuarded(SQL_HANDLE_ENV, env, [&]() -> SQLRETURN {
    return static_cast<BaseEnv*>(env)->SQLSetEnvAttr(attribute, value, stringLength);
  });
}

// An environment handle goes to a free function that takes the environment, a connection handle to
// the connection's own SQLTransact.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  return driverGuarded(type, handle, [&]() -> SQLRETURN {
    // ODBC 3 passes the completion as a signed number and the older SQLTransact form takes an
    // unsigned one. SQL_COMMIT, 0, and SQL_ROLLBACK, 1, are the same in both.
    auto kind = static_cast<SQLUSMALLINT>(completion);
    if (type == SQL_HANDLE_ENV) return baseEnvTransact(*static_cast<BaseEnv*>(handle), kind);
    if (type == SQL_HANDLE_DBC) return connectionOf(handle)->SQLTransact(kind);
    return SQL_SUCCESS;
  });
}

// Reads from the error list that belongs to the handle, whichever of the four kinds it is; listOf
// chooses it by the type.
SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                SQLINTEGER* native, SQLCHAR* text, SQLSMALLINT textMax, SQLSMALLINT* textLength) {
  return driverGuarded(type, handle, [&]() -> SQLRETURN {
    BaseErrorList* list = listOf(type, handle);
    // Null stands for a null handle or an unknown type, so there is no list on which a further
    // error could be recorded.
    if (list == nullptr) return SQL_ERROR;
    return list->SQLGetDiagRecA(record, state, native, text, textMax, textLength);
  });
}

// Finds the list as SQLGetDiagRec does, but reads a single field of it. The identifier decides
// whether the buffer receives text or a number.
SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT identifier,
                                  SQLPOINTER buffer, SQLSMALLINT bufferLength, SQLSMALLINT* stringLength) {
  return driverGuarded(type, handle, [&]() -> SQLRETURN {
    BaseErrorList* list = listOf(type, handle);
    if (list == nullptr) return SQL_ERROR;
    return list->SQLGetDiagFieldA(record, identifier, buffer, bufferLength, stringLength);
  });
}

// Prepares the text on the statement; SQLExecute then takes no text and works with what the
// statement object has kept.
SQLRETURN SQL_API SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLPrepareA(text, length);
  });
}

// Like the other catalog functions this leaves its answer as a result set on the statement, to be
// read with the ordinary fetch exports.
SQLRETURN SQL_API SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                            SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* types,
                            SQLSMALLINT typesLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLTablesA(catalog, catalogLength, schema, schemaLength, table, tableLength, types,
                                         typesLength);
  });
}

SQLRETURN SQL_API SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                             SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                             SQLSMALLINT columnLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLColumnsA(catalog, catalogLength, schema, schemaLength, table, tableLength, column,
                                          columnLength);
  });
}

// The two numbers at the end are easy to swap, as they have the same type: the choice between
// unique and all indexes comes first, the accuracy second.
SQLRETURN SQL_API SQLStatistics(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLStatisticsA(catalog, catalogLength, schema, schemaLength, table, tableLength,
                                             unique, accuracy);
  });
}

SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT stmt, SQLUSMALLINT identifierType, SQLCHAR* catalog,
                                    SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                                    SQLCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT scope,
                                    SQLUSMALLINT nullable) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLSpecialColumnsA(identifierType, catalog, catalogLength, schema, schemaLength,
                                                 table, tableLength, scope, nullable);
  });
}

// Takes a type code and no text, so the operation has no narrow form and bears ODBC's name without
// the A.
SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT sqlType) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLGetTypeInfo(sqlType);
  });
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT stmt) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLExecute();
  });
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLExecDirectA(text, length);
  });
}

// The work is done in driverNativeSql, which driver_entry.h declares for the wide export as well.
SQLRETURN SQL_API SQLNativeSql(SQLHDBC dbc, SQLCHAR* text, SQLINTEGER length, SQLCHAR* out, SQLINTEGER outMax,
                               SQLINTEGER* outLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    return driverNativeSql(connectionOf(dbc), text, length, out, outMax, outLength);
  });
}

}  // extern "C"

// Declared in driver_entry.h with C++ linkage, which is why the extern "C" block is closed before
// it and opened again after it. It needs no statement: the escapes are expanded for the connection
// and the text is returned without being executed.
SQLRETURN driverNativeSql(BaseLogonConnection* connection, SQLCHAR* text, SQLINTEGER length, SQLCHAR* out,
                          SQLINTEGER outMax, SQLINTEGER* outLength) {
  {
    connection->standardEntrance(SQL_API_SQLNATIVESQL);
    // The check must come before the string is built, since the text is read there. The error is
    // added after standardEntrance, and the way out leads through standardExit as in the other
    // branches.
    if (text == nullptr) {
      addOdbcError(kStateHY009);
      return connection->standardExit(SQL_ERROR);
    }
    const char* chars = reinterpret_cast<const char*>(text);
    // SQL_NTS is itself negative and must be tested first. Any other negative length counts as 0:
    // "SELECT 1" with length 6 gives "SELECT", and with length -5 an empty string.
    std::string input = length == SQL_NTS ? std::string(chars) : std::string(chars, length > 0 ? length : 0);
    std::string expanded;
    BaseEscapeResult escapes;
    // When the escapes cannot be expanded the call ends here, and the caller's buffer and length
    // are left as they were.
    if (baseExpandEscapes(input, expanded, escapes, connection) != kQeSuccess) return connection->standardExit(SQL_ERROR);
    baseOutString(expanded, out, outMax, outLength);
    return connection->standardExit(SQL_SUCCESS);
  }
}

extern "C" {

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    // SQL_DROP is the old way of freeing the handle and does the same as SQLFreeHandle for a
    // statement, so the handle is dead afterwards. The other options reset parts of the statement
    // and keep it.
    if (option == SQL_DROP) {
      delete statementOf(stmt);
      return SQL_SUCCESS;
    }
    return statementOf(stmt)->SQLFreeStmt(option);
  });
}

// Kept apart from SQLFreeStmt with SQL_CLOSE, because ODBC lets the two answer differently when no
// cursor is open.
SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT stmt) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLCloseCursor();
  });
}
// ODBC allows this call from another thread while the statement is still executing, so the
// statement's SQLCancel may run alongside another of its operations.
SQLRETURN SQL_API SQLCancel(SQLHSTMT stmt) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLCancel();
  });
}
SQLRETURN SQL_API SQLRowCount(SQLHSTMT stmt, SQLLEN* count) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLRowCount(count);
  });
}
// SQL_NO_DATA is the normal end of the results and passes through like any other return value.
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT stmt) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLMoreResults();
  });
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLNumResultCols(count);
  });
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT stmt, SQLSMALLINT* count) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLNumParams(count);
  });
}

// The output pointers are handed on unchecked; an application may leave out those it does not
// need, so SQLDescribeColA has to deal with null ones.
SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT bufferLength,
                                 SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                 SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLDescribeColA(column, name, bufferLength, nameLength, sqlType, columnSize,
                                              decimalDigits, nullable);
  });
}

// The field decides whether the answer is text or a number, so both destinations are passed on
// together.
SQLRETURN SQL_API SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                  SQLSMALLINT bufferLength, SQLSMALLINT* textLength, SQLLEN* number) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLColAttributeA(column, field, text, bufferLength, textLength, number);
  });
}

// The addresses belong to the application and are written by later fetches, not by this call. They
// must stay valid until the column is bound anew or unbound.
SQLRETURN SQL_API SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN bufferLength, SQLLEN* lengthOrIndicator) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLBindCol(column, cType, buffer, bufferLength, lengthOrIndicator);
  });
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT stmt) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLFetch();
  });
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT stmt, SQLSMALLINT orientation, SQLLEN offset) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLFetchScroll(orientation, offset);
  });
}

// The ODBC 2 form of the scrolling fetch. The row count and the status array come as arguments
// here, whereas SQLFetchScroll has no such parameters.
SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT stmt, SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowsFetched,
                                   SQLUSMALLINT* rowStatus) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLExtendedFetch(orientation, offset, rowsFetched, rowStatus);
  });
}

// A long value may be read in several calls for the same column. How far it has been read must be
// remembered by the statement, since the export keeps no state.
SQLRETURN SQL_API SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN bufferLength, SQLLEN* lengthOrIndicator) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLGetData(column, cType, buffer, bufferLength, lengthOrIndicator);
  });
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                 SQLINTEGER* stringLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLGetStmtAttrA(attribute, value, bufferLength, stringLength);
  });
}

// Depending on the attribute, the value is a number held in the pointer itself or the address of
// something, so nothing here may dereference it.
SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLSetStmtAttrA(attribute, value, stringLength);
  });
}

SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT stmt, SQLCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLGetCursorNameA(name, bufferLength, nameLength);
  });
}

SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT stmt, SQLCHAR* name, SQLSMALLINT length) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLSetCursorNameA(name, length);
  });
}

// The handle may come from SQLAllocHandle or be a statement's own descriptor, which applications
// obtain as a statement attribute. Both kinds must be addresses of BaseDescriptor objects for the
// cast to hold.
SQLRETURN SQL_API SQLGetDescField(SQLHDESC desc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                                  SQLINTEGER bufferLength, SQLINTEGER* stringLength) {
  return driverGuarded(SQL_HANDLE_DESC, desc, [&]() -> SQLRETURN {
    return static_cast<BaseDescriptor*>(desc)->SQLGetDescFieldA(record, field, value, bufferLength, stringLength);
  });
}

SQLRETURN SQL_API SQLSetDescField(SQLHDESC desc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                                  SQLINTEGER length) {
  return driverGuarded(SQL_HANDLE_DESC, desc, [&]() -> SQLRETURN {
    return static_cast<BaseDescriptor*>(desc)->SQLSetDescFieldA(record, field, value, length);
  });
}

SQLRETURN SQL_API SQLGetDescRec(SQLHDESC desc, SQLSMALLINT record, SQLCHAR* name, SQLSMALLINT bufferLength,
                                SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length,
                                SQLSMALLINT* precision, SQLSMALLINT* scale, SQLSMALLINT* nullable) {
  return driverGuarded(SQL_HANDLE_DESC, desc, [&]() -> SQLRETURN {
    return static_cast<BaseDescriptor*>(desc)->SQLGetDescRecA(record, name, bufferLength, nameLength, type, subType,
                                                              length, precision, scale, nullable);
  });
}

// As no names are set here, the operation has no narrow form. The last three pointers are the
// application's own memory, which ODBC uses when rows or parameters are transferred later.
SQLRETURN SQL_API SQLSetDescRec(SQLHDESC desc, SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType,
                                SQLLEN length, SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data,
                                SQLLEN* stringLength, SQLLEN* indicator) {
  return driverGuarded(SQL_HANDLE_DESC, desc, [&]() -> SQLRETURN {
    return static_cast<BaseDescriptor*>(desc)->SQLSetDescRec(record, type, subType, length, precision, scale, data,
                                                             stringLength, indicator);
  });
}

// Guarded under the target handle, so an exception raised while the source is being read is
// recorded on the target too. The arguments come source first, but the operation is called on the
// target.
SQLRETURN SQL_API SQLCopyDesc(SQLHDESC source, SQLHDESC target) {
  return driverGuarded(SQL_HANDLE_DESC, target, [&]() -> SQLRETURN {
    return static_cast<BaseDescriptor*>(target)->SQLCopyDesc(*static_cast<BaseDescriptor*>(source));
  });
}

}  // extern "C"
