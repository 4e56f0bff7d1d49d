// The reader base and the choice of a reader by type.
#include "import_reader.h"

#include "character_code_points.h"
#include "sylk_reader.h"
#include "text_source_reader.h"
#include "wks_source_reader.h"

namespace tabulo::exchange {

// The code points of a source's bytes are the export's, whose character
// sets number as the import's.
static_assert(kImportWindows == kExportWindows && kImportDos == kExportDos850 && kImportMacintosh == kExportAsStored &&
              kImportWhole == kExportDos437);

ImportReader::ImportReader(const ImportReaderSettings& settings, SourceCharacters characters) : settings_(settings) {
  if (characters != SourceCharacters::kTranslated) return;
  // The translations pair each byte with one stored character, so a stored
  // character tells which byte it came from.
  for (int byte = 0; byte < 256; ++byte) {
    const uint8_t stored = TranslateImportByte(uint8_t(byte), settings.characterSet);
    if (OutputCodePoint(uint8_t(byte), settings.characterSet) != StoredCodePoint(stored))
      replacedCharacters_[stored] = true;
  }
}

void ImportReader::Open(std::unique_ptr<ImportByteSource> source) {
  source_ = std::move(source);
  input_ = std::make_unique<SourceCharacterInput>(*source_, settings_.characterSet);
}

void ImportReader::Append(HostTransferRecord* value, uint8_t character) {
  if (value->value.size() < kImportValueLimit) {
    value->value += char(character);
    if (replacedCharacters_[character]) ++charactersReplaced_;
  } else if (!cutCounted_) {
    cutCounted_ = true;
    ++valuesCut_;
  }
}

std::unique_ptr<ImportReader> CreateImportReader(FileTypeCode type, const ImportReaderSettings& settings) {
  if (type == kSylkType) return std::make_unique<SylkReader>(settings);
  if (type == kWksType) return std::make_unique<WksSourceReader>(settings);
  if (type == kTabsType || type == kComsType || type == kBasicType || type == kMergeType || type == kDifType)
    return std::make_unique<TextSourceReader>(type, settings);
  return nullptr;
}

uint8_t SourceCharacterSet(FileTypeCode type, uint8_t stored) { return type == kWksType ? kImportWhole : stored; }

}  // namespace tabulo::exchange
