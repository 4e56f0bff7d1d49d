// Reads CNFG1 field by field in little-endian order.
#include "module_settings.h"

namespace tabulo::net {
namespace {
// Decodes the settings by building each number from single bytes, so neither the machine's byte
// order nor the alignment of `bytes` matters; the bytes 60 EA 00 00 (hex) give 60000.
uint16_t Little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Little32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

bool ReadModuleSettings(const uint8_t* bytes, size_t length, ModuleSettings* out) {
  // The one length check covers all the fixed offsets below; on failure `out` keeps its former
  // values.
  if (bytes == nullptr || length < kModuleSettingsBytes) return false;
  out->lookupRounds = Little16(bytes);
  out->roundMilliseconds = Little16(bytes + 2);
  out->keepAliveMilliseconds = Little32(bytes + 4);
  out->silenceMilliseconds = Little32(bytes + 8);
  out->connectMilliseconds = Little16(bytes + 12);
  out->reserved14 = Little16(bytes + 14);
  out->reserved16 = Little16(bytes + 16);
  return true;
}

}  // namespace tabulo::net
