// The once-a-minute rule of the announcement alert (announcement_alert.h).
#include "announcement_alert.h"

namespace tabulo::hosts {

bool AnnouncementAlertDue(uint32_t& lastShown, bool filesAnnounced, int16_t result, uint32_t now) {
  if (!filesAnnounced || result == 0) return false;
  // No alert remembered means the first failure is told at once, however
  // young the tick count is; the subtraction survives the count's wrap.
  if (lastShown != 0 && now - lastShown <= kAnnouncementAlertTicks) return false;
  lastShown = now != 0 ? now : 1;
  return true;
}

}  // namespace tabulo::hosts
