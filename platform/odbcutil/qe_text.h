// Text helpers of the ODBC utility library: terminated byte strings in the
// client's ANSI code page. Comparisons with a length work on counted text (no
// terminator needed); all return 0 for equal, negative or positive for order.
#pragma once
#include <cstddef>
#include <cstdint>

size_t BUTSTLEN(const char* text);
char* BUTSTCPY(char* destination, const char* source);  // returns the copy's end (its terminator)
char* BUTSTCAT(char* destination, const char* source);  // returns the destination
int BUTSTCMP(const char* left, const char* right);
int BUTMMCMP(const void* left, const void* right, size_t count);

// Copies at most size - 1 bytes and always terminates (nothing when size is 0).
// Returns the number of bytes copied.
size_t strCopy(char* destination, const char* source, size_t size);

int strCompare(const char* left, size_t leftLength, const char* right, size_t rightLength);
int strCompareCi(const char* left, size_t leftLength, const char* right, size_t rightLength);
// The collation of the international sort: letters compare without case first,
// then upper case before lower case; other bytes by value.
int strCompareIntl(const char* left, size_t leftLength, const char* right, size_t rightLength);
int strEqualCi(const char* left, const char* right);  // non-zero when equal without case

// Positions of the first (or last) occurrence, or null.
const char* strFind(const char* text, const char* pattern);
const char* strFindCi(const char* text, const char* pattern);
const char* strFindReverse(const char* text, const char* pattern);

// Cuts trailing blanks and tabs in place; returns the new length.
size_t strRightTrim(char* text);
// Removes one pair of enclosing quotes (the quote character given) in place and
// turns doubled quotes inside into single ones; returns the new length.
size_t strRemoveQuotes(char* text, char quote);
