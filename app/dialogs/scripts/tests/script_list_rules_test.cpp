// Define Scripts' rules: typing the chosen script's own name makes Edit the
// default, another name makes Create the default and enables Rename; two
// rows disable Rename, Edit and Perform and enable Clear and Duplicate; an
// emptied name lets go of the row; the in-menu box shows all, none or
// mixed and a click on mixed marks sets them all; Shift skips the delete
// question; a duplicate's name takes the copy suffix (twice the same name
// for two copies); imported names take the suffix, then 2, then 3, a
// separator "-" stays, and a long name is cut to keep its suffix.
#include <gtest/gtest.h>

#include "script_list_rules.h"

namespace tabulo::scripts_dialog {
namespace {

TEST(ScriptListRules, ButtonsFollowTheChoiceAndTheName) {
  struct Case {
    const char* what;
    int selection;
    std::string typed;
    int defaultButton;
    bool rename, clear, duplicate, edit, perform, print, dropSelection;
  };
  const std::vector<Case> cases = {
      {"nothing", kNoScriptChosen, "", kDoneButtonId, false, false, false, false, false, true, false},
      {"a new name", kNoScriptChosen, "Rank", kCreateButtonId, false, false, false, false, false, true, false},
      {"its own name", 0, "Rank big orders", kEditButtonId, false, true, true, true, true, true, false},
      {"one character changed", 0, "Rank big order", kCreateButtonId, true, false, false, false, false, true, false},
      {"name emptied", 0, "", kDoneButtonId, false, false, false, false, false, true, true},
      {"two rows", kSeveralScriptsChosen, "", kDoneButtonId, false, true, true, false, false, false, false},
      {"two rows and a name", kSeveralScriptsChosen, "X", kCreateButtonId, false, true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    const ScriptListButtons b = ScriptListButtonsFor(c.selection, c.typed, "Rank big orders");
    EXPECT_EQ(b.defaultButton, c.defaultButton) << c.what;
    EXPECT_EQ(b.rename, c.rename) << c.what;
    EXPECT_EQ(b.clear, c.clear) << c.what;
    EXPECT_EQ(b.duplicate, c.duplicate) << c.what;
    EXPECT_EQ(b.edit, c.edit) << c.what;
    EXPECT_EQ(b.perform, c.perform) << c.what;
    EXPECT_EQ(b.print, c.print) << c.what;
    EXPECT_EQ(b.dropSelection, c.dropSelection) << c.what;
    EXPECT_TRUE(b.create) << c.what;
  }
}

TEST(ScriptListRules, InMenuMarks) {
  EXPECT_EQ(InMenuBoxState({}), 1);
  EXPECT_EQ(InMenuBoxState({true, true}), 1);
  EXPECT_EQ(InMenuBoxState({false, false}), 0);
  EXPECT_EQ(InMenuBoxState({true, false}), 2);
  EXPECT_TRUE(InMenuMarkAfterClick({true, false}));
  EXPECT_TRUE(InMenuMarkAfterClick({false, true}));
  EXPECT_FALSE(InMenuMarkAfterClick({true, true}));
  EXPECT_TRUE(InMenuMarkAfterClick({false}));
  EXPECT_TRUE(DeleteAsksFirst(false));
  EXPECT_FALSE(DeleteAsksFirst(true));
}

TEST(ScriptListRules, DuplicatedNames) {
  EXPECT_EQ(DuplicateScriptName("Rank", " Copy"), "Rank Copy");
  EXPECT_EQ(DuplicateScriptName("Rank", " Copy"), DuplicateScriptName("Rank", " Copy"));
  EXPECT_EQ(DuplicateScriptName("Rank Copy", " Copy"), "Rank Copy2");
  EXPECT_EQ(DuplicateScriptName(std::string(250, 'n'), " Copy").size(), kScriptNameLimit);
}

TEST(ScriptListRules, ImportedNames) {
  std::vector<std::string> names = {"Rank"};
  const std::string first = ImportedScriptName("Rank", "imported", names);
  EXPECT_EQ(first, "Rank imported");
  names.push_back(first);
  const std::string second = ImportedScriptName("Rank", "imported", names);
  EXPECT_EQ(second, "Rank imported 2");
  names.push_back(second);
  EXPECT_EQ(ImportedScriptName("Rank", "imported", names), "Rank imported 3");
  EXPECT_EQ(ImportedScriptName("-", "imported", {"-"}), "-");
  const std::string longName(260, 'x');
  const std::string cut = ImportedScriptName(longName, "imported", {});
  EXPECT_EQ(cut.size(), 254u);
  EXPECT_EQ(cut.substr(cut.size() - 9), " imported");
  const std::string cutAgain = ImportedScriptName(longName, "imported", {cut});
  EXPECT_EQ(cutAgain.size(), 254u);
  EXPECT_EQ(cutAgain.substr(cutAgain.size() - 11), " imported 2");
}

}  // namespace
}  // namespace tabulo::scripts_dialog
