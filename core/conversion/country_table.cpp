// The country table, kept as the entries read at start-up.
#include "country_table.h"

#include <cstring>
#include <vector>

namespace tabulo::core {
namespace {

struct CountryEntry {
  int16_t code;
  int16_t value;
};

struct CountryTable {
  std::vector<CountryEntry> entries;
  int16_t countryCode = 0;
};

// The one table shared by setting and lookup, made empty at first use, so a lookup before any
// table is set returns its base.
CountryTable& Table() {
  static CountryTable table;
  return table;
}

}  // namespace

void SetCountryTable(const uint8_t* table, size_t size, int16_t countryCode) {
  CountryTable& current = Table();
  current.entries.clear();
  current.countryCode = countryCode;
  if (table == nullptr) return;
  // Entries are four bytes, and an incomplete one at the end is ignored: 10 bytes give two
  // entries.
  for (size_t at = 0; at + 4 <= size; at += 4) {
    CountryEntry entry;
    std::memcpy(&entry.code, table + at, 2);
    std::memcpy(&entry.value, table + at + 2, 2);
    current.entries.push_back(entry);
  }
}

int16_t LookupCountryEntry(int16_t base) {
  const CountryTable& current = Table();
  // Only the low byte of the country code is matched, so 0x0102 looks for entry 2.
  const int16_t wanted = int16_t(current.countryCode & 0xFF);
  // Searches from the back, so the last of several entries with the same code wins.
  for (auto it = current.entries.rbegin(); it != current.entries.rend(); ++it)
    if (it->code == wanted) return int16_t(base + it->value);
  return base;
}

}  // namespace tabulo::core
