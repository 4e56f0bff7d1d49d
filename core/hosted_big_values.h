// Large values of a file another copy hosts. No request carries a large
// value, but a sub-tree travels whole between a guest and its host (pushed
// and pulled as the engine's packed stream): a large value is written in its
// chunked form into a local file of this copy (the document's scratch file)
// under a staging key and pushed to the host under its own key; it is read
// by pulling that sub-tree back into the staging key. The staged copy goes
// either way. On a local slot both are the plain large-value calls.
#pragma once
#include <cstdint>

#include "storage_facade.h"

namespace tabulo::core {

// 0 when stored, else the engine's error (the host's for a refused push).
[[nodiscard]] int16_t StoreBigPutThrough(int16_t slot, int16_t staging, const uint8_t* key, XHandle handle,
                                         int32_t length);
// 0 when found, as StoreBigGet.
[[nodiscard]] int16_t StoreBigGetThrough(int16_t slot, int16_t staging, const uint8_t* key, XHandle* handle,
                                         int32_t* length);

}  // namespace tabulo::core
