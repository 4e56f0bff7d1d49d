// A CSV test table in memory, and laying a transaction's changed copy of it
// over the state the file has reached since the transaction read it.
//
// The copy knows, per row, the row's place in the file as first read (its
// base; -1 for a row the transaction inserted). Laying it over the current
// file: a base row the copy keeps as it was changes nothing; a base row the
// copy changed or deleted is found in the current file (at its old place
// when it is still there, else the first equal row not yet taken) and
// replaced or removed there; inserted rows go to the end. A changed or
// deleted row that the current file no longer holds as it was read, or a
// changed column layout, is a conflict: the transactions cannot both have
// their way.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "flat_result_set.h"

enum class CsvColumnIndex : uint8_t { kNone, kIndex, kKey };

struct CsvTable {
  std::vector<FlatColumnDesc> columns;
  // Per column: no index, an index of its own, or the table's key.
  std::vector<CsvColumnIndex> indexed;
  std::vector<FlatRow> rows;
  // A changed copy: per row its place in base (-1 for an inserted row), and
  // the rows of the file as the transaction first read them.
  std::vector<int64_t> origins;
  std::shared_ptr<const std::vector<FlatRow>> base;
};

inline bool csvRowsEqual(const FlatRow& left, const FlatRow& right) {
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i)
    if (left[i].isNull != right[i].isNull || flatCompareRowValues(left[i], right[i]) != 0) return false;
  return true;
}

// Makes *changed the current table with the copy's changes laid over it;
// false (and *changed as it was) on a conflict.
inline bool csvLayChangesOver(const CsvTable& current, CsvTable* changed) {
  if (changed->base == nullptr) return true;
  const std::vector<FlatRow>& base = *changed->base;
  bool sameBase = current.rows.size() == base.size();
  for (size_t i = 0; sameBase && i < base.size(); ++i) sameBase = csvRowsEqual(current.rows[i], base[i]);
  if (sameBase) return true;
  if (current.columns.size() != changed->columns.size()) return false;
  for (size_t i = 0; i < current.columns.size(); ++i)
    if (current.columns[i].name != changed->columns[i].name || current.columns[i].sqlType != changed->columns[i].sqlType)
      return false;
  // Where each base row went in the copy (-1: deleted).
  std::vector<int64_t> placeInCopy(base.size(), -1);
  for (size_t row = 0; row < changed->origins.size(); ++row)
    if (changed->origins[row] >= 0 && static_cast<size_t>(changed->origins[row]) < base.size())
      placeInCopy[static_cast<size_t>(changed->origins[row])] = static_cast<int64_t>(row);
  std::vector<FlatRow> merged = current.rows;
  std::vector<bool> taken(merged.size(), false);
  std::vector<bool> removed(merged.size(), false);
  for (size_t b = 0; b < base.size(); ++b) {
    int64_t inCopy = placeInCopy[b];
    if (inCopy >= 0 && csvRowsEqual(changed->rows[static_cast<size_t>(inCopy)], base[b])) continue;
    size_t found = merged.size();
    if (b < merged.size() && !taken[b] && csvRowsEqual(merged[b], base[b])) found = b;
    for (size_t c = 0; found == merged.size() && c < merged.size(); ++c)
      if (!taken[c] && csvRowsEqual(merged[c], base[b])) found = c;
    if (found == merged.size()) return false;
    taken[found] = true;
    if (inCopy >= 0)
      merged[found] = changed->rows[static_cast<size_t>(inCopy)];
    else
      removed[found] = true;
  }
  std::vector<FlatRow> rows;
  for (size_t c = 0; c < merged.size(); ++c)
    if (!removed[c]) rows.push_back(std::move(merged[c]));
  for (size_t row = 0; row < changed->rows.size(); ++row)
    if (changed->origins[row] < 0) rows.push_back(changed->rows[row]);
  changed->rows = std::move(rows);
  changed->origins.assign(changed->rows.size(), -1);
  changed->base = nullptr;
  return true;
}
