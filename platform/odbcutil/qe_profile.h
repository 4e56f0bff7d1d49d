// Profile (".INI") files: [section] headers and key=value lines, sections
// and keys compared without letter case, as the ODBC setup and connect code
// reads and writes them.
#pragma once
#include <cstddef>

// Copies the value of key in section (or `defaultValue` when there is none)
// into buffer, cut to size - 1 bytes and terminated, and returns its length.
// A null key lists the section's keys instead, each terminated, with one more
// zero byte after the last.
size_t ntGetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          size_t size, const char* file);

// Sets key in section to value, adding the section or key when missing. A
// null value removes the key; a null key removes the whole section. Returns
// false when the file cannot be written.
bool ntWriteProfileString(const char* section, const char* key, const char* value, const char* file);
