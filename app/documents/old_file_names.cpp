// Names of converted and referenced files (old_file_names.h).
#include "old_file_names.h"

#include <cctype>
#include <cstring>

namespace tabulo::documents::convert {
namespace {

bool EndsWithCaseless(const std::string& text, const char* tail) {
  size_t n = std::strlen(tail);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != tail[i]) return false;
  return true;
}

// `letter` in the case of `model`.
char InCaseOf(char letter, char model) {
  return std::isupper(static_cast<unsigned char>(model)) ? char(std::toupper(static_cast<unsigned char>(letter)))
                                                         : char(std::tolower(static_cast<unsigned char>(letter)));
}

// ".qv" becomes ".tq" plus `digit`, the letters keeping their case.
std::string FromQv(const std::string& text, char digit) {
  size_t q = text.size() - 2;
  std::string out = text.substr(0, q);
  out += InCaseOf('t', text[q]);
  out += InCaseOf('q', text[q + 1]);
  out += digit;
  return out;
}

}  // namespace

bool IsSharedFileName(const std::string& name) {
  size_t n = name.size();
  if (n >= 1 && name[n - 1] == '_') return true;
  // "_" then a dot and a three-character extension, or the two characters
  // of the release before last's ".qv" (whose shared files were named so).
  return (n >= 5 && name[n - 5] == '_' && name[n - 4] == '.') || (n >= 4 && name[n - 4] == '_' && name[n - 3] == '.');
}

std::string ChangeNameExtension(const std::string& name) {
  if (name.size() >= 4 && EndsWithCaseless(name, ".qv")) return FromQv(name, '5');
  if (EndsWithCaseless(name, ".tq3")) return name.substr(0, name.size() - 1) + "5";
  return name;
}

std::string ChangeOldPathExtension(const std::string& path) {
  if (path.size() > 4 && EndsWithCaseless(path, ".qv")) return FromQv(path, '3');
  return path;
}

bool ChangeVersion3ItemExtension(std::string* data) {
  if (data->size() <= 4 || !EndsWithCaseless(*data, ".tq3")) return false;
  data->back() = '5';
  return true;
}

std::string ConvertedFileName(const std::string& oldName) {
  std::string changed = ChangeNameExtension(oldName);
  return changed == oldName ? std::string() : changed;
}

bool IsValidShortFileName(const std::string& name, bool win32s) {
  if (!win32s) return true;
  for (unsigned char c : name)
    if (c < '!' || std::strchr(",/:;<=>[]\\|\"", c) != nullptr) return false;
  return !name.empty();
}

}  // namespace tabulo::documents::convert
