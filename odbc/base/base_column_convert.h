// The conversion path of a column value on its way to the application: the
// engine hands over the value in its internal form and the column's SQL
// type; the value is converted to the application's C type and written
// through the output buffer, text and binary values from the piece offset
// on, so that consecutive SQLGetData calls return consecutive pieces.
#pragma once
#include "base_convert.h"
#include "base_out_string.h"

// A null `data` is the NULL value.
QeStatus baseValueToApplication(InternalType fromType, const void* data, SQLLEN length, SQLSMALLINT sqlType,
                                SQLSMALLINT cType, BaseOutString& out, SQLLEN pieceOffset, bool odbc3 = true);

// Wide text converts from whatever text does: driver managers pass the
// wide C type of their applications through to the driver.
inline SQLSMALLINT baseNarrowCType(SQLSMALLINT cType) { return cType == SQL_C_WCHAR ? SQL_C_CHAR : cType; }
