// Counting an export's losses and the text of the alert that reports them.
#include "export_losses.h"

#include <numeric>

#include "xresource.h"

namespace tabulo::exchange {

void ExportLosses::Cut(int field) {
  if (lastCutValue_ == value_) return;
  lastCutValue_ = value_;
  if (field >= 0 && size_t(field) >= cutByField_.size()) cutByField_.resize(size_t(field) + 1, 0);
  if (field >= 0) ++cutByField_[size_t(field)];
}

uint32_t ExportLosses::ValuesCut() const { return std::accumulate(cutByField_.begin(), cutByField_.end(), 0u); }

bool ExportLosses::Any() const {
  return ValuesCut() > 0 || repetitionsDropped_ > 0 || charactersReplaced_ > 0 || recordsLeftOut_ > 0 ||
         valuesBlank_ > 0;
}

std::string LossReportText(const std::string& text, const ExportLosses& losses) {
  const uint32_t counts[5] = {losses.ValuesCut(), losses.repetitionsDropped(), losses.charactersReplaced(),
                              losses.recordsLeftOut(), losses.valuesBlank()};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '4') {
      out += std::to_string(counts[text[i + 1] - '0']);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string LossReportText(const ExportLosses& losses) {
  unsigned char item[256] = {};
  XGetIndString(item, kExportLossList, kExportLossItem);
  std::string text(reinterpret_cast<char*>(item + 1), item[0]);
  // A resource library without the item must not make the alert say nothing.
  if (text.empty()) text = "^0 values cut, ^1 repetitions and ^3 records left out, ^2 characters replaced, ^4 blank.";
  return LossReportText(text, losses);
}

}  // namespace tabulo::exchange
