// Reading a field's word index and record values for finds: the records of
// index values, walks over ranges of index values, duplicates, empty fields,
// and the stored values of a field in a record.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "words/net_user_block.h"

namespace tabulo::engine {

// Record ids, each as its length-prefixed serial key bytes.
using RecordSet = std::set<std::string>;

struct IndexAccess {
  int16_t file;
  std::string field;     // length-prefixed field serial
  intptr_t progressRef;
  bool cancelled = false;
};

// The lowest and highest index keys of a walk.
extern const std::string kLowestIndexKey;
extern const std::string kHighestIndexKey;

// Whether the field has an index at all.
bool HasIndex(const IndexAccess& index);

// Records below one index value (all codes when `linesOnly` is false, else
// only those entered for a whole line: no value or "V").
void RecordsOfValue(const IndexAccess& index, const std::string& value, bool linesOnly, RecordSet* records);

// Visits the index values from `low` to `high`, in key order; the visitor
// returns false to stop. Stops early (with `cancelled` set) when the user
// cancels.
void WalkIndex(IndexAccess* index, const std::string& low, const std::string& high,
               bool (*visit)(const std::string& value, void* context), void* context);

// The records of every value in the range, ends included as asked.
void RecordsInRange(IndexAccess* index, const std::string& low, bool lowIncluded, const std::string& high,
                    bool highIncluded, RecordSet* records);
// Records sharing a whole-line entry with at least one other record.
void DuplicateRecords(IndexAccess* index, RecordSet* records);
// The records entered for a whole line under the nearest index value below
// (or above) `from` that has any; `from` itself is not looked at.
void NearestLineRecords(IndexAccess* index, const std::string& from, bool upward, RecordSet* records);
// Records of the file whose field has no whole-line entry.
void EmptyFieldRecords(IndexAccess* index, RecordSet* records);
// Every record id of the file.
void AllRecords(int16_t file, RecordSet* records);

// The stored values of the field (every repetition) in a record; false when
// the record has no values at all. Values are cut at 65,536 bytes.
bool FieldValues(const IndexAccess& index, const std::string& record, std::vector<std::string>* values);

// Asks the host whether the user cancelled; true to go on.
bool KeepGoing(IndexAccess* index, int32_t done);

}  // namespace tabulo::engine
