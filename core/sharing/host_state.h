// What a host keeps about the files it shares and the users that have them
// open: the shared files (by name), one open-document entry per user of a
// file (the host's own user in one list, each guest's in its session's
// list), the five lock slots of each entry, and the guest sessions.
//
// The current request's context (which guest sent it, which entry it is
// about) is set by the dispatcher while one request is served.
#pragma once
#include <cstdint>

namespace tabulo::core::sharing {

constexpr int kLockSlotsPerEntry = 5;
constexpr int kLockKeyBytes = 30;  // length byte + at most 29 key bytes
constexpr int kGuestTableSize = 32;
constexpr int kGuestNameBytes = 33;  // length byte + at most 32 characters
constexpr int kHostNameBytes = 36;   // length byte + at most 35 characters
constexpr int kTransferPathBytes = 256;

struct LockSlot {
  uint8_t kind;         // 0, 1 or 2 (2 = exclusive)
  uint8_t secondByte;   // the request's byte 5, kept as it came
  uint8_t key[kLockKeyBytes];  // length-prefixed; length 0 = free
  uint8_t rest[3];      // the request's bytes 36 to 38; not read
};

struct GuestSession;
struct SharedFile;

struct OpenDocEntry {
  OpenDocEntry* next;
  GuestSession* session;  // none for the host's own entries
  SharedFile* document;
  LockSlot locks[kLockSlotsPerEntry];
  int16_t transferState;        // pack depth of the current transfer
  uint16_t transferSlot;        // storage slot of the current transfer, 0 when none
  uint16_t transferEngineCursor;
  // The unpack's path of open sub-trees; the engine needs a full key's room.
  uint8_t transferKey[kTransferPathBytes];
  // A sending transfer below which values with hidden bytes may be met
  // (hidden_values.h), and the path of its innermost open sub-tree.
  bool transferHides;
  uint8_t transferSentPath[kTransferPathBytes];
  uint16_t documentCursor;  // the slot under which this user knows the document
};

struct GuestSession {
  GuestSession* next;
  uint16_t sessionId;
  uint8_t name[kGuestNameBytes];
  OpenDocEntry* firstEntry;
  // The permission to ask the other users with a message (request 49): the
  // nonce of the last answer 3 until it is answered, and whether the
  // permission was given (until the call-off).
  uint8_t closeNonce[16];
  bool closeNonceLive;
  bool closeAllowed;
  // The nonce of the last challenge for an open password (request 57),
  // until it is answered.
  uint8_t openNonce[16];
  bool openNonceLive;
};

// A file this copy opened and shares (or not) with guests.
struct SharedFile {
  SharedFile* next;
  int16_t fileSlot;  // the host's own slot on the file
  uint8_t name[32];  // length-prefixed, at most 31 characters
  bool shared;
  OpenDocEntry* guestTable[kGuestTableSize];
  // The file's opening information as its holder first answered it
  // (request 23): the orderly-close value and the number of layouts; -1
  // until then.
  int32_t orderlyClose = -1;
  int32_t layoutCount = -1;
};

struct HostState {
  GuestSession* sessions = nullptr;  // newest first
  OpenDocEntry* hostEntries = nullptr;
  SharedFile* files = nullptr;
  uint8_t hostDisplayName[kHostNameBytes] = {0};
  // The request being served.
  uint16_t currentGuestId = 0;
  GuestSession* currentSession = nullptr;
  OpenDocEntry* currentEntry = nullptr;
};
HostState& Host();

// Makes the file known to the host (its own entry is made too); shared
// files can be opened by guests under the name. Null when no room.
SharedFile* AddSharedFile(int16_t fileSlot, const uint8_t* name, bool shared);
void RemoveSharedFile(SharedFile* file);
void SetHostDisplayName(const char* name);

OpenDocEntry* NewOpenDocEntry(OpenDocEntry** list);
void InitOpenDocEntry(OpenDocEntry* entry, SharedFile* document, GuestSession* session, uint16_t documentCursor);
// Unlinks and frees (an entry not in the list is freed all the same); its
// place in the file's guest table is cleared and its transfer slot released.
void RemoveOpenDocEntry(OpenDocEntry** list, OpenDocEntry* entry);
void FreeOpenDocEntries(OpenDocEntry** first);

GuestSession* FindGuestSession(uint16_t sessionId);
GuestSession* AddGuestSession(uint16_t sessionId);
// Releases the guest's slots and entries and unlinks it; the transport's
// session is closed by the caller.
void RemoveGuestSession(GuestSession* session);
// Forgets every session, entry and file (the network stopped). With
// kLeaveSlots the storage slots are not touched: the engine has already
// closed every file (the transport is unloaded when the engine stops).
enum class SlotRelease { kRelease, kLeaveSlots };
void ClearHostState(SlotRelease release = SlotRelease::kRelease);

// The guest's name for a lock holder: the entry's guest name, or the host's
// display name for the host's own entry.
const uint8_t* HolderName(const OpenDocEntry* entry);
// 1 plus the guests that have the file open.
uint32_t UserCount(const SharedFile* file);

}  // namespace tabulo::core::sharing
