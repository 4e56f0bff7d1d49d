// The announcement alert's once-a-minute rule over runs of announcements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "announcement_alert.h"

namespace tabulo::hosts {
namespace {

// One announcement (or, with `forget`, the user making a file multi-user in
// the sharing dialog) and whether the alert shows.
struct Step {
  // In ticks, 3600 to the minute, as the rows at 5000, 8600 and 8601 show.
  uint32_t now;
  // Whether any file was announced; without one a failure is neither shown nor starts the minute.
  bool files;
  // 0 is success; any other value, negative ones included, is a failure.
  int16_t result;
  bool shown;
  bool forget = false;
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

TEST(AnnouncementAlert, ShowsAFailureAtMostOnceAMinute) {
  // Times are compared by unsigned difference: from 0xFFFFFF00 to 0x00000100 is 512 ticks, still
  // too soon, while to 0x00000E11 is 3857, past the 3600. An alert at tick 0 must still leave a
  // mark other than 0, or the failure at 3600 would count as the first and show.
  const std::vector<Sequence> runs = {
      {"success is never shown", {{5000, true, 0, false}, {9000, true, 0, false}}},
      {"a failure with no file announced is not shown", {{5000, false, 10048, false}, {5001, true, 10048, true}}},
      {"the first failure is shown at once, even in the program's first minute",
       {{10, true, 10048, true}, {20, true, 10048, false}}},
      {"a failure at tick 0 still counts as shown", {{0, true, -1, true}, {3600, true, -1, false}}},
      {"exactly a minute later is still too soon, a tick more is not",
       {{5000, true, 10048, true}, {8600, true, 10048, false}, {8601, true, 10048, true}}},
      {"repeated failures inside the minute show once",
       {{5000, true, 10048, true}, {5100, true, 10050, false}, {7000, true, -3, false}, {8000, true, 10048, false}}},
      {"a success in between does not restart the minute",
       {{5000, true, 10048, true}, {6000, true, 0, false}, {7000, true, 10048, false}}},
      {"the minute runs from the last alert shown, not from the last failure",
       {{5000, true, 1, true}, {8000, true, 1, false}, {8601, true, 1, true}, {12000, true, 1, false}}},
      {"making a file multi-user forgets the alert: the next failure is shown at once",
       {{5000, true, 10048, true}, {5100, true, 0, false, true}, {5200, true, 10048, true}, {5300, true, 10048, false}}},
      {"the tick count's wrap does not silence the alert",
       {{0xFFFFFF00u, true, 7, true}, {0x00000100u, true, 7, false}, {0x00000E11u, true, 7, true}}},
  };
  for (const Sequence& run : runs) {
    // 0 stands for no alert shown yet. The variable carries over between a run's steps, and the
    // call below updates it when an alert is due, so the order of steps matters.
    uint32_t lastShown = 0;
    for (size_t i = 0; i < run.steps.size(); ++i) {
      const Step& step = run.steps[i];
      // Cleared before the call, so the step itself is already judged with no alert remembered.
      if (step.forget) lastShown = 0;
      EXPECT_EQ(AnnouncementAlertDue(lastShown, step.files, step.result, step.now), step.shown)
          << run.name << ", step " << i;
    }
  }
}

// The program's side of an announcement, recording every call in order.
class RecordingHost : public AnnouncementHost {
 public:
  void PushCursor(uint8_t kind) override { calls.push_back("push " + std::to_string(kind)); }
  void PopCursor() override { calls.push_back("pop"); }
  std::vector<uint8_t> NodeStatus() override {
    calls.push_back("status");
    return status;
  }
  // Only the byte count is recorded, which is enough to tell an empty status from one with files.
  int16_t SetNodeStatus(const std::vector<uint8_t>& published) override {
    calls.push_back("publish " + std::to_string(published.size()));
    return result;
  }
  // Not recorded, so the expected call lists leave open when and how often the clock is read.
  uint32_t TickCount() override { return now; }
  void ShowFailure(int16_t shown) override { calls.push_back("alert " + std::to_string(shown)); }

  std::vector<uint8_t> status;
  int16_t result = 0;
  uint32_t now = 5000;
  std::vector<std::string> calls;
};

// The status is built and published under the busy cursor (kind 5), a
// failure told before the cursor comes back; a node sharing nothing
// publishes an empty status and never tells a failure.
TEST(AnnouncementAlert, FilesAreAnnouncedUnderTheBusyCursor) {
  struct Case {
    const char* what;
    size_t files;
    int16_t result;
    // With the host's clock at 5000, 4000 lies 1000 ticks back, inside the minute.
    uint32_t lastShown;
    bool told;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"two files announced", 2, 0, 0, false, {"push 5", "status", "publish 74", "pop"}},
      {"a failure told", 1, 10048, 0, true, {"push 5", "status", "publish 38", "alert 10048", "pop"}},
      {"a failure inside the minute", 1, 10048, 4000, false, {"push 5", "status", "publish 38", "pop"}},
      {"no file shared, the module failing", 0, -1, 0, false, {"push 5", "status", "publish 0", "pop"}},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    // Two bytes and 36 for each file: one file gives 38, two give 74. With no file the status
    // stays wholly empty, without even the two bytes.
    if (c.files > 0) host.status.assign(2 + 36 * c.files, 0);
    host.result = c.result;
    uint32_t lastShown = c.lastShown;
    // The module's result comes back even when no alert is shown, as with the -1 for a node
    // sharing nothing.
    EXPECT_EQ(AnnounceSharedFiles(host, lastShown), c.result) << c.what;
    EXPECT_EQ(host.calls, c.calls) << c.what;
    // Only an alert really shown moves the time to 5000; a suppressed failure leaves 4000
    // standing, so it cannot lengthen the wait.
    EXPECT_EQ(lastShown, c.told ? host.now : c.lastShown) << c.what;
  }
}

}  // namespace
}  // namespace tabulo::hosts
