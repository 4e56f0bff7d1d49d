// File-name conversion through the international library's character tables.
#include "os/file_name_charset.h"

#include <cstdint>

#include "intl/xintl.h"

namespace tabulo::engine {

void MapFileNameMacToWin(unsigned char* name, size_t length) {
  XMapText(name, int32_t(length), kXMapMacToWin, -1);
}

void MapFileNameWinToMac(unsigned char* name, size_t length) {
  XMapText(name, int32_t(length), kXMapWinToMac, -1);
}

}  // namespace tabulo::engine
