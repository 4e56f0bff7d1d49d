// The type-manager records: the communication thunks' packed font record and
// the flat thunks' 16-bit argument frame, byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "atm_frame.h"
#include "translation_list.h"

namespace thunks {
namespace {

// Copies a record's raw bytes so that both packed layouts can be compared with literal byte lists.
// A moved field, added padding or a wrong mask then changes the bytes and fails the comparison.
template <typename Record>
std::vector<unsigned char> BytesOf(const Record& record) {
  std::vector<unsigned char> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

TEST(AtmFontRecord, NamePointerThenLow16BitsOfAThenLowBytesOfBCD) {
  static_assert(sizeof(AtmFontRecord) == sizeof(void*) + 5, "packed: pointer, 16 bits, 3 bytes");
  const char* name = "Helvetica";
  AtmFontRecord record;
  FillAtmFontRecord(record, name, 0x12340190, 0x1FF, -2, 0x7F);
  std::vector<unsigned char> expected(sizeof(void*));
  const uintptr_t address = reinterpret_cast<uintptr_t>(name);
  // The pointer's bytes are expected lowest first, and the loop follows the pointer size, so the
  // test fits 4-byte and 8-byte pointers alike.
  for (size_t i = 0; i < sizeof(void*); ++i) expected[i] = (address >> (8 * i)) & 0xFF;
  for (unsigned char b : {0x90, 0x01, 0xFF, 0xFE, 0x7F}) expected.push_back(b);
  EXPECT_EQ(BytesOf(record), expected);
}

TEST(AtmFontFrame, SegmentedNameThenFourLow16BitValues) {
  // 400 is 0x0190, stored as 90 01; 0x10002 loses its high word and leaves 02 00; -1 becomes FF
  // FF.
  const AtmFontFrame frame = MakeAtmFontFrame(0x100F0000, 400, 0x10002, -1, 0);
  const std::vector<unsigned char> expected = {0x00, 0x00, 0x0F, 0x10, 0x90, 0x01,
                                               0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(BytesOf(frame), expected);
}

}  // namespace
}  // namespace thunks
