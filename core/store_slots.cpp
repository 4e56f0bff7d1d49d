// The storage slot table: allocation by counting up to a high-water mark and
// then by search, release, binding a slot to the kind of another, and the
// file calls that bind a slot to a local file or to a host.
#include <cstring>

#include "cache/block_cache.h"
#include "file/cursor_table.h"
#include "file/database_file.h"
#include "hosted_requests.h"
#include "maintenance/maintenance.h"
#include "shell_services.h"
#include "store_cursor.h"
#include "store_slot_table.h"

namespace tabulo::core {

// A slot number indexes this table directly. Number 0 stands for no slot: lookups refuse it,
// allocation starts at 1, and a released cursor sets its slot_ to 0.
StoreSlot gStoreSlots[kSlotCount];
// Slots above the mark are free. Slots at or below it can be free too, after a release in the
// middle.
int16_t gSlotHighWater = 0;
uint16_t gCurrentOwnerTag = 0;
int16_t StoreLastResult = 0;

// Resets the table in memory only: no engine id is freed and no host is told.
void ClearSlotTable() {
  memset(gStoreSlots, 0, sizeof gStoreSlots);
  gSlotHighWater = 0;
}

// The cursorId of a hosted slot was handed out by the host and would name something else to the
// local engine, so such slots answer kNoSlot.
int16_t LocalEngineCursor(int16_t slot) {
  if (slot <= 0 || slot > kHighestSlot || gStoreSlots[slot].kind != kSlotLocal) return kNoSlot;
  return int16_t(gStoreSlots[slot].cursorId);
}

// A number out of range answers as free, so callers may test the kind first and index the table
// afterwards.
SlotKind KindOfSlot(int16_t slot) {
  if (slot <= 0 || slot > kHighestSlot) return kSlotFree;
  return SlotKind(gStoreSlots[slot].kind);
}

StoreSlot InspectSlot(int16_t slot) {
  if (slot <= 0 || slot > kHighestSlot) return StoreSlot{};
  return gStoreSlots[slot];
}

int16_t SlotHighWater() { return gSlotHighWater; }

// The slot must be allocated but unset, so that no cursor it holds is overwritten and lost.
// Session and host tag come from the model, which must already be hosted.
bool AdoptRemoteCursor(int16_t slot, int16_t model, uint16_t remoteCursor) {
  if (KindOfSlot(model) != kSlotHosted || KindOfSlot(slot) != kSlotUnset || remoteCursor == kNoCursor) return false;
  StoreSlot& entry = gStoreSlots[slot];
  const StoreSlot& from = gStoreSlots[model];
  entry.kind = kSlotHosted;
  entry.sessionId = from.sessionId;
  entry.hostTag = from.hostTag;
  entry.cursorId = remoteCursor;
  entry.flags = uint8_t(from.flags & kSlotOpenModeBit);
  return true;
}

// Walks the whole table rather than up to the high-water mark, so both the gaps below it and the
// slots above it count.
int FreeSlotCount() {
  int free = 0;
  for (int slot = 1; slot <= kHighestSlot; ++slot)
    if (gStoreSlots[slot].kind == kSlotFree) ++free;
  return free;
}

namespace {

int16_t NewEngineId() {
  // Starts at 0, so an id that was not filled in fails the callers' id <= 0 test.
  int16_t id = 0;
  LocalGetNewId(&id);
  return id;
}

}  // namespace

CStoreCursor::CStoreCursor() { Allocate(); }

StoreSlot& CStoreCursor::Entry() const { return gStoreSlots[slot_]; }

CStoreCursor::CStoreCursor(int16_t slot, Ownership ownership)
    : slot_(slot), owns_(ownership == Ownership::kOwns) {}

// The copy gets a slot of its own, so releasing one of the two objects leaves the other's slot
// alone.
CStoreCursor::CStoreCursor(const CStoreCursor& source) {
  Allocate();
  CopyFrom(source);
}

CStoreCursor::~CStoreCursor() {
  if (owns_) Release();
}

// With slots 1 to 3 handed out and 2 released, the mark stays at 3 and the next slot is 4. Gaps
// are searched only after the mark has reached kHighestSlot.
void CStoreCursor::Allocate() {
  int16_t slot = 0;
  if (gSlotHighWater < kHighestSlot) {
    slot = ++gSlotHighWater;
  } else {
    for (int16_t candidate = 1; candidate < kHighestSlot; ++candidate) {
      if (gStoreSlots[candidate].kind == kSlotFree) {
        slot = candidate;
        break;
      }
    }
  }
  if (slot == 0) {
    AlertWithNumber(kAlertStorage, kMsgNoFreeSlot);
    FatalExit();
  }
  slot_ = slot;
  StoreSlot& entry = Entry();
  // Release resets just the cursor id and the kind, so a reused entry still carries its former
  // session, host tag, owner and flags until this line.
  entry = StoreSlot{};
  entry.cursorId = kNoCursor;
  entry.kind = kSlotUnset;
  entry.ownerTag = gCurrentOwnerTag;
  entry.flags = kSlotOpenModeBit;
}

// Gives back the engine id or the remote cursor but leaves the kind as it was. Callers set the
// kind afterwards, because the choice here depends on the old one.
void CStoreCursor::FreeOwned() {
  StoreSlot& entry = Entry();
  if (entry.kind == kSlotLocal) {
    LocalFreeId(LocalId());
  } else if (entry.kind == kSlotHosted && entry.cursorId != kNoCursor) {
    SendFileRequest(RequestForSlot(slot_, kRequestFreeCursor));
  }
  entry.cursorId = kNoCursor;
}

// A second call does nothing, since the first leaves slot_ at 0.
void CStoreCursor::Release() {
  if (slot_ <= 0 || slot_ > kHighestSlot) return;
  FreeOwned();
  Entry().kind = kSlotFree;
  if (slot_ == gSlotHighWater) {
    // The mark drops past gaps left earlier: with 1 to 3 in use, releasing 2 leaves it at 3, and
    // releasing 3 then takes it down to 1.
    --gSlotHighWater;
    while (gSlotHighWater >= 1 && gStoreSlots[gSlotHighWater].kind == kSlotFree) --gSlotHighWater;
  }
  slot_ = 0;
}

uint8_t CStoreCursor::Unset() {
  uint8_t kind = Entry().kind;
  FreeOwned();
  Entry().kind = kSlotUnset;
  return kind;
}

// Takes over the model's kind, session and open mode, not its cursor id. A slot already of the
// right kind, and for a host of the same session, keeps the cursor it has.
void CStoreCursor::MatchKind(const CStoreCursor& other) {
  StoreSlot& entry = Entry();
  const StoreSlot& model = other.Entry();
  switch (model.kind) {
    case kSlotLocal:
      if (entry.kind == kSlotHosted) {
        FreeOwned();
        entry.kind = kSlotUnset;
      }
      if (entry.kind != kSlotLocal) entry.cursorId = uint16_t(NewEngineId());
      entry.kind = kSlotLocal;
      entry.sessionId = 0;
      entry.flags &= uint8_t(~kSlotOpenedLocallyBit);
      break;
    case kSlotHosted:
      // This comes before the model's session is written below, because the free request is built
      // from the slot as it stands.
      if (entry.kind == kSlotLocal || (entry.kind == kSlotHosted && entry.sessionId != model.sessionId)) FreeOwned();
      if (entry.kind != kSlotHosted) entry.cursorId = kNoCursor;
      entry.sessionId = model.sessionId;
      entry.hostTag = model.hostTag;
      entry.kind = kSlotHosted;
      entry.flags &= uint8_t(~kSlotOpenedLocallyBit);
      break;
    default:
      FreeOwned();
      entry.kind = kSlotUnset;
      entry.sessionId = 0;
      break;
  }
  entry.flags = uint8_t((entry.flags & ~kSlotOpenModeBit) | (model.flags & kSlotOpenModeBit));
}

// Release can lower gSlotHighWater while this loop runs. That skips nothing in use, since the
// slots dropped from the range are free. The temporary's destructor then finds slot_ at 0 and does
// nothing.
void CStoreCursor::ReleaseOwnedBy(uint16_t tag) {
  for (int16_t slot = 1; slot <= gSlotHighWater; ++slot) {
    if (gStoreSlots[slot].kind != kSlotFree && gStoreSlots[slot].ownerTag == tag)
      CStoreCursor(slot, Ownership::kOwns).Release();
  }
}

bool CStoreCursor::HasSpareSlots() { return FreeSlotCount() > kSpareSlotsWanted; }

// The slot is bound only after LocalCreate succeeds. On failure the new id is freed and the slot
// stays unset.
int16_t CStoreCursor::CreateFile(QVFS* spec, NetFileBlock* block) {
  Unset();
  int16_t id = NewEngineId();
  if (id <= 0) return kErrMemFull;
  int16_t result = LocalCreate(id, spec, block);
  if (result != kEngineNoErr) {
    LocalFreeId(id);
    return result;
  }
  StoreSlot& entry = Entry();
  entry.cursorId = uint16_t(id);
  entry.kind = kSlotLocal;
  entry.sessionId = 0;
  entry.flags |= kSlotOpenedLocallyBit;
  return result;
}

// Session 0 opens the file in the local engine; another session sends the request to its host. On
// failure either way the slot is left unset.
int16_t CStoreCursor::OpenFile(QVFS* spec, NetFileBlock* block, uint16_t sessionId, uint8_t openMode) {
  Unset();
  StoreSlot& entry = Entry();
  if (sessionId == 0) {
    int16_t id = NewEngineId();
    if (id <= 0) return kErrMemFull;
    int16_t result = (openMode & kOpenBesideWriter) != 0 ? LocalOpenBesideWriter(id, spec, block)
                                                         : LocalOpen(id, spec, block, (openMode & 1) != 0);
    if (result != kEngineNoErr) {
      LocalFreeId(id);
      return result;
    }
    entry.cursorId = uint16_t(id);
    entry.kind = kSlotLocal;
    entry.sessionId = 0;
    entry.flags = uint8_t(kSlotOpenedLocallyBit | (openMode & kSlotOpenModeBit));
    return result;
  }
  // The slot is marked hosted before the request is built from it, and goes back to unset if the
  // open fails.
  entry.kind = kSlotHosted;
  entry.cursorId = kNoCursor;
  entry.sessionId = sessionId;
  entry.flags &= uint8_t(~kSlotOpenedLocallyBit);
  HostedRequest request = RequestForSlot(slot_, kRequestOpen);
  request.file = spec;
  HostedReply reply = SendFileRequest(request);
  // A reply too short to name the remote cursor is a failed open, not a cursor 0.
  int16_t result = reply.result != 0 ? reply.result : reply.bytes.size() < 3 ? int16_t(kErrFileNotFound) : 0;
  if (result != 0) {
    entry.kind = kSlotUnset;
    entry.sessionId = 0;
    return result;
  }
  entry.cursorId = ReplyWord(reply, 0);
  // The host's answer, not openMode, decides the open-mode bit here. The reply holds the cursor in
  // bytes 0 and 1, the mode in byte 2 and the host tag from byte 6, so a reply under 8 bytes
  // leaves the tag at 0.
  entry.flags = uint8_t((entry.flags & ~kSlotOpenModeBit) | (reply.bytes[2] != 0 ? 1 : 0));
  entry.hostTag = reply.bytes.size() >= 8 ? ReplyWord(reply, 6) : 0;
  return 0;
}

int16_t CStoreCursor::CloseFile() {
  StoreSlot& entry = Entry();
  if (entry.kind == kSlotLocal) {
    // Closing the file's own slot writes what the cache holds: a write that
    // fails there is answered, though the file is closed either way.
    const int16_t closed = LocalClose(LocalId());
    LocalFreeId(LocalId());
    entry.cursorId = kNoCursor;
    entry.kind = kSlotUnset;
    return closed;
  }
  if (entry.kind == kSlotHosted) {
    HostedReply reply = SendFileRequest(RequestForSlot(slot_, kRequestClose));
    // The remote cursor counts as gone whatever the host answered, so a later Release sends no
    // free request for it.
    entry.cursorId = kNoCursor;
    entry.kind = kSlotUnset;
    return reply.result;
  }
  return entry.kind;
}

int16_t CStoreCursor::CheckFile(QVFS* spec, unsigned char* versionText) { return LocalHBCheck(spec, versionText); }

// Null for a slot that is not local, and so are the spec, OS file and identity answers built on
// it.
NetFileBlock* CStoreCursor::FilePtr() const {
  return Entry().kind == kSlotLocal ? LocalGetFilePtr(LocalId()) : nullptr;
}

QVFS* CStoreCursor::FileSpecOf() const {
  NetFileBlock* file = FilePtr();
  return file ? file->spec : nullptr;
}

OSHandle CStoreCursor::OSFileOf() const {
  NetFileBlock* file = FilePtr();
  return file ? file->osHandle : nullptr;
}

// Every cursor of one open file shares its NetFileBlock.
const void* CStoreCursor::FileIdentity() const { return FilePtr(); }

int16_t CStoreCursor::Compress() { return Entry().kind == kSlotLocal ? LocalCompress(LocalId()) : 0; }
int16_t CStoreCursor::Verify() { return Entry().kind == kSlotLocal ? LocalVerify(LocalId()) : 0; }

}  // namespace tabulo::core
