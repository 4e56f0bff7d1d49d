// The full-screen start record and the open's decision (full_screen.h).
#include "full_screen.h"

#include <algorithm>

namespace tabulo::documents {

FullScreenRecord ReadFullScreenRecord(const uint8_t* value, size_t size) {
  FullScreenRecord record;
  if (value == nullptr || size != kFullScreenRecordSize) return record;
  record.valid = true;
  const size_t room = size - kSolutionNameAt - 1;
  const size_t length = std::min<size_t>(value[kSolutionNameAt], room);
  record.solution.assign(reinterpret_cast<const char*>(value + kSolutionNameAt + 1), length);
  record.firstSwitch = value[kFirstSwitchAt] != 0;
  record.secondSwitch = value[kSecondSwitchAt] != 0;
  return record;
}

std::vector<uint8_t> MakeFullScreenRecord(const std::string& solution, bool firstSwitch, bool secondSwitch) {
  std::vector<uint8_t> value(kFullScreenRecordSize, 0);
  const size_t length = std::min<size_t>(solution.size(), kFirstSwitchAt - kSolutionNameAt - 1);
  value[kSolutionNameAt] = uint8_t(length);
  std::copy_n(solution.begin(), length, value.begin() + kSolutionNameAt + 1);
  value[kFirstSwitchAt] = firstSwitch ? 1 : 0;
  value[kSecondSwitchAt] = secondSwitch ? 1 : 0;
  return value;
}

int16_t CheckFullScreenStart(FullScreenHost& host, bool plainMode, bool check, uint32_t privileges) {
  const FullScreenRecord record = host.OpeningRecord();
  // Once full screen, only files of a solution come up; which solution is
  // not asked, since a file without a record has no name to compare.
  if (host.InFullScreen() && check && !record.valid) return kFullScreenRefused;
  if (!plainMode || !record.StartsFullScreen() || (privileges & kNoFullScreenPrivileges) != 0) return 0;
  if (!host.ScriptRunning()) {
    for (const OtherOpenDocument& other : host.OtherDocuments()) {
      if (!other.local || !other.writable || !other.hosted) continue;
      if (other.record.valid && other.record.solution == record.solution) continue;
      // Only the first such file leads to the question.
      if (!host.ConfirmOtherSharedFiles()) return kFullScreenDeclined;
      break;
    }
  }
  host.EnterFullScreen(record.solution);
  return 0;
}

}  // namespace tabulo::documents
