// Argument blocks and translation lists of the communication thunks.
//
// Every export copies its arguments, in order, into a block of cells (one
// pointer-sized cell per argument) and names in a translation list every
// cell that holds a pointer, so that the kernel can turn each into a 16:16
// address before the 16-bit procedure runs. The list ends with a null entry.
//
// Mail calls also list the pointers inside the Simple MAPI records they
// carry. A message may have at most 245 recipients; an address call's list
// names the first 250 recipients. Only the first file of a message is
// listed: the 16-bit side reaches further files through the list of files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simple_mapi.h"

namespace thunks {

constexpr ULONG kSendMailRecipientLimit = 245;
constexpr ULONG kAddressRecipientLimit = 250;
// Send mail at its limit: 8 fixed + 2 x 245 recipients + 4 file + 2 originator.
// Address at its limit: 5 arguments + 2 x 250 recipients. Plus the terminator.
constexpr size_t kTranslationListCapacity = 5 + 2 * kAddressRecipientLimit + 1;

using Cell = uintptr_t;

class TranslationList {
 public:
  TranslationList() { entries_[0] = nullptr; }
  // Adds a cell; a full list keeps its entries (the limits above prevent it).
  void Add(void* cell);
  // The entries, ended by null.
  void** Entries() { return entries_; }
  size_t Count() const { return count_; }

 private:
  void* entries_[kTranslationListCapacity];
  size_t count_ = 0;
};

// `_MAPISendMail@20`: window, message, flags.
struct SendMailBlock {
  Cell window;
  Cell message;
  Cell flags;
};

// `_MAPIAddress@44`: everything but the session, the window and the reserved value.
struct AddressBlock {
  Cell caption;
  Cell editFieldCount;
  Cell labels;
  Cell recipientCount;
  Cell recipients;
  Cell flags;
  Cell newRecipientCount;
  Cell newRecipients;
};

// Lists the message cell and the pointers of the message. False, with the
// list left empty, when the message has more recipients than allowed. A null
// message lists only its own cell: there are no fields to walk.
bool ListSendMail(SendMailBlock& block, TranslationList& list);
void ListAddress(AddressBlock& block, TranslationList& list);

// `_QV32_ATMFontAvailable@20`'s record: the font name, the low 16 bits of a
// and the low bytes of b, c and d, packed.
#pragma pack(push, 1)
struct AtmFontRecord {
  const char* fontName;
  uint16_t a;
  uint8_t b;
  uint8_t c;
  uint8_t d;
};
#pragma pack(pop)

void FillAtmFontRecord(AtmFontRecord& record, const char* fontName, int32_t a, int32_t b,
                       int32_t c, int32_t d);

}  // namespace thunks
