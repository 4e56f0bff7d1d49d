// The replace options record in its two byte orders.
#include "replace_options.h"

#include <cstring>

#include "core/byte_order.h"

namespace tabulo::replace {
namespace {

// The four single bytes in front read the same in both orders; only the values at 4 and 8 need an
// order.
constexpr size_t kIncrementAt = 4, kCalcLengthAt = 8, kStartValueAt = 12;

uint32_t Read32(const uint8_t* at, ByteOrder order) {
  uint32_t value = 0;
  if (order == ByteOrder::kStored) return ReadBig32(at);
  std::memcpy(&value, at, 4);
  return value;
}

void Write32(uint8_t* at, uint32_t value, ByteOrder order) {
  if (order == ByteOrder::kStored) {
    WriteBig32(at, value);
  } else {
    std::memcpy(at, &value, 4);
  }
}

}  // namespace

// The vector starts zeroed at 268 bytes plus the calculation, so every byte not written below is
// 0.
std::vector<uint8_t> ReplaceOptionsBytes(const ReplaceOptions& options, ByteOrder order) {
  std::vector<uint8_t> bytes(size_t(kReplaceOptionsBytes) + options.calculation.size(), 0);
  bytes[0] = options.reserved;
  bytes[1] = options.choice;
  bytes[2] = options.updateEntryOptions;
  bytes[3] = options.useEntryOptions;
  Write32(&bytes[kIncrementAt], uint32_t(options.increment), order);
  Write32(&bytes[kCalcLengthAt], uint32_t(options.calculation.size()), order);
  // Copies the length byte and that many characters, so leftovers behind a shorter start value do
  // not reach the record: "INV-0098" copies 9 bytes. A length byte of 255 copies 256, which just
  // fills the area.
  std::memcpy(&bytes[kStartValueAt], options.startValue, size_t(options.startValue[0]) + 1);
  if (!options.calculation.empty())
    std::memcpy(&bytes[kReplaceOptionsBytes], options.calculation.data(), options.calculation.size());
  return bytes;
}

bool ReadReplaceOptions(const uint8_t* bytes, size_t length, ByteOrder order, ReplaceOptions* options) {
  if (bytes == nullptr || length < size_t(kReplaceOptionsBytes)) return false;
  *options = ReplaceOptions{};
  options->reserved = bytes[0];
  options->choice = bytes[1];
  options->updateEntryOptions = bytes[2];
  options->useEntryOptions = bytes[3];
  options->increment = int32_t(Read32(bytes + kIncrementAt, order));
  std::memcpy(options->startValue, bytes + kStartValueAt, 256);
  const int32_t calcLength = int32_t(Read32(bytes + kCalcLengthAt, order));
  // The subtraction cannot wrap, since at least 268 bytes were required above. With 300 bytes a
  // length of 32 is taken and 33 gives no calculation.
  if (calcLength > 0 && size_t(calcLength) <= length - size_t(kReplaceOptionsBytes))
    options->calculation.assign(bytes + kReplaceOptionsBytes, bytes + kReplaceOptionsBytes + calcLength);
  return true;
}

bool PutReplaceOptions(XHandle* handle, const ReplaceOptions& options) {
  const std::vector<uint8_t> bytes = ReplaceOptionsBytes(options, ByteOrder::kMemory);
  if (*handle == nullptr) {
    *handle = _XNewHandle(XSize(bytes.size()));
    if (*handle == nullptr) return false;
  } else if (!_XSetHandleSize(*handle, XSize(bytes.size()))) {
    return false;
  }
  // The handle is dereferenced only after it has its final size, because resizing may move its
  // block.
  std::memcpy(**handle, bytes.data(), bytes.size());
  return true;
}

bool GetReplaceOptions(XHandle handle, ReplaceOptions* options) {
  if (handle == nullptr || *handle == nullptr) return false;
  return ReadReplaceOptions(reinterpret_cast<const uint8_t*>(*handle), size_t(XGetHandleSize(handle)),
                            ByteOrder::kMemory, options);
}

void SwapReplaceOptions(XHandle handle) {
  // Twelve bytes are enough here, as the second value ends at offset 12. Swapping twice restores
  // the values, so one function serves both directions.
  if (handle == nullptr || *handle == nullptr || XGetHandleSize(handle) < XSize(kStartValueAt)) return;
  SwapInPlace32(*handle + kIncrementAt);
  SwapInPlace32(*handle + kCalcLengthAt);
}

}  // namespace tabulo::replace
