// Packing the import setting.
#include "import_type_setting.h"

namespace tabulo::exchange {

// Converts the setting to and from its eight stored bytes, with the code's most significant byte
// first. A short buffer or wrong length byte yields all defaults, while an out-of-range action or
// character set falls back alone and the other bytes still count.
ImportTypeSetting UnpackImportTypeSetting(const uint8_t* bytes, size_t length) {
  ImportTypeSetting setting;
  if (bytes == nullptr || length < kImportTypeSettingSize || bytes[0] != kImportTypeSettingSize - 1) return setting;
  if (bytes[1] <= kImportUpdateAndAdd) setting.action = bytes[1];
  setting.code = uint32_t(bytes[2]) << 24 | uint32_t(bytes[3]) << 16 | uint32_t(bytes[4]) << 8 | bytes[5];
  // Only the two low bits are kept, so 7 reads as 3.
  setting.options = bytes[6] & 3;
  if (bytes[7] <= kImportWhole) setting.characterSet = bytes[7];
  return setting;
}

void PackImportTypeSetting(const ImportTypeSetting& setting, uint8_t bytes[kImportTypeSettingSize]) {
  bytes[0] = kImportTypeSettingSize - 1;
  bytes[1] = setting.action;
  bytes[2] = uint8_t(setting.code >> 24);
  bytes[3] = uint8_t(setting.code >> 16);
  bytes[4] = uint8_t(setting.code >> 8);
  bytes[5] = uint8_t(setting.code);
  bytes[6] = setting.options;
  bytes[7] = setting.characterSet;
}

}  // namespace tabulo::exchange
