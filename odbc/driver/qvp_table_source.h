// One database of the application as a table of the SQL engine. Its columns
// are the fields the "-view" answer describes; its rows are fetched page by
// page ("-skip"/"-max", FetchChunkSize records a page) with find requests.
// Every text, number, date and time field may carry an emulated index: the
// engine's index range becomes a find (operators "eq", "gt", "gte", "lt",
// "lte", "bw") and, for a range of several keys, a sort by the field; every
// record that comes back is checked against the range again, so an answer
// that holds more records than the range (a find that ignores letter case)
// never changes the result.
//
// Changes: INSERT, UPDATE and DELETE change the table through the open
// transaction's change log of the database (QvpChangeLog), which the data
// access stores at commit (at once under autocommit). A statement works on
// its own copy of the log and hands it back when it ends well, so a failed
// statement leaves nothing behind. While the database has changes not yet
// stored, a scan reads every record, lays the changes over them (records
// inserted by the transaction first) and narrows and orders the rows itself.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flat_index_range.h"
#include "flat_result_set.h"
#include "flat_record_changes.h"
#include "qvp_change_log.h"
#include "qvp_data_access.h"
#include "qvp_raw_reply.h"
#include "qvp_request.h"

class QvpTableSource : public FlatTableSource, public FlatRecordChanges {
 public:
  // layout: the answer of the "-view" request.
  QvpTableSource(QvpDataAccess* access, std::string database, const QvpRawResult& layout, std::string password);

  const std::vector<FlatColumnDesc>& columns() const override { return columns_; }
  QeStatus rewind() override;
  QeStatus nextRow(FlatRow* row, bool* end) override;
  QeStatus nextRowInPlace(const FlatRow** row, bool* end) override;
  size_t indexCount() const override { return indexes_.size(); }
  const FlatIndexInfo* indexInfo(size_t n) const override { return n < indexes_.size() ? &indexes_[n] : nullptr; }
  QeStatus seekIndex(size_t index, const FlatRow& startKey) override;
  QeStatus seekIndexRange(const FlatIndexRange& range) override;
  // Each range is a find request: it costs about as much as a page of records.
  float seekCost() const override;

  // A record is known by its record ID, which stays its own while others
  // change; a record this transaction added has none yet.
  bool recordKey(uint64_t* key) const override;
  // The record of that ID as the application holds it now, under this
  // transaction's unsent changes: one find request.
  [[nodiscard]] QeStatus readRecord(uint64_t key, FlatRow* row, bool* found) override;

  FlatRecordChanges* recordChanges() override { return this; }
  [[nodiscard]] QeStatus currentRecord(uint64_t* record) override;
  [[nodiscard]] QeStatus updateRecord(uint64_t record, const std::vector<FlatFieldChange>& fields) override;
  [[nodiscard]] QeStatus deleteRecord(uint64_t record) override;
  [[nodiscard]] QeStatus insertRecord(const std::vector<FlatFieldChange>& fields) override;
  [[nodiscard]] QeStatus finishChanges() override;

  // The find a range becomes (exposed for the tests); false when the range
  // cannot be asked for.
  bool buildRangeFind(const FlatIndexRange& range, QvpRequestParms* request, bool* exact) const;

 private:
  [[nodiscard]] QeStatus nextServerRow(const FlatRow** row, bool* end);
  [[nodiscard]] QeStatus readThroughLog();
  // The values as the fields' slots hold them; a container or a value the
  // field cannot take fails with its diagnostic.
  [[nodiscard]] QeStatus toSlots(const std::vector<FlatFieldChange>& fields, std::vector<FlatFieldChange>* slots) const;
  QvpChangeLog* pendingLog();
  [[nodiscard]] QeStatus firstPage();
  [[nodiscard]] QeStatus requestPage();
  [[nodiscard]] QeStatus loadRecord(int32_t record, FlatRow* row);
  std::string limitText(uint16_t field, const FlatRowValue& value) const;
  // A number, date or time text the driver cannot hold (1e400, 2/30/2021,
  // 24:00:00) becomes NULL, never a failed fetch nor another value; the
  // NULL carries this warning naming its row and column, given when the
  // application reads that column.
  std::shared_ptr<const std::string> unreadableWarning(int32_t record, size_t field, const std::string& text) const;

  QvpDataAccess* access_;
  std::string database_;
  std::string password_;
  std::vector<FlatColumnDesc> columns_;
  std::vector<char> types_;  // the field type letters as presented
  std::vector<FlatIndexInfo> indexes_;
  QvpRequestParms request_;
  QvpRawResult page_;
  const FlatIndexRange* range_ = nullptr;
  bool sorted_ = false;  // the range's records come in key order
  bool started_ = false;
  int32_t position_ = 0;
  int32_t nextSkip_ = 0;
  FlatRow row_;
  std::string current_;  // the record ID of the row delivered last

  const QvpChangeLog* log_ = nullptr;  // the transaction's unstored changes
  bool heldReady_ = false;
  std::vector<std::pair<std::string, FlatRow>> held_;
  size_t heldNext_ = 0;
  int orderField_ = -1;  // the field an index scan orders the held rows by
  std::vector<std::string> delivered_;  // record IDs by the numbers currentRecord gave
  std::unique_ptr<QvpChangeLog> pending_;
};
