// The host's lists of shared files, guest sessions and open-document entries.
#include "sharing/host_state.h"

#include <cstring>

#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core::sharing {
namespace {

// Keeps the process's single record of shared files, guest sessions and the entries that tie one
// user to one file, as singly linked lists that grow at the head. An entry is owned by the list it
// hangs on, the host's or one session's, while a file's guest table merely points at it. Entries
// are therefore deleted through RemoveOpenDocEntry, which clears those pointers first, and
// removing a file or a session goes through it for each entry concerned.
HostState gHost;
// True only while ClearHostState runs with kLeaveSlots; the removal functions then skip their
// calls that release storage slots.
bool gLeaveSlots = false;

// Cuts the string to room - 1 characters, since the length byte takes one. A 40-character name
// copied into the 32-byte file name keeps 31 characters and gets 31 as its length byte.
void CopyCounted(uint8_t* destination, const uint8_t* source, int room) {
  int length = source[0] < room - 1 ? source[0] : room - 1;
  destination[0] = uint8_t(length);
  memcpy(destination + 1, source + 1, size_t(length));
}

}  // namespace

HostState& Host() { return gHost; }

SharedFile* AddSharedFile(int16_t fileSlot, const uint8_t* name, bool shared) {
  SharedFile* file = new SharedFile{};
  file->fileSlot = fileSlot;
  CopyCounted(file->name, name, sizeof file->name);
  file->shared = shared;
  file->next = gHost.files;
  gHost.files = file;
  OpenDocEntry* own = NewOpenDocEntry(&gHost.hostEntries);
  // The null session marks the entry as the host's own, which is what HolderName tests.
  InitOpenDocEntry(own, file, nullptr, uint16_t(fileSlot));
  return file;
}

void RemoveSharedFile(SharedFile* file) {
  for (OpenDocEntry* entry = gHost.hostEntries; entry;) {
    // Read before the removal, which deletes the entry.
    OpenDocEntry* next = entry->next;
    if (entry->document == file) RemoveOpenDocEntry(&gHost.hostEntries, entry);
    entry = next;
  }
  // The guests still in the file lose their place and their slot on it: an
  // entry left behind would name a file that is gone, and a later request
  // of theirs on the slot is refused.
  for (GuestSession* session = gHost.sessions; session; session = session->next)
    for (OpenDocEntry* entry = session->firstEntry; entry;) {
      OpenDocEntry* next = entry->next;
      if (entry->document == file) {
        // This slot belongs to the guest's entry. The host's own entry, whose cursor is the file's
        // slot, was removed above without freeing that slot.
        if (!gLeaveSlots && entry->documentCursor != 0) StoreFreeCursor(int16_t(entry->documentCursor));
        RemoveOpenDocEntry(&session->firstEntry, entry);
      }
      entry = next;
    }
  for (SharedFile** link = &gHost.files; *link; link = &(*link)->next) {
    if (*link == file) {
      *link = file->next;
      break;
    }
  }
  // The file goes last because RemoveOpenDocEntry reaches the guest table through entry->document.
  delete file;
}

void SetHostDisplayName(const char* name) {
  size_t length = strlen(name);
  if (length > kHostNameBytes - 1) length = kHostNameBytes - 1;
  gHost.hostDisplayName[0] = uint8_t(length);
  memcpy(gHost.hostDisplayName + 1, name, length);
}

OpenDocEntry* NewOpenDocEntry(OpenDocEntry** list) {
  OpenDocEntry* entry = new OpenDocEntry{};
  entry->next = *list;
  *list = entry;
  return entry;
}

void InitOpenDocEntry(OpenDocEntry* entry, SharedFile* document, GuestSession* session, uint16_t documentCursor) {
  entry->document = document;
  entry->session = session;
  entry->documentCursor = documentCursor;
  // A zero length byte alone makes a slot free, so the other bytes may stay as they are.
  for (LockSlot& lock : entry->locks) lock.key[0] = 0;
  entry->transferState = 0;
  entry->transferSlot = 0;
  entry->transferKey[0] = 0;
}

void RemoveOpenDocEntry(OpenDocEntry** list, OpenDocEntry* entry) {
  // Walking the links rather than the entries lets the head be unlinked like any other entry.
  for (OpenDocEntry** link = list; *link; link = &(*link)->next) {
    if (*link == entry) {
      *link = entry->next;
      break;
    }
  }
  if (entry->document)
    for (OpenDocEntry*& place : entry->document->guestTable)
      if (place == entry) place = nullptr;
  if (entry->transferSlot && !gLeaveSlots) StoreFreeCursor(int16_t(entry->transferSlot));
  // Keeps the request context from pointing at a deleted entry when the entry being served is the
  // one removed.
  if (gHost.currentEntry == entry) gHost.currentEntry = nullptr;
  delete entry;
}

void FreeOpenDocEntries(OpenDocEntry** first) {
  while (*first) RemoveOpenDocEntry(first, *first);
}

GuestSession* FindGuestSession(uint16_t sessionId) {
  for (GuestSession* session = gHost.sessions; session; session = session->next)
    if (session->sessionId == sessionId) return session;
  return nullptr;
}

GuestSession* AddGuestSession(uint16_t sessionId) {
  GuestSession* session = new GuestSession{};
  session->sessionId = sessionId;
  session->next = gHost.sessions;
  gHost.sessions = session;
  return session;
}

void RemoveGuestSession(GuestSession* session) {
  bool listed = false;
  for (GuestSession** link = &gHost.sessions; *link; link = &(*link)->next) {
    if (*link == session) {
      *link = session->next;
      listed = true;
      break;
    }
  }
  if (listed) {
    // Frees the transfer slots with the entries. Document cursors are not freed one by one here,
    // unlike in RemoveSharedFile; the release by session id follows.
    FreeOpenDocEntries(&session->firstEntry);
    if (!gLeaveSlots) CStoreCursor::ReleaseOwnedBy(session->sessionId);
  }
  if (gHost.currentSession == session) gHost.currentSession = nullptr;
  delete session;
}

void ClearHostState(SlotRelease release) {
  // Must be set before the first removal and reset at the end, or later removals would leave their
  // slots open. Sessions go before files, so RemoveSharedFile finds no guest entries left to
  // search. The host's display name is kept.
  gLeaveSlots = release == SlotRelease::kLeaveSlots;
  while (gHost.sessions) RemoveGuestSession(gHost.sessions);
  while (gHost.files) RemoveSharedFile(gHost.files);
  FreeOpenDocEntries(&gHost.hostEntries);
  gHost.currentGuestId = 0;
  gHost.currentSession = nullptr;
  gHost.currentEntry = nullptr;
  gLeaveSlots = false;
}

const uint8_t* HolderName(const OpenDocEntry* entry) {
  return entry->session ? entry->session->name : gHost.hostDisplayName;
}

uint32_t UserCount(const SharedFile* file) {
  // Starts at 1 for the host's own user; two filled places in the guest table give 3.
  uint32_t count = 1;
  for (const OpenDocEntry* place : file->guestTable) count += place ? 1 : 0;
  return count;
}

}  // namespace tabulo::core::sharing
