// The changes a transaction made to one of the application's databases and
// has not stored yet: records deleted, fields given to existing records and
// records inserted (named by temporary record IDs "~1", "~2", ... that the
// plug-in never hands out). Reads inside the transaction see the table
// through it; storing it sends one "-delete", "-edit" or "-new" request per
// record, and forgets each change once the plug-in has taken it, so a store
// that fails half-way leaves exactly what is still to be sent.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flat_record_changes.h"
#include "flat_result_set.h"

class QvpTransport;

// The request text of a value of a field of the type letter: text as it
// is, numbers in their shortest exact form without grouping, dates as
// MM/DD/YYYY, times as HH:MM:SS; NULL (and a container) an empty text.
std::string qvpSlotText(char type, const FlatRowValue& value);
struct QvpRequestParms;

// Given fields of one record by field number: the latest value of each.
using QvpGivenFields = std::map<uint16_t, FlatRowValue>;

class QvpChangeLog {
 public:
  bool empty() const { return deleted_.empty() && updated_.empty() && inserted_.empty(); }
  static bool isTemporary(const std::string& record) { return !record.empty() && record[0] == '~'; }

  void update(const std::string& record, const std::vector<FlatFieldChange>& fields);
  void remove(const std::string& record);
  // The temporary ID of the new record.
  std::string insert(const std::vector<FlatFieldChange>& fields);

  // A table record as the transaction sees it; false when it was deleted.
  bool overlay(const std::string& record, FlatRow* row) const;
  // The records inserted and still there, as rows of fieldCount fields.
  std::vector<std::pair<std::string, FlatRow>> insertedRows(size_t fieldCount) const;

  // Sends the changes: deletions, then updates, then insertions. A refusal
  // answers the plug-in's status with the driver message for that kind of
  // change and leaves the unsent changes in the log; 0 when all were taken.
  [[nodiscard]] int32_t store(QvpTransport* transport, const QvpRequestParms& base, uint16_t* failedMessage);

  // The table's field names and type letters, for the request texts.
  std::vector<std::string> fieldNames;
  std::vector<char> fieldTypes;

 private:
  std::set<std::string> deleted_;
  std::vector<std::pair<std::string, QvpGivenFields>> updated_;  // in order of first change
  std::vector<std::pair<std::string, QvpGivenFields>> inserted_;
  uint32_t temporaryCounter_ = 0;
};
