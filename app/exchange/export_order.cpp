// Packing and unpacking the export's stored setting and field references.
#include "export_order.h"

#include "intl/xintl.h"

namespace tabulo::exchange {

// Converts the export setting and the field references of the export order between their stored
// bytes and structs, and text to the output character set. Each unpacking function checks lengths
// before it reads and accepts what its packing counterpart writes.
ExportFormatSetting UnpackExportFormatSetting(const uint8_t* bytes, size_t length) {
  ExportFormatSetting setting;
  if (bytes == nullptr || length < kExportFormatSettingSize || bytes[0] != 6) return setting;
  setting.formatFlag = bytes[1] != 0;
  // The code is stored high byte first, whatever the machine's byte order.
  setting.code = uint32_t(bytes[2]) << 24 | uint32_t(bytes[3]) << 16 | uint32_t(bytes[4]) << 8 | bytes[5];
  // An unknown character set falls back to Windows, while the flag and the code are kept.
  setting.characterSet = bytes[6] <= kExportDos437 ? bytes[6] : uint8_t(kExportWindows);
  return setting;
}

void PackExportFormatSetting(const ExportFormatSetting& setting, uint8_t bytes[kExportFormatSettingSize]) {
  bytes[0] = 6;
  bytes[1] = setting.formatFlag ? 1 : 0;
  bytes[2] = uint8_t(setting.code >> 24);
  bytes[3] = uint8_t(setting.code >> 16);
  bytes[4] = uint8_t(setting.code >> 8);
  bytes[5] = uint8_t(setting.code);
  bytes[6] = setting.characterSet;
}

bool SplitPackedFieldRef(const std::string& packed, PackedFieldRef* parts) {
  // The first NUL ends the relationship name. The key after it is taken by its length byte, so it
  // may hold NULs itself.
  const size_t nul = packed.find('\0');
  if (nul == std::string::npos || nul + 1 >= packed.size()) return false;
  const size_t keyLength = uint8_t(packed[nul + 1]);
  // For "AB", NUL, 2, "xy" the NUL is at 2 and the key ends at 2 + 2 + 2 = 6, the size of the
  // value, so it fits exactly and no break key follows.
  if (keyLength == 0 || nul + 2 + keyLength > packed.size()) return false;
  parts->relationshipName = packed.substr(0, nul);
  parts->fieldKey = packed.substr(nul + 1, keyLength + 1);
  const size_t rest = nul + 2 + keyLength;
  parts->breakFieldKey.clear();
  if (rest < packed.size()) {
    if (packed[rest] != '\0') return false;
    parts->breakFieldKey = packed.substr(rest + 1);
  }
  return true;
}

std::string PackFieldRef(const PackedFieldRef& parts) {
  std::string packed = parts.relationshipName;
  packed += '\0';
  // The key already begins with its length byte, so none is added here.
  packed += parts.fieldKey;
  if (!parts.breakFieldKey.empty()) {
    packed += '\0';
    packed += parts.breakFieldKey;
  }
  return packed;
}

void ConvertToOutputCharacters(std::string* text, uint8_t characterSet) {
  if (text->empty()) return;
  // Windows uses this default table; text to be left as stored, or with an unknown set, returns
  // before the mapping.
  int16_t table = kXCharTabRoman;
  if (characterSet == kExportDos850) table = kXCharTabDos850;
  else if (characterSet == kExportDos437) table = kXCharTabDos437;
  else if (characterSet != kExportWindows) return;
  XMapText(reinterpret_cast<unsigned char*>(&(*text)[0]), int32_t(text->size()), kXMapMacToWin, table);
}

}  // namespace tabulo::exchange
