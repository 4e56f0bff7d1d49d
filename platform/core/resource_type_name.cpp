// The Windows resource type name of a four-character resource type code:
// the code's four characters in text order, so the big-endian bytes of the
// code ('STR_' is the name "STR_"), padded with NULs to eight bytes.
#include "core/xcore.h"

void XResTypeToNResType(char out[8], uint32_t typeCode) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((typeCode >> (24 - 8 * i)) & 0xFF);
  for (int i = 4; i < 8; ++i) out[i] = '\0';
}
