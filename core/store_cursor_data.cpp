// Positioning and data operations of storage cursors. Each positioning call
// first yields (cursor timer, network idle) and binds this slot to the kind
// of the slot it positions from; data calls work on the slot as it is bound.
// Local slots call the engine's key operations; hosted slots send requests.
#include <cstring>

#include "hosted_requests.h"
#include "keys/key_operations.h"
#include "storage_engine.h"
#include "store_cursor.h"

namespace tabulo::core {
namespace {

// Room for any value the engine keeps in one entry.
constexpr int kEntryBuffer = 1024;

// The raw bytes of a value moved to the caller's buffer with the padding
// rule: with an expected length a shorter value is padded with zero bytes and
// a longer one refused; without one, the value must fit the in-entry limit.
bool DeliverData(const uint8_t* raw, int32_t rawLength, uint8_t* buffer, uint16_t* length, uint16_t expected) {
  int32_t room = expected ? expected : kMaxStoreData;
  if (rawLength > room) return false;
  if (buffer) {
    if (rawLength == 0 && !expected) buffer[0] = raw[0];  // the kind of a value-less entry
    memcpy(buffer, raw, size_t(rawLength));
    if (expected > rawLength) memset(buffer + rawLength, 0, size_t(expected - rawLength));
  }
  if (length) *length = uint16_t(rawLength);
  return true;
}

// A hosted reply's bytes as a length-prefixed value (cut at 255).
void DeliverValue(const HostedReply& reply, uint8_t* value) {
  if (!value) return;
  size_t shown = reply.bytes.size() > 255 ? 255 : reply.bytes.size();
  value[0] = uint8_t(shown);
  if (shown > 0) memcpy(value + 1, reply.bytes.data(), shown);  // an empty reply's data may be null
}

// A local read: a value whose block could not be read is no value, and its
// damaged-file error is left in StoreLastResult for the caller's alert (the
// engine's error procedure has told the user already).
bool LocalRead(int16_t cursor, const uint8_t* key, uint8_t* value, int32_t* length) {
  EngineErr error = kEngineNoErr;
  if (LocalGet(cursor, key, value, length, &error)) return true;
  if (error != kEngineNoErr) StoreLastResult = error;
  return false;
}

// A hosted read that gave nothing: missing, or (with the host's error) not
// readable there, which is left in StoreLastResult as a local read leaves it.
bool NotRead(const HostedReply& reply) {
  if (reply.result != kEngineNoErr) StoreLastResult = reply.result;
  return false;
}

}  // namespace

void CStoreCursor::CopyFrom(const CStoreCursor& source) {
  StorageYield();
  if (IsSame(source)) return;
  MatchKind(source);
  StoreSlot& entry = Entry();
  if (entry.kind == kSlotLocal) {
    LocalCopyPtr(source.LocalId(), LocalId());
  } else if (entry.kind == kSlotHosted) {
    HostedRequest request = RequestForSlot(source.slot_, kRequestCopyCursor);
    request.targetCursor = entry.cursorId;
    HostedReply reply = SendFileRequest(request);
    if (entry.cursorId == kNoCursor) entry.cursorId = ReplyWord(reply, 0);
  }
}

void CStoreCursor::SetFrom(const CStoreCursor& source) {
  StorageYield();
  if (IsSame(source)) return;
  MatchKind(source);
  StoreSlot& entry = Entry();
  if (entry.kind == kSlotLocal) {
    LocalSetPtr(source.LocalId(), LocalId());
  } else if (entry.kind == kSlotHosted) {
    HostedRequest request = RequestForSlot(source.slot_, kRequestSetCursor);
    request.targetCursor = entry.cursorId;
    HostedReply reply = SendFileRequest(request);
    if (entry.cursorId == kNoCursor) entry.cursorId = ReplyWord(reply, 0);
  }
}

bool CStoreCursor::SamePosition(const CStoreCursor& other) {
  StorageYield();
  const StoreSlot& entry = Entry();
  const StoreSlot& model = other.Entry();
  if (entry.kind != model.kind) return false;
  if (entry.kind == kSlotLocal) return LocalEqPtr(LocalId(), other.LocalId());
  if (entry.kind != kSlotHosted || entry.sessionId != model.sessionId) return false;
  HostedRequest request = RequestForSlot(slot_, kRequestSamePosition);
  request.targetCursor = model.cursorId;
  return !SendFileRequest(request).bytes.empty();
}

// The host answers a descent with a cursor it made at the node; the slot
// stands there from now on, and the cursor it had at the parent is given
// back (keeping that one left the slot reading and writing at the parent).
void CStoreCursor::TakeRemoteCursor(uint16_t remote) {
  StoreSlot& entry = Entry();
  if (entry.cursorId == remote) return;
  if (entry.cursorId != kNoCursor) SendFileRequest(RequestForSlot(slot_, kRequestFreeCursor));
  entry.cursorId = remote;
}

bool CStoreCursor::Descend(const CStoreCursor& parent, const uint8_t* key, bool create) {
  CopyFrom(parent);
  StoreSlot& entry = Entry();
  bool found = false;
  // A path whose blocks could not be read is not absent: its damaged-file
  // error is left in StoreLastResult as a read's is, and nothing is made
  // there (a new node would stand beside what the damaged path holds).
  EngineErr error = kEngineNoErr;
  if (entry.kind == kSlotLocal) {
    found = LocalGetPtr(LocalId(), key, LocalId(), &error);
  } else if (entry.kind == kSlotHosted) {
    HostedRequest request = RequestForSlot(slot_, kRequestDescend);
    request.key = key;
    HostedReply reply = SendFileRequest(request);
    uint16_t remote = ReplyWord(reply, 0);
    found = remote != kNoCursor;
    if (found) TakeRemoteCursor(remote);
    else error = EngineErr(reply.result);
  }
  if (error != kEngineNoErr) {
    StoreLastResult = error;
    return false;
  }
  // Nothing is made below an unset slot, nor where the engine could not write.
  if (!found && create) return MakePath(parent, key) == kEngineNoErr;
  return found;
}

int16_t CStoreCursor::MakePath(const CStoreCursor& parent, const uint8_t* key) {
  CopyFrom(parent);
  StoreSlot& entry = Entry();
  if (entry.kind == kSlotLocal) {
    ServeBlock guard;
    return LocalPutPtr(LocalId(), key, LocalId());
  }
  if (entry.kind != kSlotHosted) return kErrBadParameter;
  HostedRequest request = RequestForSlot(slot_, kRequestMakePath);
  request.key = key;
  HostedReply reply = SendFileRequest(request);
  // As for a descent: the slot stands at the node made from now on (kept
  // at the parent's copy, it wrote what belonged below the node beside it).
  const uint16_t remote = ReplyWord(reply, 0);
  if (remote != kNoCursor) {
    TakeRemoteCursor(remote);
    return reply.result;
  }
  // No cursor back: the host could not make the path.
  return reply.result == kEngineNoErr ? int16_t(kErrWriteFailed) : reply.result;
}

bool CStoreCursor::Get(const uint8_t* key, uint8_t* value) {
  StorageYield();
  const StoreSlot& entry = Entry();
  if (entry.kind == kSlotLocal) return LocalRead(LocalId(), key, value, nullptr);
  if (entry.kind != kSlotHosted) return false;
  HostedRequest request = RequestForSlot(slot_, kRequestGet);
  request.key = key;
  HostedReply reply = SendFileRequest(request);
  if (!reply.present) return NotRead(reply);
  DeliverValue(reply, value);
  return true;
}

bool CStoreCursor::GetData(const uint8_t* key, uint8_t* buffer, uint16_t* length, uint16_t expected) {
  StorageYield();
  const StoreSlot& entry = Entry();
  uint8_t raw[kEntryBuffer] = {};
  int32_t rawLength = 0;
  if (entry.kind == kSlotLocal) {
    if (!LocalRead(LocalId(), key, raw, &rawLength)) return false;
  } else if (entry.kind == kSlotHosted) {
    HostedRequest request = RequestForSlot(slot_, kRequestGet);
    request.key = key;
    HostedReply reply = SendFileRequest(request);
    if (!reply.present) return NotRead(reply);
    if (reply.bytes.size() > sizeof raw) return false;
    rawLength = int32_t(reply.bytes.size());
    // An empty value is there and reads as empty; its reply holds no data to copy.
    if (!reply.bytes.empty()) memcpy(raw, reply.bytes.data(), reply.bytes.size());
  } else {
    return false;
  }
  return DeliverData(raw, rawLength, buffer, length, expected);
}

int16_t CStoreCursor::Put(const uint8_t* key, const uint8_t* value) {
  return PutData(key, value ? value + 1 : nullptr, value ? value[0] : 0);
}

int16_t CStoreCursor::PutData(const uint8_t* key, const uint8_t* bytes, int32_t length) {
  StorageYield();
  if (length < 0 || length > kMaxStoreData) return kErrBadParameter;
  const StoreSlot& entry = Entry();
  if (entry.kind == kSlotLocal) {
    ServeBlock guard;
    return LocalPut(LocalId(), key, bytes, &length);
  }
  if (entry.kind != kSlotHosted) return kErrBadParameter;
  HostedRequest request = RequestForSlot(slot_, kRequestPut);
  request.key = key;
  request.value = bytes;
  request.valueLength = length;
  return SendFileRequest(request).result;
}

int16_t CStoreCursor::PutEmptyChild(const uint8_t* key) {
  if (key[0] >= 255) return kErrBadParameter;
  StoreKey child;
  KeyCopy(child, key);
  child[child[0] + 1] = 0;
  child[0] = uint8_t(child[0] + 1);
  return Put(child, nullptr);
}

int16_t CStoreCursor::PutIfMissing(const uint8_t* key) {
  if (Get(key, nullptr)) return kEngineNoErr;
  return PutEmptyChild(key);
}

int16_t CStoreCursor::Delete(const uint8_t* key, bool* removed) {
  StorageYield();
  *removed = false;
  const StoreSlot& entry = Entry();
  if (entry.kind == kSlotLocal) {
    ServeBlock guard;
    EngineErr error = kEngineNoErr;
    *removed = LocalDelete(LocalId(), key, &error);
    return error;
  }
  // An unset slot stands in no file: there is nothing to remove.
  if (entry.kind != kSlotHosted) return kEngineNoErr;
  HostedRequest request = RequestForSlot(slot_, kRequestDelete);
  request.key = key;
  HostedReply reply = SendFileRequest(request);
  *removed = reply.result == kEngineNoErr && !reply.bytes.empty();
  return reply.result;
}

// A step in either direction; hosted replies carry the key (length-prefixed)
// followed by the value bytes.
bool CStoreCursor::Step(bool forward, uint8_t* key, uint8_t* value, int32_t* length) {
  StorageYield();
  const StoreSlot& entry = Entry();
  uint8_t stepKey[kStoreKeyBytes];
  uint8_t* keyOut = key ? key : stepKey;
  if (entry.kind == kSlotLocal) {
    // A step that met an unreadable block is no end of the entries: its
    // damaged-file error is left in StoreLastResult, as a read's is.
    EngineErr error = kEngineNoErr;
    bool stepped = forward ? LocalNext(LocalId(), keyOut, value, length, &error)
                           : LocalPrev(LocalId(), keyOut, value, length, &error);
    if (error != kEngineNoErr) StoreLastResult = error;
    return stepped;
  }
  if (entry.kind != kSlotHosted) return false;
  HostedReply reply = SendFileRequest(RequestForSlot(slot_, forward ? kRequestNext : kRequestPrev));
  if (reply.bytes.empty()) return NotRead(reply);
  if ( size_t(reply.bytes[0]) + 1 > reply.bytes.size()) return false;
  size_t keyBytes = size_t(reply.bytes[0]) + 1;
  HostedReply rest;
  rest.bytes.assign(reply.bytes.begin() + long(keyBytes), reply.bytes.end());
  // Raw values come back into entry-sized buffers: a longer reply is refused.
  if (length && rest.bytes.size() > size_t(kEntryBuffer)) return false;
  memcpy(keyOut, reply.bytes.data(), keyBytes);
  if (length) {
    if (value && !rest.bytes.empty()) memcpy(value, rest.bytes.data(), rest.bytes.size());
    *length = int32_t(rest.bytes.size());
  } else {
    DeliverValue(rest, value);
  }
  return true;
}

bool CStoreCursor::Next(uint8_t* key, uint8_t* value) { return Step(true, key, value, nullptr); }
bool CStoreCursor::Prev(uint8_t* key, uint8_t* value) { return Step(false, key, value, nullptr); }

bool CStoreCursor::StepData(bool forward, uint8_t* key, uint8_t* buffer, uint16_t* length, uint16_t expected) {
  uint8_t raw[kEntryBuffer] = {};
  int32_t rawLength = 0;
  if (!Step(forward, key, raw, &rawLength)) return false;
  return DeliverData(raw, rawLength, buffer, length, expected);
}

bool CStoreCursor::NextData(uint8_t* key, uint8_t* buffer, uint16_t* length, uint16_t expected) {
  return StepData(true, key, buffer, length, expected);
}
bool CStoreCursor::PrevData(uint8_t* key, uint8_t* buffer, uint16_t* length, uint16_t expected) {
  return StepData(false, key, buffer, length, expected);
}

int16_t CStoreCursor::BigGet(const uint8_t* key, XHandle* handle, int32_t* length) {
  if (Entry().kind != kSlotLocal) return kErrFileNotFound;
  BigData data{};
  data.key = key;
  data.handle = *handle;
  data.memKind = kBigMemHandle;
  data.tryDirect = 1;
  int16_t result = BigGetData(&data);
  *handle = data.handle;
  if (length) *length = data.length;
  return result;
}

int16_t CStoreCursor::BigPut(const uint8_t* key, XHandle handle, int32_t length) {
  BigData data{};
  data.key = key;
  data.handle = handle;
  data.memKind = kBigMemHandle;
  data.length = length;
  data.forceChunks = 1;
  return BigPutData(&data);
}

int16_t CStoreCursor::BigGetData(BigData* data) {
  StorageYield();
  if (Entry().kind != kSlotLocal) return kErrFileNotFound;
  data->cursor = LocalId();
  return LocalBigGet(data) ? int16_t(kEngineNoErr) : int16_t(kErrFileNotFound);
}

int16_t CStoreCursor::BigPutData(BigData* data) {
  StorageYield();
  if (Entry().kind != kSlotLocal) return kErrBadParameter;
  data->cursor = LocalId();
  ServeBlock guard;
  return LocalBigPut(data);
}

}  // namespace tabulo::core
