// The transport module's settings resource CNFG1 (18 bytes, little-endian):
// lookup rounds and round time, keep-alive and silence limits, the connect
// wait. Holding Ctrl when a wait starts triples rounds and times where the
// modules say so.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tabulo::net {

struct ModuleSettings {
  uint16_t lookupRounds = 2;
  uint16_t roundMilliseconds = 1000;
  uint32_t keepAliveMilliseconds = 60000;
  uint32_t silenceMilliseconds = 180000;
  uint16_t connectMilliseconds = 5000;
  uint16_t reserved14 = 2000;
  uint16_t reserved16 = 10;
};

constexpr size_t kModuleSettingsBytes = 18;
// False when fewer than 18 bytes are given.
[[nodiscard]] bool ReadModuleSettings(const uint8_t* bytes, size_t length, ModuleSettings* out);

}  // namespace tabulo::net
