// Names of converted, shared and referenced files of the earlier releases.
#include <gtest/gtest.h>

#include "old_file_names.h"

namespace tabulo::documents::convert {
namespace {

// The underscore counts only as the last character of the name or directly before an extension of
// two or three characters. "A_.QVX" therefore passes, while "A_.Q" fails for its one-letter
// extension and "A_B.QV" fails because a letter follows the underscore.
TEST(OldFileNames, SharedNamesEndInAnUnderscore) {
  const struct {
    const char* name;
    bool shared;
  } kCases[] = {
      {"ACCOUNT_.QV", true}, {"ACCOUNT_", true}, {"Stock_.tq3", true}, {"SALES.QV", false},
      {"_.QV", true},       {"A_.QVX", true},  {"A_B.QV", false},    {"", false},
      {"_", true},           {"x_.abc", true},       {"A_.Q", false},    {"ACCOUNT_.TQ5", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsSharedFileName(c.name), c.shared) << c.name;
}

// Letter case is carried over position by position, so ".Qv" becomes ".Tq5" as a name and ".Tq3"
// as a path. The path function changes only the oldest extension and leaves ".TQ3" alone, whereas
// the name function moves both on to TQ5.
TEST(OldFileNames, ExtensionsOfNamesPathsAndItems) {
  const struct {
    const char* from;
    const char* name;   // ChangeNameExtension
    const char* path;   // ChangeOldPathExtension
  } kCases[] = {
      {"SALES.QV", "SALES.TQ5", "SALES.TQ3"},
      {"sales.qv", "sales.tq5", "sales.tq3"},
      {"Mix.Qv", "Mix.Tq5", "Mix.Tq3"},
      {"A.QV", "A.TQ5", "A.QV"},         // a path must be longer than four characters
      {".QV", ".QV", ".QV"},             // a name needs four
      {"Old.TQ3", "Old.TQ5", "Old.TQ3"},
      {"old.tq3", "old.tq5", "old.tq3"},
      {"Plain.TQ5", "Plain.TQ5", "Plain.TQ5"},
      {"Notes.txt", "Notes.txt", "Notes.txt"},
      {"Disk:Folder:SALES.QV", "Disk:Folder:SALES.TQ5", "Disk:Folder:SALES.TQ3"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ChangeNameExtension(c.from), c.name) << c.from;
    EXPECT_EQ(ChangeOldPathExtension(c.from), c.path) << c.from;
  }
  // The leading byte equals the length of the eight characters after it. The literal is split
  // because D and a are hex digits and would otherwise be read as part of the \x escape.
  std::string item = "\x08" "Data.TQ3";
  EXPECT_TRUE(ChangeVersion3ItemExtension(&item));
  EXPECT_EQ(item, "\x08" "Data.TQ5");
  // Four characters are too few, although they are exactly the extension looked for.
  std::string shortItem = ".tq3";
  EXPECT_FALSE(ChangeVersion3ItemExtension(&shortItem));
  std::string other = "Vol:Data.TQ5";
  EXPECT_FALSE(ChangeVersion3ItemExtension(&other));
}

TEST(OldFileNames, ConvertedNamesAndShortNames) {
  EXPECT_EQ(ConvertedFileName("SALES.QV"), "SALES.TQ5");
  EXPECT_EQ(ConvertedFileName("Stock.tq3"), "Stock.tq5");
  EXPECT_EQ(ConvertedFileName("Stock"), "");  // the caller makes a unique name
  EXPECT_TRUE(IsValidShortFileName("NEW.QV", true));
  for (const char* bad : {"A B.QV", "A,B", "A/B", "A:B", "A;B", "A<B", "A=B", "A>B", "A[B", "A]B", "A\\B", "A|B",
                          "A\"B", ""}) {
    EXPECT_FALSE(IsValidShortFileName(bad, true)) << bad;
    // The empty name is in the list for the strict check only; nothing is expected of it when the
    // flag is false.
    if (*bad) {
      EXPECT_TRUE(IsValidShortFileName(bad, false)) << bad;
    }
  }
}

}  // namespace
}  // namespace tabulo::documents::convert
