/*
 * Converts between a calculation's separate parts and one flat big-endian record. Reading copies
 * the text and code out, so the result does not depend on the source bytes.
 */
#include "calc_packed_record.h"

namespace tabulo::core {
namespace {

uint32_t Big32(const uint8_t* at) {
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

void PutBig32(uint8_t* at, uint32_t value) {
  for (int n = 0; n < 4; ++n) at[n] = uint8_t(value >> (24 - 8 * n));
}

}  // namespace

bool UnpackCalcRecord(const uint8_t* bytes, size_t size, PackedCalc* calc) {
  if (bytes == nullptr || size < kPackedCalcHead) return false;
  // Held in 64 bits so the sums below cannot wrap: offset 0xFFFFFFFF with length 2 would give 1 in
  // 32 bits and pass the bounds check.
  const uint64_t textLength = Big32(bytes + 2), textOffset = Big32(bytes + 6);
  const uint64_t codeLength = Big32(bytes + 10), codeOffset = Big32(bytes + 14);
  const uint64_t body = size - kPackedCalcHead;
  if (textOffset + textLength > body || codeOffset + codeLength > body) return false;
  // A type outside 1 to 5 does not reject the record; it reads as 1, text.
  calc->resultType = bytes[0] >= 1 && bytes[0] <= 5 ? bytes[0] : 1;
  const uint8_t* start = bytes + kPackedCalcHead;
  calc->text.assign(reinterpret_cast<const char*>(start + textOffset), size_t(textLength));
  calc->code.assign(start + codeOffset, start + codeOffset + codeLength);
  return true;
}

std::vector<uint8_t> PackCalcRecord(const PackedCalc& calc) {
  std::vector<uint8_t> record(kPackedCalcHead, 0);
  record[0] = calc.resultType;
  const uint32_t textLength = uint32_t(calc.text.size());
  PutBig32(&record[2], textLength);
  PutBig32(&record[6], 0);
  PutBig32(&record[10], uint32_t(calc.code.size()));
  // The code's offset equals the text length because offsets count from the end of the head.
  PutBig32(&record[14], textLength);
  record.insert(record.end(), calc.text.begin(), calc.text.end());
  record.insert(record.end(), calc.code.begin(), calc.code.end());
  return record;
}

}  // namespace tabulo::core
