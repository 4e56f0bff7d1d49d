// Host service +440: a numbered request a plug-in sends to the host of a
// file this copy opened as a guest. Only the host's time (36) and, while the
// file's session is open, the requests 47 to 51 are let through.
#pragma once
#include <cstdint>

#include "plugin_call_block.h"

namespace tabulo::hosts {

// `buffer` is a request buffer of the core's layout and full size (4,624
// bytes: cursor, code, flags, then the request's data); *size gives the
// length of the request (4 to 4,624) and receives the reply's. The request
// code is written into the buffer before it goes. True when it was sent;
// false, with nothing sent, for another code, a local file or a bad size.
bool QV_SERVICE_CALL SendHostRequest(uint8_t* buffer, int16_t slot, int16_t code, int16_t* size);

}  // namespace tabulo::hosts
