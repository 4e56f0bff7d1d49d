// The platform decision for every family, as the flags injected by tests.
#include <gtest/gtest.h>

#include "platform_detection.h"

namespace {

TEST(PlatformDetection, Families) {
  const struct {
    uint32_t platform, major;
    bool win32s, nt, win95, newShell;
  } cases[] = {
      {0, 3, true, false, false, false},   // Win32s
      {1, 4, false, false, true, true},    // Windows 95
      {1, 3, false, false, true, true},    // every 95-family system has the new shell
      {2, 3, false, true, false, false},   // NT 3.51
      {2, 4, false, true, false, true},    // NT 4.0
      {2, 10, false, true, false, true},
      {7, 1, false, false, true, true},    // unknown ids count as the 95 family
  };
  for (const auto& c : cases) {
    const toolbox::PlatformFlags flags = toolbox::DecidePlatform(c.platform, c.major);
    EXPECT_EQ(flags.isWin32s, c.win32s) << c.platform << "." << c.major;
    EXPECT_EQ(flags.isWinNT, c.nt) << c.platform << "." << c.major;
    EXPECT_EQ(flags.isWin95Family, c.win95) << c.platform << "." << c.major;
    EXPECT_EQ(flags.hasNewShell, c.newShell) << c.platform << "." << c.major;
  }
}

}  // namespace
