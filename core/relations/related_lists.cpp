// Building related lists through the related match field's index (a file
// another copy hosts record by record), sorting them by the relationship's
// sort order, and dropping and purging them.
#include "relations/related_lists.h"

#include <cstring>
#include <string>
#include <vector>

#include "find/record_by_record_find.h"
#include "indexes/index_lookups.h"
#include "node_cursor.h"
#include "records/record_set_codes.h"
#include "records/related_record_set.h"
#include "records/sorted_list.h"
#include "records/store_probe.h"
#include "records/temp_list.h"
#include "relations/relationships.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "store_key.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"

namespace tabulo::core {
namespace {

// A key holds its length in byte 0, so this one is the two bytes 1 and 15. ListInUse compares
// those bytes by hand and has to change together with this constant.
const uint8_t kRelatedListsKey[3] = {2, 1, 15};  // [15]
constexpr uint8_t kReturn = 0x0D;

using Key = std::vector<uint8_t>;
// Copies key[0] + 1 bytes, length byte included, so data() can be handed on as a key: {2, 1, 15}
// gives a vector of three bytes.
Key KeyOf(const uint8_t* key) { return Key(key, key + key[0] + 1); }

// The parent's match value, whole.
bool ReadMatchValue(RecordSet* parent, FieldRef* reference, std::string* value) {
  XHandle handle = _XNewHandle(0);
  FieldValue read;
  FieldValueInit(&read, nullptr, handle, 0);
  // value stays as it was when the field is empty or the read fails. BuildRelatedList passes an
  // empty string and ignores the answer, so both cases end there as a parent with no lines to
  // match.
  int16_t code = GetFieldValue(parent, reference, &read, false);
  if (code == 0 && read.length > 0 && FieldValueBytes(&read))
    value->assign(reinterpret_cast<const char*>(FieldValueBytes(&read)), size_t(read.length));
  FieldValueDispose(&read);
  XDisposeHandle(read.handle);
  return code == 0;
}

// The keys directly below a node, in key order (none when it is missing).
std::vector<Key> ChildKeys(int16_t slot, const uint8_t* node) {
  // The keys are copied out first because callers delete nodes below this one while they go
  // through them; a live cursor would be walking a tree that changes under it.
  std::vector<Key> keys;
  NodeCursor cursor(slot, node);
  StoreKey key;
  if (cursor.open())
    for (bool more = cursor.First(key); more; more = cursor.Next(key)) keys.push_back(KeyOf(key));
  return keys;
}

// Answers false both for a missing list and for one that exists but holds no record.
bool FirstKeyOf(int16_t slot, const uint8_t* listKey, uint8_t* first) {
  NodeCursor list(slot, listKey);
  return list.open() && list.First(first);
}

bool FirstOfSorted(int16_t slot, const uint8_t* sortedKey, uint8_t* first) {
  uint8_t walker = 0;
  if (!TempListAcquire(&walker)) return false;
  // The walker is given back whether or not a first key was found.
  bool found = TempListFind(slot, sortedKey, walker, first);
  TempListRelease(walker);
  return found;
}

void DeleteListWithCopy(int16_t slot, const uint8_t* listKey) {
  StoreKey sorted, marker;
  // Each of the three deletes is tried even when an earlier one failed, and one that finds nothing
  // counts as done. The failure is shown once, at the end.
  int16_t failure = kEngineNoErr;
  if (SortedRelatedListKey(listKey, sorted)) failure = IgnoreMissing(StoreDelete(slot, sorted));
  if (SortingMarkerKey(listKey, marker)) failure = FirstFailure(failure, IgnoreMissing(StoreDelete(slot, marker)));
  failure = FirstFailure(failure, IgnoreMissing(StoreDelete(slot, listKey)));
  // A list left standing would be shown as the related records of now.
  ShowStoreFailure(failure, slot);
}

// Every open record set of every open document.
template <typename Visit>
void ForEachOpenSet(Visit visit) {
  // The link to the next set is read after the visit, so a visitor must not close or unlink the
  // set it is given.
  for (DocRecord* document : TableRelationships().OpenDocuments())
    for (RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument) visit(set);
}

// Whether an open set walks a list of the document below [15] (with the
// parent id and relationship given, when given).
bool ListInUse(DocRecord* document, const uint8_t* parentId, const uint8_t* relationKey) {
  bool used = false;
  ForEachOpenSet([&](RecordSet* set) {
    // The walk cannot be stopped from inside the visitor, so once a user is found the remaining
    // sets return here at once.
    if (used || !set->parent || ListDocument(set) != document) return;
    StoreKey key;
    if (parentId && relationKey) {
      if (MakeRelatedListKey(parentId, relationKey, key) && KeyCompare(key, set->listKey)) used = true;
    } else if (parentId) {
      // A prefix test: the set's list key must begin with the parent's key and be longer, so a
      // list of any relationship of that parent counts.
      if (KeyJoin2(key, kRelatedListsKey, parentId) && set->listKey[0] > key[0] &&
          std::memcmp(set->listKey + 1, key + 1, key[0]) == 0)
        used = true;
    } else if (set->listKey[0] >= 2 && set->listKey[1] == 1 && set->listKey[2] == 15) {
      used = true;
    }
  });
  return used;
}

// The related records whose match field holds one line of the parent's value,
// added to the related list: through the field's index, or, for a file whose
// index only its host searches, record by record.
int16_t MatchRelatedLine(DocRecord* related, const uint8_t* text, const uint8_t* matchRelated, int16_t listSlot,
                         const uint8_t* listKey) {
  // With a local engine cursor the store matches the line and writes the ids in one call.
  // Otherwise the list node is created here and the find adds records to it.
  if (LocalEngineCursor(related->mainSlot) != kNoSlot)
    return StoreMatchRelated(related->mainSlot, text, matchRelated, listSlot, listKey);
  NodeCursor list(listSlot, listKey, NodeCursor::Missing::kCreate);
  if (!list.open()) return kMatchNotFound;
  // Every find result other than kFindFound is reported as no match.
  return MatchRecordByRecord(related, matchRelated, text, list.slot(), nullptr) == kFindFound ? 0 : kMatchNotFound;
}

}  // namespace

// Both match fields are checked before the old list is deleted, so a missing field or missing
// access leaves that list standing. After that the list is emptied, filled line by line and, if
// the relationship asks for it, sorted. firstId is written only when a record was found.
int16_t BuildRelatedList(RecordSet* related, const uint8_t* matchHere, const uint8_t* matchRelated,
                         uint8_t* firstId) {
  RecordSet* parent = related->parent;
  if (!parent) return kRecordNoRelated;
  DocRecord* parentDocument = parent->document;
  DocRecord* relatedDocument = related->document;
  FieldRef relatedMatch;
  if (!FieldRefMake(relatedDocument, nullptr, matchRelated, &relatedMatch) || !relatedMatch.document)
    return kRecordMatchFieldMissing;
  if (relatedMatch.definition.access == kNoAccess) return kRecordNoMatchAccess;
  // The purge sets the count back to 0. With a limit of 300 the count must reach 301 before a
  // build purges first.
  if (parentDocument->builtListCount > kRelatedListLimit) PurgeUnusedRecordLists(parentDocument);
  FieldRef parentMatch;
  if (!FieldRefMake(parentDocument, nullptr, matchHere, &parentMatch) || !parentMatch.document)
    return kRecordMatchFieldMissing;
  std::string value;
  ReadMatchValue(parent, &parentMatch, &value);

  // MatchRelatedLine only adds ids, so records that no longer match would stay if the old list
  // were kept.
  DeleteListWithCopy(related->listSlot, related->listKey);
  NodeCursor made(related->listSlot, related->listKey, NodeCursor::Missing::kCreate);
  if (!made.open()) return kRecordNoRelated;
  int16_t result = kRecordNoRelated;
  int lines = 0;
  // Splits at returns: "A", return, return, "B" counts three lines and matches two. A return at
  // the very end counts one more, empty line, because start may equal the size.
  for (size_t start = 0; start <= value.size() && !value.empty();) {
    size_t end = value.find(char(kReturn), start);
    if (end == std::string::npos) end = value.size();
    std::string line = value.substr(start, end - start);
    start = end + 1;
    ++lines;
    if (line.empty()) continue;
    uint8_t text[256];
    // The match text has a one-byte length, so a longer line is matched by its first 255 bytes.
    text[0] = uint8_t(line.size() > 255 ? 255 : line.size());
    std::memcpy(text + 1, line.data(), text[0]);
    result = MatchRelatedLine(relatedDocument, text, matchRelated, related->listSlot, related->listKey);
    if (result != kRecordOk && result != kRecordNoRelated) {
      // A list written in part would be reused as the related records. The
      // reads that gather a list (a portal's rows, a calculation, a lookup)
      // have no alert of their own, so the failure is shown here as well.
      DeleteListWithCopy(related->listSlot, related->listKey);
      ShowStoreFailure(result, related->listSlot);
      return result;
    }
    if (end == value.size()) break;
  }
  StoreKey first;
  bool any = FirstKeyOf(related->listSlot, related->listKey, first);
  // With several lines, result tells only about the last one matched. If "A" finds two records and
  // "B" none, it says no related records although the list holds two, so the list itself decides.
  if (lines >= 2) result = any ? kRecordOk : kRecordNoRelated;
  if (result == kRecordOk && any) {
    KeyCopy(firstId, first);
    // firstId already holds the first unsorted id. A sort that fails leaves it there, and the set
    // opens in unsorted order.
    if (related->relationOptions & kRelationSorted) {
      int16_t sorted = SortRelatedList(parentDocument, related->listSlot, related->listKey, related->relationKey);
      StoreKey sortedKey;
      if (sorted == kSortDone && SortedRelatedListKey(related->listKey, sortedKey) &&
          !FirstOfSorted(related->listSlot, sortedKey, firstId))
        result = kRecordNoRelated;
    }
  }
  // Reached only by builds that ran to the end; a build that failed removed its list and is not
  // counted.
  ++parentDocument->builtListCount;
  return result;
}

int16_t SortRelatedList(DocRecord* parent, int16_t listSlot, const uint8_t* listKey, const uint8_t* relationKey) {
  StoreKey sortedKey, marker;
  if (!SortedRelatedListKey(listKey, sortedKey) || !SortingMarkerKey(listKey, marker)) return kSortDone;
  // The old copy goes before anything else, so no later return can leave an order that belongs to
  // an earlier list.
  if (IgnoreMissing(StoreDelete(listSlot, sortedKey)) != kEngineNoErr) return kSortNoRecordSet;
  std::vector<SortSpec> order = RelationSortOrder(parent, relationKey);
  if (order.empty()) return kSortDone;
  DocRecord* related = nullptr;
  if (!ResolveRelation(parent, relationKey, true, &related)) return kSortNoSortField;
  // Opens the file behind each sort field before the marker is written, so a missing one ends the
  // sort with nothing to clean up. An empty relationship key resolves to the related document
  // itself.
  for (const SortSpec& spec : order) {
    DocRecord* through = nullptr;
    if (!ResolveRelation(related, spec.relationshipKey, true, &through)) return kSortNoSortField;
  }
  // Without its marker the list cannot be sorted in place: it is left unsorted.
  if (StorePutKey(listSlot, marker) != kEngineNoErr) return kSortNoRecordSet;
  int16_t result = SortRecords(related, order, listSlot, listKey, listSlot, sortedKey);
  // The marker is removed only after the sort has returned. While it stands, the copy beside it
  // counts as unfinished.
  int16_t failure = IgnoreMissing(StoreDelete(listSlot, marker));
  if (result != kSortDone) failure = FirstFailure(failure, IgnoreMissing(StoreDelete(listSlot, sortedKey)));
  // A marker or a half-sorted copy left behind would read as a sorted list.
  if (failure != kEngineNoErr && result == kSortDone) result = kSortNoRecordSet;
  ShowStoreFailure(failure, listSlot);
  return result;
}

// Tests for the path of list key plus record id and builds nothing, so the answer is false when
// the list has not been gathered yet.
bool RelatedListContains(const RecordSet* set, const RecordSet* mainSet, const uint8_t* relationKey) {
  StoreKey listKey, path;
  return MakeRelatedListKey(mainSet->currentKey, relationKey, listKey) &&
         KeyJoin2(path, listKey, set->currentKey) && PathExists(mainSet->document->scratchSlot, path);
}

// A null key or id matches every set. The lists themselves are not touched: callers here reset the
// users first and then delete.
bool InvalidateListUsers(DocRecord* document, const uint8_t* relationKey, const uint8_t* parentId, bool markOnly) {
  bool none = true;
  ForEachOpenSet([&](RecordSet* set) {
    if (!set->parent || ListDocument(set) != document) return;
    if (relationKey && !KeyCompare(set->relationKey, relationKey)) return;
    if (parentId && !KeyCompare(set->parent->currentKey, parentId)) return;
    none = false;
    if (markOnly) {
      set->flags2 |= kSet2DropRelatedLists;
      return;
    }
    // The set stays open but forgets its place and count, which belonged to the list about to go.
    set->position = 0;
    set->count = 0;
    set->flags2 = uint8_t(set->flags2 & ~kSet2DropRelatedLists);
    DropSavedTempPosition(set);
  });
  return none;
}

void DropRelationLists(DocRecord* document, const uint8_t* relationKey) {
  if (!relationKey) {
    InvalidateListUsers(document, nullptr, nullptr, false);
    ShowStoreFailure(IgnoreMissing(StoreDelete(document->scratchSlot, kRelatedListsKey)), document->scratchSlot);
    return;
  }
  // Lists are filed by parent first, so no single node holds one relationship's lists and each
  // parent has to be tried. Parents without such a list cost nothing, as a missing key is ignored.
  std::vector<Key> parents = ChildKeys(document->scratchSlot, kRelatedListsKey);
  InvalidateListUsers(document, relationKey, nullptr, false);
  for (const Key& parent : parents) {
    StoreKey listKey;
    if (MakeRelatedListKey(parent.data(), relationKey, listKey)) DeleteListWithCopy(document->scratchSlot, listKey);
  }
}

void DropRelatedLists(DocRecord* document, const uint8_t* relationKey, RecordSet* set, bool allParents) {
  if (!set) {
    PurgeUnusedRecordLists(document);
    return;
  }
  if (relationKey && allParents) {
    // Every parent whose list of the relationship holds the set's record.
    std::vector<Key> parents = ChildKeys(document->scratchSlot, kRelatedListsKey);
    for (const Key& parent : parents) {
      StoreKey listKey, path;
      if (MakeRelatedListKey(parent.data(), relationKey, listKey) && KeyJoin2(path, listKey, set->currentKey) &&
          PathExists(document->scratchSlot, path)) {
        InvalidateListUsers(document, relationKey, parent.data(), false);
        DeleteListWithCopy(document->scratchSlot, listKey);
      }
    }
    return;
  }
  StoreKey listKey;
  if (relationKey) {
    InvalidateListUsers(document, relationKey, set->currentKey, false);
    if (MakeRelatedListKey(set->currentKey, relationKey, listKey)) DeleteListWithCopy(document->scratchSlot, listKey);
    return;
  }
  // One delete of the parent's node takes its lists of every relationship, with their sorted
  // copies and markers.
  InvalidateListUsers(document, nullptr, set->currentKey, false);
  if (KeyJoin2(listKey, kRelatedListsKey, set->currentKey))
    ShowStoreFailure(IgnoreMissing(StoreDelete(document->scratchSlot, listKey)), document->scratchSlot);
}

void PurgeUnusedRecordLists(DocRecord* document) {
  // Reset even if lists in use remain; otherwise a document with many open lists would purge again
  // on every build.
  document->builtListCount = 0;
  // Goes from coarse to fine: the whole tree if no list is in use, then whole parents, then single
  // lists of a parent that still has a user.
  if (!ListInUse(document, nullptr, nullptr)) {
    ShowStoreFailure(IgnoreMissing(StoreDelete(document->scratchSlot, kRelatedListsKey)), document->scratchSlot);
    return;
  }
  std::vector<Key> parents = ChildKeys(document->scratchSlot, kRelatedListsKey);
  for (const Key& parent : parents) {
    StoreKey parentKey;
    if (!KeyJoin2(parentKey, kRelatedListsKey, parent.data())) continue;
    if (!ListInUse(document, parent.data(), nullptr)) {
      ShowStoreFailure(IgnoreMissing(StoreDelete(document->scratchSlot, parentKey)), document->scratchSlot);
      continue;
    }
    std::vector<Key> relations = ChildKeys(document->scratchSlot, parentKey);
    for (const Key& relation : relations) {
      // Sorted copies and markers go with their list.
      if (!KeyIsSerial(relation.data())) continue;
      StoreKey listKey;
      if (!ListInUse(document, parent.data(), relation.data()) &&
          MakeRelatedListKey(parent.data(), relation.data(), listKey))
        DeleteListWithCopy(document->scratchSlot, listKey);
    }
  }
}

}  // namespace tabulo::core
