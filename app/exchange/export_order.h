// The stored forms of an export: the document's last export setting (7
// bytes under key segments 2,15) and the entries of the export order (key
// segments 12,1), each a packed field reference:
//
//   relationship name (no bytes for a field of the document itself), NUL,
//   the field key (one key segment: its length byte and its bytes),
//   and only for a summary field listed per break field: NUL, the break
//   field's key up to the end.
#pragma once
#include <cstdint>
#include <string>

#include "export_formats.h"

namespace tabulo::exchange {

// Output character sets: Windows-1252, DOS code page 850, the stored
// (Macintosh) text unchanged, DOS code page 437.
enum ExportCharacterSet : uint8_t {
  kExportWindows = 0,
  kExportDos850 = 1,
  kExportAsStored = 2,
  kExportDos437 = 3,
};

struct ExportFormatSetting {
  bool formatFlag = false;  // format output using the current layout
  FileTypeCode code = kTabsType;
  uint8_t characterSet = kExportWindows;
};

constexpr size_t kExportFormatSettingSize = 7;
// From the stored bytes; the default when they are missing or malformed.
ExportFormatSetting UnpackExportFormatSetting(const uint8_t* bytes, size_t length);
void PackExportFormatSetting(const ExportFormatSetting& setting, uint8_t bytes[kExportFormatSettingSize]);

struct PackedFieldRef {
  std::string relationshipName;
  std::string fieldKey;     // length byte and bytes
  std::string breakFieldKey;  // empty when there is none
};

// False when the value is malformed (no NUL, a key running past the end).
bool SplitPackedFieldRef(const std::string& packed, PackedFieldRef* parts);
std::string PackFieldRef(const PackedFieldRef& parts);

// Converts text from the stored Macintosh characters to the chosen output
// character set, in place.
void ConvertToOutputCharacters(std::string* text, uint8_t characterSet);

}  // namespace tabulo::exchange
