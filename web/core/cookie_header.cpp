// Splitting a Cookie header line into its decoded pairs.
#include "cookie_header.h"

#include <cctype>
#include <cstring>

#include "percent_text.h"

namespace tabulo::web {

std::string Trimmed(const std::string& text) {
  size_t from = 0, to = text.size();
  while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
  while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
  return text.substr(from, to - from);
}

bool EqualsNoCase(const std::string& a, const char* b) {
  // Equal sizes are checked first, so b[i] below stays inside b.
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::vector<std::pair<std::string, std::string>> SplitCookies(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t from = 0;
  while (from <= line.size()) {
    size_t end = line.find(';', from);
    if (end == std::string::npos) end = line.size();
    const std::string part = line.substr(from, end - from);
    // Moved on before the continue below; after the last part from is past the size and the loop
    // ends.
    from = end + 1;
    // Only the first '=' splits, so "a=b=c" gives the value b=c.
    const size_t equals = part.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = Trimmed(part.substr(0, equals));
    std::string value = Trimmed(part.substr(equals + 1));
    // The size test keeps a lone quote, which is both front and back, from being cut.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Decoding comes after splitting, so a %3B or %3D in a value becomes text and not a separator.
    if (!name.empty()) pairs.emplace_back(PercentDecoded(name), PercentDecoded(value));
  }
  return pairs;
}

}  // namespace tabulo::web
