// The open dialog's kind, its callers' options and its prompt text.
#include <gtest/gtest.h>

#include "open_dialog_rules.h"
#include "open_document.h"

namespace tabulo::documents {
namespace {

TEST(OpenDialogRules, KindOfOptions) {
  EXPECT_EQ(OpenDialogKindOf(0x56), kOpenDialogKind);
  EXPECT_EQ(OpenDialogKindOf(0x5E), kOpenDialogKind);
  EXPECT_EQ(OpenDialogKindOf(kStartupOpenOptions), kOpenOrCreateDialogKind);
  EXPECT_EQ(OpenDialogKindOf(0x84), kOpenDialogKind);
}

TEST(OpenDialogRules, CommandOptionsByMode) {
  EXPECT_EQ(OpenCommandOptions(kOpenOrdinary), 0x56);
  EXPECT_EQ(OpenCommandOptions(kOpenRemote), 0x5E);
  EXPECT_TRUE(OpenCommandOptions(kOpenRemote) & kChooseHostsFirst);
  EXPECT_FALSE(OpenCommandOptions(kOpenOrdinary) & kChooseHostsFirst);
}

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
  EXPECT_EQ(PromptWithParameter("%0", std::string(300, 'n')).size(), 255u);
}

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

}  // namespace
}  // namespace tabulo::documents
