// `ImportTypeSetting`: the last import settings of a database file, stored
// as 8 bytes under [2][14]: a length byte (7), the action (0 to 3), the
// four-character file type, the option bits (0: an own-format source's
// repetitions as separate records, 1: apply entry options) and the
// character set of text sources (0 to 3).
#pragma once
#include <cstddef>
#include <cstdint>

#include "export_formats.h"
#include "import_state.h"

namespace tabulo::exchange {

constexpr FileTypeCode kAnyFileType = MakeFileTypeCode("ALL ");
constexpr size_t kImportTypeSettingSize = 8;

struct ImportTypeSetting {
  uint8_t action = kImportAdd;
  FileTypeCode code = kAnyFileType;
  uint8_t options = 0;
  uint8_t characterSet = kImportWindows;
};

// The stored bytes; the defaults when they are missing or malformed.
ImportTypeSetting UnpackImportTypeSetting(const uint8_t* bytes, size_t length);
void PackImportTypeSetting(const ImportTypeSetting& setting, uint8_t bytes[kImportTypeSettingSize]);

}  // namespace tabulo::exchange
