// The default extension of a file-type filter. See file_filters.h.
#include "file_filters.h"

#include <cstring>

namespace {

// The text at offset, bounded by size; the offset moves past its NUL.
std::string NextText(const char* filters, size_t size, size_t& offset) {
  size_t start = offset;
  while (offset < size && filters[offset] != '\0') ++offset;
  std::string text(filters + start, offset - start);
  if (offset < size) ++offset;  // the NUL
  return text;
}

}  // namespace

std::string XDefaultExtForFilter(const char* filters, size_t size, int index) {
  if (filters == nullptr || index < 1) return std::string();
  size_t offset = 0;
  std::string patterns;
  for (int pair = 1; pair <= index; ++pair) {
    std::string description = NextText(filters, size, offset);
    if (description.empty()) return std::string();  // the list ended first
    patterns = NextText(filters, size, offset);
  }
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(start, end - start);
    size_t dot = pattern.find('.');
    if (dot != std::string::npos) {
      std::string extension = pattern.substr(dot + 1, 3);
      if (extension.find_first_of("?*") == std::string::npos) return extension;
    }
    start = end + 1;
  }
  return std::string();
}
