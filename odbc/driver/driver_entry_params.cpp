// The driver's exports for parameters: binding and describing them and the
// data-at-execution dialogue, and SQLSetPos and SQLBulkOperations, whose changes may collect
// their values through that dialogue. Each forwards to the statement's operation
// inside the guard, as the other exports do.
#include "base_odbc.h"
#include "base_statement.h"
#include "driver_guard.h"

namespace {

BaseStatement* statementOf(SQLHANDLE handle) { return static_cast<BaseStatement*>(handle); }

}  // namespace

extern "C" {

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType,
                                   SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits, SQLPOINTER buffer,
                                   SQLLEN bufferLength, SQLLEN* lengthOrIndicator) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLBindParameter(number, ioType, cType, sqlType, columnSize, digits, buffer,
                                               bufferLength, lengthOrIndicator);
  });
}

SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                   SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLDescribeParam(number, sqlType, columnSize, digits, nullable);
  });
}

SQLRETURN SQL_API SQLParamData(SQLHSTMT stmt, SQLPOINTER* token) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN { return statementOf(stmt)->SQLParamData(token); });
}

SQLRETURN SQL_API SQLPutData(SQLHSTMT stmt, SQLPOINTER data, SQLLEN length) {
  return driverGuarded(SQL_HANDLE_STMT, stmt,
                       [&]() -> SQLRETURN { return statementOf(stmt)->SQLPutData(data, length); });
}

SQLRETURN SQL_API SQLSetPos(SQLHSTMT stmt, SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock) {
  return driverGuarded(SQL_HANDLE_STMT, stmt,
                       [&]() -> SQLRETURN { return statementOf(stmt)->SQLSetPos(row, operation, lock); });
}

SQLRETURN SQL_API SQLBulkOperations(SQLHSTMT stmt, SQLSMALLINT operation) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLBulkOperations(static_cast<SQLUSMALLINT>(operation));
  });
}

}  // extern "C"
