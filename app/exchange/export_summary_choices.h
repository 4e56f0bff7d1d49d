// The rules of the summary dialog of the export order, apart from its window:
// the rows are the fields the found set is sorted by, each checked when it is
// a group-by field already; an unsorted found set shows one row saying so,
// with nothing to check. OK gives the group-by list to store (the checked
// fields' value keys in list order), their field keys for the order's
// summary-by rows, and the names text shown beside the order.
#pragma once
#include <string>
#include <vector>

namespace tabulo::exchange {

struct SummarySortField {
  std::string name;      // as lists show it ("relationship::field" through one)
  std::string fieldKey;  // one key segment: length byte and bytes
  std::string valueKey;  // the bytes of the field's value key (no length byte)
  bool checked = false;
};

class ExportSummaryChoices {
 public:
  // `sorted` false: `fields` is ignored and the one row says "not sorted".
  ExportSummaryChoices(bool sorted, std::vector<SummarySortField> fields);

  bool sorted() const { return sorted_; }
  const std::vector<SummarySortField>& rows() const { return rows_; }
  void SetChecked(size_t row, bool checked);

  std::vector<std::string> CheckedValueKeys() const;
  std::vector<std::string> CheckedBreakKeys() const;
  std::vector<std::string> CheckedNames() const;

 private:
  bool sorted_;
  std::vector<SummarySortField> rows_;
};

}  // namespace tabulo::exchange
