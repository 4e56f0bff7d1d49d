// Resource text to the stored character set, through the international
// library when the build has it.
#include "xresource.h"

#ifdef TABULO_HAVE_INTL
#include <xintl.h>
#endif

void XMapResourceText(unsigned char* text, int32_t count) {
#ifdef TABULO_HAVE_INTL
  XMapText(text, count, kXMapWinToMac, -1);
#else
  // Without the international library only the shared ASCII range is known
  // to read the same in both sets; the text stays as it is.
  (void)text;
  (void)count;
#endif
}
