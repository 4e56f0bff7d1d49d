// The driver library's wide-character exports. With them a driver manager
// serves wide applications (unixODBC's iusql, pyodbc's wide calls) without
// converting text itself: each export converts its UTF-16 text to the ANSI
// code page, calls the same operation as the narrow export inside the same
// guard, and converts the text it returns back. Buffers counted in bytes
// (information, attribute, descriptor and diagnostic field values) and in
// characters (names, connection strings, messages) follow ODBC's rules.
#include <algorithm>
#include <iterator>

#include "base_wide_text.h"
#include "driver_entry.h"
#include "driver_shared_connection.h"
#include "driver_guard.h"

namespace {

// Information types whose value is text, those of ODBC 3 (the X/Open
// year, the catalog name flag and the collation) included: a wide caller
// reads every text answer as UTF-16.
constexpr SQLUSMALLINT kTextInfoTypes[] = {2,  6,  7,  10, 11, 13, 14, 16, 17, 18,  19,  20,  21,    25,    27,   29,
                                           36, 37, 38, 39, 40, 41, 42, 45, 47, 73,  77,  87,  89,    90,    94,   103,
                                           111, 113, 10000, 10003, 10004};

// The order of the table does not matter, since it is searched from end to end: 17 is found and
// takes the converting path, 23 is not and passes through. A text type left out of the table would
// reach a wide caller as ANSI bytes.
bool isTextInfo(SQLUSMALLINT type) {
  return std::find(std::begin(kTextInfoTypes), std::end(kTextInfoTypes), type) != std::end(kTextInfoTypes);
}

// Connection attributes whose value is text: the trace file, the
// translation library and the current catalog.
bool isTextConnectAttr(SQLINTEGER attribute) { return attribute == 105 || attribute == 106 || attribute == 109; }

// Column and descriptor fields whose value is text: type name, table,
// schema and catalog names, label, base column and table names, literal
// prefix and suffix, local type name and name.
bool isTextField(SQLSMALLINT field) {
  // Ranges and single values are mixed because the numbers are not contiguous: 18 is text, 19 to
  // 21 are not, 22 and 23 are again. 1011 is SQL_DESC_NAME, the one field that SQLSetDescFieldW
  // converts as well.
  return (field >= 14 && field <= 18) || field == 22 || field == 23 || (field >= 27 && field <= 29) || field == 1011;
}

// SQLColAttribute also answers ODBC 2's column name (1) as text.
bool isTextColumnField(SQLUSMALLINT field) { return field == 1 || isTextField(static_cast<SQLSMALLINT>(field)); }

// Diagnostic fields whose value is text: SQLSTATE, message, dynamic
// function, class and subclass origin, connection and server name.
bool isTextDiagField(SQLSMALLINT field) { return field == 4 || (field >= 6 && field <= 11); }

}  // namespace

extern "C" {

// The narrow call gets the lengths of the converted texts, not the caller's, because a character
// may take a different number of units in the ANSI code page than in UTF-16.
SQLRETURN SQL_API SQLConnectW(SQLHDBC dbc, SQLWCHAR* server, SQLSMALLINT serverLength, SQLWCHAR* user,
                              SQLSMALLINT userLength, SQLWCHAR* authentication, SQLSMALLINT authenticationLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    // The conversions stand inside the guarded call on purpose: an exception thrown while
    // converting then becomes an error of the connection. Made before driverGuarded, they would
    // let it unwind into the driver manager. The three objects also have to outlive the call that
    // uses their text.
    AnsiArgument s(server, serverLength), u(user, userLength), a(authentication, authenticationLength);
    return connectionOf(dbc)->SQLConnectA(s.text(), s.shortLength(), u.text(), u.shortLength(), a.text(),
                                          a.shortLength());
  });
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC dbc, SQLHWND window, SQLWCHAR* in, SQLSMALLINT inLength, SQLWCHAR* out,
                                    SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    AnsiArgument text(in, inLength);
    // Without a third argument the size is a count of characters, as ODBC has it for connection
    // strings. The narrow call therefore writes outLength directly and no reportLength follows.
    WideOutput result(out, outMax);
    // The narrow call is an argument of finish, so it has filled the ANSI buffer before finish
    // runs. From here on the code that finish returns counts, not the narrow call's own.
    SQLRETURN code = result.finish(connectionOf(dbc)->SQLDriverConnectA(
        window, text.text(), text.shortLength(), result.ansi(), result.ansiLength(), outLength, completion));
    // This runs whatever the outcome was, with the code passed along, and only after the
    // connection string has been handed back to the caller.
    driverPublishSharedConnection(connectionOf(dbc), code);
    return code;
  });
}

// The length in outLength comes straight from the narrow call, since both the buffer and the
// length are counted in characters here. The returned code is the one finish makes of the narrow
// result.
SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC dbc, SQLWCHAR* in, SQLSMALLINT inLength, SQLWCHAR* out,
                                    SQLSMALLINT outMax, SQLSMALLINT* outLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    AnsiArgument text(in, inLength);
    WideOutput result(out, outMax);
    return result.finish(connectionOf(dbc)->SQLBrowseConnectA(text.text(), text.shortLength(), result.ansi(),
                                                              result.ansiLength(), outLength));
  });
}

SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC dbc, SQLWCHAR* text, SQLINTEGER length, SQLWCHAR* out, SQLINTEGER outMax,
                                SQLINTEGER* outLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    AnsiArgument sql(text, length);
    WideOutput result(out, outMax);
    // SQLNativeSql carries SQLINTEGER lengths, so the 32-bit forms length and ansiLength32 are
    // used. The short forms used for connection strings could not express a statement of more than
    // 32767 characters.
    return result.finish(
        driverNativeSql(connectionOf(dbc), sql.text(), sql.length(), result.ansi(), result.ansiLength32(), outLength));
  });
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC dbc, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                              SQLSMALLINT* stringLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    // A value that is not text, such as a number or a bit mask, is written by the narrow call
    // straight into the caller's buffer. Sent through WideOutput, its bytes would be treated as
    // characters and changed.
    if (!isTextInfo(infoType)) return connectionOf(dbc)->SQLGetInfoA(infoType, value, bufferLength, stringLength);
    // The third argument marks bufferLength as a count of bytes, not characters: a buffer of 20
    // bytes has room for ten UTF-16 units, the terminator included.
    WideOutput result(value, bufferLength, true);
    SQLRETURN code = result.finish(connectionOf(dbc)->SQLGetInfoA(infoType, result.ansi(), result.ansiLength(),
                                                                  stringLength));
    // The narrow call has left the length of the ANSI text here, while a wide caller expects bytes
    // of UTF-16: a five-letter answer is 5 in the one and 10 in the other. This step has to follow
    // the narrow call, which would otherwise overwrite the length.
    result.reportLength(stringLength);
    return code;
  });
}

// Follows the same path as SQLGetInfoW, but with 32-bit lengths. Only attributes 105, 106 and 109
// are converted; the others are written by the narrow call directly into the caller's memory, with
// the caller's own length.
SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                     SQLINTEGER* stringLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    if (!isTextConnectAttr(attribute))
      return connectionOf(dbc)->SQLGetConnectAttrA(attribute, value, bufferLength, stringLength);
    WideOutput result(value, bufferLength, true);
    SQLRETURN code = result.finish(
        connectionOf(dbc)->SQLGetConnectAttrA(attribute, result.ansi(), result.ansiLength32(), stringLength));
    result.reportLength(stringLength);
    return code;
  });
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  return driverGuarded(SQL_HANDLE_DBC, dbc, [&]() -> SQLRETURN {
    // Answered here without reaching the connection, so the value is neither looked at nor kept.
    // The test comes first because the attribute is not a text one and would otherwise be
    // forwarded by the next line.
    if (attribute == kAttrAnsiApp) return SQL_SUCCESS;
    if (!isTextConnectAttr(attribute)) return connectionOf(dbc)->SQLSetConnectAttrA(attribute, value, stringLength);
    // Attribute lengths are counted in bytes even for text, hence the third argument. Only for a
    // text attribute may value be read as a pointer to characters; for others it can be an integer
    // carried in the pointer itself, which is why the test above has to come first.
    AnsiArgument text(static_cast<SQLWCHAR*>(value), stringLength, true);
    return connectionOf(dbc)->SQLSetConnectAttrA(attribute, text.text(), text.length());
  });
}

// The guard gets the caller's handle type and not a fixed one, since diagnostics can be asked of
// any kind of handle. With a type it does not know, driverCallFailed just returns SQL_ERROR.
SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                 SQLINTEGER* native, SQLWCHAR* text, SQLSMALLINT textMax, SQLSMALLINT* textLength) {
  return driverGuarded(type, handle, [&]() -> SQLRETURN {
    BaseErrorList* list = listOf(type, handle);
    if (list == nullptr) return SQL_ERROR;
    // The SQLSTATE is the same as the narrow form gives (in the form of the
    // application's ODBC version): five characters and the terminator.
    WideOutput sqlState(state, 6), message(text, textMax);
    // The narrow call takes no size for the state, so the buffer behind sqlState must hold all six
    // characters; the 6 given above must not be made smaller.
    SQLRETURN code = list->SQLGetDiagRecA(record, sqlState.ansi(), native, message.ansi(), message.ansiLength(),
                                          textLength);
    // Each output needs its own finish to reach the caller. The result of this one is dropped, so
    // the returned code depends on the narrow call and the message alone.
    sqlState.finish(code);
    return message.finish(code);
  });
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT identifier,
                                   SQLPOINTER buffer, SQLSMALLINT bufferLength, SQLSMALLINT* stringLength) {
  return driverGuarded(type, handle, [&]() -> SQLRETURN {
    BaseErrorList* list = listOf(type, handle);
    if (list == nullptr) return SQL_ERROR;
    // The neighbouring fields show the split: 4, the SQLSTATE, is text and is converted, while 5,
    // the native error, is a number and goes directly into the caller's buffer.
    if (!isTextDiagField(identifier)) return list->SQLGetDiagFieldA(record, identifier, buffer, bufferLength, stringLength);
    WideOutput result(buffer, bufferLength, true);
    SQLRETURN code =
        result.finish(list->SQLGetDiagFieldA(record, identifier, result.ansi(), result.ansiLength(), stringLength));
    // Diagnostic field lengths are in bytes, unlike the message length of SQLGetDiagRecW, which is
    // in characters and is left as the narrow call wrote it.
    result.reportLength(stringLength);
    return code;
  });
}

// No conversion happens here: the statement has a wide operation of its own and gets the text and
// length as the caller gave them. AnsiArgument would force the SQL text through the ANSI code page
// first.
SQLRETURN SQL_API SQLPrepareW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER length) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN { return statementOf(stmt)->SQLPrepareW(text, length); });
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER length) {
  return driverGuarded(SQL_HANDLE_STMT, stmt,
                       [&]() -> SQLRETURN { return statementOf(stmt)->SQLExecDirectW(text, length); });
}

// The catalog functions also go to the statement's own wide operations. Null names and special
// lengths such as SQL_NTS are passed on as they are, so their meaning is left to the statement.
SQLRETURN SQL_API SQLTablesW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                             SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* types,
                             SQLSMALLINT typesLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLTablesW(catalog, catalogLength, schema, schemaLength, table, tableLength, types,
                                         typesLength);
  });
}

SQLRETURN SQL_API SQLColumnsW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                              SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column,
                              SQLSMALLINT columnLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLColumnsW(catalog, catalogLength, schema, schemaLength, table, tableLength, column,
                                          columnLength);
  });
}

SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                 SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                 SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLStatisticsW(catalog, catalogLength, schema, schemaLength, table, tableLength, unique,
                                             accuracy);
  });
}

SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT stmt, SQLUSMALLINT identifierType, SQLWCHAR* catalog,
                                     SQLSMALLINT catalogLength, SQLWCHAR* schema, SQLSMALLINT schemaLength,
                                     SQLWCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT scope,
                                     SQLUSMALLINT nullable) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLSpecialColumnsW(identifierType, catalog, catalogLength, schema, schemaLength, table,
                                                 tableLength, scope, nullable);
  });
}

// The name buffer and its length go on untouched, so converting the name and counting its
// characters is the statement's work. SQLColAttributeW differs: it calls the narrow operation and
// converts here.
SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT stmt, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT bufferLength,
                                  SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                  SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLDescribeColW(column, name, bufferLength, nameLength, sqlType, columnSize,
                                              decimalDigits, nullable);
  });
}

SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                   SQLSMALLINT bufferLength, SQLSMALLINT* textLength, SQLLEN* number) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    // The number pointer goes to the narrow call on both paths, so a numeric field is answered
    // through it without conversion. Field 1 and field 1011 both ask for a name and both take the
    // text path below.
    if (!isTextColumnField(field))
      return statementOf(stmt)->SQLColAttributeA(column, field, text, bufferLength, textLength, number);
    WideOutput result(text, bufferLength, true);
    SQLRETURN code = result.finish(
        statementOf(stmt)->SQLColAttributeA(column, field, result.ansi(), result.ansiLength(), textLength, number));
    result.reportLength(textLength);
    return code;
  });
}

// The length is in characters, and the statement's wide operation fills both outputs itself.
SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT stmt, SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLGetCursorNameW(name, bufferLength, nameLength);
  });
}

SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT stmt, SQLWCHAR* name, SQLSMALLINT length) {
  return driverGuarded(SQL_HANDLE_STMT, stmt,
                       [&]() -> SQLRETURN { return statementOf(stmt)->SQLSetCursorNameW(name, length); });
}

// No statement attribute carries text: both pass through.
SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                  SQLINTEGER* stringLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLGetStmtAttrA(attribute, value, bufferLength, stringLength);
  });
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLSetStmtAttrA(attribute, value, stringLength);
  });
}

SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC desc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                                   SQLINTEGER bufferLength, SQLINTEGER* stringLength) {
  return driverGuarded(SQL_HANDLE_DESC, desc, [&]() -> SQLRETURN {
    // The handle is a void pointer, so this cast must name the same type that driverCallFailed
    // uses for SQL_HANDLE_DESC; the two have to be changed together.
    auto* descriptor = static_cast<BaseDescriptor*>(desc);
    if (!isTextField(field)) return descriptor->SQLGetDescFieldA(record, field, value, bufferLength, stringLength);
    WideOutput result(value, bufferLength, true);
    SQLRETURN code =
        result.finish(descriptor->SQLGetDescFieldA(record, field, result.ansi(), result.ansiLength32(), stringLength));
    result.reportLength(stringLength);
    return code;
  });
}

SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC desc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                                   SQLINTEGER length) {
  return driverGuarded(SQL_HANDLE_DESC, desc, [&]() -> SQLRETURN {
    auto* descriptor = static_cast<BaseDescriptor*>(desc);
    // Only the name is converted, although isTextField lists more fields, because ODBC makes the
    // other text fields read-only. A request to set one goes to the narrow operation with its
    // value unconverted.
    if (field != SQL_DESC_NAME) return descriptor->SQLSetDescFieldA(record, field, value, length);
    AnsiArgument name(static_cast<SQLWCHAR*>(value), length, true);
    return descriptor->SQLSetDescFieldA(record, field, name.text(), name.length());
  });
}

SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC desc, SQLSMALLINT record, SQLWCHAR* name, SQLSMALLINT bufferLength,
                                 SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length,
                                 SQLSMALLINT* precision, SQLSMALLINT* scale, SQLSMALLINT* nullable) {
  return driverGuarded(SQL_HANDLE_DESC, desc, [&]() -> SQLRETURN {
    // The name buffer is counted in characters here, whereas SQLGetDescFieldW counts the same name
    // in bytes. The remaining outputs are numbers and are written directly by the narrow call.
    WideOutput result(name, bufferLength);
    return result.finish(static_cast<BaseDescriptor*>(desc)->SQLGetDescRecA(
        record, result.ansi(), result.ansiLength(), nameLength, type, subType, length, precision, scale, nullable));
  });
}

}  // extern "C"
