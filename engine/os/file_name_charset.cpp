// File-name conversion through the international library's character tables.
// Until the build provides that library (TABULO_HAVE_INTL), names pass through
// unchanged, which is exact for the 7-bit characters both sets share.
#include "os/file_name_charset.h"

#include <cstdint>

#if TABULO_HAVE_INTL
#include "intl/xintl.h"
#endif

namespace tabulo::engine {

void MapFileNameMacToWin(unsigned char* name, size_t length) {
#if TABULO_HAVE_INTL
  XMapText(name, int32_t(length), kXMapMacToWin, -1);
#else
  (void)name;
  (void)length;
#endif
}

void MapFileNameWinToMac(unsigned char* name, size_t length) {
#if TABULO_HAVE_INTL
  XMapText(name, int32_t(length), kXMapWinToMac, -1);
#else
  (void)name;
  (void)length;
#endif
}

}  // namespace tabulo::engine
