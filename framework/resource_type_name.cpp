// The resource type name of a four-character code: its characters in text
// order ('STR_' is the name "STR_"). The core library owns this conversion;
// this is the framework's stand-in until it has it.
#include "resource_data.h"

void XResTypeToNResType(char out[8], uint32_t typeCode) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((typeCode >> (24 - 8 * i)) & 0xFF);
  for (int i = 4; i < 8; ++i) out[i] = '\0';
}
