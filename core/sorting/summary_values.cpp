// Computing summary values: the scope from the break and the sort order,
// the cache lookup, the plain, running and fraction scans, and the result
// text by kind and result type.
#include "sorting/summary_values.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calc_number_text.h"
#include "calc/calc_record_source.h"
#include "calc/calc_value.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "records/sorted_list.h"
#include "records/store_probe.h"
#include "records/temp_list.h"
#include "shell_services.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"
#include "values/value_translation.h"

namespace tabulo::core {

// Reduces one field over a scope of records to a text and keeps that text in the document's state
// slot for later requests. ComputeSummary drives the work: it loads the summary options into a
// Scan, picks the scope and tries the cache; on a miss ScanScope walks the record list, and Visit
// and AccumulateRecord feed an Accumulators that ResultText turns into text. The helpers share the
// Scan, so its list, sort and field members must be filled before they run, and its record set
// must be open before a scan. Fractions go through GroupTotal, which caches totals under the
// summarized field's key instead of the summary field's.
const uint8_t kSummaryCacheKey[3] = {2, 1, 9};

namespace {

// Keys are length-prefixed throughout: the first byte counts the bytes after it, then each part
// follows with its own length. So {2, 1, 0} is a single part holding the byte 0.
const uint8_t kWholeSetGroupKey[3] = {2, 1, 0};
const uint8_t kRunningKey[3] = {2, 1, 255};
const uint8_t kCacheFormsKey[5] = {4, 1, 29, 1, 8};  // [29][8] of the cache slot
constexpr int kCheckpointEvery = 100;
constexpr int16_t kSummaryProgressList = 1290;
constexpr uint8_t kSummaryOptionFlag = 1;

bool gSummariesEnabled = true;
bool gStopOnError = false;

const TFileFormatRec* FormatsOf(const DocRecord* document) { return CalcDocumentFormats(document); }

// Builds a length-prefixed text. The buffer must take 256 bytes, since a value of 255 or more
// characters is cut to 255 and the length byte comes on top.
void SetText(uint8_t* text, const std::string& value) {
  text[0] = uint8_t(value.size() > 255 ? 255 : value.size());
  std::memcpy(text + 1, value.data(), text[0]);
}

// Running sums of one scan. The extreme means something only once n is above 0, because the first
// counted value replaces its starting 0.
struct Accumulators {
  int64_t n = 0;
  double sum = 0, weighted = 0, squares = 0, extreme = 0;
};

// One computation: the document, the fields and the records' order.
struct Scan {
  DocRecord* document;
  uint8_t kind, flag;
  FieldRef summarized, second;
  bool hasSecond = false;
  RecordSet* set = nullptr;
  ProgressHandle progress = nullptr;
  // Once set it stays set, so a later scan with the same Scan ends before its first record.
  bool cancelled = false;
  int32_t done = 0;
  // The list and its sorted copy.
  int16_t listSlot;
  StoreKey listKey;
  bool sorted = false;
  int16_t sortedSlot = 0;
  StoreKey sortedKey;
};

// A field value of the set's current record as length-prefixed text.
bool ReadValue(RecordSet* set, const FieldRef& field, int16_t repetition, uint8_t* text) {
  text[0] = 0;
  FieldRef reference = field;
  if (!FieldRefSetRepetition(&reference, repetition)) return false;
  XHandle handle = _XNewHandle(0);
  FieldValue value;
  FieldValueInit(&value, nullptr, handle, 0);
  bool read = GetFieldValue(set, &reference, &value, false) == 0;
  if (read && value.length > 0 && FieldValueBytes(&value)) {
    text[0] = uint8_t(value.length > 255 ? 255 : value.length);
    std::memcpy(text + 1, FieldValueBytes(&value), text[0]);
  }
  FieldValueDispose(&value);
  // Disposes the handle held by the value, not the local one, in case reading put another in its
  // place.
  XDisposeHandle(value.handle);
  return read;
}

// A value as a number by the field's type: numbers, dates as day numbers,
// times as seconds, text and containers 1. False to skip it.
bool AsNumber(const DocRecord* document, uint8_t dataType, const uint8_t* text, double* number) {
  switch (dataType) {
    case kNumberType:
      return TextToCalcNumber(text, number, FormatsOf(document));
    case kDateType: {
      int32_t days = 0;
      if (!TextToCalcDate(text, &days, FormatsOf(document))) return false;
      *number = days;
      return true;
    }
    case kTimeType: {
      int32_t seconds = 0;
      if (!TextToCalcTime(text, &seconds, FormatsOf(document))) return false;
      *number = seconds;
      return true;
    }
    default:
      *number = 1;
      return true;
  }
}

// Accumulates every repetition of the current record.
void AccumulateRecord(Scan* scan, Accumulators* a) {
  const int16_t repetitions = int16_t(scan->summarized.definition.repetitions ? scan->summarized.definition.repetitions : 1);
  for (int16_t r = 1; r <= repetitions; ++r) {
    uint8_t text[256];
    if (!ReadValue(scan->set, scan->summarized, r, text) || text[0] == 0) continue;
    double v = 0;
    if (!AsNumber(scan->document, scan->summarized.definition.dataType, text, &v)) {
      // A count asks only whether something was entered: a number field holding text that cannot
      // be parsed still counts here, while the other kinds pass over it.
      if (scan->kind == kSummaryCount) ++a->n;
      continue;
    }
    ++a->n;
    switch (scan->kind) {
      case kSummaryTotal:
      case kSummaryFraction:
        a->sum += v;
        break;
      case kSummaryAverage:
        a->sum += v;
        if (scan->flag && scan->hasSecond) {
          uint8_t other[256];
          double w = 0;
          if (ReadValue(scan->set, scan->second, r, other) && other[0] > 0)
            AsNumber(scan->document, scan->second.definition.dataType, other, &w);
          a->weighted += w * v;
        }
        break;
      case kSummaryMinimum:
        // n was raised just above, so 1 marks the first value and makes it the extreme whatever
        // its sign.
        if (a->n == 1 || v < a->extreme) a->extreme = v;
        break;
      case kSummaryMaximum:
        if (a->n == 1 || v > a->extreme) a->extreme = v;
        break;
      case kSummaryDeviation:
        a->sum += v;
        // Keeping the sum and the sum of squares lets ResultText work out the deviation without a
        // second pass over the records.
        a->squares += v * v;
        break;
      default:
        break;
    }
  }
}

// Must be asked before each record. The abort check is no longer called once the scan is
// cancelled, so the answer cannot turn back to true.
bool Poll(Scan* scan) {
  if (!scan->cancelled && !Shell().progress.checkUserAbort(scan->progress, ++scan->done)) scan->cancelled = true;
  return !scan->cancelled;
}

// Moves the open set to a record by writing its key directly and resetting the position, so the
// set's own list does not decide the order of the scan. An id that would not fit the key buffer is
// passed over to avoid writing beyond it.
void Visit(Scan* scan, const uint8_t* id, Accumulators* a) {
  if (id[0] + 1 > kCurrentKeyBytes) return;
  KeyCopy(scan->set->currentKey, id);
  scan->set->position = 0;
  AccumulateRecord(scan, a);
}

// Records of the scope in order, up to (and with) `last` when given; a
// callback after each record with its id and the accumulators.
template <typename AfterRecord>
void ScanScope(Scan* scan, int16_t level, const uint8_t* groupRecord, const uint8_t* last, Accumulators* a,
               AfterRecord after) {
  // Without a sorted copy there are no groups: the level is ignored and the list is walked in its
  // stored order.
  if (!scan->sorted) {
    NodeCursor list(scan->listSlot, scan->listKey);
    if (!list.open()) return;
    StoreKey id;
    bool more = list.First(id);
    while (more && Poll(scan)) {
      Visit(scan, id, a);
      after(id, *a);
      if (last && KeyCompare(id, last)) return;
      StoreKeyExists(list.slot(), id);
      more = list.Next(id);
    }
    return;
  }
  uint8_t walker = 0, group = 0;
  if (!TempListAcquire(&walker)) return;
  StoreKey id, path;
  bool more = TempListFind(scan->sortedSlot, scan->sortedKey, walker, id);
  int16_t lowest = 0;
  if (more && level > 0 && groupRecord) {
    // The group start can be found only from a walker standing on one of the group's records, so
    // the sorted list is searched from its beginning for the given one. If the record is not in
    // the list, nothing is accumulated.
    while (more && !KeyCompare(id, groupRecord)) {
      int16_t moved = 0;
      more = TempListNext(walker, 0, &moved, id);
    }
    if (more && TempListAcquire(&group)) {
      more = TempListGroupStart(walker, group, level, path, id);
      // From here the walker stands at the group's first record. The other one is kept in `group`
      // so that both are released at the end.
      std::swap(walker, group);
      lowest = level;
    } else {
      more = false;
    }
  }
  while (more && Poll(scan)) {
    Visit(scan, id, a);
    after(id, *a);
    if (last && KeyCompare(id, last)) break;
    int16_t moved = 0;
    more = TempListNext(walker, lowest, &moved, id);
    // A step that changes a value at the group's level or an outer one has left the group. With
    // level 2, a moved of 3 goes on, while 2 or 1 ends the scan.
    if (more && lowest > 0 && moved <= lowest) more = false;
  }
  TempListRelease(walker);
  if (group) TempListRelease(group);
}

// The key of the group of `record` at `level` of the sorted list, below the list key.
bool GroupPathOf(Scan* scan, int16_t level, const uint8_t* record, uint8_t* path) {
  if (level <= 0 || !scan->sorted) {
    KeyCopy(path, kWholeSetGroupKey);
    return true;
  }
  uint8_t walker = 0, group = 0;
  if (!TempListAcquire(&walker)) return false;
  StoreKey id;
  bool found = TempListFind(scan->sortedSlot, scan->sortedKey, walker, id);
  while (found && !KeyCompare(id, record)) {
    int16_t moved = 0;
    found = TempListNext(walker, 0, &moved, id);
  }
  if (found && TempListAcquire(&group)) {
    found = TempListGroupStart(walker, group, level, path, id);
    TempListRelease(group);
  } else {
    found = false;
  }
  TempListRelease(walker);
  return found;
}

std::string Formatted(const DocRecord* document, double value, CalcDataType type) {
  uint8_t text[256];
  FormatCalcNumber(type, FormatsOf(document), value, text);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// The result text of the accumulators by kind and result type.
std::string ResultText(const Scan& scan, const Accumulators& a, uint8_t resultType, double fractionTotal) {
  // Comes before the test for no values, so a count over nothing gives "0" where the other kinds
  // give an empty text.
  if (scan.kind == kSummaryCount) return std::to_string(a.n);
  if (a.n == 0) return "";
  double value = 0;
  bool asNumber = false;
  switch (scan.kind) {
    case kSummaryTotal:
      value = a.sum;
      // A sum of day numbers is no date, so a total of dates is shown as a plain number. A total
      // of times remains a time.
      asNumber = resultType == 3;
      break;
    case kSummaryAverage:
      if (scan.flag && scan.hasSecond) {
        if (a.sum == 0) return "?";
        value = a.weighted / a.sum;
      } else {
        value = a.sum / double(a.n);
      }
      break;
    case kSummaryMinimum:
    case kSummaryMaximum:
      value = a.extreme;
      break;
    // With the flag the divisor is n, without it n - 1. For the values 2 and 4 the sum is 6 and
    // the squares are 20: with the flag 20/2 - 3*3 = 1, without it 20/1 - 36/2 = 2, whose root is
    // about 1.41.
    case kSummaryDeviation: {
      double n = double(a.n);
      double variance;
      if (scan.flag) {
        variance = a.squares / n - (a.sum / n) * (a.sum / n);
      } else {
        if (a.n < 2) return "?";
        variance = a.squares / (n - 1) - a.sum * a.sum / (n * (n - 1));
      }
      // Rounding can push the variance of nearly equal values slightly below zero, and its root
      // would then not be a number.
      value = std::sqrt(variance < 0 ? 0 : variance);
      // Times are accumulated in seconds and their deviation is given in hours: 1800 becomes 0.5.
      if (resultType == 4) value /= 3600.0;
      asNumber = true;
      break;
    }
    case kSummaryFraction:
      if (fractionTotal == 0) return "?";
      value = a.sum / fractionTotal;
      asNumber = true;
      break;
    default:
      return "?";
  }
  switch (resultType) {
    case 2:
      return Formatted(scan.document, value, CalcDataType::Number);
    case 3:
      return Formatted(scan.document, value, asNumber ? CalcDataType::Number : CalcDataType::Date);
    case 4:
      return Formatted(scan.document, value, asNumber ? CalcDataType::Number : CalcDataType::Time);
    default:
      return "?";
  }
}

bool CacheKey(const uint8_t* groupPath, const uint8_t* fieldKey, uint8_t* key) {
  return KeyJoin3(key, kSummaryCacheKey, groupPath, fieldKey);
}

// The text may be filled even when this answers false, as with a "?" that is to be computed again,
// so callers use it only on true.
bool ReadCache(DocRecord* document, const uint8_t* key, uint8_t mode, uint8_t* text) {
  if (!StoreGet(document->stateSlot, key, text)) return false;
  return !(text[0] == 1 && text[1] == '?' && mode != kSummaryModeCacheOnly);
}

// Stores a result, making the nodes of the key's path on the way. A
// read-only document whose state lies in its own file (a tool reading the
// file) keeps no results: the file cannot grow to take them.
// A total the disk refuses to cache is not lost: it is scanned again when
// next asked for, so a refused write only ends the caching.
void WriteCache(DocRecord* document, const uint8_t* key, const std::string& text) {
  if (document->readOnly && document->stateSlot == document->mainSlot) return;
  uint8_t value[256];
  SetText(value, text);
  const int16_t slot = document->stateSlot;
  StoreKey prefix;
  // Walks the parts of the key and makes a node for each leading run of them, leaving the last
  // part to the StorePut below. For {4, 1, 9, 1, 0} the first pass gives next = 3 and makes {2, 1,
  // 9}; the second gives next = 5, beyond the length of 4, and ends the loop.
  for (int offset = 1;;) {
    int next = offset + key[offset] + 1;
    if (next > key[0]) break;
    prefix[0] = uint8_t(next - 1);
    std::memcpy(prefix + 1, key + 1, size_t(next - 1));
    if (!PathExists(slot, prefix) && StorePutKey(slot, prefix) != kEngineNoErr) return;
    offset = next;
  }
  // The total cached before must not stay as this one's.
  if (StorePut(slot, key, value) != kEngineNoErr) ShowStoreFailure(IgnoreMissing(StoreDelete(slot, key)), slot);
}

// A plain scan's total of a scope, from the cache or scanned and cached.
double GroupTotal(Scan* scan, int16_t level, const uint8_t* record, const uint8_t* fieldKey, bool cacheable) {
  StoreKey group, key;
  uint8_t text[256];
  bool keyed = cacheable && GroupPathOf(scan, level, record, group) && CacheKey(group, fieldKey, key);
  double total = 0;
  if (keyed && ReadCache(scan->document, key, kSummaryModeNormal, text) &&
      (TextToCalcNumber(text, &total, FormatsOf(scan->document)) || text[0] == 0))
    return total;
  Accumulators a;
  uint8_t kind = scan->kind;
  scan->kind = kSummaryTotal;
  ScanScope(scan, level, record, nullptr, &a, [](const uint8_t*, const Accumulators&) {});
  scan->kind = kind;
  if (keyed) {
    // The cached total is read back with TextToCalcNumber, so a time total is stored as whole
    // seconds, such as 5400, and not as a time of day. The answer of this call keeps the unrounded
    // sum.
    bool time = scan->summarized.definition.dataType == kTimeType;
    WriteCache(scan->document, key,
               time ? std::to_string(int64_t(std::llround(a.sum))) : Formatted(scan->document, a.sum, CalcDataType::Number));
  }
  return a.sum;
}

}  // namespace

bool& SummariesEnabled() { return gSummariesEnabled; }
bool& StopSummariesOnError() { return gStopOnError; }

// An entry for a related field takes up a position but cannot match, while an entry sorting by
// summary takes none. With the order A, by summary S, B, field A is at 1 and B at 2.
int16_t SortLevelOfField(DocRecord* document, const uint8_t* fieldKey, int16_t level) {
  if (document->sortState == kNotSorted) return level == -4 ? -4 : -2;
  int16_t position = 0;
  for (const SortSpec& spec : ReadSortOrder(document->localSlot, kDocumentSortOrderKey)) {
    if (spec.options & kSortBySummary) continue;
    ++position;
    if (spec.relationshipKey[0] == 0 && KeyCompare(spec.fieldKey, fieldKey)) return position;
  }
  return level == -4 ? -4 : -2;
}

// The result buffer must hold 256 bytes. False does not mean failure: a finished scan, a cache hit
// and a request that cannot be answered all give it, and the text alone tells them apart, being
// empty or "?" when there is no value.
bool ComputeSummary(DocRecord* document, const SummaryRequest& request, uint8_t* resultText) {
  resultText[0] = 0;
  uint8_t options[64];
  FieldDocument fields = FieldDocumentOf(document);
  if (!GetFieldSummaryOptions(&fields, request.summaryFieldKey, false, options)) return false;
  Scan scan{};
  scan.document = document;
  scan.kind = options[0];
  scan.flag = options[1] & kSummaryOptionFlag;
  // The options hold the kind at 0, the flag at 1, the summarized field's key from 2 and the
  // second field's key from 18. ClearFieldSummaryCache relies on the same place for the summarized
  // field.
  const uint8_t* summarizedKey = options + 2;
  const uint8_t* secondKey = options + 18;
  if (scan.kind < kSummaryTotal || scan.kind > kSummaryFraction) return false;
  if (!FieldRefMake(document, nullptr, summarizedKey, &scan.summarized) || !scan.summarized.document) return false;
  if ((scan.kind == kSummaryAverage || scan.kind == kSummaryFraction) && scan.flag) {
    if (!FieldRefMake(document, nullptr, secondKey, &scan.second) || !scan.second.document) return false;
    scan.hasSecond = true;
  }
  const uint8_t* listKey = request.listKey ? request.listKey : kFoundSetListKey;
  KeyCopy(scan.listKey, listKey);
  const bool ownList = request.listSlot == 0;
  scan.listSlot = ownList ? GetListSlot(document, listKey) : request.listSlot;
  {
    NodeCursor list(scan.listSlot, scan.listKey);
    StoreKey first;
    if (!list.open() || !list.First(first)) return false;  // an empty found set has no summary
  }
  // Tested after the empty list, so an empty found set shows an empty text even while summaries
  // are switched off.
  if (!gSummariesEnabled) {
    SetText(resultText, "?");
    return false;
  }
  // The sorted copy belongs to the document's own found set. A list passed in by slot is walked as
  // it is stored, even in a sorted document.
  scan.sorted = ownList && document->sortState != kNotSorted &&
                PathExists(document->stateSlot, kSortedFoundSetKey);
  if (scan.sorted) {
    KeyCopy(scan.sortedKey, kSortedFoundSetKey);
    scan.sortedSlot = document->stateSlot;
  }

  // The scope.
  int16_t level = -1;
  if (request.summaryBreak) {
    if (request.mode == kSummaryModeLevel) {
      level = request.level;
    } else {
      const SummaryBreak& b = *request.summaryBreak;
      // -1 and 0 both scan the whole set, but they differ for running kinds: -1 stops at the
      // current record, while 0 gives the plain result.
      level = (b.kind == 3 || b.kind == 5) ? SortLevelOfField(document, b.fieldKey) : b.kind == 4 ? -1 : 0;
    }
  }
  int16_t outerLevel = -1;
  if (scan.kind == kSummaryFraction && scan.flag) {
    outerLevel = SortLevelOfField(document, secondKey);
    // A fraction's own scope must not lie outside the scope it is measured against. Level 2
    // against outer level 1 is computed; level 1 against outer level 2 leaves the result empty.
    if (!((level == -1 && outerLevel > 0) || level >= outerLevel)) return false;
  }
  // A sub-summary whose break field is not in the sort order arrives here as -2 and gets an empty
  // result.
  if (level < -1) return false;
  const int16_t scope = level < 0 ? 0 : level;
  // A running total or count over the whole found set is a plain one.
  const bool running = (scan.kind == kSummaryTotal || scan.kind == kSummaryCount) && scan.flag && level != 0;

  // The cache.
  StoreKey group, cacheKey;
  bool cacheable = ownList && scan.kind != kSummaryFraction;
  bool keyed = false;
  if (cacheable) {
    // A running value differs from record to record, so the record is part of its key. The other
    // results are the same for every record of a group and share one entry per group.
    if (running && level < 0 && request.recordKey)
      keyed = KeyJoin4(cacheKey, kSummaryCacheKey, kRunningKey, request.summaryFieldKey, request.recordKey);
    else
      keyed = GroupPathOf(&scan, scope, request.recordKey, group) && CacheKey(group, request.summaryFieldKey, cacheKey);
    uint8_t text[256];
    if (keyed && ReadCache(document, cacheKey, request.mode, text)) {
      std::memcpy(resultText, text, size_t(text[0]) + 1);
      return false;
    }
    if (request.mode == kSummaryModeCacheOnly) return false;
  }

  // Opened only after the cache has failed to answer, so a hit costs no record reading. The set
  // serves to read fields, while the order of records comes from ScanScope. From here on there
  // must be no early return, as the progress and the set are released at the end.
  if (!OpenRecordSetAt(document, nullptr, kAllRecordsListKey, false, &scan.set)) {
    SetText(resultText, "?");
    return false;
  }
  Shell().progress.newProgress(&scan.progress, true, kSummaryProgressList, 0, 0);
  Accumulators a;
  double fractionTotal = 0;
  if (scan.kind == kSummaryFraction) {
    a.sum = GroupTotal(&scan, scope, request.recordKey, summarizedKey, ownList);
    // Keeps ResultText from taking the fraction for one without values; the sum comes ready from
    // GroupTotal and no count is available.
    a.n = 1;
    int16_t outer = scan.flag ? (outerLevel < 0 ? 0 : outerLevel) : 0;
    fractionTotal = GroupTotal(&scan, outer, request.recordKey, summarizedKey, ownList);
  } else if (running && request.recordKey) {
    // From the first record up to the current one (to the end of a group),
    // with a checkpoint every hundred records outside groups.
    int32_t counted = 0;
    // The 100th, 200th and following records get entries under their own ids. Such an entry
    // answers a later request for that very record only: a request for record 150 is scanned from
    // the first record again, not resumed from 100.
    ScanScope(&scan, scope, request.recordKey, level < 0 ? request.recordKey : nullptr, &a,
              [&](const uint8_t* id, const Accumulators& so) {
                if (++counted % kCheckpointEvery != 0 || !ownList || level >= 0) return;
                StoreKey checkpoint;
                if (KeyJoin4(checkpoint, kSummaryCacheKey, kRunningKey, request.summaryFieldKey, id))
                  WriteCache(document, checkpoint, ResultText(scan, so, request.resultType, 0));
              });
  } else {
    ScanScope(&scan, scope, request.recordKey, nullptr, &a, [](const uint8_t*, const Accumulators&) {});
  }
  std::string text = ResultText(scan, a, request.resultType, fractionTotal);
  SetText(resultText, text);
  if (keyed) WriteCache(document, cacheKey, text);
  Shell().progress.disposeProgress(&scan.progress);
  CloseRecordSet(&scan.set);
  return scan.cancelled;
}

// Whatever ComputeSummary answers, its text becomes the value, so a summary that cannot be
// computed reads as empty or "?" with result 0. An error is answered only when the value cannot
// take the bytes.
int16_t ReadSummaryValue(RecordSet* set, const FieldRef* reference, FieldValue* value) {
  SummaryRequest request;
  request.recordKey = set->currentKey;
  request.summaryFieldKey = reference->fieldKey;
  request.resultType = reference->definition.dataType;
  request.listKey = set->listKey;
  // A set with a parent came through a relationship; giving its list slot makes the summary cover
  // the related records and keeps it out of the cache.
  if (set->parent) request.listSlot = set->listSlot;
  uint8_t text[256];
  ComputeSummary(set->document, request, text);
  if (!FieldValueSetBytes(value, text + 1, text[0])) return kErrRecordUnreadable;
  value->length = text[0];
  return 0;
}

// Totals that cannot be dropped would be shown for records they no longer
// count: the failure is shown.
void InvalidateSummaries(DocRecord* document) {
  ShowStoreFailure(IgnoreMissing(StoreDelete(document->stateSlot, kSummaryCacheKey)), document->stateSlot);
}

void ClearSummaryCache(DocRecord* document) {
  NodeCursor cache(document->stateSlot, kSummaryCacheKey);
  if (cache.open()) {
    // The keys are gathered first and deleted afterwards, so the cursor does not walk entries that
    // are disappearing under it. Each copy includes the length byte, because StoreDelete takes a
    // complete key.
    std::vector<std::vector<uint8_t>> keys;
    StoreKey key;
    for (bool more = cache.First(key); more; more = cache.Next(key)) keys.emplace_back(key, key + key[0] + 1);
    int16_t failure = kEngineNoErr;
    // A failure does not stop the loop: the remaining entries are still deleted, and the first
    // failure is the one shown.
    for (const auto& k : keys) failure = FirstFailure(failure, IgnoreMissing(StoreDelete(cache.slot(), k.data())));
    ShowStoreFailure(failure, document->stateSlot);
  }
  ShowStoreFailure(IgnoreMissing(StoreDelete(document->cacheSlot, kCacheFormsKey)), document->cacheSlot);
}

void ClearFieldSummaryCache(DocRecord* document, const uint8_t* summaryFieldKey) {
  // In a sorted document the field's results are spread over the group paths, with the field key
  // as the last part, so the whole cache is emptied instead of searching each group.
  if (document->sortState != kNotSorted) {
    ClearSummaryCache(document);
    return;
  }
  StoreKey key;
  int16_t failure = kEngineNoErr;
  if (CacheKey(kWholeSetGroupKey, summaryFieldKey, key)) failure = IgnoreMissing(StoreDelete(document->stateSlot, key));
  uint8_t options[64];
  FieldDocument fields = FieldDocumentOf(document);
  if (GetFieldSummaryOptions(&fields, summaryFieldKey, false, options)) {
    // Also drops the total that GroupTotal stored under the summarized field. Other fractions over
    // that field lose it too and scan again when next asked for.
    if (CacheKey(kWholeSetGroupKey, options + 2, key))
      failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->stateSlot, key)));
    // Stops at the summary field, without a record, so the running values of all records below
    // that node go with one deletion.
    if (KeyJoin3(key, kSummaryCacheKey, kRunningKey, summaryFieldKey))
      failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->stateSlot, key)));
  }
  ShowStoreFailure(failure, document->stateSlot);
}

}  // namespace tabulo::core
