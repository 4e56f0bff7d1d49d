// Requests 30 and 31 for layouts (hosted_layouts.h).
#include "hosted_layouts.h"

#include <cstring>

#include "key_schema.h"
#include "layout_editing.h"
#include "layout_keys.h"
#include "layout_requests.h"
#include "layout_storage_copies.h"
#include "layout_store_writer.h"
#include "os/engine_errors.h"
#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "sharing/host_lock_table.h"
#include "sharing/host_state.h"
#include "sharing/network_session.h"
#include "sharing/request_buffer.h"
#include "store_cursor.h"
#include "storage_facade.h"

namespace tabulo::layout {
namespace {

namespace sharing = core::sharing;

constexpr uint8_t kLayoutsParent[3] = {2, 1, 4};  // [4], the layouts
constexpr uint8_t kCreatorLockKind = 1;
// The editing lock keeps other editors out; the write-back's lock mode is
// exclusive, so that copies wait for it and its release is told.
constexpr uint8_t kEditingLockKind = 1, kPublishLockKind = 2;
constexpr int16_t kNoLayoutMade = -1;

// Refused: one byte 0 (for 30 an empty key, for 31 "not deleted").
bool Refuse(sharing::ServedRequest& served) {
  served.reply[0] = 0;
  *served.length = 1;
  return true;
}

bool ServeNewLayout(sharing::ServedRequest& served, sharing::SharedFile& file) {
  uint8_t kind = 0, second = 0;
  const uint8_t* parent = served.request.Counted(6);
  if (!served.request.Byte(4, &kind) || !served.request.Byte(5, &second) || parent == nullptr) return Refuse(served);
  const uint8_t* name = served.request.Counted(served.request.After(6));
  if (!IsShortKey(parent) || !core::KeyCompare(parent, kLayoutsParent) || name == nullptr) return Refuse(served);
  uint8_t key[8] = {};
  if (!CreateLayoutStorage(file.fileSlot, std::string(reinterpret_cast<const char*>(name + 1), name[0]), key))
    return Refuse(served);
  core::StoreKey dataKey;
  LayoutDataKey(key, dataKey);
  const uint8_t rest[3] = {0, 0, 0};
  const sharing::OpenDocEntry* holder = nullptr;
  // A new key nobody else can hold yet: only want of room leaves it unrecorded.
  static_cast<void>(sharing::LockKeyFor(sharing::Host().currentEntry, sharing::LockMode::kTake, kind, second, dataKey,
                                        rest, &holder));
  file.layoutCount = CountLayouts(file.fileSlot);
  sharing::BroadcastNotice(sharing::kNoticeObjectAdded, key);
  std::memcpy(served.reply, key, key[0] + 1u);
  *served.length = int16_t(key[0] + 1);
  return true;
}

// The asker's locks on the layout's data: all go once the layout is gone.
void DropLocksOn(sharing::OpenDocEntry* entry, const uint8_t* dataKey) {
  for (sharing::LockSlot& slot : entry->locks)
    if (slot.key[0] != 0 && core::KeyCompare(slot.key, dataKey)) slot.key[0] = 0;
}

bool ServeDeleteLayout(sharing::ServedRequest& served, sharing::SharedFile& file) {
  uint8_t kind = 0, second = 0;
  const uint8_t* key = served.request.Counted(6);
  if (!served.request.Byte(4, &kind) || !served.request.Byte(5, &second) || key == nullptr || !IsShortKey(key) ||
      !IsStoredLayout(file.fileSlot, key))
    return Refuse(served);
  core::StoreKey dataKey;
  LayoutDataKey(key, dataKey);
  sharing::OpenDocEntry* entry = sharing::Host().currentEntry;
  if (CountLayouts(file.fileSlot) <= 1) {
    const uint8_t rest[3] = {0, 0, 0};
    const sharing::OpenDocEntry* holder = nullptr;
    static_cast<void>(
        sharing::LockKeyFor(entry, sharing::LockMode::kChangeHeld, 1, second, dataKey, rest, &holder));
    return Refuse(served);
  }
  uint8_t copy[8] = {};
  std::memcpy(copy, key, key[0] + 1u);
  if (!DeleteLayoutStorage(file.fileSlot, copy)) return Refuse(served);
  file.layoutCount = CountLayouts(file.fileSlot);
  sharing::BroadcastNotice(sharing::kNoticeLayoutDeleted, copy);
  DropLocksOn(entry, dataKey);
  *served.length = 0;
  return true;
}

// Whether this copy holds the slot's file for others (it then serves the
// requests itself, with locks and notices).
bool SharedHere(int16_t slot) {
  const void* file = core::StoreFileIdentity(slot);
  for (sharing::SharedFile* shared = sharing::Host().files; shared != nullptr; shared = shared->next)
    if (file != nullptr && core::StoreFileIdentity(shared->fileSlot) == file) return true;
  return false;
}

bool AskHolder(int16_t fileSlot) {
  const core::SlotKind kind = core::KindOfSlot(fileSlot);
  return kind == core::kSlotHosted || (kind == core::kSlotLocal && SharedHere(fileSlot));
}

void BeginLayoutRequest(sharing::RequestBuffer* buffer, uint8_t code, const uint8_t* key) {
  sharing::BeginRequest(buffer, 0, code);
  sharing::AppendByte(buffer, kCreatorLockKind);
  sharing::AppendByte(buffer, 0);
  sharing::AppendCounted(buffer, key);
}

// Request 37 as it arrived: +4 the layout key. Reply: +0 the position
// (32 bits), +4 the key used. A key longer than a layout key, or one the
// request does not hold whole, gets the failure reply.
bool ServeLayoutNumber(sharing::ServedRequest& served, const sharing::SharedFile& file) {
  const uint8_t* key = served.request.Counted(4);
  if (key == nullptr || !IsShortKey(key)) return false;
  uint8_t buffer[16] = {};
  std::memcpy(buffer + 4, key, key[0] + 1u);
  int32_t length = 0;
  if (!AnswerLayoutNumberRequest(buffer, file.fileSlot, &length)) return false;
  int32_t position = 0;
  std::memcpy(&position, buffer, 4);
  sharing::PutLong(served.reply, uint32_t(position));
  std::memcpy(served.reply + 4, buffer + 4, buffer[4] + 1u);
  *served.length = int16_t(length);
  return true;
}

// Request 38: +4 the position wanted (32 bits), +8 the asker's current key.
// Reply: +4 the position reached, +8 the key found there.
bool ServeLayoutKey(sharing::ServedRequest& served, const sharing::SharedFile& file) {
  uint32_t wanted = 0;
  const uint8_t* current = served.request.Counted(8);
  if (!served.request.Long(4, &wanted) || current == nullptr || !IsShortKey(current)) return false;
  uint8_t buffer[16] = {};
  const int32_t position = int32_t(wanted);
  std::memcpy(buffer + 4, &position, 4);
  std::memcpy(buffer + 8, current, current[0] + 1u);
  int32_t length = 0;
  if (!AnswerLayoutKeyRequest(buffer, file.fileSlot, &length)) return false;
  int32_t reached = 0;
  std::memcpy(&reached, buffer + 4, 4);
  std::memset(served.reply, 0, 4);
  sharing::PutLong(served.reply + 4, uint32_t(reached));
  std::memcpy(served.reply + 8, buffer + 8, buffer[8] + 1u);
  *served.length = int16_t(length);
  return true;
}

}  // namespace

bool ServeLayoutRequest(sharing::ServedRequest& served, sharing::SharedFile& file) {
  if (served.code == sharing::kFindLayout) return ServeLayoutNumber(served, file);
  if (served.code == sharing::kLayoutByPosition) return ServeLayoutKey(served, file);
  if (served.code == sharing::kNewObject) {
    const uint8_t* parent = served.request.Counted(6);
    // A new record (no parent key) is the core's own.
    if (parent == nullptr || parent[0] == 0) return false;
    return ServeNewLayout(served, file);
  }
  if (served.code == sharing::kDeleteLayout) return ServeDeleteLayout(served, file);
  return false;
}

int16_t RequestNewLayout(int16_t fileSlot, const std::string& name, uint8_t* layoutKey) {
  const std::string cut = name.substr(0, 255);
  if (!AskHolder(fileSlot)) return CreateLayoutStorage(fileSlot, cut, layoutKey) ? int16_t(0) : kNoLayoutMade;
  sharing::RequestBuffer buffer;
  BeginLayoutRequest(&buffer, sharing::kNewObject, kLayoutsParent);
  uint8_t counted[256] = {uint8_t(cut.size())};
  std::memcpy(counted + 1, cut.data(), cut.size());
  sharing::AppendCounted(&buffer, counted);
  sharing::SendRequest(fileSlot, &buffer);
  sharing::RequestView reply(buffer.bytes, buffer.length);
  const uint8_t* key = reply.Counted(0);
  if (key == nullptr || key[0] == 0 || !IsShortKey(key)) return kNoLayoutMade;
  std::memcpy(layoutKey, key, key[0] + 1u);
  return 0;
}

LayoutDeletion RequestDeleteLayout(int16_t fileSlot, const uint8_t* layoutKey) {
  if (!IsShortKey(layoutKey) || layoutKey[0] == 0) return LayoutDeletion::kFailed;
  if (!AskHolder(fileSlot)) {
    if (CountLayouts(fileSlot) <= 1) return LayoutDeletion::kLastLayout;
    return DeleteLayoutStorage(fileSlot, layoutKey) ? LayoutDeletion::kDeleted : LayoutDeletion::kFailed;
  }
  sharing::RequestBuffer buffer;
  BeginLayoutRequest(&buffer, sharing::kDeleteLayout, layoutKey);
  sharing::SendRequest(fileSlot, &buffer);
  if (buffer.length == 1 && buffer.bytes[0] == 0) return LayoutDeletion::kLastLayout;
  // An empty reply is also what a holder that does not serve the request,
  // or a lost connection, leaves: the layout must really be gone.
  if (buffer.length == 0 && !IsStoredLayout(fileSlot, layoutKey)) return LayoutDeletion::kDeleted;
  return LayoutDeletion::kFailed;
}

int16_t RequestLayoutLock(int16_t fileSlot, int16_t request, const uint8_t* layoutKey) {
  core::StoreKey dataKey;
  if (!IsShortKey(layoutKey) || layoutKey[0] == 0 || !LayoutDataKey(layoutKey, dataKey)) return kLayoutLockRefused;
  if (!AskHolder(fileSlot)) return 0;
  switch (request) {
    case kLockLayoutRequest:
      return sharing::HostLockObject(fileSlot, dataKey, kEditingLockKind) ? int16_t(0) : kLayoutLockRefused;
    case kPublishLockRequest:
      return sharing::HostLockKeyAlt(fileSlot, dataKey, kPublishLockKind) ? int16_t(0) : kLayoutLockRefused;
    case kUnlockLayoutRequest:
      sharing::HostUnlockObject(fileSlot, dataKey);
      return 0;
    default:
      return kLayoutLockRefused;
  }
}

}  // namespace tabulo::layout
