// What the export order dialog and its summary dialog read from and store in
// an open database: the fields each file offers (the document's own, or a
// relationship's file), the stored order (key segments 12,1) loaded as the
// dialog shows it, the group-by list (12,2) checked against the sort order,
// the fields the found set is sorted by, and the order, setting and group-by
// list stored on OK.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export_order_choices.h"
#include "export_summary_choices.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::exchange {

constexpr int16_t kGroupByInvalidQuestion = 3352;

struct OrderSourceField {
  OrderFieldChoice choice;
  std::string name;
};

struct GroupByReading {
  std::vector<std::string> valueKeys;  // as stored, the entries read
  std::vector<std::string> breakKeys;  // their field keys (segments)
  std::vector<std::string> names;      // their qualified names
  int16_t level = 0;                   // the sort level of the last entry read
  bool invalid = false;                // an entry out of sort order or unresolved: ask 3352
};

// What the order dialog opens on.
struct OrderDialogStart {
  GroupByReading groupBy;
  bool declined = false;       // the user kept a group-by list that no longer fits: no order loaded
  std::vector<OrderRow> rows;  // the stored order as loaded
};

class CoreExportOrder {
 public:
  explicit CoreExportOrder(core::DocRecord* document) : document_(document) {}

  // The relationship popup: the document's own fields first (""), then each relationship's name.
  std::vector<std::string> Relationships() const;
  // The fields of the chosen file in field order; the relationship named
  // "" is the document itself. Empty when the relationship does not resolve.
  std::vector<OrderSourceField> SourceFields(const std::string& relationshipName) const;
  // The facts of one order row's field (its break part ignored).
  OrderFieldChoice FactsOf(const std::string& packed) const;
  std::vector<OrderFieldChoice> FactsOfRows(const std::vector<OrderRow>& rows) const;
  // The row's text in the order list: its qualified name, and for a
  // summary-by row `byText` and the break field's name after it.
  std::string RowText(const OrderRow& row, const std::string& byText) const;

  GroupByReading ReadGroupBy() const;
  [[nodiscard]] int16_t DeleteGroupBy() const;
  // The stored order as the dialog loads it: a summary-by entry only for a
  // summary field whose break field is still grouped by; no field without
  // access, no container field unless the format is the program's own.
  std::vector<OrderRow> LoadStoredOrder(FileTypeCode format, const std::vector<std::string>& groupByBreakKeys) const;

  // Opening the order dialog: the group-by list read (a list that no longer
  // fits the sort order is forgotten when `agreeToForget` answers yes), then
  // the stored order loaded unless the user declined.
  OrderDialogStart Open(FileTypeCode format, const std::function<bool()>& agreeToForget) const;
  // The summary dialog's OK: the group-by list stored anew, the order's
  // summary-by rows brought in line, the names in `groupBy` replaced. 0 or
  // the engine's error of the refused write (nothing changed then).
  [[nodiscard]] int16_t ApplySummary(const ExportSummaryChoices& summary, ExportOrderChoices* order,
                                     GroupByReading* groupBy) const;

  // Whether the found set is sorted, and the fields of its sort order
  // (summary entries left out), checked when grouped by.
  bool Sorted() const;
  std::vector<SummarySortField> SortFields(const std::vector<std::string>& groupByBreakKeys) const;

  // OK of the order dialog: the setting, then the order anew.
  [[nodiscard]] int16_t StoreOrder(const ExportFormatSetting& setting, const std::vector<std::string>& packed) const;
  // OK of the summary dialog: the group-by list anew.
  [[nodiscard]] int16_t StoreGroupBy(const std::vector<std::string>& valueKeys) const;

 private:
  core::DocRecord* document_;
};

}  // namespace tabulo::exchange
