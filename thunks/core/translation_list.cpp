// Translation lists of the communication thunks (see translation_list.h).
#include "translation_list.h"

namespace thunks {

// Gathers the addresses of pointer-holding cells, not the pointers themselves, into a list that
// ends with null after each addition. ListSendMail and ListAddress append to the list they are
// given, so it should arrive empty. The entries point into the caller's block and records, which
// must outlive the list.
void TranslationList::Add(void* cell) {
  // One slot stays reserved for the null: of 506 slots, 505 can hold cells.
  if (count_ + 1 >= kTranslationListCapacity) return;
  entries_[count_++] = cell;
  entries_[count_] = nullptr;
}

namespace {

void ListNameAndAddress(MapiRecipDesc& recipient, TranslationList& list) {
  list.Add(&recipient.lpszName);
  list.Add(&recipient.lpszAddress);
}

}  // namespace

bool ListSendMail(SendMailBlock& block, TranslationList& list) {
  MapiMessage* message = reinterpret_cast<MapiMessage*>(block.message);
  // Checked before the first Add, so that a refusal leaves the list untouched.
  if (message != nullptr && message->nRecipCount > kSendMailRecipientLimit) return false;
  list.Add(&block.message);
  if (message == nullptr) return true;
  list.Add(&message->lpszSubject);
  list.Add(&message->lpszNoteText);
  list.Add(&message->lpszMessageType);
  list.Add(&message->lpszDateReceived);
  list.Add(&message->lpszConversationID);
  list.Add(&message->lpOriginator);
  list.Add(&message->lpRecips);
  if (message->lpRecips != nullptr) {
    for (ULONG i = 0; i < message->nRecipCount; ++i) ListNameAndAddress(message->lpRecips[i], list);
  }
  // The files cell depends on the count, the three file cells on the pointer as well; a null list
  // with a count adds one entry.
  if (message->nFileCount != 0) {
    list.Add(&message->lpFiles);
    if (message->lpFiles != nullptr) {
      list.Add(&message->lpFiles[0].lpszPathName);
      list.Add(&message->lpFiles[0].lpszFileName);
      list.Add(&message->lpFiles[0].lpFileType);
    }
  }
  if (message->lpOriginator != nullptr) ListNameAndAddress(*message->lpOriginator, list);
  return true;
}

void ListAddress(AddressBlock& block, TranslationList& list) {
  list.Add(&block.caption);
  list.Add(&block.labels);
  list.Add(&block.recipients);
  list.Add(&block.newRecipientCount);
  list.Add(&block.newRecipients);
  MapiRecipDesc* recipients = reinterpret_cast<MapiRecipDesc*>(block.recipients);
  if (recipients == nullptr) return;
  // A count of 300 is cut to 250, and 5 + 2 x 250 = 505 entries fill the list exactly.
  const Cell count = block.recipientCount < kAddressRecipientLimit ? block.recipientCount
                                                                   : kAddressRecipientLimit;
  for (Cell i = 0; i < count; ++i) ListNameAndAddress(recipients[i], list);
}

// Masking drops the high bits and keeps negatives as bit patterns: 0x1FF in b becomes 0xFF, -2 in
// c becomes 0xFE.
void FillAtmFontRecord(AtmFontRecord& record, const char* fontName, int32_t a, int32_t b,
                       int32_t c, int32_t d) {
  record.fontName = fontName;
  record.a = static_cast<uint16_t>(a & 0xFFFF);
  record.b = static_cast<uint8_t>(b & 0xFF);
  record.c = static_cast<uint8_t>(c & 0xFF);
  record.d = static_cast<uint8_t>(d & 0xFF);
}

}  // namespace thunks
