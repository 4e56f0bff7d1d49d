// Compound file layout (all little-endian): a 512-byte header, then sectors
// of 512 (sector shift 9) or 4,096 bytes (shift 12); sector s starts at
// (s + 1) * sector size. The header names the sectors of the allocation
// table (the first 109 in the header, the rest in a chain of DIFAT sectors,
// each ending with the next one's number). The table gives each sector's
// successor in its chain, 0xFFFFFFFE ending a chain. The directory is a
// chain of 128-byte entries: a UTF-16 name of up to 31 characters, its byte
// length with the terminator (offset 64), the type (66: 1 storage, 2
// stream, 5 root), left, right and child entry numbers (68, 72, 76), the
// first sector (116) and the size (120). A stream under 4,096 bytes lies in
// 64-byte mini sectors of the root entry's own stream, chained by the mini
// allocation table.
#include "compound_file_reader.h"

#include <cstring>

namespace tabulo::importers {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kHeaderTableEntries = 109;
constexpr uint32_t kDirectoryEntrySize = 128;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

uint16_t Read16(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }
uint32_t Read32(const uint8_t* bytes) { return uint32_t(Read16(bytes)) | uint32_t(Read16(bytes + 2)) << 16; }

// A stream made of equal units (sectors or mini sectors) of another stream,
// at the positions its chain gives.
class ChainStream : public WorkbookStream {
 public:
  ChainStream(std::shared_ptr<WorkbookStream> base, uint32_t unitSize, std::vector<uint32_t> unitPositions,
              uint32_t size)
      : base_(std::move(base)), unitSize_(unitSize), unitPositions_(std::move(unitPositions)), size_(size) {}

  [[nodiscard]] int16_t ReadAt(uint32_t position, uint8_t* into, uint32_t count, uint32_t* got) override {
    *got = 0;
    while (count > 0 && position < size_) {
      const uint32_t unit = position / unitSize_;
      const uint32_t within = position % unitSize_;
      uint32_t piece = unitSize_ - within;
      if (piece > count) piece = count;
      if (piece > size_ - position) piece = size_ - position;
      uint32_t pieceRead = 0;
      const int16_t error = base_->ReadAt(unitPositions_[unit] + within, into, piece, &pieceRead);
      if (error != kWorkbookNoErr) return error;
      *got += pieceRead;
      if (pieceRead < piece) break;
      into += piece, position += piece, count -= piece;
    }
    return kWorkbookNoErr;
  }
  uint32_t size() const override { return size_; }

 private:
  std::shared_ptr<WorkbookStream> base_;
  uint32_t unitSize_;
  std::vector<uint32_t> unitPositions_;
  uint32_t size_;
};

class CompoundFile {
 public:
  explicit CompoundFile(std::unique_ptr<WorkbookStream> file) : file_(std::move(file)) {}

  [[nodiscard]] int16_t ReadStructure();
  [[nodiscard]] int16_t OpenStream(const std::vector<std::string>& names, std::unique_ptr<WorkbookStream>* stream);

 private:
  [[nodiscard]] int16_t ReadSector(uint32_t sector, uint8_t* into);
  [[nodiscard]] int16_t ReadTable(const std::vector<uint32_t>& sectors, std::vector<uint32_t>* table);
  // The chain from `start` covering `size` bytes in units of `unitSize`;
  // `unitCount` units exist. Unknown size (the directory): to its end.
  [[nodiscard]] int16_t WalkChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t size,
                                  uint32_t unitSize, uint32_t unitCount, std::vector<uint32_t>* chain) const;
  [[nodiscard]] int16_t WalkOpenChain(uint32_t start, std::vector<uint32_t>* chain) const;
  [[nodiscard]] int16_t FindEntry(const std::string& name, uint32_t* entry) const;
  bool EntryNamed(uint32_t entry, const std::string& name) const;
  [[nodiscard]] int16_t StreamOfEntry(uint32_t entry, std::unique_ptr<WorkbookStream>* stream);
  uint64_t EntrySize(uint32_t entry) const;

  std::shared_ptr<WorkbookStream> file_;
  uint8_t header_[kHeaderSize] = {};
  uint32_t sectorSize_ = 0;
  uint32_t sectorCount_ = 0;
  std::vector<uint32_t> table_;
  std::vector<uint8_t> directory_;
  uint32_t entryCount_ = 0;
};

int16_t CompoundFile::ReadSector(uint32_t sector, uint8_t* into) {
  if (sector >= sectorCount_) return kWorkbookNotReadable;
  uint32_t got = 0;
  const int16_t error = file_->ReadAt((sector + 1) * sectorSize_, into, sectorSize_, &got);
  if (error != kWorkbookNoErr) return error;
  return got == sectorSize_ ? kWorkbookNoErr : kWorkbookNotReadable;
}

int16_t CompoundFile::ReadTable(const std::vector<uint32_t>& sectors, std::vector<uint32_t>* table) {
  std::vector<uint8_t> sector(sectorSize_);
  table->clear();
  table->reserve(sectors.size() * (sectorSize_ / 4));
  for (uint32_t number : sectors) {
    const int16_t error = ReadSector(number, sector.data());
    if (error != kWorkbookNoErr) return error;
    for (uint32_t at = 0; at < sectorSize_; at += 4) table->push_back(Read32(&sector[at]));
  }
  return kWorkbookNoErr;
}

int16_t CompoundFile::WalkChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t size,
                                uint32_t unitSize, uint32_t unitCount, std::vector<uint32_t>* chain) const {
  chain->clear();
  const uint64_t needed = (size + unitSize - 1) / unitSize;
  if (needed > table.size() || needed > unitCount) return kWorkbookNotReadable;
  std::vector<bool> visited(table.size());
  uint32_t unit = start;
  while (chain->size() < needed) {
    // A chain that ends early, leaves the table or the file, or comes back
    // on itself does not hold the size its entry states.
    if (unit >= table.size() || unit >= unitCount || visited[unit]) return kWorkbookNotReadable;
    visited[unit] = true;
    chain->push_back(unit);
    unit = table[unit];
  }
  return kWorkbookNoErr;
}

int16_t CompoundFile::WalkOpenChain(uint32_t start, std::vector<uint32_t>* chain) const {
  chain->clear();
  std::vector<bool> visited(table_.size());
  for (uint32_t sector = start; sector != kEndOfChain; sector = table_[sector]) {
    if (sector >= table_.size() || sector >= sectorCount_ || visited[sector]) return kWorkbookNotReadable;
    visited[sector] = true;
    chain->push_back(sector);
  }
  return chain->empty() ? kWorkbookNotReadable : kWorkbookNoErr;
}

int16_t CompoundFile::ReadStructure() {
  uint32_t got = 0;
  int16_t error = file_->ReadAt(0, header_, kHeaderSize, &got);
  if (error != kWorkbookNoErr) return error;
  if (got < kHeaderSize || std::memcmp(header_, kCompoundFileSignature, 8) != 0) return kWorkbookNotReadable;
  const uint16_t sectorShift = Read16(header_ + 30);
  if (Read16(header_ + 28) != 0xFFFE || (sectorShift != 9 && sectorShift != 12) || Read16(header_ + 32) != 6 ||
      Read32(header_ + 56) != kMiniStreamCutoff)
    return kWorkbookNotReadable;
  sectorSize_ = 1u << sectorShift;
  if (file_->size() < sectorSize_) return kWorkbookNotReadable;
  // A last sector cut short by the writer still counts; reading past the
  // file's end is refused where a whole sector is needed.
  sectorCount_ = (file_->size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;

  // The sectors of the allocation table: the header's list, then the DIFAT chain.
  const uint32_t tableSectors = Read32(header_ + 44);
  if (tableSectors == 0 || tableSectors > sectorCount_) return kWorkbookNotReadable;
  std::vector<uint32_t> tableSectorList;
  for (uint32_t i = 0; i < kHeaderTableEntries && tableSectorList.size() < tableSectors; ++i)
    tableSectorList.push_back(Read32(header_ + 76 + 4 * i));
  uint32_t difatSector = Read32(header_ + 68);
  const uint32_t difatCount = Read32(header_ + 72);
  if (difatCount > sectorCount_) return kWorkbookNotReadable;
  std::vector<uint8_t> sector(sectorSize_);
  for (uint32_t i = 0; i < difatCount && tableSectorList.size() < tableSectors; ++i) {
    error = ReadSector(difatSector, sector.data());
    if (error != kWorkbookNoErr) return error;
    for (uint32_t at = 0; at + 4 < sectorSize_ && tableSectorList.size() < tableSectors; at += 4)
      tableSectorList.push_back(Read32(&sector[at]));
    difatSector = Read32(&sector[sectorSize_ - 4]);
  }
  if (tableSectorList.size() < tableSectors) return kWorkbookNotReadable;
  error = ReadTable(tableSectorList, &table_);
  if (error != kWorkbookNoErr) return error;

  std::vector<uint32_t> directorySectors;
  error = WalkOpenChain(Read32(header_ + 48), &directorySectors);
  if (error != kWorkbookNoErr) return error;
  directory_.resize(size_t(directorySectors.size()) * sectorSize_);
  for (size_t i = 0; i < directorySectors.size(); ++i) {
    error = ReadSector(directorySectors[i], &directory_[i * sectorSize_]);
    if (error != kWorkbookNoErr) return error;
  }
  entryCount_ = uint32_t(directory_.size() / kDirectoryEntrySize);
  return directory_[66] == kRootEntry ? kWorkbookNoErr : kWorkbookNotReadable;
}

uint64_t CompoundFile::EntrySize(uint32_t entry) const {
  const uint8_t* bytes = &directory_[size_t(entry) * kDirectoryEntrySize];
  // Files of 512-byte sectors may leave garbage in the size's high half.
  const uint64_t high = sectorSize_ == 512 ? 0 : Read32(bytes + 124);
  return high << 32 | Read32(bytes + 120);
}

bool CompoundFile::EntryNamed(uint32_t entry, const std::string& name) const {
  const uint8_t* bytes = &directory_[size_t(entry) * kDirectoryEntrySize];
  const uint16_t nameBytes = Read16(bytes + 64);
  if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0 || size_t(nameBytes / 2 - 1) != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const uint16_t unit = Read16(bytes + 2 * i);
    const auto lower = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(unit) != lower(uint8_t(name[i]))) return false;
  }
  return true;
}

int16_t CompoundFile::FindEntry(const std::string& name, uint32_t* found) const {
  // The root's children form a tree through left, right and child numbers;
  // a number outside the directory or met twice is a damaged directory.
  std::vector<bool> visited(entryCount_);
  std::vector<uint32_t> pending{Read32(&directory_[76])};
  while (!pending.empty()) {
    const uint32_t entry = pending.back();
    pending.pop_back();
    if (entry == 0xFFFFFFFF) continue;
    if (entry >= entryCount_ || entry == 0 || visited[entry]) return kWorkbookNotReadable;
    visited[entry] = true;
    const uint8_t* bytes = &directory_[size_t(entry) * kDirectoryEntrySize];
    if (bytes[66] == kStreamEntry && EntryNamed(entry, name)) {
      *found = entry;
      return kWorkbookNoErr;
    }
    pending.push_back(Read32(bytes + 68));
    pending.push_back(Read32(bytes + 72));
  }
  *found = 0;
  return kWorkbookNoErr;
}

int16_t CompoundFile::StreamOfEntry(uint32_t entry, std::unique_ptr<WorkbookStream>* stream) {
  const uint64_t size = EntrySize(entry);
  if (size > 0xFFFFFFFFu) return kWorkbookNotReadable;
  const uint32_t start = Read32(&directory_[size_t(entry) * kDirectoryEntrySize + 116]);
  std::vector<uint32_t> chain;
  int16_t error = kWorkbookNoErr;
  if (size >= kMiniStreamCutoff) {
    error = WalkChain(table_, start, size, sectorSize_, sectorCount_, &chain);
    if (error != kWorkbookNoErr) return error;
    for (uint32_t& unit : chain) unit = (unit + 1) * sectorSize_;
    *stream = std::make_unique<ChainStream>(file_, sectorSize_, std::move(chain), uint32_t(size));
    return kWorkbookNoErr;
  }
  // A small stream: mini sectors of the root's stream, chained by the mini table.
  const uint64_t rootSize = EntrySize(0);
  if (rootSize > 0xFFFFFFFFu) return kWorkbookNotReadable;
  std::vector<uint32_t> rootChain;
  error = WalkChain(table_, Read32(&directory_[116]), rootSize, sectorSize_, sectorCount_, &rootChain);
  if (error != kWorkbookNoErr) return error;
  for (uint32_t& unit : rootChain) unit = (unit + 1) * sectorSize_;
  auto container = std::make_shared<ChainStream>(file_, sectorSize_, std::move(rootChain), uint32_t(rootSize));
  const uint32_t miniTableSectors = Read32(header_ + 64);
  std::vector<uint32_t> miniTableChain, miniTable;
  error = WalkChain(table_, Read32(header_ + 60), uint64_t(miniTableSectors) * sectorSize_, sectorSize_,
                    sectorCount_, &miniTableChain);
  if (error == kWorkbookNoErr) error = ReadTable(miniTableChain, &miniTable);
  if (error == kWorkbookNoErr) {
    const uint32_t miniUnits = uint32_t((rootSize + kMiniSectorSize - 1) / kMiniSectorSize);
    error = WalkChain(miniTable, start, size, kMiniSectorSize, miniUnits, &chain);
  }
  if (error != kWorkbookNoErr) return error;
  for (uint32_t& unit : chain) unit *= kMiniSectorSize;
  *stream = std::make_unique<ChainStream>(std::move(container), kMiniSectorSize, std::move(chain), uint32_t(size));
  return kWorkbookNoErr;
}

int16_t CompoundFile::OpenStream(const std::vector<std::string>& names, std::unique_ptr<WorkbookStream>* stream) {
  for (const std::string& name : names) {
    uint32_t entry = 0;
    const int16_t error = FindEntry(name, &entry);
    if (error != kWorkbookNoErr) return error;
    if (entry != 0) return StreamOfEntry(entry, stream);
  }
  return kWorkbookNotReadable;
}

}  // namespace

bool IsCompoundFile(WorkbookStream& file) {
  uint8_t signature[8];
  uint32_t got = 0;
  return file.ReadAt(0, signature, 8, &got) == kWorkbookNoErr && got == 8 &&
         std::memcmp(signature, kCompoundFileSignature, 8) == 0;
}

int16_t OpenCompoundStream(std::unique_ptr<WorkbookStream> file, const std::vector<std::string>& names,
                           std::unique_ptr<WorkbookStream>* stream) {
  CompoundFile compound(std::move(file));
  const int16_t error = compound.ReadStructure();
  if (error != kWorkbookNoErr) return error;
  return compound.OpenStream(names, stream);
}

}  // namespace tabulo::importers
