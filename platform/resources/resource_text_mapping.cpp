// Resource text to the stored character set, through the international
// library.
#include "xresource.h"

#include "intl/xintl.h"

void XMapResourceText(unsigned char* text, int32_t count) {
  XMapText(text, count, kXMapWinToMac, -1);
}
