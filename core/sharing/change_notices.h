// Change notices: attention messages a host sends to the other users of a
// document when one user changed something (a record, a layout, the
// scripts), and their receipt on a guest (or on the host for its own user).
//
// Message: +0 u16 the receiver's document cursor, +2 u8 type, +3 0, +4 the
// data (length-prefixed); types 7 and 14 add a zero byte, type 13 a second
// string. At most 254 bytes.
#pragma once
#include <cstdint>

#include "sharing/host_state.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::core::sharing {

enum NoticeType : uint8_t {
  kNoticeRecordAdded = 1,
  kNoticeRecordUnlocked = 2,
  kNoticeRecordChangedFlagged = 3,
  kNoticeRecordDeleted = 4,
  kNoticeRecordChanged = 5,
  kNoticeAllRecordsChanged = 6,
  kNoticeCloseFile = 7,
  kNoticeObjectAdded = 8,
  kNoticeLayoutUnlocked = 9,
  kNoticeLayoutDeleted = 10,
  kNoticeScripts = 11,
  kNoticeCatalog = 12,
  kNoticeHostMessage = 13,
  kNoticeCloseHostFiles = 14,
};

// Builds the message for one receiver; its length (0 when the data does not fit).
int16_t BuildAttention(uint8_t* message, uint16_t documentCursor, uint8_t type, const uint8_t* data,
                       const uint8_t* second = nullptr);
// Sends a notice about the current entry's document to every other user of it.
void BroadcastNotice(uint8_t type, const uint8_t* data, const uint8_t* second = nullptr);
// The same, to the guests of the document only (not to the host's own user).
void BroadcastNoticeToGuests(uint8_t type, const uint8_t* data, const uint8_t* second = nullptr);

// The host's user asks the guests of the file of one of its own slots to
// close it (type 7 with the host's name), or sends them a message (type 13:
// the host's name and the text, cut so that both fit in 248 bytes).
void AskGuestsToClose(int16_t slot);
void SendHostMessage(int16_t slot, const uint8_t* text);
// A message (type 13) from `sender` about the current entry's document to
// its other users (or its other guests only), the text cut as above.
enum class MessageReceivers { kEveryOtherUser, kGuests };
void BroadcastMessage(const uint8_t* sender, const uint8_t* text,
                      MessageReceivers receivers = MessageReceivers::kEveryOtherUser);
constexpr int kHostMessageRoom = 248;

// Documents that can receive notices: a guest's documents (main slot hosted)
// and the host's own. The record code acts on types 1 to 6; other types go
// to the procedure installed for them, whose answer becomes the
// host-messages-waiting flag.
void AddNoticeDocument(DocRecord* document);
void RemoveNoticeDocument(DocRecord* document);
using OtherNoticeProc = bool (*)(DocRecord* document, uint8_t type, const uint8_t* data);
void SetOtherNoticeProc(OtherNoticeProc proc);
// What takes the messages for the user (types 7, 13 and 14) in place of the
// procedure above: the session the message came on and the bytes from its
// sender's name to the end of what arrived, for the receiver to read no
// further than that.
using NetworkMessageProc = bool (*)(DocRecord* document, uint16_t fromSession, uint8_t type, const uint8_t* text,
                                    int16_t arrived);
void SetNetworkMessageProc(NetworkMessageProc proc);
bool HostMessagesWaiting();
void ClearHostMessagesWaiting();
// What shows waiting host messages (the network poll calls it once they
// arrived, unless asked to keep them for later).
void SetShowHostMessagesProc(void (*proc)());
void ShowWaitingHostMessages();

// The attention handler: a message from a session (0 for one delivered
// locally, whose cursor is then the receiving document's main slot).
void OnAttention(uint16_t fromSession, const uint8_t* message, int16_t length);

// Every open document whose main slot is hosted on the slot's session is
// marked cut off; the storage alert shows once when one was marked, and then
// each newly marked document is handed to the cut-off procedure (the program
// closes its window at its next idle pass; none is set by default).
void MarkSessionCutOff(int16_t error, int16_t slot);
void SetCutOffProc(void (*proc)(DocRecord* document));
bool DocumentCutOff(const DocRecord* document);

}  // namespace tabulo::core::sharing
