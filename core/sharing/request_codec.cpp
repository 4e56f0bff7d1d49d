// Packing the slots' requests and reading the host's replies.
#include "sharing/request_codec.h"

#include <cstring>

#include "store_key.h"

namespace tabulo::core::sharing {
namespace {

// The file's name as request 0 carries it: length-prefixed, cut to 31
// characters (the host compares at most that many), then a zero byte.
bool AppendFileName(RequestBuffer* buffer, const QVFS* file) {
  uint8_t name[32] = {0};
  if (file) {
    name[0] = file->nameLength > 31 ? 31 : file->nameLength;
    memcpy(name + 1, file->name, name[0]);
  }
  return AppendCounted(buffer, name) && AppendByte(buffer, 0);
}

HostedReply Bytes(const RequestBuffer& buffer, int count) {
  HostedReply reply;
  reply.bytes.assign(buffer.bytes, buffer.bytes + count);
  return reply;
}

// A reply that is one flag byte set to 1, or nothing.
HostedReply FlagReply(const RequestBuffer& buffer) {
  if (buffer.length >= 1 && buffer.bytes[0] == 1) return Bytes(buffer, 1);
  return HostedReply{};
}

// A read's reply of one word: the host could not read the entry's block.
HostedReply ReadFailure(const RequestView& reply) {
  HostedReply failed;
  uint16_t error = 0;
  if (reply.Word(0, &error)) failed.result = int16_t(error);
  return failed;
}

}  // namespace

bool EncodeSlotRequest(const HostedRequest& request, RequestBuffer* buffer) {
  BeginRequest(buffer, request.remoteCursor, request.code, request.flags);
  switch (request.code) {
    case kOpenHostedFile:
      return AppendFileName(buffer, request.file);
    case kCloseHostedFile:
    case kCloseFileCursor:
    case kNextEntry:
    case kPrevEntry:
    case kSeekFirst:
    case kNextKey:
    case kPrevKey:
    case kNewCursor:
    case kFreeCursor:
    case kDateStamp:
      return true;
    case kSetPosition:
    case kCopyPosition:
    case kSamePosition:
      return AppendWord(buffer, request.targetCursor);
    case kGetValue:
    case kDeleteKey:
    case kKeyExists:
    case kPutKey:
      return request.key && AppendCounted(buffer, request.key);
    case kPutValue:
      if (!request.key || request.valueLength < 0 || request.valueLength > 0xFFFF) return false;
      return AppendWord(buffer, uint16_t(request.valueLength)) && AppendCounted(buffer, request.key) &&
             AppendBytes(buffer, request.value, request.value ? request.valueLength : 0);
    case kDescendPath:
    case kMakePath:
      return request.key && AppendWord(buffer, request.targetCursor) && AppendCounted(buffer, request.key);
    case kFieldOption:
    case kFind:
    case kNewObject:
    case kLockObject:
    case kUnlockObject:
    case kDropFieldDefinitions:
    case kIndexRequest:
      return request.value && request.valueLength > 0 && AppendBytes(buffer, request.value, request.valueLength);
    default:
      return false;
  }
}

HostedReply DecodeSlotReply(uint8_t code, const RequestBuffer& buffer) {
  RequestView reply(buffer.bytes, buffer.length);
  switch (code) {
    case kOpenHostedFile: {
      // 6 bytes (cursor, open mode, result); a host may add its tag as bytes 6-7.
      uint16_t result = 0;
      if (!reply.Word(4, &result)) {
        HostedReply failed;
        failed.result = -1069;
        return failed;
      }
      HostedReply opened = Bytes(buffer, reply.Length() >= 8 ? 8 : 6);
      opened.result = int16_t(result);
      return opened;
    }
    case kSetPosition:
    case kCopyPosition:
    case kNewCursor:
      return reply.Has(0, 2) ? Bytes(buffer, 2) : HostedReply{};
    case kMakePath:
    case kDescendPath: {
      // The cursor; no cursor may be followed by the error that kept it.
      if (!reply.Has(0, 2)) return HostedReply{};
      HostedReply path = Bytes(buffer, 2);
      uint16_t error = 0;
      if (reply.Word(2, &error) && ReplyWord(path, 0) == kNoRemoteCursor) path.result = int16_t(error);
      return path;
    }
    case kDeleteKey: {
      // The flag; a failed removal sends a zero flag and the engine's error.
      HostedReply deleted = FlagReply(buffer);
      uint16_t error = 0;
      if (buffer.length >= 3 && buffer.bytes[0] == 0 && reply.Word(1, &error)) deleted.result = int16_t(error);
      return deleted;
    }
    case kSamePosition:
    case kKeyExists:
      return FlagReply(buffer);
    case kGetValue: {
      uint16_t valueLength = 0;
      if (buffer.length == 2) return ReadFailure(reply);
      if (!reply.Word(0, &valueLength) || !reply.Has(4, valueLength)) return HostedReply{};
      HostedReply value;
      value.bytes.assign(buffer.bytes + 4, buffer.bytes + 4 + valueLength);
      value.present = true;  // a missing key's reply is empty
      return value;
    }
    case kNextEntry:
    case kPrevEntry: {
      // +0 value length, +2 key, then the value: handed on as key then value.
      uint16_t valueLength = 0;
      if (buffer.length == 2) return ReadFailure(reply);
      const uint8_t* key = reply.Word(0, &valueLength) ? reply.Counted(2) : nullptr;
      if (!key || !reply.Has(reply.After(2), valueLength)) return HostedReply{};
      HostedReply entry;
      entry.bytes.assign(key, key + key[0] + 1 + valueLength);
      return entry;
    }
    case kNextKey:
    case kPrevKey:
      if (reply.Counted(0)) return Bytes(buffer, reply.After(0));
      // Two bytes that hold no key: the host's read error (a negative word).
      return buffer.length == 2 && buffer.bytes[0] >= 0x80 ? ReadFailure(reply) : HostedReply{};
    case kPutValue:
    case kPutKey: {
      // Empty when stored; else the host engine's error number.
      HostedReply written;
      uint16_t error = 0;
      if (reply.Word(0, &error)) written.result = int16_t(error);
      return written;
    }
    case kFieldOption: {
      // The request record back: operation, step, field key at +10 and the
      // value text at +18, whose length must have arrived whole.
      const uint8_t* text = reply.Has(0, 19) ? reply.Counted(18) : nullptr;
      return text ? Bytes(buffer, reply.After(18)) : HostedReply{};
    }
    case kFind:
    case kNewObject:
    case kIndexRequest:
    case kDateStamp:
    case kDropFieldDefinitions: {
      // Read by the sender, which checks each count against what arrived.
      // Every answer of these has a byte: none means no answer came.
      HostedReply answered = Bytes(buffer, buffer.length > 0 ? buffer.length : 0);
      if (buffer.length <= 0 && code != kDropFieldDefinitions) answered.result = kNoHostedAnswer;
      return answered;
    }
    case kLockObject:
    case kUnlockObject:
      // Empty when granted; the holder's name when refused.
      return Bytes(buffer, buffer.length > 0 ? buffer.length : 0);
    case kCloseHostedFile:
    case kCloseFileCursor: {
      HostedReply closed;
      uint16_t result = 0;
      if (reply.Word(4, &result)) closed.result = int16_t(result);
      return closed;
    }
    default:
      return HostedReply{};
  }
}

void BuildKeyRequest(RequestBuffer* buffer, uint16_t cursor, uint8_t code, uint8_t flags, uint8_t kind,
                     const uint8_t* key) {
  BeginRequest(buffer, cursor, code, flags);
  if (code == kStartSending || code == kContinueSending || code == kStartReceiving) {
    AppendCounted(buffer, key);
    return;
  }
  AppendByte(buffer, kind);
  AppendByte(buffer, 0);
  AppendCounted(buffer, key);
}

void BuildChangeNotice(RequestBuffer* buffer, uint16_t cursor, uint8_t type, const uint8_t* data) {
  BeginRequest(buffer, cursor, kChangeNotice, type);
  AppendCounted(buffer, data);
}

void BuildIntroduction(RequestBuffer* buffer, const uint8_t* userName, const uint8_t* label,
                       const uint8_t* version) {
  BeginRequest(buffer, kNoRemoteCursor, kIntroduceGuest);
  AppendCounted(buffer, userName);
  AppendCounted(buffer, label);
  AppendCounted(buffer, version);
}

bool MakeFailureReply(uint8_t code, uint8_t* bytes, int16_t* length) {
  switch (code) {
    case kOpenHostedFile:
      PutWord(bytes + 4, uint16_t(int16_t(-1069)));
      *length = 6;
      return false;
    case kIntroduceGuest:
      *length = 1;
      return false;
    case 47:
    case 48:
    case 49:
    case kOpenPassword:
      bytes[0] = 0x80;
      *length = 2;
      return false;
    case kFind:
    case kNewObject:
    case kHostName:
      bytes[0] = 0;
      break;
    case kSetPosition:
    case kCopyPosition:
    case kGetValue:
    case kNextEntry:
    case kPrevEntry:
    case kMakePath:
      PutWord(bytes, 0);
      break;
    case kDescendPath:
      PutWord(bytes, kNoRemoteCursor);
      break;
    case kLayoutCount:
      PutLong(bytes, 0);
      PutLong(bytes + 4, 0);
      break;
    case kFindLayout:
      PutLong(bytes, 0);
      bytes[4] = 0;
      break;
    case kLayoutByPosition:
      PutLong(bytes + 4, 0);
      PutLong(bytes + 8, 0);
      break;
    case kFieldOption:
      PutWord(bytes + 4, 0);
      PutLong(bytes + 6, 0);
      bytes[10] = 0;
      bytes[18] = 0;
      break;
    case kIndexRequest:
      bytes[0] = 0x81;
      break;
    case kUserCount:
    case kFileSize:
      PutLong(bytes, 0);
      break;
    default:
      break;
  }
  *length = 0;
  return true;
}

}  // namespace tabulo::core::sharing
