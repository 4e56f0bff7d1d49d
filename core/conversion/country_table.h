// The per-country table: 4-byte entries, each a 16-bit country code and a
// 16-bit value in the byte order of the machine that made the table. A
// caller's base number is moved by the value of the current country's entry.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tabulo::core {

// The table (copied) and the system's country code, set at start-up. A null
// table or a size of fewer than 4 bytes leaves none; a trailing partial entry
// is ignored.
void SetCountryTable(const uint8_t* table, size_t size, int16_t countryCode);

// base + the value of the last entry whose code matches the low byte of the
// current country code; the base when nothing matches.
int16_t LookupCountryEntry(int16_t base);

}  // namespace tabulo::core
