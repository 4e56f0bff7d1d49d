// The announcement of shared files and their sharing blocks (hosted_files.h).
#include "hosted_files.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "intl/xintl.h"

#include "os/os_file_layer.h"
#include "sharing/host_state.h"
#include "storage_facade.h"

namespace tabulo::documents {

namespace {
constexpr uint8_t kNodeIconVariant = 2;
}  // namespace

std::vector<uint8_t> NodeStatusOfSharedFiles(const std::function<bool(int16_t fileSlot)>& hidden) {
  // The newest file is first in the core's list: walked from the oldest,
  // the first offered are the ones announced when there are too many.
  std::vector<const core::sharing::SharedFile*> offered;
  for (const core::sharing::SharedFile* file = core::sharing::Host().files; file; file = file->next)
    if (file->shared) offered.insert(offered.begin(), file);
  if (offered.size() > kMostAnnouncedFiles) offered.resize(kMostAnnouncedFiles);
  std::vector<std::array<uint8_t, kStatusEntryBytes>> entries;
  for (const core::sharing::SharedFile* file : offered) {
    std::array<uint8_t, kStatusEntryBytes> entry{};
    entry[0] = file->name[0] > kHostedNameMax ? kHostedNameMax : file->name[0];
    std::memcpy(entry.data() + 1, file->name + 1, entry[0]);
    if (hidden && hidden(file->fileSlot)) {
      for (int byte = 0; byte < 4; ++byte) entry[size_t(32 + byte)] = uint8_t(kHiddenFromLists >> (24 - 8 * byte));
    }
    // Before the first entry whose (cut) name compares greater.
    auto place = std::find_if(entries.begin(), entries.end(), [&entry](const auto& other) {
      return XIUMagString(other.data() + 1, entry.data() + 1, other[0], entry[0]) > 0;
    });
    entries.insert(place, entry);
  }
  // A node that shares nothing publishes no status at all: the modules then
  // leave it out of the lookups and close a status request unanswered, so a
  // guest never waits on it nor lists it.
  if (entries.empty()) return {};
  std::vector<uint8_t> status = {0, kNodeIconVariant};
  for (const auto& entry : entries) status.insert(status.end(), entry.begin(), entry.end());
  return status;
}

std::vector<uint8_t> SharingBlockOf(const uint8_t* name, const uint8_t* zoneEntry) {
  std::vector<uint8_t> block(kSharingBlockSize, 0);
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
  return handle != nullptr &&
         OSWrite(handle, block.data(), uint32_t(block.size()), int32_t(kSharingBlockOffset)) == kEngineNoErr &&
         OSFlushFile(handle) == kEngineNoErr;
}

}  // namespace tabulo::documents
