// The Standard File dialogs' rules: filter lists, the default extension of a
// selected filter under the new and the old shell, and completing a typed
// name with it.
#include <gtest/gtest.h>

#include <string>

#include "standard_file_filters.h"

namespace {

using toolbox::DialogShell;
using toolbox::TypedNameFound;

// Each text ends with a zero, a description followed by its patterns. The literal's own final zero
// then stands as the empty text that ends the list.
const char kList[] = "Tabulo files\0*.tq5\0Text\0*.txt;*.tab\0All files\0*.*\0";

TEST(FilterList, ReadsThePairsUpToTheEmptyText) {
  // sizeof counts the zeros inside the list; strlen would stop after the 12 letters of "Tabulo
  // files".
  const auto filters = toolbox::ReadFilterList(kList, sizeof kList);
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].description, "Tabulo files");
  // Several patterns stay together in one text, still separated by semicolons.
  EXPECT_EQ(filters[1].patterns, "*.txt;*.tab");
  EXPECT_EQ(filters[2].patterns, "*.*");
}

TEST(FilterList, StopsAtAnIncompletePairOrTheLimit) {
  // The second pair's pattern reaches the limit of 11 bytes before any zero, so that pair is
  // dropped and the first is kept.
  static const char kCut[] = {'A', 0, '*', '.', 'a', 0, 'B', 0, '*', '.', 'b'};  // no terminator
  EXPECT_EQ(toolbox::ReadFilterList(kCut, sizeof kCut).size(), 1u);
  EXPECT_TRUE(toolbox::ReadFilterList(nullptr, 10).empty());
  // The literal holds two zero bytes, so the very first description is already the empty text.
  EXPECT_TRUE(toolbox::ReadFilterList("\0", 2).empty());
}

TEST(DefaultExtension, FollowsTheSelectedFilter) {
  const auto three = toolbox::ReadFilterList(kList, sizeof kList);
  static const char kPair[] = "Tabulo\0*.tq5\0All\0*.*\0";
  const auto two = toolbox::ReadFilterList(kPair, sizeof kPair);
  static const char kLong[] = "Pages\0*.html;*.htm\0Any\0*\0";
  const auto noDot = toolbox::ReadFilterList(kLong, sizeof kLong);
  const struct {
    const char* what;
    // The cases refer to the lists above instead of copying them, so those must live as long as
    // the table.
    const std::vector<toolbox::FileFilter>& filters;
    // Counted from 1: index 1 is the first filter, while 0 and anything past the last give no
    // extension.
    size_t index;
    DialogShell shell;
    // The extension set so far matters for "*.*" under the old shell with exactly two filters.
    // "abc" is kept there, and an empty one is replaced by the other filter's "tq5". With three
    // filters, or under the new shell, the result is empty.
    const char* current;
    const char* expected;
  } cases[] = {
      {"plain pattern", three, 1, DialogShell::kNew, "", "tq5"},
      {"first of several patterns", three, 2, DialogShell::kOld, "", "txt"},
      {"*.* with the new shell", three, 3, DialogShell::kNew, "", ""},
      {"*.* with the old shell and three filters", three, 3, DialogShell::kOld, "tq5", ""},
      {"*.* of two, old shell, extension set", two, 2, DialogShell::kOld, "abc", "abc"},
      {"*.* of two, old shell, taken from the other", two, 2, DialogShell::kOld, "", "tq5"},
      {"*.* of two, new shell", two, 2, DialogShell::kNew, "abc", ""},
      {"long extension cut to four", noDot, 1, DialogShell::kNew, "", "html"},
      {"pattern without a dot", noDot, 2, DialogShell::kNew, "", ""},
      {"index 0", three, 0, DialogShell::kNew, "", ""},
      {"index past the list", three, 4, DialogShell::kNew, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toolbox::DefaultExtensionOf(c.filters, c.index, c.shell, c.current), c.expected) << c.what;
}

// The first byte of a double-byte character lies in 0x81 to 0x9F or 0xE0 to 0xFC.
// CompleteTypedName is given this test so that it can tell a trail byte of 0x5C from a real
// backslash.
bool ShiftJisLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

TEST(TypedName, GetsTheDefaultExtensionWhenItHasNoDot) {
  const struct {
    const char* what;
    const char* typed;
    // What the typed name was found to be is passed in by the caller. A folder keeps its name,
    // while a file without a dot still gets the extension.
    TypedNameFound found;
    bool changed;
    // Left empty where the name is not to be changed; the completed text is not compared then.
    const char* expected;
  } cases[] = {
      {"plain name", "Contacts", TypedNameFound::kNothing, true, "Contacts.tq5"},
      {"name ending with a dot", "Contacts.", TypedNameFound::kNothing, false, ""},
      {"name with an extension", "a.b", TypedNameFound::kNothing, false, ""},
      {"dot in a folder only", "C:\\my.files\\Contacts", TypedNameFound::kNothing, true,
       "C:\\my.files\\Contacts.tq5"},
      {"forward slash separates too", "dir.x/Contacts", TypedNameFound::kNothing, true, "dir.x/Contacts.tq5"},
      {"wildcards", "*.txt", TypedNameFound::kNothing, false, ""},
      {"question mark", "Con?", TypedNameFound::kNothing, false, ""},
      {"found folder", "Reports", TypedNameFound::kFolder, false, ""},
      {"found file without dot", "README", TypedNameFound::kFile, true, "README.tq5"},
      {"unknown path ending with a backslash", "C:\\nowhere\\", TypedNameFound::kNothing, false, ""},
      {"drive", "D:", TypedNameFound::kNothing, false, ""},
      // 0x95 0x5C is one Shift-JIS character whose trail byte is a backslash.
      {"double-byte trail byte is no separator", "a.b\\\x95\x5C", TypedNameFound::kNothing, true,
       "a.b\\\x95\x5C.tq5"},
  };
  for (const auto& c : cases) {
    std::string completed;
    EXPECT_EQ(toolbox::CompleteTypedName(c.typed, "tq5", c.found, ShiftJisLead, &completed), c.changed) << c.what;
    if (c.changed) {
      EXPECT_EQ(completed, c.expected) << c.what;
    }
  }
  std::string unused;
  // Without a default extension there is nothing to add, and an empty name is not completed
  // either. Both calls also pass no lead byte test.
  EXPECT_FALSE(toolbox::CompleteTypedName("Contacts", "", TypedNameFound::kNothing, nullptr, &unused));
  EXPECT_FALSE(toolbox::CompleteTypedName("", "tq5", TypedNameFound::kNothing, nullptr, &unused));
}

}  // namespace
