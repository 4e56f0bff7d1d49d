// File names are kept in the Macintosh character set and handed to the
// system in the Windows one; these two calls convert a name in place.
#pragma once
#include <cstddef>

namespace tabulo::engine {
void MapFileNameMacToWin(unsigned char* name, size_t length);
void MapFileNameWinToMac(unsigned char* name, size_t length);
}  // namespace tabulo::engine
