// The status strip's typed record number.
#include "record_number_entry.h"

#include <algorithm>

namespace tabulo::browse {

// Edits a short string of digits in place, with a selection whose start never passes its end and
// which is the insertion point when both are equal. Begin fills and selects the text, Key turns a
// key into a moved selection or a Replace, and once Key answers kGo the owner reads Target. The
// entry stays active until End is called.
void RecordNumberEntry::Begin(int32_t number) {
  active_ = true;
  text_ = std::to_string(number > 0 ? number : 1);
  start_ = 0;
  end_ = text_.size();
}

void RecordNumberEntry::Replace(const std::string& with) {
  text_.replace(start_, end_ - start_, with);
  start_ = end_ = start_ + with.size();
}

RecordNumberEntry::Answer RecordNumberEntry::Key(uint8_t character) {
  if (!active_) return Answer::kNotTaken;
  if (character == 13 || character == 3) return Answer::kGo;
  if (character >= '0' && character <= '9') {
    // Counts the digits that stay: with 8 held a ninth beeps, but typing over one selected digit
    // leaves 7 and is taken.
    if (text_.size() - (end_ - start_) >= kMostDigits) return Answer::kBeep;
    Replace(std::string(1, char(character)));
    return Answer::kTaken;
  }
  switch (character) {
    case kBackspace:
      // Without a selection the character to remove is selected first, so Replace serves both
      // cases.
      if (start_ == end_ && start_ > 0) --start_;
      Replace(std::string());
      return Answer::kTaken;
    case kDelete:
      if (start_ == end_ && end_ < text_.size()) ++end_;
      Replace(std::string());
      return Answer::kTaken;
    case kLeft:
      start_ = end_ = start_ == end_ && start_ > 0 ? start_ - 1 : start_;
      return Answer::kTaken;
    case kRight:
      start_ = end_ = start_ == end_ && end_ < text_.size() ? end_ + 1 : end_;
      return Answer::kTaken;
    case kUp: start_ = end_ = 0; return Answer::kTaken;
    case kDown: start_ = end_ = text_.size(); return Answer::kTaken;
    default: return Answer::kNotTaken;
  }
}

void RecordNumberEntry::Click() { start_ = end_ = text_.size(); }

int32_t RecordNumberEntry::Target(int32_t count, bool* clamped) const {
  // Only digits reach the text; a number too long for 32 bits is the largest.
  int64_t number = 0;
  for (size_t i = 0; i < text_.size() && i < 255; ++i) {
    number = number * 10 + (text_[i] - '0');
    if (number > INT32_MAX) number = INT32_MAX;
  }
  int64_t held = std::max<int64_t>(number, 1);
  if (count >= 1) held = std::min<int64_t>(held, count);
  // Empty text reads as 0 and is held to 1, so it counts as clamped.
  if (clamped != nullptr) *clamped = held != number;
  return int32_t(held);
}

}  // namespace tabulo::browse
