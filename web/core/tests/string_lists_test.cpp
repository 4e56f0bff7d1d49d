// String lists (reading entries, damaged lists, the plug-in's list cache), the
// language module list and the choice of a language letter (Python's struct
// builds and reads lists in web_plugin_oracle.py).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "string_lists.h"

namespace tabulo::web {
namespace {

// Checks the byte form of string lists, the cache that saves repeated lookups of them, and the
// rules for choosing language modules and letters. MakeStringListResource builds most of the
// input; its first four bytes are cut off before the rest goes to GetListString or the cache.
// Bytes only lends a pointer into the string it is given, so that string must outlive the use.
const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

TEST(StringLists, ReadsEntriesFromOneAndNothingOutsideTheList) {
  const std::string resource = MakeStringListResource({"Web", "Access.log", "", "Info.log"});
  // Four bytes of size, two of count, then a length byte before each text: 31 bytes in all. The
  // size field leaves itself out, so it holds 27, 0x1b with the low byte first, while the count
  // has its high byte first.
  ASSERT_EQ(resource.size(), 4u + 2 + 4 + 11 + 1 + 9);
  EXPECT_EQ(resource.substr(0, 6), std::string("\x1b\0\0\0\0\x04", 6));
  const std::string list = resource.substr(4);
  const std::pair<int, const char*> cases[] = {{1, "Web"}, {2, "Access.log"}, {3, ""}, {4, "Info.log"}};
  std::string out;
  for (const auto& [n, text] : cases) {
    EXPECT_TRUE(GetListString(Bytes(list), list.size(), n, out)) << n;
    EXPECT_EQ(out, text) << n;
  }
  for (const int outside : {0, -1, 5, 70000}) EXPECT_FALSE(GetListString(Bytes(list), list.size(), outside, out));
  EXPECT_FALSE(GetListString(nullptr, 0, 1, out));
}

TEST(StringLists, ADamagedListGivesEmptyEntriesInsteadOfReadingOn) {
  // The count promises three entries; the second runs past the bytes.
  const std::string damaged("\0\x03\x02" "ab\x09" "cd", 7);
  // The seven bytes end after 'c', so the second entry claims nine bytes where one is left. A
  // failed read also empties out, which would otherwise still hold "ab" from the first entry.
  std::string out = "old";
  EXPECT_TRUE(GetListString(Bytes(damaged), damaged.size(), 1, out));
  EXPECT_EQ(out, "ab");
  EXPECT_FALSE(GetListString(Bytes(damaged), damaged.size(), 2, out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(GetListString(Bytes(damaged), damaged.size(), 3, out));
  // One byte cannot hold the two-byte count. In the next check, 256 characters do not fit a
  // one-byte length, so no resource is built at all.
  EXPECT_FALSE(GetListString(Bytes(damaged), 1, 1, out));
  EXPECT_EQ(MakeStringListResource({std::string(256, 'x')}), "");
}

TEST(PluginStringListCache, LooksAListUpOnceWhileTheSameListIsAsked) {
  const std::map<int, std::string> lists = {
      {kMiscellaneousList, MakeStringListResource({"Web", "Access.log"}).substr(4)},
      {kErrorTextList, MakeStringListResource({"Error occurred while sending email."}).substr(4)}};
  // The callback hands out pointers into the strings of lists, so the map must outlive the cache
  // and stay unchanged.
  PluginStringListCache cache([&lists](int number, const uint8_t** bytes, size_t* length) {
    const auto found = lists.find(number);
    if (found == lists.end()) return false;
    *bytes = Bytes(found->second);
    *length = found->second.size();
    return true;
  });
  CharBuffer out(0, 256);
  EXPECT_TRUE(cache.GetPluginListString(kMiscellaneousList, 2, out));
  EXPECT_EQ(std::string(out.CStr()), "Access.log");
  EXPECT_TRUE(cache.GetPluginListString(kMiscellaneousList, 1, out));
  EXPECT_EQ(cache.Lookups(), 1);
  // Entry 3 is missing from a list already held, so this failure costs no lookup and the count
  // stays at 1.
  EXPECT_FALSE(cache.GetPluginListString(kMiscellaneousList, 3, out));
  EXPECT_TRUE(cache.GetPluginListString(kErrorTextList, 1, out));
  EXPECT_EQ(std::string(out.CStr()), "Error occurred while sending email.");
  EXPECT_EQ(cache.Lookups(), 2);
  EXPECT_FALSE(cache.GetPluginListString(4242, 1, out));
  EXPECT_FALSE(cache.GetPluginListString(4242, 1, out));
  EXPECT_EQ(cache.Lookups(), 4);  // a missing list is not remembered
}

TEST(LanguageModuleList, KeepsOneModuleALetterSortedByName) {
  // The comparison decides both the order and which names count as equal. Letters are matched
  // without regard to case.
  LanguageModuleList list([](const std::string& a, const std::string& b) { return a.compare(b); });
  EXPECT_TRUE(list.Add("WEBADJCT.QVX", "English", 'z'));
  EXPECT_TRUE(list.Add("LANGUAGE MODULES\\FR.WLX", "Francais", 'F'));
  EXPECT_TRUE(list.Add("LANGUAGE MODULES\\DE.WLX", "Deutsch", 'D'));
  EXPECT_FALSE(list.Add("LANGUAGE MODULES\\FR2.WLX", "Autre", 'f'));     // the first module of a letter stays
  EXPECT_FALSE(list.Add("LANGUAGE MODULES\\X.WLX", "Deutsch", 'X'));     // an equal name is left out
  EXPECT_TRUE(list.Add("LANGUAGE MODULES\\TEST.WLX", std::string(80, 'T'), 't'));
  std::vector<std::string> names;
  for (const LanguageModule& module : list.Modules()) names.push_back(module.display_name);
  EXPECT_EQ(names, (std::vector<std::string>{"Deutsch", "English", "Francais", std::string(63, 'T')}));
  ASSERT_NE(list.Find('f'), nullptr);
  EXPECT_EQ(list.Find('f')->path, "LANGUAGE MODULES\\FR.WLX");
  EXPECT_EQ(list.Find('Q'), nullptr);
}

TEST(LanguageLetterToSelect, FollowsTheConfiguredLetter) {
  // A '?' as the first letter gives way to the second, and the result is in upper case.
  EXPECT_EQ(LanguageLetterToSelect('?', 'f'), 'F');
  EXPECT_EQ(LanguageLetterToSelect('f', 'Z'), 'Z');  // the built-in language looks everything up in 'Z'
  EXPECT_EQ(LanguageLetterToSelect('d', 'F'), 'D');
  EXPECT_EQ(LocalisedListResourceName('z', "FindOpItemID"), "ZFINDOPITEMID");
}

}  // namespace
}  // namespace tabulo::web
