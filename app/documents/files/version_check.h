// Which release wrote a database file, and whether a file on disk is sound
// enough to be opened at all. A stored version text such as "Pro 5.0" gives
// the file's version class; the open accepts only this release (class 6) and
// the two releases it can convert. Before anything of a file is written the
// check here compares its length with the block count its root block holds,
// reads its version text through the engine, and reads the sharing block a
// hosting copy leaves in its header (file name and host zones).
//
// Database file header: 2,048 bytes, then 1,024-byte blocks; block n lies at
// offset (n + 1) x 1,024 and block 1 keeps the block count in the 32-bit
// big-endian word at its byte 6. A sound file is (block count + 2) x 1,024
// bytes long. Sharing block: 460 bytes at offset 1,024: the host's name for
// the file (length byte, at most 31 characters, zero padding to 256), then six
// 34-byte zone entries (Pascal name of up to 32 characters, transport kind in
// byte 33; a kind of 0 ends the list).
#pragma once
#include <cstdint>
#include <string>

#include "file_bytes.h"

namespace tabulo::documents {

enum VersionClass : uint8_t {
  kVersionNoSpace = 0,
  kVersionFirstRelease = 1,
  kVersionPreviousButOne = 3,
  kVersionPrevious = 5,
  kVersionThisRelease = 6,
  kVersionUnknown = 7,
  kVersionMissing = 8,
};

// The text stored when neither version key exists.
inline const std::string kMissingVersionText = "?.??";

// The class of a stored version text; `present` false when neither version
// key was found (class 8).
VersionClass ClassifyVersion(const std::string& text, bool present = true);

// Whether the text names this release: >= "Pro 5.0" and < "Pro 6", byte-wise.
bool IsThisReleaseVersion(const std::string& text);

// The program's result for a version class: 0 for this release; 806 for the
// classes the open refuses; `conversionAvailable` false turns classes 3 and 5
// into 806 as well (they can only be opened converted).
int16_t VersionClassResult(VersionClass versionClass, bool conversionAvailable);

constexpr uint32_t kFileBlockSize = 1024;
constexpr uint32_t kFileHeaderSize = 2048;
constexpr uint32_t kSharingBlockOffset = 1024;
constexpr uint32_t kSharingBlockSize = 460;

// The block count held in block 1; false when the file is too short for it.
bool ReadBlockCount(FileBytes& file, uint32_t* blockCount);
// Whether the file is exactly (block count + 2) x 1,024 bytes long.
bool FileLengthMatchesBlocks(FileBytes& file);

// Whether block 2 starts with the signature entry of a database file (the
// empty key with "DEVO" and the format digit).
bool HasDatabaseSignature(FileBytes& file);
// Files of the release before last: 512-byte blocks, old block k at
// (k - 1) x 512, the signature entry ("DEVO" and the format digit 2) at the
// start of old block 2's data.
constexpr uint32_t kSmallBlockSize = 512;
// (A current file carries a miniature old leaf there too: tell it first.)
bool HasSmallBlockSignature(FileBytes& file);
// The check of a local file before anything opens it for writing: 0 for a
// sound database file (or a file of the release before last made of whole
// blocks, which is only ever read and converted); 807 when it is not a
// database file; 805 when its length does not match its block count (cut or
// damaged).
int16_t CheckFileIntact(FileBytes& file);

struct SharingBlock {
  std::string fileName;  // the host's name for the file; empty when the block is clear
  struct Zone {
    std::string name;
    uint8_t kind = 0;
  };
  Zone zones[6];
  int zoneCount = 0;
};
// Parses the 460 bytes of a sharing block.
SharingBlock ParseSharingBlock(const uint8_t* bytes);
// Reads and parses the sharing block; false when it cannot be read whole.
bool ReadSharingBlock(FileBytes& file, SharingBlock* block);

// What `CheckFileVersion` learnt: the zone of the copy that hosts the file
// and the host's name for it.
struct HostedFile {
  std::string zoneName;
  std::string fileName;
};

// True when the file is a sound database file of this release whose sharing
// block names a zone of the given transport kind (this node's own zone
// entry's kind); `versionText` is what the engine read of the file's header.
bool CheckFileVersion(FileBytes& file, const std::string& versionText, uint8_t ownZoneKind, HostedFile* hosted);

}  // namespace tabulo::documents
