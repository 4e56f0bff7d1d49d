// The summary dialog's rules.
#include "export_summary_choices.h"

namespace tabulo::exchange {

// Keeps the sort fields the summary dialog lists and which of them are checked. Without a sort the
// list stays empty, and so do the results. The three Checked functions walk the rows in the same
// order, so equal positions in their results belong to the same field.
ExportSummaryChoices::ExportSummaryChoices(bool sorted, std::vector<SummarySortField> fields) : sorted_(sorted) {
  if (sorted) rows_ = std::move(fields);
}

void ExportSummaryChoices::SetChecked(size_t row, bool checked) {
  // A row past the end is ignored.
  if (row < rows_.size()) rows_[row].checked = checked;
}

std::vector<std::string> ExportSummaryChoices::CheckedValueKeys() const {
  std::vector<std::string> keys;
  for (const SummarySortField& row : rows_)
    if (row.checked) keys.push_back(row.valueKey);
  return keys;
}

std::vector<std::string> ExportSummaryChoices::CheckedBreakKeys() const {
  std::vector<std::string> keys;
  for (const SummarySortField& row : rows_)
    if (row.checked) keys.push_back(row.fieldKey);
  return keys;
}

std::vector<std::string> ExportSummaryChoices::CheckedNames() const {
  std::vector<std::string> names;
  for (const SummarySortField& row : rows_)
    if (row.checked) names.push_back(row.name);
  return names;
}

}  // namespace tabulo::exchange
