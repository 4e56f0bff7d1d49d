// String list resources, the plug-in's list cache and the language module
// list (see string_lists.h).
#include "string_lists.h"

#include <cctype>

namespace tabulo::web {

namespace {

constexpr size_t kMaxDisplayName = 63;

char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

bool GetListString(const uint8_t* list, size_t length, int n, std::string& out) {
  out.clear();
  if (!list || length < 2 || n < 1) return false;
  // High byte first: the bytes 1 and 2 mean 258 entries.
  const int count = (list[0] << 8) | list[1];
  if (n > count) return false;
  size_t at = 2;
  // Entries have no index, so the earlier ones are walked. With the bytes 0 2 1 'A' 2 'B' 'C' and
  // n = 2, the first entry is at 2, the second at 4, and the result is "BC".
  for (int entry = 1;; ++entry) {
    if (at >= length) return false;
    const size_t size = list[at];
    // Checked for skipped entries as well as the wanted one, since the count may promise more than
    // the bytes hold.
    if (at + 1 + size > length) return false;
    if (entry == n) {
      out.assign(reinterpret_cast<const char*>(list + at + 1), size);
      return true;
    }
    at += 1 + size;
  }
}

std::string MakeStringListResource(const std::vector<std::string>& entries) {
  if (entries.size() > 0xffff) return std::string();
  std::string body;
  body += char(entries.size() >> 8);
  body += char(entries.size() & 0xff);
  for (const std::string& entry : entries) {
    if (entry.size() > 255) return std::string();
    body += char(entry.size());
    body += entry;
  }
  std::string resource;
  // The length does not count its own four bytes: the entries "A" and "BC" give 2 + 2 + 3 = 7,
  // written as 7 0 0 0.
  const uint32_t length = uint32_t(body.size());
  for (int shift = 0; shift < 32; shift += 8) resource += char((length >> shift) & 0xff);
  return resource + body;
}

std::string LocalisedListResourceName(char letter, const std::string& list_name) {
  std::string name(1, Upper(letter));
  for (const char c : list_name) name += Upper(c);
  return name;
}

bool PluginStringListCache::GetPluginListString(int list, int index, CharBuffer& out) {
  if (list != cached_list_ || !cached_bytes_) {
    ++lookups_;
    // Cleared before the lookup, so a failed one leaves nothing remembered and the next request
    // asks the finder again.
    cached_list_ = 0;
    cached_bytes_ = nullptr;
    cached_length_ = 0;
    if (!finder_ || !finder_(list, &cached_bytes_, &cached_length_) || !cached_bytes_) return false;
    // Only the pointer is kept, so the finder's bytes must stay valid as long as the list is
    // remembered.
    cached_list_ = list;
  }
  std::string entry;
  // A missing entry leaves `out` unchanged and keeps the list cached.
  if (!GetListString(cached_bytes_, cached_length_, index, entry)) return false;
  out = std::vector<char>(entry.begin(), entry.end());
  return true;
}

bool LanguageModuleList::Add(const std::string& path, const std::string& display_name, char letter) {
  // The name is cut before it is compared, so two names that differ only after 63 characters count
  // as equal.
  const LanguageModule module{path, display_name.substr(0, kMaxDisplayName), Upper(letter)};
  if (Find(module.letter)) return false;
  auto place = modules_.begin();
  for (; place != modules_.end(); ++place) {
    const int order = order_(place->display_name, module.display_name);
    if (order == 0) return false;
    // The first name that sorts after the new one marks its place; inserting in front of it keeps
    // the list sorted.
    if (order > 0) break;
  }
  modules_.insert(place, module);
  return true;
}

const LanguageModule* LanguageModuleList::Find(char letter) const {
  const char wanted = Upper(letter);
  for (const LanguageModule& module : modules_)
    if (module.letter == wanted) return &module;
  return nullptr;
}

char LanguageLetterToSelect(char given, char configured) {
  if (given == '?') return Upper(configured);
  // A configured 'Z' overrides a given letter, so the order of these checks matters only for
  // letters other than '?'.
  if (Upper(configured) == 'Z') return 'Z';
  return Upper(given);
}

}  // namespace tabulo::web
