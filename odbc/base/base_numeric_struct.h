// The 16-byte little-endian magnitude of SQL_NUMERIC_STRUCT to and from a
// string of decimal digits.
#pragma once
#include <cstddef>

#include "base_odbc.h"
#include "qe_status.h"

constexpr size_t kHexHugeDigits = 39;  // 2^128 - 1 has 39 digits

// Writes the digits without leading zeros ("0" for zero) and a terminator;
// digits must hold kHexHugeDigits + 1 bytes.
QeStatus BaseConvertHexHugeToNumString(const SQLCHAR magnitude[16], char* digits);
// 22018 for a character that is not a digit, 22003 above 2^128 - 1.
QeStatus BaseConvertNumStringToHexHuge(const char* digits, size_t count, SQLCHAR magnitude[16]);
