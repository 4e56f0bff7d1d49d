// When a failed announcement of this copy's shared files is told to the
// user (alert 4005, the module's error as its number): only when files were
// announced, and at most once a minute, so that a network that keeps
// refusing does not bury the user in alerts. Making a file multi-user in the
// file sharing dialog forgets the last alert, so the next failure is told
// at once.
#pragma once
#include <cstdint>

namespace tabulo::hosts {

constexpr int16_t kAnnouncementFailedAlert = 4005;
constexpr uint32_t kAnnouncementAlertTicks = 3600;  // a minute of 60ths of a second

// Whether the announcement's outcome is to be shown now. `lastShown` is the
// tick of the last alert, 0 while none is remembered (setting it to 0
// forgets it); when the alert is due it becomes `now`.
bool AnnouncementAlertDue(uint32_t& lastShown, bool filesAnnounced, int16_t result, uint32_t now);

}  // namespace tabulo::hosts
