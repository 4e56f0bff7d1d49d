// Serial-number counters. A counter is a one-segment key path whose segment is
// a big-endian number; the first byte's range gives the width (00-7F one
// byte, 80-BF two, C0-DF three, ... FE-FF eight), so counters of different
// widths still sort in numeric order. A counter widens by one byte when its
// first byte reaches the next range.
#include <cstring>

#include "keys/key_operations.h"

namespace {

// First-byte value at which a counter of width w (index w - 1) widens.
constexpr uint8_t kWidenAt[7] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

int WidthCalledFor(uint8_t first) {
  int width = 1;
  while (width <= 7 && first >= kWidenAt[width - 1]) ++width;
  return width;
}

const uint8_t kSerialKeyPath[3] = {2, 1, 0};  // the key [00] below the cursor

}  // namespace

void LocalIncSerNum(uint8_t* counter, int16_t delta) {
  if (counter[0] == 0) {
    counter[0] = 2;
    counter[1] = 1;
    counter[2] = 0;
  }
  int total = counter[0];
  int carry = delta;
  for (int i = total; i >= 2 && carry != 0; --i) {
    int sum = counter[i] + carry;
    counter[i] = uint8_t(sum & 0xFF);
    carry = sum >= 0 ? sum >> 8 : -((-sum + 255) >> 8);
  }
  int width = total - 1;
  if (width >= 1 && width <= 7 && counter[2] >= kWidenAt[width - 1]) {
    uint8_t widened = kWidenAt[width - 1];
    memmove(counter + 3, counter + 2, size_t(width));
    counter[2] = widened;
    counter[3] = uint8_t(counter[3] - widened);
    counter[0] = uint8_t(total + 1);
    counter[1] = uint8_t(width + 1);
  }
}

bool LocalTruncSer(uint8_t* counter) {
  int width = counter[0] - 1;
  if (width < 1) return false;
  int calledFor = WidthCalledFor(counter[2]);
  if (width <= calledFor) return false;
  counter[0] = uint8_t(calledFor + 1);
  counter[1] = uint8_t(calledFor);
  return true;
}

EngineErr LocalGetSerNum(int16_t id, uint8_t* counter) {
  uint8_t value[256];
  if (!LocalGet(id, kSerialKeyPath, value, nullptr) || value[0] == 0) {
    counter[0] = 0;
  } else if (value[0] != value[1] + 1) {
    // Stored without its inner count byte.
    counter[0] = uint8_t(value[0] + 1);
    counter[1] = value[0];
    memcpy(counter + 2, value + 1, value[0]);
  } else {
    memcpy(counter, value, size_t(value[0]) + 1);
  }
  LocalIncSerNum(counter, 1);
  return LocalPut(id, kSerialKeyPath, counter, nullptr);
}
