// Which Windows family the toolbox runs on, decided from the platform id and
// major version the system reports. Kept apart from the query itself so every
// branch can be tried with made-up answers.
#pragma once
#include <cstdint>

namespace toolbox {

constexpr uint32_t kPlatformWin32s = 0;   // VER_PLATFORM_WIN32s
constexpr uint32_t kPlatformWindows = 1;  // VER_PLATFORM_WIN32_WINDOWS: the 95 family
constexpr uint32_t kPlatformNT = 2;       // VER_PLATFORM_WIN32_NT

struct PlatformFlags {
  bool isWin32s = false;
  bool isWinNT = false;
  bool isWin95Family = false;
  bool hasNewShell = false;  // the version 4 shell: NT 4 or later, every 95-family system
};

// Platform 0 is Win32s; 2 is NT (new shell from major version 4); any other
// value is the 95 family, which always has the new shell.
PlatformFlags DecidePlatform(uint32_t platformId, uint32_t majorVersion);

}  // namespace toolbox
