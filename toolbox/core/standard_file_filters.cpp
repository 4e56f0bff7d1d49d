// Filter lists, default extensions and name completion of the Standard File
// dialogs (see standard_file_filters.h).
#include "standard_file_filters.h"

#include <cstring>

namespace toolbox {

namespace {

// Splits a filter list into pairs, derives a default extension from them and appends it to a typed
// name. The vector from ReadFilterList is what DefaultExtensionOf indexes, and an empty extension
// makes CompleteTypedName leave the name alone. No state is kept between calls.
constexpr size_t kMaximumExtension = 4;

// The text after the first "." of a filter's patterns; false without one.
bool TextAfterDot(const FileFilter& filter, std::string* text) {
  const size_t dot = filter.patterns.find('.');
  if (dot == std::string::npos) return false;
  *text = filter.patterns.substr(dot + 1);
  return true;
}

bool HasWildcardBeforeSemicolon(const std::string& text) {
  // Without a ";" find gives npos and substr keeps the whole text. For "tx?;*.doc" only "tx?" is
  // tested.
  const std::string first = text.substr(0, text.find(';'));
  return first.find_first_of("?*") != std::string::npos;
}

std::string Shortened(const std::string& text) {
  std::string extension = text.substr(0, text.find(';'));
  if (extension.size() > kMaximumExtension) extension.resize(kMaximumExtension);
  return extension;
}

}  // namespace

std::vector<FileFilter> ReadFilterList(const char* list, size_t limit) {
  std::vector<FileFilter> filters;
  if (list == nullptr) return filters;
  size_t position = 0;
  auto next = [&](std::string* text) {
    // The search is bounded by the bytes left, so a text without its zero fails instead of being
    // read past the limit.
    const void* end = std::memchr(list + position, '\0', limit - position);
    if (end == nullptr) return false;
    const size_t length = static_cast<const char*>(end) - (list + position);
    text->assign(list + position, length);
    position += length + 1;
    return true;
  };
  while (position < limit) {
    FileFilter filter;
    if (!next(&filter.description) || filter.description.empty()) break;
    // An empty pattern text is accepted here; only an empty description ends the list.
    if (position >= limit || !next(&filter.patterns)) break;
    filters.push_back(filter);
  }
  return filters;
}

std::string DefaultExtensionOf(const std::vector<FileFilter>& filters, size_t index, DialogShell shell,
                               const std::string& current) {
  if (index == 0 || index > filters.size()) return std::string();
  std::string text;
  if (!TextAfterDot(filters[index - 1], &text)) return std::string();
  if (!HasWildcardBeforeSemicolon(text)) return Shortened(text);
  if (shell == DialogShell::kNew || filters.size() != 2) return std::string();
  if (!current.empty()) return current;
  std::string other;
  // With two filters, index 1 looks at element 1 and index 2 at element 0.
  if (!TextAfterDot(filters[index == 1 ? 1 : 0], &other) || HasWildcardBeforeSemicolon(other)) return std::string();
  return Shortened(other);
}

bool CompleteTypedName(const std::string& typed, const std::string& defaultExtension, TypedNameFound found,
                       LeadByteTest isLeadByte, std::string* completed) {
  if (defaultExtension.empty() || typed.empty()) return false;
  if (typed.find_first_of("?*") != std::string::npos) return false;
  if (found == TypedNameFound::kFolder) return false;
  // The last separator, skipping the trail bytes of double-byte characters.
  size_t nameStart = 0;
  bool endsWithSeparator = false;
  for (size_t i = 0; i < typed.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(typed[i]);
    // The second byte of a pair can equal "\" and must not count as a separator. A lead byte that
    // ends the name has no partner and is treated as a plain byte.
    if (isLeadByte != nullptr && isLeadByte(byte) && i + 1 < typed.size()) {
      ++i;
      endsWithSeparator = false;
      continue;
    }
    // The two tests differ on purpose of the rules: ":" can end a name but does not move
    // nameStart, while "/" moves nameStart but does not count as an ending separator.
    endsWithSeparator = byte == '\\' || byte == ':';
    if (byte == '\\' || byte == '/') nameStart = i + 1;
  }
  if (endsWithSeparator && found == TypedNameFound::kNothing) return false;
  // Only the last component matters: "a.b\file" has nameStart 4, so the dot in the folder does not
  // stop the completion.
  if (typed.find('.', nameStart) != std::string::npos) return false;
  *completed = typed + "." + defaultExtension;
  return true;
}

}  // namespace toolbox
