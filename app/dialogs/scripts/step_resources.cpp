// The step resources read from the resource library.
#include "step_resources.h"

#include <algorithm>

#include "xresource.h"

namespace tabulo::scripts_dialog {
namespace {
// Reads the step table, the step order and the list texts afresh from the resource library at each
// call, keeping nothing. A step's name is found through its position in the order, not its code,
// and a resource that cannot be locked reads as no flags or an empty order.
constexpr uint32_t kStepTableType = 0x5652425Fu;  // 'VRB_'
constexpr uint32_t kStepOrderType = 0x56524258u;  // 'VRBX'
constexpr int16_t kStepResourceId = 60;
constexpr size_t kTableEntryBytes = 6;
}  // namespace

std::string ListItem(int16_t list, int item) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(item));
  std::string value(reinterpret_cast<char*>(text + 1), text[0]);
  value.erase(std::remove(value.begin(), value.end(), '&'), value.end());
  return value;
}

uint32_t StepKindFlagsOf(int code) {
  if (code < kFirstStepCode || code > kLastStepCode) return 0;
  XResource table(kStepTableType, kStepResourceId);
  const auto* bytes = static_cast<const uint8_t*>(table.Lock());
  // Entries count from code 1: code 3 needs 18 bytes, its flags being bytes 14 to 17.
  if (bytes == nullptr || table.GetSize() < uint32_t(code) * kTableEntryBytes) return 0;
  // A 16-bit command, then the kind flags, little-endian as stored.
  const uint8_t* kind = bytes + size_t(code - 1) * kTableEntryBytes + 2;
  return uint32_t(kind[0]) | uint32_t(kind[1]) << 8 | uint32_t(kind[2]) << 16 | uint32_t(kind[3]) << 24;
}

std::vector<uint8_t> StepOrder() {
  XResource order(kStepOrderType, kStepResourceId);
  const auto* bytes = static_cast<const uint8_t*>(order.Lock());
  if (bytes == nullptr) return {};
  // The bytes are copied, so the result does not depend on the resource object, which ends here.
  return std::vector<uint8_t>(bytes, bytes + order.GetSize());
}

std::string StepNameForCode(int code) {
  if (code >= kFirstStepCode && code <= kLastStepCode) {
    const std::vector<uint8_t> order = StepOrder();
    // Searches from the end, so the last position wins.
    for (size_t k = order.size(); k > 0; --k)
      if (order[k - 1] == code) return ListItem(kStepNameList, int(k));
  }
  return ListItem(kOptionTextList, kUnknownItem);
}

}  // namespace tabulo::scripts_dialog
