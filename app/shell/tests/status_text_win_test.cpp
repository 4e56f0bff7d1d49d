// Status texts told to a real status bar under Wine: the text with its
// markers filled in, cleared by none, and left as it was while the bar is
// hidden, texts are suspended or a dialog is open.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "status_text_output.h"

namespace tabulo::shell {
namespace {

std::string BarText(HWND bar) {
  char text[300] = {};
  ::SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST(StatusTextOutput, TheBarShowsTheFilledTextOnlyWhenItMay) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  ASSERT_TRUE(::InitCommonControlsEx(&controls));
  HWND frame = ::CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  HWND bar = ::CreateWindowExA(0, STATUSCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  ::ShowWindow(frame, SW_SHOWNOACTIVATE);
  StatusTextSituation situation;
  situation.documentName = "Sales";
  situation.pasteSource = "Picture";
  const std::string saving = "^0Saving ^1 (^2)^3";
  const std::string other = "Other ^1";

  EXPECT_TRUE(ShowStatusText(bar, &saving, situation));
  EXPECT_EQ(BarText(bar), "Saving Sales (Picture)");
  EXPECT_TRUE(ShowStatusText(bar, nullptr, situation));
  EXPECT_EQ(BarText(bar), "");

  ShowStatusText(bar, &saving, situation);
  SuspendStatusText(true);
  EXPECT_TRUE(StatusTextSuspended());
  EXPECT_TRUE(ShowStatusText(bar, &other, situation));
  EXPECT_TRUE(ShowStatusText(bar, nullptr, situation));
  EXPECT_EQ(BarText(bar), "Saving Sales (Picture)");
  SuspendStatusText(false);

  situation.dialogOpen = true;
  EXPECT_TRUE(ShowStatusText(bar, &other, situation));
  EXPECT_EQ(BarText(bar), "Saving Sales (Picture)");
  situation.dialogOpen = false;

  ::ShowWindow(bar, SW_HIDE);
  EXPECT_TRUE(ShowStatusText(bar, &other, situation));
  EXPECT_EQ(BarText(bar), "Saving Sales (Picture)");
  ::ShowWindow(bar, SW_SHOW);
  EXPECT_TRUE(ShowStatusText(bar, &other, situation));
  EXPECT_EQ(BarText(bar), "Other Sales");
  ::DestroyWindow(frame);
}

}  // namespace
}  // namespace tabulo::shell
