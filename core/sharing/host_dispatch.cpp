// Host dispatch and the handlers of cursor, open, close and information
// requests.
#include "sharing/host_dispatch.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "cache/block_cache.h"
#include "core/calendar.h"
#include "os/os_file_layer.h"
#include "rules/date_stamps.h"
#include "rules/serial_requests.h"
#include "sharing/hidden_values.h"
#include "sharing/open_password.h"
#include "sharing/request_codec.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "store_key.h"

namespace tabulo::core::sharing {
namespace {

enum class RequestState { kDocument = 0, kNoDocument = 1, kNoEntry = 2 };

// A host keeps this many slots for its own work: a guest's request that would
// need one of them is answered as if no slot could be had.
constexpr int kSlotsKeptForHost = 8;
constexpr int kNameCompareBytes = 31;
constexpr int16_t kOpenLowOnSlots = 3;
constexpr int16_t kOpenNoSuchFile = -43;
constexpr int16_t kOpenNotShared = -49;
constexpr int16_t kOpenGuestTableFull = -42;

bool IsGuestRequest() { return Host().currentGuestId != 0; }

// A slot the current sender may address: a slot on an open file, or one
// made by request 20 and not yet placed, that for a guest was allocated for
// that guest.
bool MayUseSlot(int16_t slot) {
  SlotKind kind = KindOfSlot(slot);
  if (kind != kSlotLocal && kind != kSlotUnset) return false;
  return !IsGuestRequest() || InspectSlot(slot).ownerTag == Host().currentGuestId;
}

int16_t NewHostSlot() {
  if (IsGuestRequest() && FreeSlotCount() <= kSlotsKeptForHost) return 0;
  int16_t slot = 0;
  StoreNewCursor(&slot);
  return slot;
}

void ReplyCursor(ServedRequest& served, uint16_t cursor) {
  PutHostCursor(served.reply, cursor);
  *served.length = 2;
}

// No cursor, and the error that kept it from being made or found: a guest
// reading only the cursor word takes it as a path not there.
void ReplyNoCursor(ServedRequest& served, int16_t error) {
  PutHostCursor(served.reply, kNoRemoteCursor);
  PutWord(served.reply + 2, uint16_t(error));
  *served.length = 4;
}

void ReplyFlag(ServedRequest& served, bool flag) {
  served.reply[0] = 1;
  *served.length = flag ? 1 : 0;
}

// A delete's flag, or on a failure a zero flag byte followed by the engine's
// error: a guest reading only the flag takes that as nothing removed.
void ReplyDeleteResult(ServedRequest& served, StoreDeleteResult result) {
  if (result.error == kEngineNoErr) {
    ReplyFlag(served, result.removed);
    return;
  }
  served.reply[0] = 0;
  PutWord(served.reply + 1, uint16_t(result.error));
  *served.length = 3;
}

bool SameName(const uint8_t* a, const uint8_t* b) {
  int lengthA = a[0] > kNameCompareBytes ? kNameCompareBytes : a[0];
  int lengthB = b[0] > kNameCompareBytes ? kNameCompareBytes : b[0];
  if (lengthA != lengthB) return false;
  for (int i = 1; i <= lengthA; ++i) {
    uint8_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = uint8_t(x - 32);
    if (y >= 'a' && y <= 'z') y = uint8_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Request 0: a guest opens a file hosted here.
bool ServeOpen(ServedRequest& served) {
  int16_t result = 0;
  uint16_t cursor = kNoRemoteCursor;
  uint16_t readOnly = 0;
  const uint8_t* name = served.request.Counted(4);
  GuestSession* session = Host().currentSession;
  if (!name || !session) return false;
  SharedFile* file = nullptr;
  for (SharedFile* each = Host().files; each && !file; each = each->next)
    if (SameName(each->name, name)) file = each;
  if (FreeSlotCount() <= kSpareSlotsWanted) {
    result = kOpenLowOnSlots;
  } else if (!file) {
    result = kOpenNoSuchFile;
  } else if (!file->shared) {
    result = kOpenNotShared;
  } else {
    OpenDocEntry** place = nullptr;
    for (OpenDocEntry*& each : file->guestTable)
      if (!each && !place) place = &each;
    if (!place) {
      result = kOpenGuestTableFull;
    } else {
      int16_t slot = NewHostSlot();
      if (!slot) {
        result = kOpenLowOnSlots;
      } else {
        StoreCopyCursor(file->fileSlot, slot);
        OpenDocEntry* entry = NewOpenDocEntry(&session->firstEntry);
        InitOpenDocEntry(entry, file, session, uint16_t(slot));
        *place = entry;
        cursor = uint16_t(slot);
        readOnly = InspectSlot(file->fileSlot).flags & kSlotOpenModeBit;
      }
    }
  }
  PutHostCursor(served.reply, cursor);
  PutHostCursor(served.reply + 2, readOnly);
  PutWord(served.reply + 4, uint16_t(result));
  *served.length = 6;
  return true;
}

// Request 1: the guest closes the file; its slot and entry go.
// A guest that closed the file was told its work is kept: it is on the
// disk before the reply goes. When the disk refuses, the reply says so with
// the engine's error as its result (the changes stay in the cache for the
// next flush).
// A close's reply: empty when it succeeded, else six bytes ending in the error.
void ReplyCloseFailure(ServedRequest& served, int16_t error) {
  memset(served.reply, 0, 4);
  PutWord(served.reply + 4, uint16_t(error));
  *served.length = 6;
}

void FlushBeforeReply(ServedRequest& served) {
  *served.length = 0;
  if (Host().currentGuestId == 0) return;  // the host's own close flushes as it closes
  if (int16_t error = StoreFlushAll()) ReplyCloseFailure(served, error);
}

bool ServeCloseFile(ServedRequest& served) {
  OpenDocEntry* entry = Host().currentEntry;
  if (!entry || !entry->session) return false;
  StoreFreeCursor(served.slot);
  RemoveOpenDocEntry(&entry->session->firstEntry, entry);
  FlushBeforeReply(served);
  return true;
}

// Requests 5 and 6: the target cursor, made when it is 0x8080, takes the
// position of the request's cursor.
bool ServeSetPosition(ServedRequest& served) {
  uint16_t target = 0;
  if (!served.request.Has(4, 2)) return false;
  target = HostCursorAt(served.request.At(4));
  bool made = target == kNoRemoteCursor;
  if (made) {
    int16_t slot = NewHostSlot();
    if (!slot) {
      *served.length = 0;
      return true;
    }
    target = uint16_t(slot);
  } else if (!MayUseSlot(int16_t(target))) {
    return false;
  }
  if (served.code == kSetPosition)
    StoreSetCursor(served.slot, int16_t(target));
  else
    StoreCopyCursor(served.slot, int16_t(target));
  if (made)
    ReplyCursor(served, target);
  else
    *served.length = 0;
  return true;
}

bool ServeSamePosition(ServedRequest& served) {
  if (!served.request.Has(4, 2)) return false;
  uint16_t other = HostCursorAt(served.request.At(4));
  if (!MayUseSlot(int16_t(other))) return false;
  ReplyFlag(served, CStoreCursor(served.slot).SamePosition(CStoreCursor(int16_t(other))));
  return true;
}

// Requests 13 and 14: descend into (or make) the path at +6 from the
// request's cursor into the target, made here when it is 0x8080.
bool ServePath(ServedRequest& served) {
  const uint8_t* key = served.request.Counted(6);
  if (!key || !served.request.Has(4, 2)) return false;
  uint16_t target = HostCursorAt(served.request.At(4));
  bool made = target == kNoRemoteCursor;
  if (made) {
    int16_t slot = NewHostSlot();
    if (!slot) {
      if (served.code == kDescendPath) ReplyCursor(served, kNoRemoteCursor);
      else *served.length = 0;
      return true;
    }
    target = uint16_t(slot);
  } else if (!MayUseSlot(int16_t(target))) {
    return false;
  }
  if (served.code == kDescendPath) {
    StoreLastResult = kEngineNoErr;
    bool found = StoreDescend(served.slot, key, int16_t(target));
    if (!found && made) StoreFreeCursor(int16_t(target));
    if (!found && StoreLastResult == kErrDamagedPath) ReplyNoCursor(served, kErrDamagedPath);
    else ReplyCursor(served, found ? target : kNoRemoteCursor);
    return true;
  }
  // A path is a write: after a flush the disk refused it is refused too. A
  // cursor made for a path that was not made is given back.
  int16_t error = UnwrittenFailure(served);
  if (error == kEngineNoErr) error = StoreMakePath(served.slot, key, int16_t(target));
  if (error && made) StoreFreeCursor(int16_t(target));
  if (error)
    ReplyNoCursor(served, error);
  else if (made)
    ReplyCursor(served, target);
  else
    *served.length = 0;
  return true;
}

// A read or step that found nothing: an empty reply; one that met a block
// the host could not read: the damaged-file error as a word, which no value's
// reply is as short as, so that the guest does not take it for a missing entry.
void ReplyReadFailure(ServedRequest& served) {
  if (StoreLastResult != kErrDamagedPath) {
    *served.length = 0;
    return;
  }
  PutWord(served.reply, uint16_t(kErrDamagedPath));
  *served.length = 2;
}

// The host's slot at the root of the file the current request is about.
int16_t RootSlot() { return Host().currentEntry->document->fileSlot; }

bool ServeGet(ServedRequest& served) {
  const uint8_t* key = served.request.Counted(4);
  if (!key) return false;
  uint16_t valueLength = 0;
  StoreLastResult = kEngineNoErr;
  if (!StoreGetData(served.slot, key, served.reply + 4, &valueLength)) {
    ReplyReadFailure(served);
    return true;
  }
  StoreKey path;
  if (HiddenPathOf(RootSlot(), served.slot, key, path)) BlankHiddenBytes(path, served.reply + 4, valueLength);
  PutWord(served.reply, valueLength);
  served.reply[2] = served.reply[3] = 0;
  *served.length = int16_t(valueLength ? valueLength + 4 : 5);
  return true;
}

// The reply to a write: nothing when the engine stored it, else the engine's
// error number as a word, so the guest learns what a local write would have.
void ReplyWriteResult(ServedRequest& served, int16_t error) {
  if (error == kEngineNoErr) {
    *served.length = 0;
    return;
  }
  PutWord(served.reply, uint16_t(error));
  *served.length = 2;
}

bool ServePut(ServedRequest& served) {
  uint16_t valueLength = 0;
  const uint8_t* key = served.request.Counted(6);
  if (!served.request.Word(4, &valueLength) || !key) return false;
  int valueAt = served.request.After(6);
  if (!served.request.Has(valueAt, valueLength)) return false;
  if (int16_t failure = UnwrittenFailure(served)) {
    ReplyWriteResult(served, failure);
    return true;
  }
  const uint8_t* value = served.request.At(valueAt);
  // A guest writing back an entry it read with its hidden bytes blanked
  // does not wipe the stored ones.
  uint8_t kept[kMaxStoreData + 1];
  StoreKey path;
  if (valueLength <= kMaxStoreData && HiddenPathOf(RootSlot(), served.slot, key, path) && IsHiddenValuePath(path)) {
    uint8_t stored[kMaxStoreData + 1];
    uint16_t storedLength = 0;
    std::memcpy(kept, value, valueLength);
    if (StoreGetData(served.slot, key, stored, &storedLength))
      KeepHiddenBytes(path, kept, valueLength, stored, storedLength);
    value = kept;
  }
  // A value over the limit is refused like a local put of it.
  int16_t error = StorePutData(served.slot, key, value, valueLength);
  if (error == kEngineNoErr) error = RecomputeAfterGuestWrite(RootSlot(), served.slot, key);
  ReplyWriteResult(served, error);
  return true;
}

// Requests 11 and 12: +0 value length, +2 key, the value right after it.
bool ServeStep(ServedRequest& served) {
  StoreKey key;
  uint8_t value[kMaxStoreData + 1];
  uint16_t valueLength = 0;
  CStoreCursor cursor(served.slot);
  StoreLastResult = kEngineNoErr;
  bool stepped = served.code == kNextEntry ? cursor.NextData(key, value, &valueLength, 0)
                                           : cursor.PrevData(key, value, &valueLength, 0);
  if (!stepped) {
    ReplyReadFailure(served);
    return true;
  }
  StoreKey path;
  if (HiddenPathOf(RootSlot(), served.slot, key, path)) BlankHiddenBytes(path, value, valueLength);
  PutWord(served.reply, valueLength);
  memcpy(served.reply + 2, key, size_t(key[0]) + 1);
  int at = 2 + key[0] + 1;
  if (valueLength)
    memcpy(served.reply + at, value, valueLength);
  else
    served.reply[at] = 0;
  *served.length = int16_t(at + (valueLength ? valueLength : 1));
  return true;
}

// Requests 18 and 19: the key alone; a step that met a block the host could
// not read answers its error as a read's does (no key's reply is two bytes
// that do not hold it).
bool ServeKeyStep(ServedRequest& served) {
  StoreKey key;
  StoreLastResult = kEngineNoErr;
  bool stepped = served.code == kNextKey ? StoreNextKey(served.slot, key) : StorePrevKey(served.slot, key);
  if (!stepped) {
    ReplyReadFailure(served);
    return true;
  }
  memcpy(served.reply, key, size_t(key[0]) + 1);
  *served.length = int16_t(key[0] + 1);
  return true;
}

bool ServeKeyRequest(ServedRequest& served) {
  const uint8_t* key = served.request.Counted(4);
  if (!key) return false;
  int16_t failure = served.code == kKeyExists ? int16_t(kEngineNoErr) : UnwrittenFailure(served);
  switch (served.code) {
    case kDeleteKey:
      if (failure != kEngineNoErr) {
        ReplyDeleteResult(served, StoreDeleteResult{failure, false});
        return true;
      }
      ReplyDeleteResult(served, StoreDelete(served.slot, key));
      return true;
    case kKeyExists:
      ReplyFlag(served, StoreKeyExists(served.slot, key));
      return true;
    default:  // kPutKey
      ReplyWriteResult(served, failure != kEngineNoErr ? failure : StorePutKey(served.slot, key));
      return true;
  }
}

// Request 36: the host's date and time, its time-zone bias in minutes and
// the minutes since it started, nine u16.
bool ServeHostTime(ServedRequest& served) {
  const calendar::LocalTime local = calendar::LocalNow();
  static const auto kStarted = std::chrono::steady_clock::now();
  auto minutes = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - kStarted);
  uint16_t fields[9] = {uint16_t(local.year),      uint16_t(local.month),  uint16_t(local.day),
                        uint16_t(local.hour),      uint16_t(local.minute), uint16_t(local.second),
                        uint16_t(local.dayOfWeek), uint16_t(int16_t(local.biasMinutes)), uint16_t(minutes.count())};
  for (int i = 0; i < 9; ++i) PutWord(served.reply + 2 * i, fields[i]);
  *served.length = 18;
  return true;
}

bool ServeIntroduction(ServedRequest& served) {
  const uint8_t* name = served.request.Counted(4);
  GuestSession* session = Host().currentSession;
  if (!name || !session) return false;
  int length = name[0] < kGuestNameBytes - 1 ? name[0] : kGuestNameBytes - 1;
  session->name[0] = uint8_t(length);
  memcpy(session->name + 1, name + 1, size_t(length));
  *served.length = 0;
  return true;
}

bool ServeInformation(ServedRequest& served) {
  OpenDocEntry* entry = Host().currentEntry;
  switch (served.code) {
    case kUserCount:
      PutLong(served.reply, UserCount(entry->document));
      *served.length = 4;
      return true;
    case kFileSize: {
      OSHandle handle = nullptr;
      uint32_t size = 0;
      StoreGetOSFile(entry->document->fileSlot, &handle);
      if (!handle || OSGetEOF(handle, &size) != 0) size = 0;
      PutLong(served.reply, size);
      *served.length = 4;
      return true;
    }
    default: {  // kHostName
      const uint8_t* name = Host().hostDisplayName;
      memcpy(served.reply, name, size_t(name[0]) + 1);
      *served.length = int16_t(name[0] + 1);
      return true;
    }
  }
}

bool ServeCursorRequest(ServedRequest& served) {
  switch (served.code) {
    case kCloseHostedFile:
      return ServeCloseFile(served);
    case kCloseFileCursor: {
      const int16_t closed = StoreCloseFile(served.slot);
      FlushBeforeReply(served);
      if (closed != kEngineNoErr && *served.length == 0) ReplyCloseFailure(served, closed);
      return true;
    }
    case kSetPosition:
    case kCopyPosition:
      return ServeSetPosition(served);
    case kSamePosition:
      return ServeSamePosition(served);
    case kGetValue:
      return ServeGet(served);
    case kPutValue:
      return ServePut(served);
    case kDeleteKey:
    case kKeyExists:
    case kPutKey:
      return ServeKeyRequest(served);
    case kNextEntry:
    case kPrevEntry:
      return ServeStep(served);
    case kDescendPath:
    case kMakePath:
      return ServePath(served);
    case kSeekFirst:
      StoreSeekFirst(served.slot);
      *served.length = 0;
      return true;
    case kNextKey:
    case kPrevKey:
      return ServeKeyStep(served);
    case kNewCursor: {
      int16_t slot = NewHostSlot();
      ReplyCursor(served, slot ? uint16_t(slot) : kNoRemoteCursor);
      return true;
    }
    case kFreeCursor:
      StoreFreeCursor(served.slot);
      *served.length = 0;
      return true;
    default:
      return false;
  }
}

// Request 42: the field's next serial value, read and counted up here, on
// the copy that holds the file, so that two guests never take one number.
// The reply is the request record with its step and text replaced.
bool ServeFieldOption(ServedRequest& served) {
  // Bytes past the longest record (a 255-byte text) are not read.
  const int arrived = std::min(served.request.Length(), kSerialRequestBytes);
  uint8_t record[kSerialRequestBytes] = {};
  std::memcpy(record, served.request.At(0), size_t(arrived));
  const int16_t length = ServeSerialRequest(record, int16_t(arrived), served.slot);
  std::memcpy(served.reply, record, size_t(length));
  *served.length = length;
  return true;
}

// Request 41: whether the file's date calculations are due today (by the
// host's clock); the stamp moves on here, so one user recomputes them.
bool ServeDateStamp(ServedRequest& served) {
  uint8_t today[40];
  TodayText(calendar::LocalNow(), today);
  int16_t error = kEngineNoErr;
  served.reply[0] = TakeDateStamp(Host().currentEntry->document->fileSlot, today, &error) ? 1 : 0;
  *served.length = 1;
  return true;
}

HostWorkService gHostWork = nullptr;

// Requests whose work lives outside the storage layer (layouts, scripts,
// the other-users dialog, the guest's access note at its open).
bool IsOtherWork(uint8_t code) {
  switch (code) {
    case kGuestAccessNote: case kLayoutCount: case kNewObject: case kDeleteLayout: case kFindLayout:
    case kLayoutByPosition: case kScriptsChanged: case 48: case 50: case 51:
      return true;
    default:
      return false;
  }
}

bool ServeOtherWork(ServedRequest& served) {
  OpenDocEntry* entry = Host().currentEntry;
  if (gHostWork != nullptr && entry != nullptr && entry->document != nullptr && gHostWork(served, *entry->document))
    return true;
  // Work this host does not serve: the reply a failed call gives, and the
  // guest keeps its session.
  MakeFailureReply(served.code, served.reply, served.length);
  return true;
}

bool Serve(ServedRequest& served) {
  switch (served.code) {
    case kOpenHostedFile:
      return ServeOpen(served);
    case kIntroduceGuest:
      return ServeIntroduction(served);
    case kHostTime:
      return ServeHostTime(served);
    case kStartSending:
    case kContinueSending:
    case kStartReceiving:
    case kContinueReceiving:
      return ServeTransferRequest(served);
    case kLockObject:
    case kUnlockObject:
    case kLockKey:
    case kUnlockKey:
    case kLockKeyAlt:
    case kAllRecordsChanged:
    case kRecordDeleted:
    case kRecordChanged:
      return ServeLockRequest(served);
    case kChangeNotice:
      return ServeNoticeRequest(served);
    case kUserCount:
    case kFileSize:
    case kHostName:
      return ServeInformation(served);
    case kOfferedFileName:
    case kClosePermission:
    case kAskHostToClose:
      return ServeOtherUsersRequest(served);
    case kFieldOption:
      return ServeFieldOption(served);
    case kOpenPassword:
      return ServeOpenPassword(served);
    case kNewObject: {
      // A new record (no parent key) is the core's; other objects are not.
      const uint8_t* parent = served.request.Counted(6);
      if (parent != nullptr && parent[0] == 0) return ServeNewRecord(served);
      return ServeOtherWork(served);
    }
    case kFind:
      return ServeFindRequest(served);
    case kIndexRequest:
      return ServeIndexRequest(served);
    case kDropFieldDefinitions:
      return ServeDropFieldDefinitions(served);
    case kDateStamp:
      return ServeDateStamp(served);
    case 3:
      return false;
    default:
      if (IsOtherWork(served.code)) return ServeOtherWork(served);
      return ServeCursorRequest(served);
  }
}

// The entry whose document uses the slot's file.
OpenDocEntry* EntryForSlot(OpenDocEntry* entries, int16_t slot) {
  const void* file = StoreFileIdentity(slot);
  if (!file) return nullptr;
  for (OpenDocEntry* entry = entries; entry; entry = entry->next)
    if (entry->document && StoreFileIdentity(entry->document->fileSlot) == file) return entry;
  return nullptr;
}

}  // namespace

int16_t UnwrittenFailure(const ServedRequest& served) {
  if (StoreFlushFailure() == kEngineNoErr) return kEngineNoErr;
  const int16_t cursor = LocalEngineCursor(served.slot);
  if (cursor == kNoSlot) return StoreFlushFailure();
  ServeBlock guard;
  return LocalFlushFile(cursor);
}

uint16_t HostCursorAt(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
void PutHostCursor(uint8_t* at, uint16_t cursor) {
  at[0] = uint8_t(cursor);
  at[1] = uint8_t(cursor >> 8);
}

void SetHostWorkService(HostWorkService service) { gHostWork = service; }

namespace {
ServedRequestObserver gServedObserver = nullptr;
int64_t BlocksAsked() {
  const engine::CacheFigures figures = engine::GetCacheFigures();
  return figures.hits + figures.misses;
}
}  // namespace

void SetServedRequestObserver(ServedRequestObserver observer) { gServedObserver = observer; }

bool HostDispatch(OpenDocEntry** entries, uint8_t* buffer, int16_t* length) {
  if (*length < kRequestHeaderBytes || *length > kRequestBufferBytes) return false;
  // A copy of exactly what arrived: the reply is written over the buffer,
  // and no handler can read a byte that did not come.
  std::vector<uint8_t> arrived(buffer, buffer + *length);
  const uint8_t* copy = arrived.data();
  ServedRequest served{RequestView(copy, *length), copy[2], copy[3], 0, buffer, length};
  uint16_t cursor = HostCursorAt(copy);
  RequestState state = RequestState::kDocument;
  Host().currentEntry = nullptr;
  if (cursor == kNoRemoteCursor) {
    state = RequestState::kNoDocument;
  } else {
    if (!MayUseSlot(int16_t(cursor))) return false;
    served.slot = int16_t(cursor);
    Host().currentEntry = EntryForSlot(*entries, served.slot);
    if (!Host().currentEntry) state = RequestState::kNoEntry;
  }
  uint8_t code = served.code;
  // A guest asks a node for the name of the file it offers (47) before it
  // has a document there.
  if (state == RequestState::kNoDocument && code != kOpenHostedFile && code != kIntroduceGuest && code != kHostTime &&
      code != kOfferedFileName)
    return false;
  if (state == RequestState::kNoEntry && code != kCloseFileCursor && code != kFreeCursor) return false;
  gCurrentOwnerTag = Host().currentGuestId;
  *length = 0;
  const int64_t blocksBefore = gServedObserver != nullptr ? BlocksAsked() : 0;
  bool served_ = Serve(served);
  gCurrentOwnerTag = 0;
  if (gServedObserver != nullptr && served_)
    gServedObserver(code, *length > 0 ? buffer[0] : 0, BlocksAsked() - blocksBefore);
  return served_;
}

}  // namespace tabulo::core::sharing
