// What the driver's narrow and wide exports share: each handle is the
// address of the object that serves it.
#pragma once
#include "base_descriptor.h"
#include "base_env.h"
#include "base_logon_connection.h"
#include "base_statement.h"

inline BaseLogonConnection* connectionOf(SQLHANDLE handle) { return static_cast<BaseLogonConnection*>(handle); }

inline BaseStatement* statementOf(SQLHANDLE handle) { return static_cast<BaseStatement*>(handle); }

inline BaseErrorList* listOf(SQLSMALLINT type, SQLHANDLE handle) {
  if (handle == nullptr) return nullptr;
  if (type == SQL_HANDLE_ENV) return &static_cast<BaseEnv*>(handle)->errorList();
  if (type == SQL_HANDLE_DBC) return &connectionOf(handle)->errorList();
  if (type == SQL_HANDLE_STMT) return &static_cast<BaseStatement*>(handle)->errorList();
  if (type == SQL_HANDLE_DESC) return &static_cast<BaseDescriptor*>(handle)->errorList();
  return nullptr;
}

// unixODBC tells a driver with wide exports whether the application calls
// the narrow forms (SQL_ATTR_ANSI_APP). Each export converts its own text,
// so the driver takes either answer and changes nothing.
constexpr SQLINTEGER kAttrAnsiApp = 115;

// SQLNativeSql's work: the text with its escapes expanded.
SQLRETURN driverNativeSql(BaseLogonConnection* connection, SQLCHAR* text, SQLINTEGER length, SQLCHAR* out,
                          SQLINTEGER outMax, SQLINTEGER* outLength);
