// Sub-tree pulls and pushes, and the host's handlers of requests 24 to 27.
#include "sharing/subtree_copy.h"

#include <cstring>

#include "shell_services.h"
#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "sharing/hidden_values.h"
#include "sharing/host_dispatch.h"
#include "sharing/network_session.h"
#include "sharing/request_codec.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "store_key.h"
#include "transfer/transfer_stream.h"

namespace tabulo::core::sharing {
namespace {

int gTransferRequests = 0;

enum class TransferStep { kPack, kUnpack, kIdle };

// What the transport's idle procedure does while a transfer call waits.
struct TransferWait {
  TransferStep step = TransferStep::kIdle;
  RequestBuffer* buffer = nullptr;  // the buffer to pack or unpack
  int16_t packDepth = 0;
  int16_t engineCursor = 0;
  int16_t localSlot = 0;
  uint8_t path[kTransferPathBytes] = {0};
  bool streamEnded = false;
  bool streamBroken = false;
};

void UnpackPiece(TransferWait& wait, const RequestBuffer& buffer, bool last) {
  ServeBlock block;
  EngineErr refused = kEngineNoErr;
  uint8_t ended = LocalUnpack(buffer.bytes, 1, buffer.length, wait.path, wait.engineCursor, &refused);
  if (ended && !last) wait.streamBroken = true;
  if (last && !ended) wait.streamBroken = true;
  // A put this file refused: the copy fails with that error.
  if (refused != kEngineNoErr) {
    StoreLastResult = refused;
    wait.streamBroken = true;
  }
  wait.streamEnded = ended != 0;
}

void TransferIdle(void* data) {
  TransferWait& wait = *static_cast<TransferWait*>(data);
  PollNetwork(0);
  if (wait.step == TransferStep::kUnpack) {
    UnpackPiece(wait, *wait.buffer, false);
  } else if (wait.step == TransferStep::kPack) {
    BeginRequest(wait.buffer, 0, kContinueReceiving);
    LocalPack(wait.buffer->bytes, &wait.buffer->length, kRequestBufferBytes, &wait.packDepth, wait.engineCursor);
  }
  wait.step = TransferStep::kIdle;
}

bool Pull(int16_t destination, int16_t source, const uint8_t* sourceKey, const uint8_t* destinationKey,
          uint8_t options) {
  if (KindOfSlot(destination) != kSlotLocal) return false;
  StoreSlot from = InspectSlot(source);
  bool holdLock = (options & kCopyHoldSourceLock) && !(destination != source && from.hostTag != 0);
  uint8_t flags = uint8_t(options & (holdLock ? kCopyIndexForm : kCopyIndexForm | kCopyHoldSourceLock));
  if (holdLock && !HostLockKey(source, sourceKey, 0)) return false;
  static RequestBuffer buffers[2];
  TransferWait wait;
  int current = 0;
  BuildKeyRequest(&buffers[current], from.cursorId, kStartSending, flags, 0, sourceKey);
  gTransferRequests = 1;
  int16_t error = CallHost(from.sessionId, &buffers[current], TransferIdle, &wait);
  bool copied = false;
  if (error != 0) {
    MarkSessionCutOff(error, source);
  } else if (buffers[current].length == 0) {
    // The source is missing: so is the copy, or the copy failed.
    copied = (options & kCopyDescendCreate) || !destinationKey[0] ||
             IgnoreMissing(StoreDelete(destination, destinationKey)) == kEngineNoErr;
  } else {
    int16_t local = 0;
    StoreNewCursor(&local);
    int16_t made = kEngineNoErr;
    if (destinationKey[0] == 0)
      StoreCopyCursor(destination, local);
    else if (!(options & kCopyDescendCreate) || !StoreDescend(destination, destinationKey, local))
      made = StoreMakePath(destination, destinationKey, local);
    wait.engineCursor = LocalEngineCursor(local);
    // Nothing is unpacked where the destination could not be made.
    copied = made == kEngineNoErr;
    while (copied && buffers[current].length >= 1 && buffers[current].bytes[0] != 0) {
      int next = 1 - current;
      BuildKeyRequest(&buffers[next], from.cursorId, kContinueSending, flags, 0, sourceKey);
      wait.step = TransferStep::kUnpack;
      wait.buffer = &buffers[current];
      ++gTransferRequests;
      error = CallHost(from.sessionId, &buffers[next], TransferIdle, &wait);
      if (wait.step != TransferStep::kIdle) TransferIdle(&wait);
      if (error != 0) {
        MarkSessionCutOff(error, source);
        // The part copied is taken away; the network's failure is the one answered.
        if (destinationKey[0]) ShowStoreFailure(IgnoreMissing(StoreDelete(destination, destinationKey)), destination);
        copied = false;
        break;
      }
      current = next;
    }
    if (copied && buffers[current].length >= 1) UnpackPiece(wait, buffers[current], true);
    // A stream that broke off or whose entries this file refused is no copy.
    if (wait.streamBroken) copied = CheckEngineResult(false, destination);
    StoreFreeCursor(local);
  }
  if (holdLock) HostUnlockKey(source, sourceKey);
  return copied;
}

bool Push(int16_t destination, int16_t source, const uint8_t* sourceKey, const uint8_t* destinationKey) {
  StoreSlot to = InspectSlot(destination);
  int16_t local = 0;
  StoreNewCursor(&local);
  if (!StoreDescend(source, sourceKey, local)) {
    StoreFreeCursor(local);
    return false;
  }
  static RequestBuffer buffers[2];
  TransferWait wait;
  wait.engineCursor = LocalEngineCursor(local);
  int current = 0;
  BuildKeyRequest(&buffers[current], to.cursorId, kStartReceiving, 0, 0, destinationKey);
  LocalPack(buffers[current].bytes, &buffers[current].length, kRequestBufferBytes, &wait.packDepth,
            wait.engineCursor);
  gTransferRequests = 0;
  bool pushed = true;
  while (buffers[current].length > 0) {
    int next = 1 - current;
    PutWord(buffers[current].bytes, to.cursorId);
    buffers[next].length = 0;
    if (wait.packDepth != 0) {
      wait.step = TransferStep::kPack;
      wait.buffer = &buffers[next];
    }
    ++gTransferRequests;
    int16_t error = CallHost(to.sessionId, &buffers[current], TransferIdle, &wait);
    if (wait.step != TransferStep::kIdle) TransferIdle(&wait);
    if (error != 0) {
      MarkSessionCutOff(error, destination);
      pushed = false;
      break;
    }
    // The host refused the stream with its engine's error (its disk would
    // not take what it holds already, or its tree refused a piece): nothing
    // more is sent.
    if (buffers[current].length >= 2) {
      StoreLastResult = int16_t(WordAt(buffers[current].bytes));
      pushed = false;
      break;
    }
    current = next;
  }
  StoreFreeCursor(local);
  return pushed;
}

// The entry's transfer slot, released.
void EndTransfer(OpenDocEntry* entry) {
  if (entry->transferSlot) StoreFreeCursor(int16_t(entry->transferSlot));
  entry->transferSlot = 0;
  entry->transferState = 0;
}

// Requests 24 and 25: the next piece of the stream from byte 1; byte 0 says
// whether more follows.
bool ServeSending(ServedRequest& served) {
  OpenDocEntry* entry = Host().currentEntry;
  *served.length = 0;
  if (served.code == kStartSending) {
    const uint8_t* key = served.request.Counted(4);
    if (!key) return false;
    EndTransfer(entry);
    int16_t slot = 0;
    StoreNewCursor(&slot);
    bool found = key[0] == 0 ? (StoreCopyCursor(served.slot, slot), true) : StoreDescend(served.slot, key, slot);
    if (!found) {
      StoreFreeCursor(slot);
      return true;
    }
    entry->transferSlot = uint16_t(slot);
    entry->transferEngineCursor = uint16_t(LocalEngineCursor(slot));
    entry->transferHides = HiddenPathOf(entry->document->fileSlot, served.slot, key, entry->transferSentPath);
  } else if (!entry->transferSlot) {
    served.reply[0] = 0;
    *served.length = 1;
    return true;
  }
  int16_t fill = 1;
  int16_t cursor = int16_t(entry->transferEngineCursor);
  if (served.flags & kCopyIndexForm)
    LocalPackIndex(served.reply, &fill, kRequestBufferBytes, &entry->transferState, cursor);
  else
    LocalPack(served.reply, &fill, kRequestBufferBytes, &entry->transferState, cursor);
  if (entry->transferHides) BlankHiddenStream(entry->transferSentPath, served.reply, 1, fill);
  served.reply[0] = entry->transferState != 0 ? 1 : 0;
  *served.length = fill;
  if (entry->transferState == 0) EndTransfer(entry);
  return true;
}

// Requests 26 and 27: a piece of the stream unpacked below the key.
bool ServeReceiving(ServedRequest& served) {
  OpenDocEntry* entry = Host().currentEntry;
  int start = kRequestHeaderBytes;
  if (served.code == kStartReceiving) {
    const uint8_t* key = served.request.Counted(4);
    if (!key) return false;
    EndTransfer(entry);
    // The stream is not taken: the reply is the engine's error, which the
    // guest answers for the copy (an empty reply is the stream taken).
    if (int16_t failure = UnwrittenFailure(served)) {
      PutWord(served.reply, uint16_t(failure));
      *served.length = 2;
      return true;
    }
    int16_t slot = 0;
    StoreNewCursor(&slot);
    // A destination the disk refused takes nothing: the request fails.
    if (StoreMakePath(served.slot, key, slot) != kEngineNoErr) {
      StoreFreeCursor(slot);
      return false;
    }
    entry->transferSlot = uint16_t(slot);
    entry->transferEngineCursor = uint16_t(LocalEngineCursor(slot));
    entry->transferKey[0] = 0;
    start = served.request.After(4);
  } else if (!entry->transferSlot) {
    return false;
  }
  uint8_t ended = 0;
  EngineErr refused = kEngineNoErr;
  {
    ServeBlock block;
    ended = LocalUnpack(served.request.At(0), int16_t(start), int16_t(served.request.Length()), entry->transferKey,
                        int16_t(entry->transferEngineCursor), &refused);
  }
  // A put the host's tree refused ends the transfer: the reply is its error,
  // as for a stream not taken, and the guest sends no more of it.
  if (refused != kEngineNoErr) {
    EndTransfer(entry);
    PutWord(served.reply, uint16_t(refused));
    *served.length = 2;
    return true;
  }
  if (ended) EndTransfer(entry);
  *served.length = 0;
  return true;
}

}  // namespace

bool CopyKeyAs(int16_t destination, int16_t source, const uint8_t* sourceKey, const uint8_t* destinationKey,
               uint8_t options) {
  if (destination == source && KeyCompare(sourceKey, destinationKey)) return true;
  if (KindOfSlot(source) == kSlotHosted) return Pull(destination, source, sourceKey, destinationKey, options);
  if (KindOfSlot(destination) == kSlotHosted) return Push(destination, source, sourceKey, destinationKey);
  if ((options & kCopyKeepExisting) && StoreKeyExists(destination, destinationKey)) return true;
  return StoreCopyTree(source, sourceKey, destination, destinationKey, (options & kCopyDescendCreate) != 0);
}

bool CopyKey(int16_t destination, int16_t source, const uint8_t* key, uint8_t options) {
  return CopyKeyAs(destination, source, key, key, options);
}

bool CopyAll(int16_t destination, int16_t source, uint8_t options) {
  static const uint8_t kEmpty[2] = {0, 0};
  return CopyKeyAs(destination, source, kEmpty, kEmpty, options);
}

int LastTransferRequests() { return gTransferRequests; }

bool ServeTransferRequest(ServedRequest& served) {
  if (served.code == kStartSending || served.code == kContinueSending) return ServeSending(served);
  return ServeReceiving(served);
}

}  // namespace tabulo::core::sharing
