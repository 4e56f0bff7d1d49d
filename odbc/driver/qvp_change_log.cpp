// A transaction's changes to one database: merged as statements make them,
// laid over the table's records on reading, and sent record by record when
// the transaction is stored.
#include "qvp_change_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base_odbc.h"
#include "flat_dates.h"

#include "qvp_raw_reply.h"
#include "qvp_request.h"
#include "qvp_requests.h"
#include "qvp_status.h"

namespace {

using Entry = std::pair<std::string, QvpGivenFields>;

// The result points into the vector, so it holds only until the next insertion into or removal
// from it.
Entry* findEntry(std::vector<Entry>* entries, const std::string& record) {
  for (Entry& entry : *entries)
    if (entry.first == record) return &entry;
  return nullptr;
}

// Assigning by field number makes a later value replace an earlier one, while fields not named
// keep what they had.
void give(QvpGivenFields* given, const std::vector<FlatFieldChange>& fields) {
  for (const FlatFieldChange& change : fields) (*given)[change.field] = change.value;
}

}  // namespace

std::string qvpSlotText(char type, const FlatRowValue& value) {
  if (value.isNull || type == 'x') return "";
  // Only a value held as a double is formatted by the type letter; anything else goes out as its
  // bytes, whatever the letter says.
  if (value.internalType != kInternalDouble || value.bytes.size() != sizeof(double)) return value.bytes;
  double number = 0;
  std::memcpy(&number, value.bytes.data(), sizeof number);
  char text[48];
  TIMESTAMP_STRUCT stamp = flatTimestampOf(number);
  switch (type) {
    case 'd': std::snprintf(text, sizeof text, "%02u/%02u/%04d", stamp.month, stamp.day, stamp.year); break;
    case 't': std::snprintf(text, sizeof text, "%02u:%02u:%02u", stamp.hour, stamp.minute, stamp.second); break;
    default:
      // Takes the fewest digits that read back as the same double: 0.1 passes at 15, while 0.1 +
      // 0.2 gives "0.3" at 15 and 16 and needs 17, "0.30000000000000004". 17 digits are enough for
      // any finite IEEE double.
      for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, number);
        if (std::strtod(text, nullptr) == number) break;
      }
      break;
  }
  return text;
}

void QvpChangeLog::update(const std::string& record, const std::vector<FlatFieldChange>& fields) {
  // Changes to a record inserted in this transaction are merged into its insertion, so store sends
  // one request for it and never an edit with a temporary ID.
  std::vector<Entry>* entries = isTemporary(record) ? &inserted_ : &updated_;
  Entry* entry = findEntry(entries, record);
  if (entry == nullptr) {
    entries->emplace_back(record, QvpGivenFields());
    entry = &entries->back();
  }
  give(&entry->second, fields);
}

void QvpChangeLog::remove(const std::string& record) {
  auto drop = [&](std::vector<Entry>* entries) {
    entries->erase(std::remove_if(entries->begin(), entries->end(), [&](const Entry& e) { return e.first == record; }),
                   entries->end());
  };
  if (isTemporary(record)) {
    // A record made and dropped in the same transaction never reaches the plug-in.
    drop(&inserted_);
    return;
  }
  // Earlier edits are dropped with the record, as store sends deletions first and would otherwise
  // edit a record that is gone.
  drop(&updated_);
  deleted_.insert(record);
}

std::string QvpChangeLog::insert(const std::vector<FlatFieldChange>& fields) {
  // The counter is not set back by store or remove, so a temporary ID is not given out twice by
  // the same log, short of the counter wrapping.
  std::string record = "~" + std::to_string(++temporaryCounter_);
  inserted_.emplace_back(record, QvpGivenFields());
  give(&inserted_.back().second, fields);
  return record;
}

bool QvpChangeLog::overlay(const std::string& record, FlatRow* row) const {
  if (deleted_.count(record) != 0) return false;
  for (const Entry& entry : updated_) {
    if (entry.first != record) continue;
    // Fields beyond the row's width are skipped; the row is never made longer.
    for (const auto& [field, value] : entry.second)
      if (field < row->size()) (*row)[field] = value;
    // update keeps one entry for each record, so the search can stop at the first match.
    break;
  }
  return true;
}

std::vector<std::pair<std::string, FlatRow>> QvpChangeLog::insertedRows(size_t fieldCount) const {
  std::vector<std::pair<std::string, FlatRow>> rows;
  for (const Entry& entry : inserted_) {
    // Fields the insertion did not give keep the default value of a new row.
    FlatRow row(fieldCount);
    for (const auto& [field, value] : entry.second)
      if (field < fieldCount) row[field] = value;
    rows.emplace_back(entry.first, std::move(row));
  }
  return rows;
}

// failedMessage is written only when a request fails; on a result of 0 it keeps the caller's
// value.
int32_t QvpChangeLog::store(QvpTransport* transport, const QvpRequestParms& base, uint16_t* failedMessage) {
  QvpRawResult answer;
  auto send = [&](int action, const std::string& record, const QvpGivenFields* given) {
    // Each request begins as a new copy of base, so the fields of one record do not carry over
    // into the next request.
    QvpRequestParms request = base;
    request.resetFind();
    request.action = action;
    // A new record has no ID to send: its temporary one means something only inside this log.
    if (action != kQvpNew) request.recordId = record;
    // Only the fields the statements gave are sent, in field order; the
    // application fills the others as it does for its own new records.
    if (given != nullptr)
      for (const auto& [field, value] : *given)
        if (field < fieldNames.size())
          request.finds.push_back({fieldNames[field], qvpSlotText(fieldTypes[field], value)});
    return qvpRequestRecords(transport, request, &answer);
  };
  while (!deleted_.empty()) {
    int32_t status = send(kQvpDelete, *deleted_.begin(), nullptr);
    // The comma expression sets the message first and then returns the status. The record is
    // erased only after a status of 0, so a failed one stays first in line for the next store.
    if (status != 0) return *failedMessage = kQvpDeleteFailed, status;
    deleted_.erase(deleted_.begin());
  }
  while (!updated_.empty()) {
    int32_t status = send(kQvpEdit, updated_.front().first, &updated_.front().second);
    if (status != 0) return *failedMessage = kQvpUpdateFailed, status;
    updated_.erase(updated_.begin());
  }
  while (!inserted_.empty()) {
    int32_t status = send(kQvpNew, "", &inserted_.front().second);
    if (status != 0) return *failedMessage = kQvpInsertFailed, status;
    // The front is removed each time, so records are created in the order the statements inserted
    // them.
    inserted_.erase(inserted_.begin());
  }
  return 0;
}
