// Summary values: one value computed over records -- the whole found set,
// the group of records sharing the values of the first sort fields (a
// sub-summary by a break field), or a running value up to the current
// record -- from a summary field's options (kind 1 total, 2 average, 3
// count, 4 minimum, 5 maximum, 6 standard deviation, 7 fraction of total;
// an option flag; the summarized field and a second field). Results are
// texts in the document's formats, kept in a cache in the document's state
// slot so that redrawing, printing and exporting do not rescan:
//   [9][0][summary field]                      the result over the found set
//   [9][group path][summary field]             the result over one group
//   [9][255][summary field][record]            running total or count checkpoints
// A cached "?" counts as no entry.
#pragma once
#include <cstdint>

#include "records/record_set.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::core {

extern const uint8_t kSummaryCacheKey[3];  // [9]

enum SummaryKind : uint8_t {
  kSummaryTotal = 1,
  kSummaryAverage = 2,
  kSummaryCount = 3,
  kSummaryMinimum = 4,
  kSummaryMaximum = 5,
  kSummaryDeviation = 6,
  kSummaryFraction = 7,
};

// A break of the sort-break table the report parts keep: its kind and field.
// Kinds 3 and 5 (leading and trailing sub-summaries) take the group of the
// field's sort level, kind 4 (a grand summary) the found set, others level 0.
struct SummaryBreak {
  uint8_t kind;
  const uint8_t* fieldKey;
};

// How the cache is used: 0 and 3 treat a cached "?" as missing; 2 answers
// from the cache alone (empty when missing, fractions still computed); 3 and
// 4 skip aligning with a sorted document; 4 takes `level` as the scope.
enum : uint8_t { kSummaryModeNormal = 0, kSummaryModeCacheOnly = 2, kSummaryModeUnaligned = 3, kSummaryModeLevel = 4 };

// Result types: 2 number, 3 date, 4 time, anything else text.
struct SummaryRequest {
  const uint8_t* recordKey = nullptr;    // the current record
  const uint8_t* summaryFieldKey = nullptr;
  const SummaryBreak* summaryBreak = nullptr;  // null: a grand summary
  int16_t level = 0;                     // the scope with kSummaryModeLevel
  uint8_t mode = kSummaryModeNormal;
  uint8_t resultType = 2;
  const uint8_t* listKey = nullptr;      // the found set's list; null: [7]
  // A list of the document's records kept elsewhere (a related list in the
  // parent's scratch slot): summarized as a whole, never cached.
  int16_t listSlot = 0;
};

// Process-wide switches: while SummariesEnabled is clear, nothing is scanned
// and every summary shows "?"; with StopSummariesOnError a failure clears it.
bool& SummariesEnabled();
bool& StopSummariesOnError();

// The result text (length-prefixed) into resultText; answers true when the
// user cancelled the scan (the partial value is still formatted and cached).
bool ComputeSummary(DocRecord* document, const SummaryRequest& request, uint8_t* resultText);

// A summary field's value read through the field-value path
// (its summary values service): over the set's found set, or over the related
// list of a set reached through a relationship; the result type follows the
// summary field's data type.
[[nodiscard]] int16_t ReadSummaryValue(RecordSet* set, const FieldRef* reference, FieldValue* value);

// Forget every cached result (and the node); only the entries; one field's.
void InvalidateSummaries(DocRecord* document);
void ClearSummaryCache(DocRecord* document);
void ClearFieldSummaryCache(DocRecord* document, const uint8_t* summaryFieldKey);

// The 1-based position of a field in the document's sort order (entries of
// summary fields skipped); -2 when absent or the document is not sorted (a
// level of -4 on entry stays -4).
int16_t SortLevelOfField(DocRecord* document, const uint8_t* fieldKey, int16_t level = 0);

}  // namespace tabulo::core
