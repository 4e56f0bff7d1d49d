// When a failed announcement of this copy's shared files is told to the
// user (alert 4005, the module's error as its number): only when files were
// announced, and at most once a minute, so that a network that keeps
// refusing does not bury the user in alerts. Making a file multi-user in the
// file sharing dialog forgets the last alert, so the next failure is told
// at once.
#pragma once
#include <cstdint>
#include <vector>

namespace tabulo::hosts {

constexpr int16_t kAnnouncementFailedAlert = 4005;
constexpr uint32_t kAnnouncementAlertTicks = 3600;  // a minute of 60ths of a second

// Whether the announcement's outcome is to be shown now. `lastShown` is the
// tick of the last alert, 0 while none is remembered (setting it to 0
// forgets it); when the alert is due it becomes `now`.
bool AnnouncementAlertDue(uint32_t& lastShown, bool filesAnnounced, int16_t result, uint32_t now);

// What announcing the shared files asks of the program: the cursor stack,
// the node status of the files shared now, the transport module, the clock
// and the alert.
class AnnouncementHost {
 public:
  virtual ~AnnouncementHost() = default;
  virtual void PushCursor(uint8_t kind) = 0;
  virtual void PopCursor() = 0;
  // Empty when no file is shared.
  virtual std::vector<uint8_t> NodeStatus() = 0;
  // The module's outcome: 0 or its error.
  virtual int16_t SetNodeStatus(const std::vector<uint8_t>& status) = 0;
  virtual uint32_t TickCount() = 0;
  virtual void ShowFailure(int16_t result) = 0;
};

// The busy cursor shown while the files are announced (the module may look
// up this computer's address or open its sockets meanwhile).
constexpr uint8_t kAnnouncingCursor = 5;

// Publishes the node status under the busy cursor, telling a failure when
// AnnouncementAlertDue says so (the cursor is restored after it); the
// module's outcome.
int16_t AnnounceSharedFiles(AnnouncementHost& host, uint32_t& lastShown);

}  // namespace tabulo::hosts
