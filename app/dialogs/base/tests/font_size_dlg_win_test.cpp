// The font size dialog under Wine, driven by typed keys: it proposes the
// number of the custom size text with the whole field selected, OK writes
// the typed size back with the library's size suffix, a size beyond 500 is
// refused with the range alert, and Cancel leaves the text alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dialog_script.h"
#include "font_size_dlg.h"
#include "native_dialogs.h"
#include "xapp.h"
#include "xresource.h"

namespace {

using namespace dialog_script;

// Each test hands the fixture's counted text (a length byte, then the characters) to
// RunFontSizeDialog, which blocks until the dialog closes. The Script has to exist before that
// call, because its steps run from a timer serviced by the dialog's own message loop. Steps copy
// what they see into locals, which are compared once the Script's scope has ended and any step not
// run has been reported. TearDown then checks that no modal state outlives the test.
class FontSizeDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    // The filler is nonzero, so the zero expected after the new text can only come from the
    // dialog's write.
    std::fill(text, text + sizeof text, 0xEE);
    const std::string start = Pascal("36 Custom");
    std::copy(start.begin(), start.end(), text);
  }
  void TearDown() override {
    EXPECT_EQ(GetModalDialogCount(), 0);
    EXPECT_EQ(GetModalDepth(), 0);
  }
  std::string Text() const { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }
  // Read from the library's strings, so the expected text follows the resource rather than a copy
  // kept here.
  static std::string Suffix() {
    unsigned char suffix[256];
    XGetIndString(suffix, 5002, 10);
    return std::string(reinterpret_cast<char*>(suffix + 1), suffix[0]);
  }
  unsigned char text[64];
};

TEST_F(FontSizeDialog, ProposesTheNumberAndWritesTheTypedSizeWithTheSuffix) {
  std::string shown;
  DWORD selStart = 99, selEnd = 99;
  bool answer;
  {
    Script script{[&] {
      HWND window = FindDialog("Font Size", kFontSizeField);
      // Typed keys go to whichever window has the focus, so the step returns false and is retried
      // on a later timer round until the field has it.
      if (window == nullptr || ::GetFocus() != ::GetDlgItem(window, kFontSizeField)) return false;
      shown = ItemText(window, kFontSizeField);
      ::SendDlgItemMessageA(window, kFontSizeField, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                            reinterpret_cast<LPARAM>(&selEnd));
      PressKeys({'1', 'X', '3', VK_RETURN});  // the letter is refused; the typing replaces the selection
      return true;
    }};
    answer = RunFontSizeDialog(text, sizeof text);
  }
  EXPECT_EQ("36", shown);
  EXPECT_EQ(0u, selStart);
  // The selection 0 to 2 covers both characters of "36"; the starting 99s would show a query that
  // filled in nothing.
  EXPECT_EQ(2u, selEnd);
  EXPECT_TRUE(answer);
  EXPECT_EQ("13" + Suffix(), Text());
  EXPECT_EQ(0, text[text[0] + 1]);
}

TEST_F(FontSizeDialog, RefusesASizeBeyondTheRangeAndCancelKeepsTheText) {
  std::string alertText, typed;
  bool answer;
  {
    Script script{[&] {
                    HWND window = FindDialog("Font Size", kFontSizeField);
                    if (window == nullptr || ::GetFocus() != ::GetDlgItem(window, kFontSizeField)) return false;
                    PressKeys({'6', '0', '0', VK_RETURN});
                    return true;
                  },
                  [&] {
                    HWND alert = FindDialog(DefaultTitle(), 100);
                    if (alert == nullptr) return false;
                    alertText = ItemText(alert, 100);
                    ::SendMessageA(::GetDlgItem(alert, 1), BM_CLICK, 0, 0);
                    return true;
                  },
                  [&] {
                    HWND window = FindDialog("Font Size", kFontSizeField);
                    // The size dialog can be found while the alert is still up, so wait for the
                    // alert to go before reading the field and cancelling.
                    if (window == nullptr || FindDialog(DefaultTitle(), 100) != nullptr) return false;
                    typed = ItemText(window, kFontSizeField);
                    ::SendMessageA(::GetDlgItem(window, 2), BM_CLICK, 0, 0);
                    return true;
                  }};
    answer = RunFontSizeDialog(text, sizeof text);
  }
  EXPECT_EQ("Type a number from 1 to 500.", alertText);
  EXPECT_EQ("600", typed);
  EXPECT_FALSE(answer);
  EXPECT_EQ("36 Custom", Text());
}

}  // namespace
