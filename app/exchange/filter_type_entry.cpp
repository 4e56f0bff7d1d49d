/*
 * Splits a module's file-type entry into its parts and matches file names against the extensions.
 * The parser stores those in lower case and FilterTypeTakes lowers only the file name's, so the
 * match relies on entries that went through the parser.
 */
#include "filter_type_entry.h"

#include <cctype>

namespace tabulo::exchange {
namespace {

constexpr size_t kEntryLimit = 255;
constexpr size_t kExtensionLimit = 8;

std::string Trimmed(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && text[start] == ' ') ++start;
  while (end > start && text[end - 1] == ' ') --end;
  return text.substr(start, end - start);
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool ParseFilterTypeEntry(const std::string& text, FilterTypeEntry* entry) {
  // The last "; " splits, so the description may contain others. From "XLS , xls, xlw" come the
  // type "XLS " with its space, then "xls" and "xlw".
  const size_t split = text.rfind("; ");
  if (text.size() > kEntryLimit || split == std::string::npos || split == 0) return false;
  const std::string rest = text.substr(split + 2);
  if (rest.size() < 4) return false;
  *entry = FilterTypeEntry();
  // Filled before the extensions are checked, so `entry` may be partly set when the result is
  // false.
  entry->description = text.substr(0, split);
  entry->type = MakeFileTypeCode({rest[0], rest[1], rest[2], rest[3], 0});
  size_t at = rest.find(',', 4);
  if (Trimmed(rest.substr(4, at == std::string::npos ? std::string::npos : at - 4)) != "") return false;
  while (at != std::string::npos) {
    const size_t next = rest.find(',', at + 1);
    const std::string extension =
        Lower(Trimmed(rest.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1)));
    // A trailing or doubled comma yields an empty extension and refuses the whole entry.
    if (extension.empty() || extension.size() > kExtensionLimit || extension.find_first_of(".\\/*?") != std::string::npos)
      return false;
    entry->extensions.push_back(extension);
    at = next;
  }
  return !entry->extensions.empty();
}

bool FilterTypeTakes(const FilterTypeEntry& entry, const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = Lower(fileName.substr(dot + 1));
  for (const std::string& own : entry.extensions)
    if (own == extension) return true;
  return false;
}

}  // namespace tabulo::exchange
