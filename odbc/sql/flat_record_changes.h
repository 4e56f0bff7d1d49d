// The changing side of a table source: what INSERT, UPDATE and DELETE ask
// of the table they change. The statement first reads every row it will
// change (each named by the record the source delivered it from), then
// changes them, so a change never disturbs the scan that found it; at the
// end the source hands the statement's changes on (to the open transaction,
// or to the data access service).
#pragma once
#include <cstdint>
#include <vector>

#include "flat_result_set.h"

struct FlatFieldChange {
  uint16_t field = 0;
  FlatRowValue value;
};

class FlatRecordChanges {
 public:
  virtual ~FlatRecordChanges() = default;
  // The record of the row the source delivered last.
  [[nodiscard]] virtual QeStatus currentRecord(uint64_t* record) = 0;
  [[nodiscard]] virtual QeStatus updateRecord(uint64_t record, const std::vector<FlatFieldChange>& fields) = 0;
  // Records are deleted after every record of the statement was read and
  // updated, the highest first, so record numbers stay valid.
  [[nodiscard]] virtual QeStatus deleteRecord(uint64_t record) = 0;
  // A new record with these fields; the others are NULL.
  [[nodiscard]] virtual QeStatus insertRecord(const std::vector<FlatFieldChange>& fields) = 0;
  // The statement ended well: its changes are handed on.
  [[nodiscard]] virtual QeStatus finishChanges() = 0;
};
