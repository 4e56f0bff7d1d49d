// The web plug-in's numbered string lists and its language module list.
// A string list is a data resource: a 32-bit little-endian length of what
// follows, a 16-bit big-endian count, then count strings each led by a length
// byte (Macintosh characters); entries are numbered from 1. Resource lookup
// gives the bytes behind the 4-byte length; reading never goes past them, so
// a damaged module gives empty entries rather than stray memory.
// Language modules describe themselves by display name and language letter;
// the list keeps one module a letter, sorted by display name. Loading the
// modules and their resources is the plug-in's platform part.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "char_buffer.h"

namespace tabulo::web {

// Entry n (from 1) of a list given as the bytes behind its length; false and
// an empty text when there is no list, n is outside 1..count or the entry
// would run past the bytes.
bool GetListString(const uint8_t* list, size_t length, int n, std::string& out);

// A whole string list resource, length first; empty when an entry is longer
// than 255 bytes or there are more than 65,535 entries.
std::string MakeStringListResource(const std::vector<std::string>& entries);

// The plug-in's lists of error log texts, messages, security names, page
// names, miscellaneous texts and localised option list names.
constexpr int kErrorTextList = 23000;
constexpr int kErrorMessageList = 23001;
constexpr int kSecurityNameList = 23002;
constexpr int kPageNameList = 23004;
constexpr int kMiscellaneousList = 23005;
constexpr int kOptionListNames = 23009;
// Lists 23006-23008 stand for the localised option lists named by entries 1-3 of 23009.
constexpr int kFirstLocalisedList = 23006;
constexpr int kLastLocalisedList = 23008;

// The data resource name of a localised option list: the language letter in
// front of the list's name, upper-cased as resource names are compared.
std::string LocalisedListResourceName(char letter, const std::string& list_name);

// The plug-in's own lists through a finder of its data resources; the last
// list looked up is remembered and used again while the same number is asked.
class PluginStringListCache : public PluginStringLists {
 public:
  // Finds a data resource by number: the bytes behind its length, or false.
  using Finder = std::function<bool(int number, const uint8_t** bytes, size_t* length)>;
  explicit PluginStringListCache(Finder finder) : finder_(std::move(finder)) {}
  bool GetPluginListString(int list, int index, CharBuffer& out) override;
  int Lookups() const { return lookups_; }

 private:
  Finder finder_;
  int cached_list_ = 0;
  const uint8_t* cached_bytes_ = nullptr;
  size_t cached_length_ = 0;
  int lookups_ = 0;
};

struct LanguageModule {
  std::string path;
  std::string display_name;  // at most 63 characters
  char letter;               // upper-cased
};

// The language modules by display name, one a letter: a module whose letter
// is already listed, or whose name equals a listed one, is left out.
class LanguageModuleList {
 public:
  // Negative, 0 or positive as the first display name sorts before, with or after the second.
  using NameOrder = std::function<int(const std::string&, const std::string&)>;
  explicit LanguageModuleList(NameOrder order) : order_(std::move(order)) {}
  bool Add(const std::string& path, const std::string& display_name, char letter);
  const std::vector<LanguageModule>& Modules() const { return modules_; }
  // The module of a letter, or null.
  const LanguageModule* Find(char letter) const;

 private:
  NameOrder order_;
  std::vector<LanguageModule> modules_;
};

// The letter a selection looks for: '?' asks for the configured letter; with
// 'Z' (the built-in language) configured every selection is 'Z'; otherwise
// the given letter upper-cased.
char LanguageLetterToSelect(char given, char configured);

}  // namespace tabulo::web
