// The rules of the export order dialog and its summary dialog, apart from
// their windows: which fields may join the order (no container field but
// into a new database, no field without access, no field twice), Move All
// and Clear All, which choices the format leaves open (DBF always in DOS
// characters and unformatted, HTML in its own characters; DIF and SYLK
// unformatted), OK refusing an empty order, and the summary-by rows the
// chosen group-by fields give every summary field of the order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export_order.h"

namespace tabulo::exchange {

constexpr int16_t kContainerNotExportedAlert = 3900;
constexpr int16_t kNoAccessAlert = 200;
constexpr int16_t kEmptyOrderAlert = 410;
constexpr uint8_t kSummaryByRowAttribute = 15;
constexpr uint8_t kUnavailableRowAttribute = 3;

// A field the source list offers.
struct OrderFieldChoice {
  PackedFieldRef reference;  // without a break part
  uint8_t dataType = 1;
  uint8_t storageKind = 1;
  bool accessible = true;    // its definition's access byte is not 0
  bool resolves = true;      // its relationship resolves
};

struct OrderRow {
  std::string packed;  // the packed field reference
  std::vector<uint8_t> attributes;  // 15 a summary-by row, 3 unavailable as well
  bool summaryBy() const;
};

class ExportOrderChoices {
 public:
  // Opening: `restoring` when a script restores its stored setting (the
  // character set is then left as stored).
  ExportOrderChoices(FileTypeCode format, const ExportFormatSetting& setting, bool restoring,
                     std::vector<OrderRow> storedOrder);

  bool formatChoiceEnabled() const { return formatEnabled_; }
  bool characterSetEnabled() const { return characterSetEnabled_; }
  const ExportFormatSetting& setting() const { return setting_; }
  void ChooseFormatted(bool formatted);
  void ChooseCharacterSet(uint8_t choice);
  const std::vector<OrderRow>& order() const { return order_; }

  // Move: 0 when the field joined the order or was there already, else the alert.
  int16_t Move(const OrderFieldChoice& field);
  void Clear(size_t row);
  void MoveAll(const std::vector<OrderFieldChoice>& fields);
  void ClearAll() { order_.clear(); }

  // The summary dialog's OK with the checked sort fields (their field keys
  // in list order); `fieldOf` tells the facts of an order row's field.
  void ApplyGroupBy(const std::vector<std::string>& checkedBreakKeys,
                    const std::vector<OrderFieldChoice>& summaryFields);
  // The names text of the group-by fields: the first, then "..." when there are more.
  static std::string GroupByNames(const std::vector<std::string>& names);

  // OK: 0 with the order to store, or the alert (the dialog stays open).
  int16_t Confirm(std::vector<std::string>* packedOrder) const;

 private:
  bool Exportable(const OrderFieldChoice& field) const;
  bool InOrder(const std::string& packed) const;

  FileTypeCode format_;
  ExportFormatSetting setting_;
  bool formatEnabled_ = true;
  bool characterSetEnabled_ = true;
  std::vector<OrderRow> order_;
};

}  // namespace tabulo::exchange
