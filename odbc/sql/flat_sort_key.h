// The sort-key image of a value: a fixed-width binary form, chosen by the
// column's SQL type, precision, scale and unsigned attribute, that the sorts,
// the in-memory index and index-range start keys store and compare without
// parsing.
//
//   CHAR, BINARY            P + 1   presence byte (1, or 0 for null), P bytes padded
//                                   with blanks (CHAR) or zero bytes (BINARY)
//   VARCHAR, VARBINARY      P + 2   16-bit length (native order), the bytes, 0xFF padding
//   LONGVARCHAR/-BINARY     W + 2   as VARCHAR with W = the long-data sort width
//   NUMERIC, DECIMAL,       (P+2)/2 packed decimal of precision P and the scale;
//   BIGINT                          a sign nibble of 0 means null
//   INTEGER, REAL           5       presence, 32-bit integer or single float (native order)
//   SMALLINT 3, TINYINT 2           presence, 16- or 8-bit integer
//   FLOAT, DOUBLE           9       presence, double
//   DATE                    4       century + 1, year % 100, month, day
//   TIME                    3       hour + 1, minute, second
//   TIMESTAMP               11      as DATE, then hour, minute, second and the 32-bit
//                                   fraction most significant byte first
//   BIT                     1       0 null, else the value + 1
//
// A null of any type is zero bytes over the whole key.
#pragma once
#include <cstdint>

#include "flat_data_value.h"

SQLLEN sortKeyLength(SQLSMALLINT sqlType, SQLULEN precision, SQLULEN longSortWidth);

QeStatus valueToSortKey(const FlatDataValue& value, SQLSMALLINT sqlType, SQLULEN precision, int16_t scale,
                        bool unsignedFlag, unsigned char* key, SQLULEN longSortWidth);

// For the long types pass the long-data sort width as the precision.
// Points the value into the key (or, for dates, times and bits, at the
// scratch buffer of at least 16 bytes); never copies text.
void sortKeyToValue(const unsigned char* key, SQLSMALLINT sqlType, SQLULEN precision, bool unsignedFlag,
                    FlatDataValue* value, unsigned char* scratch);

// For the long types pass the long-data sort width as the precision.
// -1, 0 or 1; nulls first. Text compares with the international collation
// when internationalSort is set.
int compareSortKeys(const unsigned char* left, const unsigned char* right, SQLSMALLINT sqlType, SQLULEN precision,
                    bool unsignedFlag, bool internationalSort);
