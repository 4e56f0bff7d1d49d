// The reader base and the choice of a reader by type.
#include "import_reader.h"

#include "sylk_reader.h"
#include "text_source_reader.h"
#include "wks_source_reader.h"

namespace tabulo::exchange {

void ImportReader::Open(std::unique_ptr<ImportByteSource> source) {
  source_ = std::move(source);
  input_ = std::make_unique<SourceCharacterInput>(*source_, settings_.characterSet);
}

void ImportReader::Append(HostTransferRecord* value, uint8_t character) {
  if (value->value.size() < kImportValueLimit) {
    value->value += char(character);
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
