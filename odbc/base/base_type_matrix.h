// Which application C types and SQL types may be converted into each other,
// the internal form each C type travels in, and the default C type of an SQL
// type. The fetch and parameter paths check a pair here before converting.
#pragma once
#include "base_convert.h"

// The internal type of a C type; the unsigned flag picks the variant where
// the C type leaves it open (LONG, SHORT, TINYINT). -1 for types without one
// (DEFAULT, BINARY, the intervals).
int32_t baseInternalTypeForCType(SQLSMALLINT cType, bool unsignedFlag);

// The C type that C type DEFAULT stands for with a column of this SQL type.
SQLSMALLINT BaseMapSqlTypeToCType(SQLSMALLINT sqlType);

bool baseFetchConversionAllowed(SQLSMALLINT sqlType, SQLSMALLINT cType);
bool baseParameterConversionAllowed(SQLSMALLINT cType, SQLSMALLINT sqlType);

// The checks of the two paths: 07006 with message 6010 (column) or 6011
// (parameter) naming the number and both type codes.
QeStatus baseCheckFetchConversion(SQLUSMALLINT column, SQLSMALLINT sqlType, SQLSMALLINT cType);
QeStatus baseCheckParameterConversion(SQLUSMALLINT parameter, SQLSMALLINT cType, SQLSMALLINT sqlType);
