// The date stamp of a file and the recomputation of its date calculations.
#include "rules/date_stamps.h"

#include <cstdio>
#include <cstring>

#include "editing/record_editing.h"
#include "hosted_requests.h"
#include "key_schema.h"
#include "rules/field_dependents.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

// Decides whether a file's calculations on today's date are due and, when they are, recomputes
// them record by record. CheckDateStamp asks the host about a hosted slot and otherwise has
// TakeDateStamp compare and move the stored stamp; either way a due answer leads on to
// RecalcDateDependents. The new stamp is stored before the records are walked, so a second check
// on the same day answers not due.
constexpr uint8_t kDependencyLists = 14;
constexpr uint8_t kSettings = 2;
constexpr uint8_t kCurrentDate = 253;

bool StampsEqual(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// Request 41, answered by the host with one byte: non-zero when the file's
// date calculations are due.
bool HostSaysDue(int16_t slot) {
  HostedRequest request = RequestForSlot(slot, kRequestDateStamp);
  const HostedReply reply = SendFileRequest(request);
  return reply.result == 0 && reply.bytes.size() == 1 && reply.bytes[0] != 0;
}

}  // namespace

void TodayText(const calendar::LocalTime& today, uint8_t* text) {
  char buffer[40];
  int length = std::snprintf(buffer, sizeof buffer, "%d/%d/%d", today.month, today.day, today.year);
  // A text that was cut or could not be formatted becomes empty, not a partial date. 12/31/2001
  // takes 10 characters, well inside the buffer.
  if (length < 0 || length >= int(sizeof buffer)) length = 0;
  text[0] = uint8_t(length);
  std::memcpy(text + 1, buffer, size_t(length));
}

bool TakeDateStamp(int16_t slot, const uint8_t* today, int16_t* error) {
  *error = kEngineNoErr;
  StoreKey lists, stamp;
  KeyJoin2(lists, KeyOfByte(kDependencyLists), KeyOfByte(kCurrentDate));
  if (!StoreKeyExists(slot, lists)) return false;
  KeyJoin2(stamp, KeyOfByte(kSettings), KeyOfByte(kCurrentDate));
  uint8_t stored[256] = {0};
  uint16_t length = 0;
  const bool read = StoreGetData(slot, stamp, stored + 1, &length) && length < 256;
  // A value too long for the length byte counts as unread, like a missing one, so the stamp is
  // written anew and the file is due.
  stored[0] = uint8_t(read ? length : 0);
  if (read && StampsEqual(stored, today)) return false;
  *error = StorePutData(slot, stamp, today + 1, today[0]);
  return true;
}

int16_t RecalcDateDependents(DocRecord* document) {
  RecordSet* set = nullptr;
  if (!OpenRecordSetAt(document, nullptr, kAllRecordsListKey, false, &set)) return kEngineNoErr;
  if (DocIsLocal(document)) set->flags |= kSetDirect;
  int16_t failure = kEngineNoErr;
  if (RecordSetGoToIndex(set, 1)) {
    do {
      int16_t error = RecordSetLockCurrent(set, false);
      if (error == kEngineNoErr) {
        error = ProcessDependents(set, KeyOfByte(kCurrentDate), 0, false, false, false);
        // The lock is released even when the dependents failed, and the earlier error is the one
        // kept. A record that could not be locked skips both steps.
        const int16_t ended = RecordSetUnlockCurrent(set);
        if (error == kEngineNoErr) error = ended;
      }
      if (error != kEngineNoErr) failure = error;
    } while (failure == kEngineNoErr && RecordSetMoveBy(set, 1));
  }
  set->flags &= uint8_t(~kSetDirect);
  CloseRecordSet(&set);
  return failure;
}

int16_t CheckDateStamp(DocRecord* document, const uint8_t* today) {
  int16_t error = kEngineNoErr;
  const bool due = KindOfSlot(document->mainSlot) == kSlotHosted ? HostSaysDue(document->mainSlot)
                                                                  : TakeDateStamp(document->mainSlot, today, &error);
  if (!due) return kEngineNoErr;
  const int16_t recalculated = RecalcDateDependents(document);
  // A stamp that could not be stored does not stop the recomputation, but its error is answered
  // ahead of the walk's.
  return error != kEngineNoErr ? error : recalculated;
}

int16_t CheckTodaysDateStamp(DocRecord* document) {
  uint8_t today[40];
  TodayText(calendar::LocalNow(), today);
  return CheckDateStamp(document, today);
}

}  // namespace tabulo::core
