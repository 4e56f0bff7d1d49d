// Per-byte tables of the Macintosh Roman character set, shared by case
// change, comparison and word bounds (generated into case_tables.cpp).
#pragma once

namespace xintl_detail {

extern const unsigned char kMacUpper[256];
extern const unsigned char kMacLower[256];
extern const unsigned char kMacBase[256];   // the letter without diacritics, same case
extern const unsigned char kMacClass[256];  // kClassLetter, kClassDigit or 0

constexpr unsigned char kClassLetter = 1;
constexpr unsigned char kClassDigit = 2;

}  // namespace xintl_detail
