// The layout display options dialog under Wine: it shows each bit of the
// word in its control, OK gives the word rebuilt from the controls alone
// with only the caller's bit 0x2 kept, and Cancel gives nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "layout_display_dlg.h"
#include "qv_dialog.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::shell {
namespace {

using namespace dialog_script;

class LayoutDisplayDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void TearDown() override { EXPECT_EQ(GetModalDialogCount(), 0); }
};

// "1" for each checked control of 100 to 105, in order.
std::string Checks(HWND dialog) {
  std::string checks;
  for (int id = 100; id <= 105; ++id) checks += ::IsDlgButtonChecked(dialog, id) == BST_CHECKED ? '1' : '0';
  return checks;
}

TEST_F(LayoutDisplayDialog, ShowsTheWordAndGivesBackTheControlsWord) {
  struct Case {
    uint16_t word;
    const char* shown;         // controls 100..105
    std::vector<int> clicks;   // controls clicked before the answer
    bool ok;
    std::optional<uint16_t> answer;
  };
  const Case cases[] = {
      {0x0000, "000010", {100, 103, 105}, true, 0x8060},
      {0xFFFF, "111101", {101, 102, 104}, true, 0x0062},  // only 0x2 of the other bits stays
      {0x0232, "111010", {}, true, 0x0232},
      {0x8010, "010001", {100}, true, 0x8030},
      {0x0212, "011010", {100, 105}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    std::optional<uint16_t> answer;
    {
      Script script{[&] {
        HWND dialog = FindDialog("Sliding and Printing", 105);
        if (dialog == nullptr) return false;
        shown = Checks(dialog);
        for (int id : c.clicks) Toggle(dialog, id);
        Post(dialog, c.ok ? IDOK : IDCANCEL);
        return true;
      }};
      answer = RunLayoutDisplayOptions(c.word);
    }
    EXPECT_EQ(shown, c.shown) << std::hex << c.word;
    EXPECT_EQ(answer, c.answer) << std::hex << c.word;
  }
}

}  // namespace
}  // namespace tabulo::shell
