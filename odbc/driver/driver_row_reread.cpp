// SQL_REFRESH over the engine: a row of a cursor that reads one table row
// by row is read again from the table. The numbered root keeps, per row, the
// key its record has in the table source (FlatTableSource::recordKey); a
// refresh opens the table anew through the connection's catalog, so that
// it sees what was stored since (this transaction's changed copy, or the
// table as other connections left it), reads that record and puts its
// values in the row. A record no longer there makes the row a deleted one.
#include <algorithm>

#include "driver_sql_statement.h"
#include "flat_operators.h"
#include "flat_ordinal_result_set.h"
#include "flat_table_access.h"
#include "qe_text.h"

namespace {

// The table access a numbered root's rows come from one by one: under the
// projection only filters, which pass records on as they read them.
const FlatTableAccess* soleTableAccess(const FlatOrdinalResultSet& root) {
  auto* projection = dynamic_cast<const FlatProjection*>(root.child());
  if (projection == nullptr) return nullptr;
  const FlatResultSet* input = projection->input();
  while (auto* filter = dynamic_cast<const FlatFilter*>(input)) input = filter->input();
  auto* access = dynamic_cast<const FlatTableAccess*>(input);
  return access != nullptr && access->outerRows() == nullptr ? access : nullptr;
}

}  // namespace

void DriverSqlStatement::keepRecordKeys() {
  rereadTable_.clear();
  rereadFields_.clear();
  FlatOrdinalResultSet* root = numberedRoot();
  const FlatTableAccess* access = root == nullptr ? nullptr : soleTableAccess(*root);
  if (access == nullptr) return;
  const std::vector<FlatColumnDesc>& fields = access->source().columns();
  for (size_t column = 0; column < root->visibleColumns; ++column) {
    const std::string& name = root->columns[column].baseName;
    auto field = std::find_if(fields.begin(), fields.end(), [&](const FlatColumnDesc& candidate) {
      return !name.empty() && strEqualCi(candidate.name.c_str(), name.c_str()) != 0;
    });
    rereadFields_.push_back(field == fields.end() ? -1 : static_cast<int>(field - fields.begin()));
  }
  rereadTable_ = access->name();
  root->keepRecordKeys(&access->source());
}

QeStatus DriverSqlStatement::rereadRow(SQLLEN row) {
  FlatOrdinalResultSet* root = numberedRoot();
  uint64_t key = 0;
  if (root == nullptr || rereadTable_.empty() || row < 1 || row >= static_cast<SQLLEN>(UINT32_MAX) ||
      !root->recordKeyOf(static_cast<uint32_t>(row), &key))
    return kQeSuccess;
  auto n = static_cast<uint32_t>(row);
  std::unique_ptr<FlatTableSource> table = catalog_->openTable(rereadTable_);
  if (table == nullptr) return kQeFailure;
  FlatRow record;
  bool found = false;
  if (table->readRecord(key, &record, &found) != kQeSuccess) return kQeFailure;
  if (!found) {
    root->markDeleted(n);
    return kQeSuccess;
  }
  for (size_t column = 0; column < rereadFields_.size(); ++column) {
    int field = rereadFields_[column];
    if (field >= 0 && static_cast<size_t>(field) < record.size()) root->replaceValue(n, column, record[field]);
  }
  return kQeSuccess;
}
