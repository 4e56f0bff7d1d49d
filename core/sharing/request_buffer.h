// The request buffer that carries one storage request from a guest to the
// host of a shared file, and the host's reply back in the same bytes.
//
// Wire layout: +0 u16 cursor (the host slot the request addresses, 0x8080
// when there is none yet; opaque to the guest, echoed unchanged), +2 u8
// request code, +3 u8 flags, +4 payload. Its length travels beside it as a
// signed 16-bit value. Numeric payload fields travel big-endian; keys and
// length-prefixed strings are bytes. Cursor values are the host's own slot
// numbers in the host's own byte order: the guest never interprets them, it
// reads and writes them with the same big-endian helpers, so the bytes it
// echoes are the bytes it was given.
//
// A request that arrives from a peer is outside input: every field is read
// through RequestView, which answers "absent" for anything that reaches past
// the length that arrived, so a short or lying request is refused instead of
// read past.
#pragma once
#include <cstdint>

namespace tabulo::core::sharing {

constexpr int kRequestBufferBytes = 4624;
constexpr int kRequestHeaderBytes = 4;
constexpr int kAttentionBytes = 254;
constexpr uint16_t kNoRemoteCursor = 0x8080;

enum RequestCode : uint8_t {
  kOpenHostedFile = 0,
  kCloseHostedFile = 1,
  kCloseFileCursor = 2,
  kFind = 4,
  kSetPosition = 5,
  kCopyPosition = 6,
  kSamePosition = 7,
  kGetValue = 8,
  kPutValue = 9,
  kDeleteKey = 10,
  kNextEntry = 11,
  kPrevEntry = 12,
  kDescendPath = 13,
  kMakePath = 14,
  kSeekFirst = 15,
  kKeyExists = 16,
  kPutKey = 17,
  kNextKey = 18,
  kPrevKey = 19,
  kNewCursor = 20,
  kFreeCursor = 21,
  kGuestAccessNote = 22,
  kLayoutCount = 23,
  kStartSending = 24,
  kContinueSending = 25,
  kStartReceiving = 26,
  kContinueReceiving = 27,
  kLockObject = 28,
  kUnlockObject = 29,
  kNewObject = 30,
  kDeleteLayout = 31,
  kIntroduceGuest = 32,
  kLockKey = 33,
  kUnlockKey = 34,
  kLockKeyAlt = 35,
  kHostTime = 36,
  kFindLayout = 37,
  kLayoutByPosition = 38,
  kScriptsChanged = 39,
  kDropFieldDefinitions = 40,
  kDateStamp = 41,
  kFieldOption = 42,
  kIndexRequest = 43,
  kAllRecordsChanged = 44,
  kRecordDeleted = 45,
  kRecordChanged = 46,
  kOfferedFileName = 47,
  kClosePermission = 49,
  kAskHostToClose = 52,
  kChangeNotice = 53,
  kUserCount = 54,
  kFileSize = 55,
  kHostName = 56,
  kOpenPassword = 57,
  kHighestRequestCode = 57,
};

struct RequestBuffer {
  uint8_t bytes[kRequestBufferBytes];
  int16_t length;
};

void PutWord(uint8_t* at, uint16_t value);
void PutLong(uint8_t* at, uint32_t value);
uint16_t WordAt(const uint8_t* at);
uint32_t LongAt(const uint8_t* at);

// Starts a request: header with the cursor (big-endian helpers, see above),
// code and flags; length 4.
void BeginRequest(RequestBuffer* buffer, uint16_t cursor, uint8_t code, uint8_t flags = 0);
// Appends bytes, a length-prefixed key or string; false (nothing written)
// when they would not fit the buffer.
bool AppendBytes(RequestBuffer* buffer, const uint8_t* bytes, int count);
bool AppendCounted(RequestBuffer* buffer, const uint8_t* counted);
bool AppendByte(RequestBuffer* buffer, uint8_t value);
bool AppendWord(RequestBuffer* buffer, uint16_t value);

// Checked reading of what arrived.
class RequestView {
 public:
  RequestView(const uint8_t* bytes, int length) : bytes_(bytes), length_(length < 0 ? 0 : length) {}
  int Length() const { return length_; }
  bool Has(int at, int count) const { return at >= 0 && count >= 0 && at <= length_ && count <= length_ - at; }
  bool Byte(int at, uint8_t* value) const;
  bool Word(int at, uint16_t* value) const;
  bool Long(int at, uint32_t* value) const;
  // The length-prefixed key or string at `at` when its length byte and all
  // the bytes it counts arrived; null otherwise.
  const uint8_t* Counted(int at) const;
  // The offset just past a counted item (valid only after Counted succeeded).
  int After(int at) const { return at + 1 + bytes_[at]; }
  const uint8_t* At(int at) const { return bytes_ + at; }

 private:
  const uint8_t* bytes_;
  int length_;
};

}  // namespace tabulo::core::sharing
