// Builds picture data big-endian for tests: the size field and frame, then
// opcodes one byte wide (version 1) or two bytes wide and padded (version 2).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace toolbox_test {

// Builds picture data big-endian.
class Pict {
 public:
  Pict(int top, int left, int bottom, int right) { W(0).W(top).W(left).W(bottom).W(right); }
  Pict& B(int value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    return *this;
  }
  Pict& W(int value) { return B(value >> 8).B(value); }
  Pict& L(int32_t value) { return W(value >> 16).W(value); }
  Pict& Text(const std::string& s) {
    B(static_cast<int>(s.size()));
    for (char c : s) B(c);
    return *this;
  }
  Pict& RectClip(int top, int left, int bottom, int right) {
    return Op(0x01).W(10).W(top).W(left).W(bottom).W(right);
  }
  // Version 1 opcodes are one byte, version 2 opcodes two (and padded).
  Pict& Op(int opcode) {
    if (version2) {
      if (bytes.size() & 1) B(0);
      return W(opcode);
    }
    return B(opcode);
  }
  Pict& Version2() {
    B(0x00).B(0x11).B(0x02).B(0xFF);
    version2 = true;
    return *this;
  }
  std::vector<uint8_t> bytes;
  bool version2 = false;
};

}  // namespace toolbox_test
