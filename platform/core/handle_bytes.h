// A handle's bytes copied out as a vector: the form the stored-item and
// clipboard code outside the memory library works in.
#pragma once
#include <cstdint>
#include <vector>

#include "xcore.h"

namespace tabulo {

// All of the handle's bytes; none for a null or emptied handle.
inline std::vector<uint8_t> BytesOfHandle(XHandle handle) {
  if (handle == nullptr || *handle == nullptr) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(*handle);
  return std::vector<uint8_t>(bytes, bytes + XGetHandleSize(handle));
}

}  // namespace tabulo
