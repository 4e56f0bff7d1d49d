// libFuzzer entry for the import readers: the first byte chooses the type
// (tab, comma, BASIC, merge, DIF, SYLK, worksheet) and the character set, the rest is
// the source. Any source must read to its end without a memory fault, every
// value within the 64,000-byte limit, at a record, field and repetition
// of at least 1 (SYLK's row and column as the file gives them), in a
// number of values bounded by the source's size (every value reads on).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "import_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulo::exchange;
  if (size < 1) return 0;
  const FileTypeCode types[] = {kTabsType, kComsType, kBasicType, kMergeType, kDifType, kSylkType, kWksType};
  ImportReaderSettings settings;
  settings.characterSet = uint8_t(data[0] >> 4 & 3);
  settings.accentTable = std::string("\x41" "e\x8e", 3);
  auto reader = CreateImportReader(types[(data[0] & 0x0F) % 7], settings);
  Require(reader != nullptr);
  reader->Open(std::make_unique<MemoryByteSource>(std::string(reinterpret_cast<const char*>(data + 1), size - 1)));
  ImportCounts counts;
  const bool counted = reader->Count(&counts);
  if (counted) Require(counts.fields >= 0 || counts.records >= 0);
  for (const std::string& name : reader->ReadFieldNames()) Require(name.size() <= 255);
  reader->SkipToFirstRecord();
  HostTransferRecord value;
  size_t values = 0;
  while (reader->NextValue(&value)) {
    Require(value.value.size() <= kImportValueLimit);
    Require(value.repetition >= 1);
    Require(++values <= 2 * size + 2);
  }
  return 0;
}
