// The TCP/IP module's own Windows-to-Macintosh table for node and zone
// names: characters below 128 stay, the upper half maps through the table.
// It is the module's table, not the international library's: names on the
// wire must read as peers of this module read them.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::net {

extern const uint8_t kWindowsToMacintoshNames[128];
std::string NameToMacintosh(const std::string& windowsText);

}  // namespace tabulo::net
