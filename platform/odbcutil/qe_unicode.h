// Conversion between UTF-16 and the ANSI code page of the client, which this
// system takes to be Windows-1252. Characters without an ANSI form become "?".
#pragma once
#include <cstddef>
#include <cstdint>

// The number of characters before the terminating zero.
size_t xwUnicodeLen(const uint16_t* text);
// Convert at most `length` characters (negative: up to the terminator) into a
// destination of `size` characters, terminated when room remains. Return the
// number of characters written, terminator excluded.
size_t xwUnicodeToAnsi(char* destination, size_t size, const uint16_t* source, long length);
size_t xwAnsiToUnicode(uint16_t* destination, size_t size, const char* source, long length);
