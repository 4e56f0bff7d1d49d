// Platform decision (see platform_detection.h).
#include "platform_detection.h"

namespace toolbox {

// Sets exactly one family flag from the platform id; the major version matters for NT alone, where
// 3 leaves hasNewShell false.
PlatformFlags DecidePlatform(uint32_t platformId, uint32_t majorVersion) {
  PlatformFlags flags;
  if (platformId == kPlatformWin32s) {
    flags.isWin32s = true;
  } else if (platformId == kPlatformNT) {
    flags.isWinNT = true;
    flags.hasNewShell = majorVersion > 3;
  } else {
    flags.isWin95Family = true;
    flags.hasNewShell = true;
  }
  return flags;
}

}  // namespace toolbox
