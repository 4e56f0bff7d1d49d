// The open dialog's kind, its callers' options and its prompt text.
#include <gtest/gtest.h>

#include "open_dialog_rules.h"
#include "open_document.h"

namespace tabulo::documents {
namespace {

// 0x56 and 0x5E differ only in bit 0x08, so that bit must not influence which kind of dialog is
// picked.
TEST(OpenDialogRules, KindOfOptions) {
  EXPECT_EQ(OpenDialogKindOf(0x56), kOpenDialogKind);
  EXPECT_EQ(OpenDialogKindOf(0x5E), kOpenDialogKind);
  EXPECT_EQ(OpenDialogKindOf(kStartupOpenOptions), kOpenOrCreateDialogKind);
  EXPECT_EQ(OpenDialogKindOf(0x84), kOpenDialogKind);
}

// The remote command's options are the ordinary ones plus bit 0x08, which is the bit that the
// kChooseHostsFirst checks find in one value and miss in the other.
TEST(OpenDialogRules, CommandOptionsByMode) {
  EXPECT_EQ(OpenCommandOptions(kOpenOrdinary), 0x56);
  EXPECT_EQ(OpenCommandOptions(kOpenRemote), 0x5E);
  EXPECT_TRUE(OpenCommandOptions(kOpenRemote) & kChooseHostsFirst);
  EXPECT_FALSE(OpenCommandOptions(kOpenOrdinary) & kChooseHostsFirst);
}

// Each "%0" or "^0" is replaced, and other numbers stay as they are. In "%%0" the first percent
// sign is plain text and the second starts the marker, which gives "%x"; a percent sign at the end
// of the prompt stays too.
TEST(OpenDialogRules, PromptParameter) {
  const struct {
    const char *prompt, *parameter, *text;
  } kCases[] = {
      {"Where is \"%0\"?", "Sales.TQ5", "Where is \"Sales.TQ5\"?"},
      {"%0 and %0", "A", "A and A"},
      {"%1 %2 %3 stay, %0 goes", "x", "%1 %2 %3 stay, x goes"},
      {"100%", "x", "100%"},
      {"%%0", "x", "%x"},
      {"", "x", ""},
      {"Relate to \"^0\", not ^1", "Sales.TQ5", "Relate to \"Sales.TQ5\", not ^1"},
  };
  for (const auto& c : kCases) EXPECT_EQ(PromptWithParameter(c.prompt, c.parameter), c.text) << c.prompt;
  // The result is cut to 255 characters even when the parameter alone is longer.
  EXPECT_EQ(PromptWithParameter("%0", std::string(300, 'n')).size(), 255u);
}

// A file is new only if the dialog was confirmed, it is the open-or-create kind and nothing exists
// under the name. With the plain open kind a missing file still counts as chosen, so the caller
// has to deal with its absence.
TEST(OpenDialogRules, TypedNameOfNoFileIsNew) {
  const struct {
    bool ok;
    int16_t kind;
    bool exists, chosen, newFile;
  } kCases[] = {
      {true, kOpenOrCreateDialogKind, false, true, true},  {true, kOpenOrCreateDialogKind, true, true, false},
      {true, kOpenDialogKind, false, true, false},         {false, kOpenOrCreateDialogKind, false, false, false},
  };
  for (const auto& c : kCases) {
    ChosenFile chosen = ChosenFileOf(c.ok, c.kind, c.exists);
    EXPECT_EQ(chosen.chosen, c.chosen);
    EXPECT_EQ(chosen.newFile, c.newFile);
  }
}

// Types are four characters long, so "ALL " needs its trailing space to compare equal. Indexes
// just outside the range, 0 and 10, fall back to that first entry.
TEST(OpenDialogRules, ImportTypeEntries) {
  EXPECT_EQ(ImportTypeFromIndex(1), "ALL ");
  EXPECT_EQ(ImportTypeFromIndex(kOwnTypeIndex), "QVPR");
  EXPECT_EQ(ImportTypeFromIndex(4), "COMS");
  EXPECT_EQ(ImportTypeFromIndex(9), "MRGE");
  EXPECT_EQ(ImportTypeFromIndex(0), "ALL ");
  EXPECT_EQ(ImportTypeFromIndex(10), "ALL ");
  // Going from index to type and back also proves that no two entries share a type; a duplicate
  // would return the wrong index for one of them.
  for (int index = 1; index <= kImportTypeCount; ++index)
    EXPECT_EQ(ImportIndexFromType(ImportTypeFromIndex(index)), index);
  EXPECT_EQ(ImportIndexFromType("ODBC"), 1);
}

// Each pop-up entry's outcome: the type the file opens or converts as, and
// whether it was detected from "All files" (or a typed pattern) rather than
// chosen, which makes a missing module's alert the any-file one.
TEST(OpenDialogRules, ChosenFileTypes) {
  const struct {
    int index;
    bool exists;
    const char *detected, *type;
    bool convert, anyFile;
  } kCases[] = {
      {2, true, "COMS", "QVPR", false, false},  // the own type opens whatever the file holds
      {1, true, "QVPR", "QVPR", false, false},  {1, false, "ALL ", "QVPR", false, false},
      {1, true, "COMS", "COMS", true, true},    {1, true, "TRCE", "TRCE", true, true},
      {0, true, "TABS", "TABS", true, true},    {0, false, "TABS", "QVPR", false, false},
      {4, true, "QVPR", "COMS", true, false},   {9, true, "MRGE", "MRGE", true, false},
  };
  // Index 0 and index 1 follow the detected type when the file exists and fall back to the own
  // type when it doesn't. An explicit choice overrides detection: index 4 on a file detected as
  // "QVPR" still converts as "COMS".
  for (const auto& c : kCases) {
    ChosenType chosen = ChosenTypeOf(c.index, c.exists, c.detected);
    EXPECT_EQ(chosen.type, c.type) << c.index << " " << c.detected;
    EXPECT_EQ(chosen.convert, c.convert) << c.index << " " << c.detected;
    EXPECT_EQ(chosen.anyFile, c.anyFile) << c.index << " " << c.detected;
  }
}

}  // namespace
}  // namespace tabulo::documents
