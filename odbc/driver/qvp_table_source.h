// One database of the application as a table of the SQL engine. Its columns
// are the fields the "-view" answer describes; its rows are fetched page by
// page ("-skip"/"-max", FetchChunkSize records a page) with find requests.
// Every text, number, date and time field may carry an emulated index: the
// engine's index range becomes a find (operators "eq", "gt", "gte", "lt",
// "lte", "bw") and, for a range of several keys, a sort by the field; every
// record that comes back is checked against the range again, so an answer
// that holds more records than the range (a find that ignores letter case)
// never changes the result.
#pragma once
#include <string>
#include <vector>

#include "flat_index_range.h"
#include "flat_result_set.h"
#include "qvp_data_access.h"
#include "qvp_raw_reply.h"
#include "qvp_request.h"

class QvpTableSource : public FlatTableSource {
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

  // The find a range becomes (exposed for the tests); false when the range
  // cannot be asked for.
  bool buildRangeFind(const FlatIndexRange& range, QvpRequestParms* request, bool* exact) const;

 private:
  QeStatus firstPage();
  QeStatus requestPage();
  QeStatus loadRecord(int32_t record, FlatRow* row);
  std::string limitText(uint16_t field, const FlatRowValue& value) const;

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
};
