// Counting an export's losses and the text of the alert that reports them.
#include "export_losses.h"

#include <numeric>

#include "xresource.h"

namespace tabulo::exchange {

// Counts what an export could not write in full and turns the counts into the alert's text.
// BeginValue and Cut share a running value number, so several cuts of one value make one count,
// kept by field; ValuesCut adds the fields up. LossReportText fetches the alert text, or its
// built-in wording, and CountsText puts the five counts in.
void ExportLosses::Cut(int field) {
  // lastCutValue_ starts as all ones while value_ starts at 0, so a cut made before the first
  // BeginValue still counts.
  if (lastCutValue_ == value_) return;
  lastCutValue_ = value_;
  // A field past the table grows it with zeros; a negative field adds to no count.
  if (field >= 0 && size_t(field) >= cutByField_.size()) cutByField_.resize(size_t(field) + 1, 0);
  if (field >= 0) ++cutByField_[size_t(field)];
}

uint32_t ExportLosses::ValuesCut() const { return std::accumulate(cutByField_.begin(), cutByField_.end(), 0u); }

bool ExportLosses::Any() const {
  return ValuesCut() > 0 || repetitionsDropped_ > 0 || charactersReplaced_ > 0 || recordsLeftOut_ > 0 ||
         valuesBlank_ > 0;
}

std::string CountsText(const std::string& text, const std::vector<uint32_t>& counts) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only one digit after the ^ is read, and n equal to counts.size() means no placeholder. A
    // character below '0' wraps to a huge n and is kept as text too. With counts {4, 2}, "^1 cut"
    // gives n = 1 and becomes "2 cut".
    const size_t n = i + 1 < text.size() && text[i] == '^' ? size_t(text[i + 1] - '0') : counts.size();
    if (n < counts.size()) {
      out += std::to_string(counts[n]);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ExchangeAlertText(int item, const std::string& fallback) {
  unsigned char text[256] = {};
  // A Pascal string: text[0] is the length, and it stays 0 from the initializer if nothing is
  // filled in.
  XGetIndString(text, kExportLossList, int16_t(item));
  // A resource library without the item must not make the alert say nothing.
  return text[0] != 0 ? std::string(reinterpret_cast<char*>(text + 1), text[0]) : fallback;
}

std::string LossReportText(const std::string& text, const ExportLosses& losses) {
  // The position in this list is the placeholder's number, so a text may use them in any order,
  // but the list itself must not be reordered.
  return CountsText(text, {losses.ValuesCut(), losses.repetitionsDropped(), losses.charactersReplaced(),
                           losses.recordsLeftOut(), losses.valuesBlank()});
}

std::string LossReportText(const ExportLosses& losses) {
  return LossReportText(
      ExchangeAlertText(kExportLossItem,
                        "^0 values cut, ^1 repetitions and ^3 records left out, ^2 characters replaced, ^4 blank."),
      losses);
}

}  // namespace tabulo::exchange
