// Opening record sets through relationships, and getting their related
// lists ready.
#include "records/related_record_set.h"
#include "core_service_setters.h"

#include "node_cursor.h"
#include "records/record_set_codes.h"
#include "records/sorted_list.h"
#include "records/store_probe.h"
#include "records/temp_list.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

// Keys here start with a byte holding the number of bytes after it, followed by segments that each
// start with their own length. So {2, 1, 15} holds a single one-byte segment, 15, under which
// MakeRelatedListKey places the related lists.
const uint8_t kRelatedListsKey[3] = {2, 1, 15};  // [15]

// The first record of a sorted list through a walker of its own.
bool FirstOfSortedList(int16_t slot, const uint8_t* sortedKey, uint8_t* firstId) {
  // The walker is borrowed for this one lookup and must be given back whether or not a record was
  // found. False covers both an empty list and no free walker.
  uint8_t walker = 0;
  if (!TempListAcquire(&walker)) return false;
  bool found = TempListFind(slot, sortedKey, walker, firstId);
  TempListRelease(walker);
  return found;
}

}  // namespace

// Where the caller passes null for the match fields or options, local buffers take those results,
// so the installed lookup still has somewhere to write. `related` itself must not be null.
int16_t LookupRelationOf(DocRecord* document, const uint8_t* relationKey, DocRecord** related, uint8_t* matchHere,
                         uint8_t* matchRelated, uint16_t* options) {
  *related = nullptr;
  Relationships* relationships = CurrentRelationships();
  if (!relationships) return kRecordUnknownRelation;
  StoreKey here, there;
  uint16_t bits = 0;
  int16_t code = relationships->LookupRelation(document, relationKey, related, matchHere ? matchHere : here,
                                               matchRelated ? matchRelated : there, options ? options : &bits);
  // Whatever a failed lookup left in `related` is cleared, so a non-null document comes with
  // kRecordOk alone.
  if (code != kRecordOk) *related = nullptr;
  return code;
}

DocRecord* RelatedDocumentOf(DocRecord* document, const uint8_t* relationKey) {
  if (!relationKey || relationKey[0] == 0) return document;
  DocRecord* related = nullptr;
  return LookupRelationOf(document, relationKey, &related, nullptr, nullptr, nullptr) == kRecordOk ? related : nullptr;
}

bool MakeRelatedListKey(const uint8_t* parentId, const uint8_t* relationKey, uint8_t* listKey) {
  // A relationship key that is not a whole storage key would send the list
  // to another path than the one it is read from.
  if (!KeyIsWellFormed(relationKey) || relationKey[0] == 0) return false;
  // With parent id {2, 1, 7} and relationship key {2, 1, 3} the joined key is {6, 1, 15, 1, 7, 1,
  // 3}. The limit test adds 1 for the length byte, and listKey is written after both tests, so a
  // failure leaves it as it was.
  StoreKey joined;
  if (!KeyJoin3(joined, kRelatedListsKey, parentId, relationKey) || joined[0] + 1 > kListKeyBytes) return false;
  KeyCopy(listKey, joined);
  return true;
}

int16_t MakeRelatedListReady(RecordSet* related, const uint8_t* matchHere, const uint8_t* matchRelated,
                             uint8_t* firstId) {
  // The presence of the list decides: one that is there is reused without looking at the match
  // fields, so an outdated list has to be dropped before this call to be gathered again.
  if (!PathExists(related->listSlot, related->listKey)) {
    Relationships* relationships = CurrentRelationships();
    return relationships ? relationships->BuildRelatedList(related, matchHere, matchRelated, firstId)
                         : int16_t(kRecordNoRelated);
  }
  StoreKey sortedKey;
  int16_t sortedSlot = kNoSlot;
  // Sorted order needs both the relationship's option and a sorted copy that is ready. While the
  // copy is still being sorted, the plain list below answers instead.
  if ((related->relationOptions & kRelationSorted) &&
      UsesSortedList(ListDocument(related), related, related->listKey, sortedKey, &sortedSlot))
    return FirstOfSortedList(sortedSlot, sortedKey, firstId) ? kRecordOk : kRecordNoRelated;
  return FirstEntryOf(related->listSlot, related->listKey, firstId) ? kRecordOk : kRecordNoRelated;
}

int16_t OpenRelatedRecordSet(RecordSet* parent, const uint8_t* relationKey, int32_t positioning, RecordSet** out) {
  *out = nullptr;
  if (parent->flags & kSetUnstored) {
    if (Relationships* relationships = CurrentRelationships()) relationships->NoteScriptError(kRecordParentUnstored);
    return kRecordParentUnstored;
  }
  if (!relationKey || relationKey[0] == 0 || relationKey[0] > kRelationKeyMaxBytes) return kRecordUnknownRelation;
  Relationships* relationships = CurrentRelationships();
  if (!relationships) return kRecordUnknownRelation;
  DocRecord* relatedDocument = nullptr;
  StoreKey matchHere, matchRelated;
  matchHere[0] = matchRelated[0] = 0;
  uint16_t options = 0;
  int16_t looked =
      relationships->LookupRelation(parent->document, relationKey, &relatedDocument, matchHere, matchRelated, &options);
  if (looked != kRecordOk) return looked;
  if (!relatedDocument) return kRecordRelationFileMissing;

  StoreKey listKey;
  // The parent's own list key is taken as it is, so nothing is built under [15] on this path.
  if (parent->flags2 & kSet2OwnListForRelated) {
    KeyCopy(listKey, parent->listKey);
  } else if (!MakeRelatedListKey(parent->currentKey, relationKey, listKey)) {
    return kRecordUnknownRelation;
  }
  RecordSet* set = nullptr;
  if (!OpenRecordSetAt(relatedDocument, nullptr, listKey, false, &set)) return kRecordTableFull;
  set->parent = parent;
  KeyCopy(set->relationKey, relationKey);
  set->relationOptions = options;
  set->flags = uint8_t((set->flags & ~kSetDisplayed) | (parent->flags & kSetDisplayed));
  // The slot comes from the parent's document, although the set was opened on the related one. It
  // has to be in place before MakeRelatedListReady, which looks for the list there.
  set->listSlot = GetListSlot(parent->document, listKey);

  StoreKey firstId;
  // An empty id means no first record was delivered; the length test below then refuses to make it
  // current.
  firstId[0] = 0;
  int16_t ready = MakeRelatedListReady(set, matchHere, matchRelated, firstId);
  if (ready == kRecordOk || ready == kRecordSortAccessDenied) {
    if (positioning == kFirstRelated && firstId[0] > 0 && firstId[0] + 1 <= kCurrentKeyBytes) {
      KeyCopy(set->currentKey, firstId);
      set->position = 1;
      *out = set;
      return ready;
    }
    // Positions other than the first go through the index walk. If that fails, or no positioning
    // was asked for, the set is still handed out, with kRecordNoCurrent.
    if (positioning != kNoPositioning && positioning != kFirstRelated && RecordSetGoToIndex(set, positioning)) {
      *out = set;
      return ready;
    }
    *out = set;
    return kRecordNoCurrent;
  }
  if (ready == kRecordNoRelated) {
    *out = set;
    return kRecordNoCurrent;
  }
  // On the remaining codes the set opened above is closed here and `out` keeps its null, so the
  // caller has nothing to close.
  CloseRecordSet(&set);
  return ready;
}

bool RecordSetOpenCursor(RecordSet* set, int16_t* cursor) {
  *cursor = 0;
  Relationships* relationships = CurrentRelationships();
  // The match fields are looked up afresh because OpenRelatedRecordSet stores the relationship key
  // and options in the set, but not those fields.
  if (set->parent && set->relationKey[0] != 0 && !PathExists(set->listSlot, set->listKey) && relationships) {
    DocRecord* related = nullptr;
    StoreKey matchHere, matchRelated, firstId;
    uint16_t options = 0;
    if (relationships->LookupRelation(set->parent->document, set->relationKey, &related, matchHere, matchRelated,
                                      &options) == kRecordOk)
      // A list that could not be gathered is not left behind: the open below
      // then finds none, and that is this answer.
      static_cast<void>(relationships->BuildRelatedList(set, matchHere, matchRelated, firstId));
  }
  NodeCursor list(set->listSlot, set->listKey);
  if (!list.open()) return false;
  *cursor = list.Keep();  // until RecordSetCloseCursor
  return true;
}

void RecordSetCloseCursor(RecordSet*, int16_t* cursor) {
  // 0 stands for no cursor, as RecordSetOpenCursor leaves it on failure, so closing after a failed
  // open, or closing twice, does nothing.
  if (*cursor != 0) StoreFreeCursor(*cursor);
  *cursor = 0;
}

void DropRelatedListsOfSet(DocRecord* parentDocument, const uint8_t* relationKey) {
  if (Relationships* relationships = CurrentRelationships())
    relationships->DropRelatedLists(parentDocument, relationKey);
}

void RecordSetGetRelationName(const RecordSet* set, uint8_t* relationKey) { KeyCopy(relationKey, set->relationKey); }
// These are the option bits saved at opening, the same field MakeRelatedListReady tests for
// kRelationSorted.
uint16_t RecordSetGetRelationId(const RecordSet* set) { return set->relationOptions; }

}  // namespace tabulo::core
