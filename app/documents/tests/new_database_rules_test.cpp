// The new-database dialog's template rows, categories, buttons and template
// sources.
#include <gtest/gtest.h>

#include <map>

#include "new_database_rules.h"

namespace tabulo::documents {
namespace {

// Runs the dialog's rules on plain strings and lists, without a window or a disk: folder entries
// become rows and categories, a choice decides the buttons, and a row's text is turned back into a
// path through a lookup passed in. The tests share no state, so they can run in any order.
TEST(NewDatabaseRules, DatabaseExtensionInAnyCase) {
  // The extension counts only at the very end, after a dot and with a name before it: ".TQ5" alone
  // fails, and so does "ContactsXTQ5", which has no dot.
  const struct {
    const char* name;
    bool has;
  } kCases[] = {{"Contacts.TQ5", true}, {"contacts.tq5", true}, {"A.Tq5", true}, {".TQ5", false},
                {"Contacts.TQ4", false}, {"ContactsXTQ5", false}, {"TQ5", false}, {"Notes.TQ5.txt", false}};
  for (const auto& c : kCases) EXPECT_EQ(HasDatabaseExtension(c.name, "TQ5"), c.has) << c.name;
}

TEST(NewDatabaseRules, RowsLeaveHiddenEntriesOutAndComeInOrder) {
  // Letter case must not decide the order: by byte value "Budget" would come before "apple". Only
  // the database extension is cut, so "Inventory.txt" stays whole.
  std::vector<std::string> rows =
      TemplateRows({"zoo.tq5", ".hidden.TQ5", "Contacts.TQ5", "Budget", "apple.TQ5", ".", "..", "Inventory.txt"}, "TQ5");
  EXPECT_EQ(rows, (std::vector<std::string>{"apple", "Budget", "Contacts", "Inventory.txt", "zoo"}));
  EXPECT_TRUE(TemplateRows({}, "TQ5").empty());
}

TEST(NewDatabaseRules, CategoriesAreVisibleFolders) {
  std::vector<std::string> categories = TemplateCategories(
      {{"Business", true}, {".", true}, {"..", true}, {"Readme.txt", false}, {"Home", true}, {".git", true}});
  EXPECT_EQ(categories, (std::vector<std::string>{"Business", "Home"}));
}

TEST(NewDatabaseRules, ButtonsFollowTheChoice) {
  // A selected row matters only while the template choice is on: the last case has one, yet its
  // list is off and OK stays on.
  const struct {
    int radio;
    bool selected, list, ok;
  } kCases[] = {{kFromTemplateItem, false, true, false},
                {kFromTemplateItem, true, true, true},
                {kEmptyFileItem, false, false, true},
                {kOpenExistingItem, true, false, true}};
  for (const auto& c : kCases) {
    NewDatabaseButtons buttons = ButtonsOf(c.radio, c.selected);
    EXPECT_EQ(buttons.listEnabled, c.list) << c.radio;
    EXPECT_EQ(buttons.categoryEnabled, c.list) << c.radio;
    EXPECT_EQ(buttons.okEnabled, c.ok) << c.radio;
  }
}

TEST(NewDatabaseRules, TemplatesAreFoundWithOrWithoutTheirExtension) {
  const std::map<std::string, int> kinds = {{"T\\Home\\Recipes", kFolder},
                                            {"T\\Home\\Contacts.TQ5", kFile},
                                            {"T\\Home\\Notes", kFile}};
  // Paths match exactly and an unlisted one is kNothing, so "Contacts" is found only if
  // FindTemplate adds the extension itself.
  auto kindOf = [&](const std::string& path) {
    auto found = kinds.find(path);
    return found == kinds.end() ? int(kNothing) : found->second;
  };
  TemplateSource file = FindTemplate("T", "Home", "Contacts", "TQ5", kindOf);
  EXPECT_EQ(file.path, "T\\Home\\Contacts.TQ5");
  EXPECT_FALSE(file.folder);
  EXPECT_EQ(file.offered, "Contacts.TQ5");
  TemplateSource bare = FindTemplate("T", "Home", "Notes", "TQ5", kindOf);
  EXPECT_EQ(bare.path, "T\\Home\\Notes");
  EXPECT_FALSE(bare.folder);
  TemplateSource folder = FindTemplate("T", "Home", "Recipes", "TQ5", kindOf);
  EXPECT_EQ(folder.path, "T\\Home\\Recipes");
  EXPECT_TRUE(folder.folder);
  // A folder is offered under its bare name, while the file above keeps its extension.
  EXPECT_EQ(folder.offered, "Recipes");
}

TEST(NewDatabaseRules, FolderOfCopiesLosesTheExtension) {
  EXPECT_EQ(FolderOfCopies("C:\\Data\\Recipes.TQ5", "TQ5"), "C:\\Data\\Recipes");
  EXPECT_EQ(FolderOfCopies("C:\\Data\\Recipes.tq5", "TQ5"), "C:\\Data\\Recipes");
  // Without the extension the path comes back unchanged.
  EXPECT_EQ(FolderOfCopies("C:\\Data\\Recipes", "TQ5"), "C:\\Data\\Recipes");
}

}  // namespace
}  // namespace tabulo::documents
