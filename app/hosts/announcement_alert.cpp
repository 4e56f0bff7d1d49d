// Announcing the shared files and the once-a-minute rule of its alert
// (announcement_alert.h).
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

int16_t AnnounceSharedFiles(AnnouncementHost& host, uint32_t& lastShown) {
  host.PushCursor(kAnnouncingCursor);
  const std::vector<uint8_t> status = host.NodeStatus();
  const int16_t result = host.SetNodeStatus(status);
  // Only a status that names files tells the user: withdrawing the last
  // file fails quietly.
  if (AnnouncementAlertDue(lastShown, !status.empty(), result, host.TickCount())) host.ShowFailure(result);
  host.PopCursor();
  return result;
}

}  // namespace tabulo::hosts
