// Line ends, parameter texts and line counts of dialog control text. See
// dialog_text.h.
#include "dialog_text.h"

#include <algorithm>

// Each function makes one forward pass that copies into a new string, so arguments stay untouched
// and no state is shared. XCRToCRLF adds an LF after every CR, including one already followed by
// an LF, so it expects text whose line ends are CR alone.
std::string XCRToCRLF(const std::string& text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (char c : text) {
    result += c;
    if (c == '\r') result += '\n';
  }
  return result;
}

std::string XCRLFToCR(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return result;
}

std::string XExpandParamText(const std::string& text, const std::string* const params[4]) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
        params[text[i + 1] - '0'] != nullptr) {
      // The parameter is appended whole and not scanned again: a "%1" inside parameter 0 stays as
      // it is.
      result += *params[text[i + 1] - '0'];
      ++i;
    } else {
      result += text[i];
    }
  }
  if (result.size() > 255) result.resize(255);
  return result;
}

int XCountCRLF(const std::string& text, int first, int count) {
  size_t begin = 0, end = text.size();
  if (count != 0) {
    begin = std::min(text.size(), static_cast<size_t>(std::max(first, 0)));
    // With 10 characters, first 8 and count 5 give the range 8 to 10.
    end = std::min(text.size(), begin + static_cast<size_t>(std::max(count, 0)));
  }
  int lines = 0;
  // A pair split by the end of the range is not counted.
  for (size_t i = begin; i + 1 < end; ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
  return lines;
}
