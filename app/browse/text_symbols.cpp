// Text symbols replaced by their values, scanning once from the start.
#include "text_symbols.h"

namespace tabulo::browse {
namespace {

constexpr size_t kLongestValue = 255;
constexpr size_t kLongestName = 255;

bool IsSymbolCharacter(char c, bool namesOnly) {
  return namesOnly ? c == '<' : std::string("#@/:|<").find(c) != std::string::npos;
}

const std::string* ValueOf(char symbol, const TextSymbolValues& values) {
  switch (symbol) {
    case '#': return &values.page;
    case '@': return &values.record;
    case '/': return &values.date;
    case ':': return &values.time;
    case '|': return &values.userName;
    default: return nullptr;
  }
}

}  // namespace

bool HoldsTextSymbols(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (IsSymbolCharacter(text[i], false) && text[i + 1] == text[i]) return true;
  return false;
}

std::string SubstituteTextSymbols(const std::string& text, const TextSymbolValues& values, bool namesOnly) {
  std::string out = text;
  size_t i = 0;
  while (i + 1 < out.size()) {
    char c = out[i];
    if (!IsSymbolCharacter(c, namesOnly) || out[i + 1] != c) {
      ++i;
      continue;
    }
    if (c == '<') {
      size_t close = out.find(">>", i + 2);
      std::string value;
      size_t length = close == std::string::npos ? 0 : close - i - 2;
      if (close == std::string::npos || length == 0 || length > kLongestName || !values.mergeField ||
          !values.mergeField(out.substr(i + 2, length), &value)) {
        ++i;
        continue;
      }
      value = value.substr(0, kLongestValue);
      if (namesOnly) {
        // Layout mode keeps the brackets: the text stays a merge field.
        out.replace(i + 2, length, value);
        i += 2 + value.size() + 2;
        continue;
      }
      size_t end = close + 2;
      // An empty merge field alone on its line leaves no empty line.
      if (value.empty() && (i == 0 || out[i - 1] == '\r') && end < out.size() && out[end] == '\r') ++end;
      out.replace(i, end - i, value);
      i += value.size();
      continue;
    }
    if (c == '/' && i > 0 && out[i - 1] == ':' && i + 2 < out.size() && out[i + 2] != ' ') {
      i += 2;  // a web address keeps its slashes
      continue;
    }
    std::string value = ValueOf(c, values)->substr(0, kLongestValue);
    out.replace(i, 2, value);
    i += value.size();
  }
  return out;
}

}  // namespace tabulo::browse
