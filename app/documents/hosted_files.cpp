// The announcement of shared files and their sharing blocks (hosted_files.h).
#include "hosted_files.h"

#include <cstring>

#include "os/os_file_layer.h"
#include "sharing/host_state.h"
#include "storage_facade.h"

namespace tabulo::documents {

namespace {
// Builds the two byte records that tell others about shared files: the node status, listing each
// file on offer, and the sharing block written into a file's own header. Both start from zeroed
// bytes, so unused name space and absent entries read as zero.
constexpr uint8_t kNodeIconVariant = 2;
}  // namespace

std::vector<uint8_t> NodeStatusOfSharedFiles(const std::function<bool(int16_t fileSlot)>& hidden) {
  std::vector<uint8_t> status = {0, kNodeIconVariant};
  // The newest file is first in the core's list; the status keeps the order
  // the files were offered in.
  std::vector<const core::sharing::SharedFile*> files;
  for (const core::sharing::SharedFile* file = core::sharing::Host().files; file; file = file->next)
    if (file->shared) files.insert(files.begin(), file);
  for (const core::sharing::SharedFile* file : files) {
    uint8_t entry[kStatusEntryBytes] = {};
    entry[0] = file->name[0] > kHostedNameMax ? kHostedNameMax : file->name[0];
    std::memcpy(entry + 1, file->name + 1, entry[0]);
    if (hidden && hidden(file->fileSlot)) {
      // The value goes out high byte first, the order in which ParseNodeStatus puts it together
      // again.
      for (int byte = 0; byte < 4; ++byte) entry[32 + byte] = uint8_t(kHiddenFromLists >> (24 - 8 * byte));
    }
    status.insert(status.end(), entry, entry + kStatusEntryBytes);
  }
  return status;
}

std::vector<uint8_t> SharingBlockOf(const uint8_t* name, const uint8_t* zoneEntry) {
  std::vector<uint8_t> block(kSharingBlockSize, 0);
  // Without a name the block stays all zero, so writing it clears whatever sharing block the file
  // held.
  if (name == nullptr) return block;
  block[0] = name[0] > kHostedNameMax ? kHostedNameMax : name[0];
  std::memcpy(block.data() + 1, name + 1, block[0]);
  if (zoneEntry != nullptr) std::memcpy(block.data() + 256, zoneEntry, kZoneRecordBytes);
  return block;
}

bool WriteSharingBlock(int16_t slot, const uint8_t* name, const uint8_t* zoneEntry) {
  const std::vector<uint8_t> block = SharingBlockOf(name, zoneEntry);
  OSHandle handle{};
  core::StoreGetOSFile(slot, &handle);
  // Success needs the flush as well as the write; a handle left null fails before either is tried.
  return handle != nullptr &&
         OSWrite(handle, block.data(), uint32_t(block.size()), int32_t(kSharingBlockOffset)) == kEngineNoErr &&
         OSFlushFile(handle) == kEngineNoErr;
}

}  // namespace tabulo::documents
