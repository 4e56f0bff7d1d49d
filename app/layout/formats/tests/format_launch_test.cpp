// The launchers' rules: each Format menu command opens its dialog, a
// cancelled dialog applies nothing, and the number, date and time dialogs
// apply their own code alone (with undo) unless their text format button
// changed the character style, which then follows as code 25 without undo.
#include <gtest/gtest.h>

#include "format_launch.h"

namespace tabulo::layout::formats {
namespace {

TEST(FormatLaunchTest, CommandsOpenTheirDialogs) {
  const struct {
    uint16_t command;
    FormatDialog dialog;
  } cases[] = {{0xC7DE, FormatDialog::kFieldBorders}, {0xC7E0, FormatDialog::kDateFormat},
               {0xC7E1, FormatDialog::kFieldFormat},  {0xC7E2, FormatDialog::kNumberFormat},
               {0xC7E3, FormatDialog::kGraphicFormat}, {0xC7E4, FormatDialog::kPortalSetup},
               {0xC7E7, FormatDialog::kTimeFormat},   {0xC804, FormatDialog::kTextFormat},
               {0xC7E5, FormatDialog::kNone}};
  for (const auto& c : cases) EXPECT_EQ(c.dialog, DialogOfCommand(c.command)) << std::hex << c.command;
}

TEST(FormatLaunchTest, CodesAppliedAfterEachDialog) {
  using Codes = std::vector<FormatApplication>;
  const struct {
    FormatDialog dialog;
    int result;
    bool textChanged;
    Codes codes;
  } cases[] = {
      {FormatDialog::kNumberFormat, kDialogOk, false, {{27, true}}},
      {FormatDialog::kNumberFormat, kDialogOk, true, {{27, true}, {25, false}}},
      {FormatDialog::kDateFormat, kDialogOk, false, {{28, true}}},
      {FormatDialog::kTimeFormat, kDialogOk, false, {{29, true}}},
      {FormatDialog::kTimeFormat, kDialogOk, true, {{29, true}, {25, false}}},
      {FormatDialog::kTimeFormat, kDialogCancel, true, {}},
      {FormatDialog::kFieldFormat, kDialogOk, false, {{10, true}}},
      {FormatDialog::kFieldBorders, kDialogOk, false, {{11, true}}},
      {FormatDialog::kGraphicFormat, kDialogOk, false, {{34, true}}},
      {FormatDialog::kPortalSetup, kDialogOk, false, {{35, true}}},
      {FormatDialog::kTextFormat, 121, false, {{25, true}}},  // left through Paragraph
      {FormatDialog::kGraphicFormat, kDialogCancel, false, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.codes, CodesAfterDialog(c.dialog, c.result, c.textChanged));
}

}  // namespace
}  // namespace tabulo::layout::formats
