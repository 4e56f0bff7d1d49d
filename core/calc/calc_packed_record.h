// The packed record a stored step keeps of a calculation (Set Field's
// value, a condition, a Replace by a calculated result), big-endian:
//   byte 0       result type (1 text, 2 number, 3 date, 4 time, 5 container)
//   byte 1       reserved
//   bytes 2-5    formula text length      bytes 6-9    its offset from byte 18
//   bytes 10-13  compiled code length     bytes 14-17  its offset from byte 18
//   byte 18..    the text, then the compiled code
// A record read from a file is outside input: lengths and offsets that
// leave it read as no record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::core {

struct PackedCalc {
  uint8_t resultType = 1;
  std::string text;           // the stored formula text
  std::vector<uint8_t> code;  // the compiled formula
};

constexpr size_t kPackedCalcHead = 18;

// False when the bytes hold no whole record (a record without code reads).
bool UnpackCalcRecord(const uint8_t* bytes, size_t size, PackedCalc* calc);
// The record of the parts: the text first, the code behind it.
std::vector<uint8_t> PackCalcRecord(const PackedCalc& calc);

}  // namespace tabulo::core
