// Record change notices on a guest: the host tells which records other
// users added, changed or deleted; the guest queues them under [200][id] of
// the document's scratch slot (value: length 1 and the kind) and applies
// them in the background, keeping its counts and cached copies right.
#pragma once
#include <cstdint>

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::core::sharing {

enum RecordNoticeKind : uint8_t {
  kNoticeKindAdded = 1,
  kNoticeKindChanged = 2,
  kNoticeKindDeleted = 3,
  kNoticeKindChangedOther = 4,
  kNoticeKindDeletedOther = 5,
  kNoticeKindIgnored = 6,
};

// Queues a notice, merged with one queued for the same record: an added
// record now deleted leaves nothing; a change keeps what was queued; any
// other different kind replaces it.
void RecordChangeNotice(DocRecord* document, uint8_t kind, const uint8_t* recordId);

// Ticks between applications, and the budget of one application.
constexpr uint32_t kNoticeSpacingTicks = 241;
constexpr uint32_t kNoticeBudgetTicks = 60;

// Applies queued notices (at most once every 241 ticks, for at most about 60
// ticks; the rest waits for the next call). Added: the total count rises and
// [13][id] joins the cache slot. Changed: the cached copy [5][id] is dropped
// unless a record set of the document is editing the record. Deleted: the
// count falls and [5][id] and [13][id] leave the cache slot; the last
// entered ids forget it. Plug-ins hear of each. Answers how many were applied.
int ApplyChangeNotices(DocRecord* document);

}  // namespace tabulo::core::sharing
