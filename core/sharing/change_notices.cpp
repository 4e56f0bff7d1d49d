// Sending and receiving change notices.
#include "sharing/change_notices.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "records/record_set.h"
#include "shell_services.h"
#include "sharing/host_dispatch.h"
#include "sharing/network_session.h"
#include "sharing/record_notices.h"
#include "sharing/request_buffer.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core::sharing {
namespace {

struct NoticeDocument {
  // Not owned: the document must be removed from the list before its record is freed, because
  // lookups read its mainSlot.
  DocRecord* document;
  // Set by MarkSessionCutOff; adding the document again resets it.
  bool cutOff;
};
std::vector<NoticeDocument> gDocuments;
OtherNoticeProc gOtherNotices = nullptr;
NetworkMessageProc gNetworkMessages = nullptr;
void (*gShowHostMessages)() = nullptr;
void (*gCutOff)(DocRecord* document) = nullptr;
// Raised by OnAttention when a handler answers true, and lowered when the messages are shown or
// cleared.
bool gHostMessagesWaiting = false;

// Types 1 to 6 as the record code's notice kinds.
uint8_t KindOfNotice(uint8_t type) {
  switch (type) {
    case kNoticeRecordAdded:
      return kNoticeKindAdded;
    case kNoticeRecordDeleted:
      return kNoticeKindDeleted;
    // OnAttention drops kNoticeAllRecordsChanged before it asks, so what remains here concerns a
    // single record.
    default:
      return kNoticeKindChanged;
  }
}

// Session 0 stands for the host's own notices, where the cursor is the local main slot itself. For
// other sessions both session and cursor must match, since a cursor number alone does not tell
// sessions apart.
DocRecord* DocumentFor(uint16_t fromSession, uint16_t cursor, uint8_t type) {
  for (const NoticeDocument& each : gDocuments) {
    StoreSlot slot = InspectSlot(each.document->mainSlot);
    if (fromSession == 0) {
      if (slot.kind == kSlotLocal && each.document->mainSlot == int16_t(cursor)) return each.document;
    } else if (slot.kind == kSlotHosted && slot.sessionId == fromSession && slot.cursorId == cursor) {
      return each.document;
    }
  }
  // A type 14 notice whose cursor matches nothing still goes to the first listed document of its
  // session. Other types get null.
  if (type == 14 && fromSession != 0)
    for (const NoticeDocument& each : gDocuments) {
      StoreSlot slot = InspectSlot(each.document->mainSlot);
      if (slot.kind == kSlotHosted && slot.sessionId == fromSession) return each.document;
    }
  return nullptr;
}

}  // namespace

int16_t BuildAttention(uint8_t* message, uint16_t documentCursor, uint8_t type, const uint8_t* data,
                       const uint8_t* second) {
  // The total is four fixed bytes, the counted data, an optional second counted string and a
  // closing zero for types 7 and 14. Type 7 with 3 data bytes and no second string gives 5 + 3 + 1
  // = 9, with the zero at index 8.
  int length = 5 + data[0] + (type == 7 || type == 14 ? 1 : 0) + (second ? second[0] + 1 : 0);
  // Tested before anything is written; callers take 0 as nothing to send.
  if (length > kAttentionBytes) return 0;
  PutWord(message, documentCursor);
  message[2] = type;
  message[3] = 0;
  memcpy(message + 4, data, size_t(data[0]) + 1);
  if (second) memcpy(message + 5 + data[0], second, size_t(second[0]) + 1);
  if (type == 7 || type == 14) message[length - 1] = 0;
  return int16_t(length);
}

void BroadcastNoticeToGuests(uint8_t type, const uint8_t* data, const uint8_t* second) {
  // The current entry says which document the notice is about and who is left out, so it must be
  // set before the call.
  OpenDocEntry* current = Host().currentEntry;
  if (!current || !NetworkRunning()) return;
  uint8_t message[kAttentionBytes];
  for (GuestSession* session = Host().sessions; session; session = session->next) {
    for (OpenDocEntry* entry = session->firstEntry; entry; entry = entry->next) {
      if (entry == current || entry->document != current->document) continue;
      // The guest knows the document under the cursor its open was given,
      // in the byte order it reads cursors in.
      uint8_t cursor[2];
      PutHostCursor(cursor, entry->documentCursor);
      int16_t length = BuildAttention(message, WordAt(cursor), type, data, second);
      // A notice only hints: a guest that misses it reads the host's data on
      // its next request, and a session that stopped answering fails that call.
      if (length) static_cast<void>(SendAttention(session->sessionId, message, length));
      // One notice per session is enough, even if the session has the document open in several
      // entries.
      break;
    }
  }
}

void BroadcastNotice(uint8_t type, const uint8_t* data, const uint8_t* second) {
  OpenDocEntry* current = Host().currentEntry;
  if (!current || !NetworkRunning()) return;
  BroadcastNoticeToGuests(type, data, second);
  uint8_t message[kAttentionBytes];
  // The host's own entries are not reached over the network: each message is handed straight to
  // OnAttention with session 0.
  for (OpenDocEntry* entry = Host().hostEntries; entry; entry = entry->next) {
    if (entry == current || entry->document != current->document) continue;
    int16_t length = BuildAttention(message, entry->documentCursor, type, data, second);
    if (length) OnAttention(0, message, length);
  }
}

namespace {

// Makes the host's own entry of the slot's file current for a notice of its user.
bool MakeHostEntryCurrent(int16_t slot) {
  // Entries are matched by file identity, and a null identity matches none. After true the caller
  // must clear currentEntry when its broadcast is done; after false it is unchanged.
  const void* file = StoreFileIdentity(slot);
  for (OpenDocEntry* entry = Host().hostEntries; entry; entry = entry->next) {
    if (file && StoreFileIdentity(entry->document->fileSlot) == file) {
      Host().currentEntry = entry;
      return true;
    }
  }
  return false;
}

}  // namespace

void AskGuestsToClose(int16_t slot) {
  if (!MakeHostEntryCurrent(slot)) return;
  // The broadcast passes over the current entry, so the host entry that asks does not get its own
  // request.
  BroadcastNotice(kNoticeCloseFile, Host().hostDisplayName);
  Host().currentEntry = nullptr;
}

void BroadcastMessage(const uint8_t* sender, const uint8_t* text, MessageReceivers receivers) {
  uint8_t cut[256];
  // A sender of 9 characters takes 10 bytes and the text's length byte 1, so the text gets
  // kHostMessageRoom less 11. The text is cut because BuildAttention gives up a message that is
  // too long as a whole.
  int room = kHostMessageRoom - (sender[0] + 1) - 1;
  cut[0] = uint8_t(text[0] < room ? text[0] : room);
  memcpy(cut + 1, text + 1, cut[0]);
  if (receivers == MessageReceivers::kGuests) BroadcastNoticeToGuests(kNoticeHostMessage, sender, cut);
  else BroadcastNotice(kNoticeHostMessage, sender, cut);
}

void SendHostMessage(int16_t slot, const uint8_t* text) {
  if (!MakeHostEntryCurrent(slot)) return;
  BroadcastMessage(Host().hostDisplayName, text);
  Host().currentEntry = nullptr;
}

void AddNoticeDocument(DocRecord* document) {
  // Removing first keeps one entry per document and starts it with cutOff false.
  RemoveNoticeDocument(document);
  gDocuments.push_back({document, false});
}

void RemoveNoticeDocument(DocRecord* document) {
  gDocuments.erase(std::remove_if(gDocuments.begin(), gDocuments.end(),
                                  [&](const NoticeDocument& each) { return each.document == document; }),
                   gDocuments.end());
}

void SetOtherNoticeProc(OtherNoticeProc proc) { gOtherNotices = proc; }
void SetNetworkMessageProc(NetworkMessageProc proc) { gNetworkMessages = proc; }
bool HostMessagesWaiting() { return gHostMessagesWaiting; }
void SetShowHostMessagesProc(void (*proc)()) { gShowHostMessages = proc; }
void ShowWaitingHostMessages() {
  if (!gHostMessagesWaiting) return;
  // Lowered before the proc runs, so a message that arrives meanwhile can raise it again.
  gHostMessagesWaiting = false;
  if (gShowHostMessages) gShowHostMessages();
}
void ClearHostMessagesWaiting() { gHostMessagesWaiting = false; }

void OnAttention(uint16_t fromSession, const uint8_t* message, int16_t length) {
  RequestView view(message, length);
  uint16_t cursor = 0;
  uint8_t type = 0;
  const uint8_t* data = view.Counted(4);
  // A message too short for its fixed bytes or its counted data is dropped before any of it is
  // used.
  if (!view.Word(0, &cursor) || !view.Byte(2, &type) || !data) return;
  // A host message carries the text as a second string: it must have come whole.
  if (type == kNoticeHostMessage && !view.Counted(view.After(4))) return;
  // A host message belongs to no document, so handlers get null for it.
  DocRecord* document = type == kNoticeHostMessage ? nullptr : DocumentFor(fromSession, cursor, type);
  if (type != kNoticeHostMessage && !document) return;
  if (type >= 1 && type <= 6) {
    if (type == kNoticeAllRecordsChanged) return;
    // The data is the record id (a one-segment key); a deleted record's
    // notice has the request's flags byte after it.
    int idLength = type == kNoticeRecordDeleted ? data[0] - 1 : data[0];
    // A deletion with data[0] of 4 holds the byte 2, two id bytes and the flags: idLength is 3 and
    // data[1] + 1 is 3, so it fits. An id that does not fill the key exactly is dropped.
    if (idLength < 2 || data[1] + 1 != idLength) return;
    StoreKey id;
    id[0] = uint8_t(idLength);
    memcpy(id + 1, data + 1, size_t(idLength));
    RecordChangeNotice(document, KindOfNotice(type), id);
    return;
  }
  if (type == 0 || type > 15) return;
  const bool forTheUser = type == kNoticeCloseFile || type == kNoticeHostMessage || type == kNoticeCloseHostFiles;
  if (forTheUser && gNetworkMessages) {
    // This proc, when set, takes the user's notices alone and gOtherNotices does not see them. The
    // length counts from the data's own count byte, so a second string can be reached.
    if (gNetworkMessages(document, fromSession, type, data, int16_t(view.Length() - 4))) gHostMessagesWaiting = true;
    return;
  }
  // The proc is called before forTheUser is tested, so it also gets the types that raise no flag.
  if (gOtherNotices && gOtherNotices(document, type, data) && forTheUser) gHostMessagesWaiting = true;
}

void MarkSessionCutOff(int16_t error, int16_t slot) {
  uint16_t session = InspectSlot(slot).sessionId;
  std::vector<DocRecord*> marked;
  for (NoticeDocument& each : gDocuments) {
    StoreSlot main = InspectSlot(each.document->mainSlot);
    // Documents already marked are passed over, so a later failure in the same session marks
    // nothing and shows no second alert.
    if (main.kind == kSlotHosted && main.sessionId == session && !each.cutOff) {
      each.cutOff = true;
      marked.push_back(each.document);
    }
  }
  if (marked.empty()) return;
  AlertWithNumber(kAlertStorage, error);
  // The callbacks walk a separate list, so one that removes its document from gDocuments does not
  // disturb the loop.
  if (gCutOff)
    for (DocRecord* document : marked) gCutOff(document);
}

void SetCutOffProc(void (*proc)(DocRecord* document)) { gCutOff = proc; }

bool DocumentCutOff(const DocRecord* document) {
  for (const NoticeDocument& each : gDocuments)
    if (each.document == document) return each.cutOff;
  // A document that is not listed counts as not cut off.
  return false;
}

}  // namespace tabulo::core::sharing
