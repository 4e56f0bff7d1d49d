// What an export's format could not hold, counted while it writes: values
// cut (by field), repetitions left out, characters replaced or dropped,
// records past the format's last row, values written blank. An export that
// loses nothing says nothing; one that loses something ends with one alert
// (`kExportLossAlert`) whose text, an item of the import and export alert
// list, takes the five counts as ^0 to ^4.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::exchange {

constexpr int16_t kExportLossAlert = 3908;
constexpr int16_t kExportLossList = 1600;
constexpr int kExportLossItem = 39;

class ExportLosses {
 public:
  void SetFieldCount(size_t fields) { cutByField_.assign(fields, 0); }
  // A new value begins: a value cut twice on its way out counts once.
  void BeginValue() { ++value_; }
  void Cut(int field);
  void RepetitionDropped() { ++repetitionsDropped_; }
  void CharactersReplaced(uint32_t count) { charactersReplaced_ += count; }
  void RecordsLeftOut(uint32_t count) { recordsLeftOut_ += count; }
  void WrittenBlank() { ++valuesBlank_; }

  bool Any() const;
  uint32_t ValuesCut() const;
  uint32_t CutInField(size_t field) const { return field < cutByField_.size() ? cutByField_[field] : 0; }
  size_t FieldCount() const { return cutByField_.size(); }
  uint32_t repetitionsDropped() const { return repetitionsDropped_; }
  uint32_t charactersReplaced() const { return charactersReplaced_; }
  uint32_t recordsLeftOut() const { return recordsLeftOut_; }
  uint32_t valuesBlank() const { return valuesBlank_; }

 private:
  std::vector<uint32_t> cutByField_;
  uint32_t repetitionsDropped_ = 0;
  uint32_t charactersReplaced_ = 0;
  uint32_t recordsLeftOut_ = 0;
  uint32_t valuesBlank_ = 0;
  uint64_t value_ = 0;
  uint64_t lastCutValue_ = ~uint64_t(0);
};

// `text` with ^0, ^1 ... replaced by the counts in that order (a ^ followed
// by a digit no count has is kept as it stands).
std::string CountsText(const std::string& text, const std::vector<uint32_t>& counts);
// An item of the import and export alert list; `fallback` when the
// resource library lacks it.
std::string ExchangeAlertText(int item, const std::string& fallback);

// The alert's text: `text` with ^0 to ^4 replaced by the counts (values
// cut, repetitions left out, characters replaced, records left out, values
// written blank).
std::string LossReportText(const std::string& text, const ExportLosses& losses);
// The same from the resource library's item.
std::string LossReportText(const ExportLosses& losses);

}  // namespace tabulo::exchange
