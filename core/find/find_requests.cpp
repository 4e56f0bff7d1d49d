// RunFindRequests. Each request's records are gathered in (254, 1): its first
// criterion fills the list, each later one runs into (254, 2) and narrows
// (254, 1) to the records both hold; a criterion that finds nothing empties
// the request and skips its remaining criteria. The request's records are
// then added to the result list, or, for an omit request, taken from it (an
// omit request as the first request with a criterion starts from every
// record of the file).
#include "find/find_requests.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fields/field_area.h"
#include "find/find_lists.h"
#include "find/find_request.h"
#include "find/record_by_record_find.h"
#include "node_cursor.h"
#include "values/field_ref.h"
#include "indexes/index_lookups.h"
#include "records/related_record_set.h"
#include "values/field_value_read.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core {
namespace {

const uint8_t kOmitMarkKey[3] = {2, 1, 0};

// Storage cursors of a run, freed at its end.
struct RunCursors {
  NodeCursor requestCursor, requestListCursor, criterionListCursor;
  int16_t request = requestCursor.slot();              // on the current request
  int16_t requestList = requestListCursor.slot();      // (254, 1)
  int16_t criterionList = criterionListCursor.slot();  // (254, 2)
};

struct FindRun {
  DocRecord* document;
  ProgressHandle progress = nullptr;
  RunCursors cursors;
  bool ok = true;
  bool error = false;
  bool firstCriterion = true;
};

const uint8_t* ScratchListKey(uint8_t which, uint8_t* key) {
  KeyJoin2(key, KeyOfByte(254), KeyOfByte(which));
  return key;
}

// The criterion text of the entry the request cursor just reached: at most
// 255 bytes, a long text read from its first chunk.
void CriterionText(int16_t request, const uint8_t* key, const uint8_t* bytes, uint16_t length, uint8_t* text) {
  if (length == 0 && bytes[0] == 2) {
    XHandle handle = nullptr;
    int32_t size = 0;
    text[0] = 0;
    if (StoreBigGet(request, key, &handle, &size) == 0 && handle) {
      text[0] = uint8_t(size > 255 ? 255 : size);
      std::memcpy(text + 1, *handle, text[0]);
    }
    if (handle) XDisposeHandle(handle);
    return;
  }
  text[0] = uint8_t(length > 255 ? 255 : length);
  std::memcpy(text + 1, bytes, text[0]);
}

// The distinct match values (each line of the match field) of the records
// of the related file's list a cursor stands on.
std::vector<std::string> MatchValuesOf(DocRecord* related, int16_t list, const uint8_t* matchField) {
  std::vector<std::string> values;
  RecordSet* set = nullptr;
  FieldRef reference;
  if (!FieldRefMake(related, nullptr, matchField, &reference) ||
      !OpenRecordSetAt(related, nullptr, kAllRecordsListKey, false, &set))
    return values;
  StoreKey id;
  StoreSeekFirst(list);
  while (StoreNextKey(list, id)) {
    if (id[0] + 1 > kCurrentKeyBytes) continue;
    KeyCopy(set->currentKey, id);
    set->position = 0;
    XHandle handle = _XNewHandle(0);
    FieldValue value;
    FieldValueInit(&value, nullptr, handle, 0);
    if (GetFieldValue(set, &reference, &value, false) == 0 && value.length > 0 && FieldValueBytes(&value)) {
      std::string text(reinterpret_cast<const char*>(FieldValueBytes(&value)), size_t(value.length));
      for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\r', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, std::min<size_t>(end - start, 255));
        if (!line.empty() && std::find(values.begin(), values.end(), line) == values.end()) values.push_back(line);
        start = end + 1;
      }
    }
    FieldValueDispose(&value);
    XDisposeHandle(value.handle);
    StoreKeyExists(list, id);
  }
  CloseRecordSet(&set);
  return values;
}

// The records of this file a search finds, into the request's list (a
// first criterion) or narrowing it. `search` fills the list a cursor stands
// on and answers a find result. False when the request's remaining criteria
// are to be skipped.
template <typename Search>
bool RunCriterion(FindRun* run, Search search) {
  DocRecord* document = run->document;
  StoreKey key;
  int16_t target = run->cursors.requestList;
  uint8_t which = 1;
  if (!run->firstCriterion) {
    target = run->cursors.criterionList;
    which = 2;
    if (!MakeEmptyList(document->scratchSlot, ScratchListKey(2, key), target)) {
      run->error = true;
      return true;
    }
  }
  uint8_t result = search(target, ScratchListKey(which, key));
  switch (result) {
    case kFindFound: {
      bool first = run->firstCriterion;
      run->firstCriterion = false;
      if (first) return true;
      int16_t failure = kEngineNoErr;
      bool keeps = IntersectLists(run->cursors.requestList, target, &failure);
      if (failure != kEngineNoErr) {
        ShowStoreFailure(failure, run->cursors.requestList);
        run->error = true;
        return true;
      }
      return keeps;
    }
    case kFindNothing:
      run->firstCriterion = false;
      MakeEmptyList(document->scratchSlot, ScratchListKey(1, key), run->cursors.requestList);
      return false;
    case kFindCancelled:
      run->ok = false;
      return false;
    default:
      run->error = true;
      return true;
  }
}

// A criterion on a field of a file, into the list `target` stands on:
// through the field's index, else record by record.
uint8_t SearchField(DocRecord* document, const uint8_t* fieldKey, const uint8_t* text, int16_t target,
                    ProgressHandle progress) {
  uint8_t result = StoreFindOrMatch(document->mainSlot, kRunFindRequest, fieldKey, text, nullptr, target, progress);
  if (result == kFindCannot) result = FindRecordByRecord(document, fieldKey, text, target, progress);
  return result;
}

void ShowFieldName(FindRun* run, DocRecord* document, const uint8_t* fieldKey) {
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t name[256] = {0};
  GetFieldName(&fields, fieldKey, name);
  Shell().progress.setProgressParams(run->progress, name, nullptr, nullptr, nullptr);
}

// One criterion on a field of this file.
bool LocalCriterion(FindRun* run, const uint8_t* fieldKey, const uint8_t* text) {
  ShowFieldName(run, run->document, fieldKey);
  return RunCriterion(run, [&](int16_t target, const uint8_t*) {
    return SearchField(run->document, fieldKey, text, target, run->progress);
  });
}

// One criterion on a related field: the related records it finds are
// searched in the related file, and the records of this file whose match
// field holds one of their match values (each line a value) are found.
bool RelatedCriterion(FindRun* run, const uint8_t* relationKey, const uint8_t* fieldKey, const uint8_t* text) {
  DocRecord* document = run->document;
  DocRecord* related = nullptr;
  StoreKey matchHere, matchRelated;
  if (LookupRelationOf(document, relationKey, &related, matchHere, matchRelated, nullptr) != 0 || !related) {
    run->error = true;
    return true;
  }
  ShowFieldName(run, related, fieldKey);
  return RunCriterion(run, [&](int16_t target, const uint8_t* targetKey) -> uint8_t {
    StoreKey relatedKey;
    uint8_t result = kFindCannot;
    std::vector<std::string> values;
    {
      NodeCursor foundCursor;
      const int16_t found = foundCursor.slot();
      if (MakeEmptyList(related->scratchSlot, ScratchListKey(3, relatedKey), found))
        result = SearchField(related, fieldKey, text, found, run->progress);
      if (result == kFindFound) values = MatchValuesOf(related, found, matchRelated);
    }  // the list's cursor goes before the list
    // The list is made empty before each use: one left behind only takes room.
    ShowStoreFailure(IgnoreMissing(StoreDelete(related->scratchSlot, ScratchListKey(3, relatedKey))),
                     related->scratchSlot);
    if (result != kFindFound) return result;
    bool any = false;
    for (const std::string& value : values) {
      uint8_t match[256];
      match[0] = uint8_t(value.size());
      std::memcpy(match + 1, value.data(), value.size());
      any = StoreMatchRelated(document->mainSlot, match, matchHere, document->scratchSlot, targetKey) == 0 || any;
    }
    return any ? kFindFound : kFindNothing;
  });
}

// Runs the criteria of the request the request cursor stands on; answers
// whether any criterion was there.
bool RunCriteria(FindRun* run) {
  int16_t request = run->cursors.request;
  bool any = false;
  StoreKey key;
  uint8_t bytes[kMaxStoreData];
  uint16_t length = 0;
  StoreSeekFirst(request);  // the omit mark (0) sorts first and is passed over
  while (run->ok && StoreNextData(request, key, bytes, &length)) {
    uint8_t text[256];
    CriterionText(request, key, bytes, length, text);
    if (text[0] == 0) continue;
    any = true;
    StoreKey relationship, fieldKey;
    uint16_t repetition = 0;
    bool keepGoing = true;
    if (!SplitFieldValueKey(key, relationship, fieldKey, &repetition)) {
      run->error = true;
    } else if (relationship[0] != 0) {
      keepGoing = RelatedCriterion(run, relationship, fieldKey, text);
    } else {
      keepGoing = LocalCriterion(run, fieldKey, text);
    }
    if (!keepGoing) break;
    StoreKeyExists(request, key);  // back on the criterion, whatever the search read
  }
  return any;
}

void PutAllRecords(DocRecord* document, int16_t resultList) {
  NodeCursor all(GetListSlot(document, kAllRecordsListKey), kAllRecordsListKey);
  if (all.open()) UnionLists(resultList, all.slot());
}

}  // namespace

int16_t RunFindRequestsCore(DocRecord* document, int16_t requests, int16_t resultList) {
  FindRun run;
  run.document = document;
  const ProgressProcs& procs = Shell().progress;
  procs.newProgress(&run.progress, true, kFindProgressTitle, 0, 0);
  procs.setProgressText(run.progress, 1, kFindProgressMessages, kFindProgressMessageItem);
  NetUserBlock* block = IndexWorkRecord();
  if (block) block->progressRef = reinterpret_cast<intptr_t>(run.progress);
  bool noCriterionYet = true;
  bool firstRequest = true;
  bool started = block != nullptr;
  if (!started) run.error = true;
  StoreKey requestKey, key;
  StoreSeekFirst(requests);
  while (started && run.ok && StoreNextKey(requests, requestKey)) {
    if (!StoreDescend(requests, requestKey, run.cursors.request)) continue;
    StoreKeyExists(requests, requestKey);
    if (!MakeEmptyList(document->scratchSlot, ScratchListKey(1, key), run.cursors.requestList)) {
      run.error = true;
      break;
    }
    run.firstCriterion = true;
    bool omit = StoreKeyExists(run.cursors.request, kOmitMarkKey);
    bool any = RunCriteria(&run);
    if (!any || !run.ok) continue;
    noCriterionYet = false;
    if (omit) {
      if (firstRequest) PutAllRecords(document, resultList);
      run.ok = SubtractLists(resultList, run.cursors.requestList, run.progress);
    } else {
      run.ok = UnionLists(resultList, run.cursors.requestList, run.progress);
    }
    firstRequest = false;
  }
  // A failed criterion leaves the other requests' records and goes on: the
  // loop above stops only for a cancel or when the run could not start.
  // The work lists are made empty before each use: ones left behind only take room.
  int16_t failure = IgnoreMissing(StoreDelete(document->scratchSlot, ScratchListKey(1, key)));
  failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->scratchSlot, ScratchListKey(2, key))));
  ShowStoreFailure(failure, document->scratchSlot);
  if (block) block->progressRef = kNoProgressRef;
  procs.disposeProgress(&run.progress);
  if (!run.ok) return kFindRunCancelled;
  return run.error || noCriterionYet ? kFindRunFailed : kFindRunDone;
}

int16_t RunFindRequests(DocRecord* document, int16_t slot, const uint8_t* requestsKey, const uint8_t* resultListKey) {
  NodeCursor requestsCursor, resultCursor;
  const int16_t requests = requestsCursor.slot(), result = resultCursor.slot();
  int16_t code = kFindRunFailed;
  if (MakeEmptyList(slot, resultListKey, result)) {
    if (StoreDescend(slot, requestsKey, requests)) code = RunFindRequestsCore(document, requests, result);
    if (uint32_t* counter = DocumentCounter(document, resultListKey)) *counter = CountList(result);
    AdjustListPositions(document, resultListKey, 0, 0, false);
  }
  return code;
}

}  // namespace tabulo::core
