// Numbers to and from decimal text, as connect-string and profile values
// need them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qe_status.h"

// Reads optional blanks, an optional sign, decimal digits and optional
// blanks. Other text, or a value outside 32 bits, fails with an error queued
// on the calling thread's current list naming the text.
QeStatus convert(const char* text, int32_t* value);
// Writes the number as decimal text, cut to size - 1 bytes and terminated;
// returns the length written.
size_t convert(int32_t value, char* text, size_t size);
