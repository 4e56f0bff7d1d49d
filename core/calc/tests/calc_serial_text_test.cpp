// Serial numbers kept as text, on hand-checked cases: leading zeros kept,
// the text moved right when the number grows, runs longer than any machine
// number carried, texts without digits left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calc_serial_text.h"

namespace tabulo::core {
namespace {

std::string Increment(const std::string& text, int32_t step, bool* changed = nullptr) {
  uint8_t buffer[256];
  buffer[0] = static_cast<uint8_t>(text.size());
  std::memcpy(buffer + 1, text.data(), text.size());
  const bool result = IncrementSerialText(buffer, step);
  if (changed != nullptr) *changed = result;
  return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

TEST(CalcSerialText, TheLastRunOfDigitsCounts) {
  struct Row {
    const char* text;
    int32_t step;
    const char* expected;
  } rows[] = {
      {"A009", 1, "A010"},      {"A999", 1, "A1000"},        {"abc", 1, "abc"},
      {"12x7", 1, "12x8"},      {"x0099y", 1, "x0100y"},     {"x99-end", 1, "x100-end"},
      {"7", 10, "17"},          {"0", 0, "0"},               {"INV-0010", -3, "INV-0007"},
      {"N5", -9, "N0"},         {"", 1, ""},                 {"2026-12-14 #41", 5, "2026-12-14 #46"},
      {"12345678901234567890", 1, "12345678901234567891"}, {"99999999999999999999", 1, "100000000000000000000"},
  };
  for (const Row& row : rows) EXPECT_EQ(Increment(row.text, row.step), row.expected) << row.text;
}

TEST(CalcSerialText, AGrowingNumberStaysWithin255Bytes) {
  bool changed = false;
  const std::string full = std::string(252, 'x') + "999";
  EXPECT_EQ(Increment(full, 1, &changed), full);
  EXPECT_FALSE(changed);
  const std::string almost = std::string(251, 'x') + "999";
  EXPECT_EQ(Increment(almost, 1, &changed), std::string(251, 'x') + "1000");
  EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace tabulo::core
