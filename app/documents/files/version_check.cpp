// Version classes, the length check and the sharing block (version_check.h).
#include "version_check.h"

#include <cstring>

namespace tabulo::documents {

// Decides from a file's raw bytes and its stored version text whether it may be opened. The text
// is sorted into a class, and the class into result 0 or 806. Separately, a local file is
// recognised by its signature and then measured, giving 0, 805 or 807. The check of a hosted file
// tests length first, then version text, then the sharing block, which must hold a file name and a
// zone of the caller's kind.
VersionClass ClassifyVersion(const std::string& text, bool present) {
  if (!present) return kVersionMissing;
  size_t space = text.find(' ');
  if (space == std::string::npos) return kVersionNoSpace;
  if (text.compare(0, 3, "Pro") != 0) return kVersionUnknown;
  size_t dot = text.find('.');
  if (dot == std::string::npos || dot < 1) return kVersionUnknown;
  // The character directly before the first dot picks the class: in "Pro 3.0" the dot is at index
  // 5 and index 4 holds 3, which gives class 5.
  switch (text[dot - 1]) {
    case '1': return kVersionFirstRelease;
    case '2': return kVersionPreviousButOne;
    case '3': return kVersionPrevious;
    case '5': return kVersionThisRelease;
    default: return kVersionUnknown;
  }
}

bool IsThisReleaseVersion(const std::string& text) { return text >= "Pro 5.0" && text < "Pro 6"; }

int16_t VersionClassResult(VersionClass versionClass, bool conversionAvailable) {
  if (versionClass == kVersionThisRelease) return 0;
  if ((versionClass == kVersionPreviousButOne || versionClass == kVersionPrevious) && conversionAvailable) return 0;
  return 806;
}

namespace {

uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

bool ReadExactly(FileBytes& file, uint64_t offset, uint8_t* bytes, uint32_t count) {
  return file.Read(offset, bytes, count) == int64_t(count);
}

}  // namespace

bool ReadBlockCount(FileBytes& file, uint32_t* blockCount) {
  uint8_t header[14];
  if (!ReadExactly(file, kFileHeaderSize, header, sizeof header)) return false;
  *blockCount = BigEndian32(header + 6);
  return true;
}

bool FileLengthMatchesBlocks(FileBytes& file) {
  uint64_t length = 0;
  uint32_t blocks = 0;
  if (!file.Length(&length) || !ReadBlockCount(file, &blocks)) return false;
  // The sum is made in 64 bits, so a block count near the 32-bit limit cannot wrap round to a
  // small length. A count of 3 needs 5 x 1,024 = 5,120 bytes.
  return length == (uint64_t(blocks) + 2) * kFileBlockSize;
}

bool HasDatabaseSignature(FileBytes& file) {
  // Block 2 at 3,072: 14 header bytes, then data position 1 (the entry's
  // key length 0) and at data position 4 the signature text.
  uint8_t leaf[24];
  if (!ReadExactly(file, 3 * kFileBlockSize, leaf, sizeof leaf)) return false;
  return leaf[0] == 0 && leaf[1] == 0 && leaf[14] == 0 && std::memcmp(leaf + 17, "DEVO", 4) == 0;
}

bool HasSmallBlockSignature(FileBytes& file) {
  // Old block 2 at 512: 10 header bytes (level 0), then the signature entry.
  uint8_t leaf[18];
  if (!ReadExactly(file, kSmallBlockSize, leaf, sizeof leaf)) return false;
  // The literal is split because a hex escape takes in every hex digit after it and would swallow
  // the D and E.
  return leaf[0] == 0 && leaf[1] == 0 && std::memcmp(leaf + 10, "\x00\x0E\x00" "DEVO2", 8) == 0;
}

int16_t CheckFileIntact(FileBytes& file) {
  // A current file carries a miniature old leaf at 512 too: it is told by
  // its own signature first.
  if (!HasDatabaseSignature(file) && HasSmallBlockSignature(file)) {
    uint64_t length = 0;
    return file.Length(&length) && length >= 2 * kSmallBlockSize && length % kSmallBlockSize == 0 ? 0 : 805;
  }
  if (!HasDatabaseSignature(file)) return 807;
  return FileLengthMatchesBlocks(file) ? 0 : 805;
}

SharingBlock ParseSharingBlock(const uint8_t* bytes) {
  SharingBlock block;
  uint8_t nameLength = bytes[0] > 31 ? 31 : bytes[0];
  block.fileName.assign(reinterpret_cast<const char*>(bytes + 1), nameLength);
  for (int i = 0; i < 6; ++i) {
    const uint8_t* entry = bytes + 256 + 34 * i;
    // zoneCount stays at the number of entries before the first zero kind. Six full entries end at
    // 256 + 6 x 34 = 460, exactly the block's size.
    if (entry[33] == 0) break;
    uint8_t zoneLength = entry[0] > 32 ? 32 : entry[0];
    block.zones[i].name.assign(reinterpret_cast<const char*>(entry + 1), zoneLength);
    block.zones[i].kind = entry[33];
    block.zoneCount = i + 1;
  }
  return block;
}

bool ReadSharingBlock(FileBytes& file, SharingBlock* block) {
  uint8_t bytes[kSharingBlockSize];
  if (!ReadExactly(file, kSharingBlockOffset, bytes, sizeof bytes)) return false;
  *block = ParseSharingBlock(bytes);
  return true;
}

bool CheckFileVersion(FileBytes& file, const std::string& versionText, uint8_t ownZoneKind, HostedFile* hosted) {
  // A cut or overlong file is refused before anything reads further into it.
  if (!FileLengthMatchesBlocks(file)) return false;
  if (!IsThisReleaseVersion(versionText)) return false;
  SharingBlock block;
  if (!ReadSharingBlock(file, &block) || block.fileName.empty()) return false;
  for (int i = 0; i < block.zoneCount; ++i) {
    // The first zone of the caller's kind wins. hosted is filled on this path alone and stays
    // untouched when the result is false.
    if (block.zones[i].kind != ownZoneKind) continue;
    hosted->zoneName = block.zones[i].name;
    hosted->fileName = block.fileName;
    return true;
  }
  return false;
}

}  // namespace tabulo::documents
