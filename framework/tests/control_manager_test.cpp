// Scroll-bar controls set through the Control Manager functions under both
// shell versions: the system range, the reported maximum and whether the bar
// can be used, read back from the system's scroll-bar state.
#include <gtest/gtest.h>

#include <windows.h>

#include "test_desktop.h"
#include "xcontrol.h"
#include "xsysenv.h"

namespace {

// Drives real scroll bars through XControl and compares its answers with what the system reports.
// The shell version is read from the global gXSysEnv, so each case holds a ShellVersion that swaps
// the record and restores it when the case ends. The bar is created only after the swap and
// destroyed before the restore, so its whole life falls under one version.
const bool gOwnDesktop = TabuloUseOwnDesktop();

// Makes the shell version 4 (or an older one) for one test.
class ShellVersion {
 public:
  // The whole record is saved by value; facts not named here are zero.
  explicit ShellVersion(bool version4) : fSaved(gXSysEnv) {
    XSysEnv::Facts facts{};
    facts.versionNumber = version4 ? 4u : 3u;
    facts.majorVersion = version4 ? 4u : 3u;
    gXSysEnv.Fill(facts);
  }
  // Restores the record even when an assertion leaves the test early.
  ~ShellVersion() { gXSysEnv = fSaved; }

 private:
  XSysEnv fSaved;
};

bool ArrowsUsable(HWND bar) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  ::GetScrollBarInfo(bar, OBJID_CLIENT, &info);
  // Elements 1 and 5 of rgstate describe the two arrow buttons; both must be available.
  return (info.rgstate[1] & STATE_SYSTEM_UNAVAILABLE) == 0 && (info.rgstate[5] & STATE_SYSTEM_UNAVAILABLE) == 0;
}

TEST(ControlManager, MaximumPageAndUsabilityUnderBothShells) {
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  struct Case {
    const char* what;
    bool version4;
    int page, minimum, maximum;
    int systemMaximum, reportedMaximum;
    bool usable;
  };
  // Under version 4 the system's maximum includes the page: 100 + 10 - 1 = 109, while XControl
  // still reports 100. The older shell stores the maximum unchanged.
  const Case cases[] = {
      {"maximum 100 with page 10", true, 10, 0, 100, 109, 100, true},
      {"maximum equal to the minimum", true, 10, 0, 0, 9, 0, false},
      {"whole range within the page", true, 10, -3, 0, 9, 0, false},
      {"older shell keeps the maximum", false, 0, 0, 100, 100, 100, true},
      {"older shell, maximum equal to the minimum", false, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    ShellVersion shell(c.version4);
    HWND bar = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 150, 16, parent, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    // The page goes in ahead of the maximum, whose stored value depends on it.
    XControl::SetScrollPage(bar, c.page);
    XControl::SetControlMinimum(bar, c.minimum);
    XControl::SetControlMaximum(bar, c.maximum);
    XControl::SetControlValue(bar, c.minimum);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(bar, SB_CTL, &info);
    EXPECT_EQ(info.nMax, c.systemMaximum) << c.what;
    EXPECT_EQ(XControl::GetControlMaximum(bar), c.reportedMaximum) << c.what;
    EXPECT_EQ(XControl::GetControlMinimum(bar), c.minimum) << c.what;
    EXPECT_EQ(XControl::GetControlValue(bar), c.minimum) << c.what;
    // Version 4 shows an unusable bar by its arrows, the older shell by disabling the window.
    bool usable = c.version4 ? ArrowsUsable(bar) : ::IsWindowEnabled(bar) != FALSE;
    EXPECT_EQ(usable, c.usable) << c.what;
    ::DestroyWindow(bar);
  }
  ::DestroyWindow(parent);
  // A non-null start value proves that FindControl writes null when it finds nothing; parent is
  // already destroyed here.
  HWND control = reinterpret_cast<HWND>(1);
  EXPECT_EQ(XControl::FindControl(POINT{5, 5}, parent, &control), 0);
  EXPECT_EQ(control, nullptr);
}

}  // namespace
