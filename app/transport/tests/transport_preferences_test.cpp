// Cache flush choices from stored minutes and their intervals in ticks.
#include <gtest/gtest.h>

#include "transport_preferences.h"

namespace tabulo::app::hosts {
namespace {

// Takes stored minutes through choice and ticks, at and between the limits of the bands: 16 is
// just past 15, so it gives choice 3 and 108,000 ticks.
TEST(TransportPreferencesTest, StoredMinutesGiveTheirChoiceAndTicks) {
  struct Case { uint32_t minutes; int16_t choice; uint32_t ticks; } cases[] = {
      {0, 0, 0}, {1, 1, 36000}, {10, 1, 36000}, {12, 2, 54000}, {15, 2, 54000},
      {16, 3, 108000}, {30, 3, 108000}, {45, 4, 216000}, {600, 4, 216000}};
  for (const Case& c : cases) {
    EXPECT_EQ(CacheFlushChoiceFromMinutes(c.minutes), c.choice) << c.minutes;
    EXPECT_EQ(CacheFlushTicks(CacheFlushChoiceFromMinutes(c.minutes)), c.ticks) << c.minutes;
  }
  // 5 and -1 lie just outside the choices at either end.
  EXPECT_EQ(CacheFlushTicks(5), 0u);
  EXPECT_EQ(CacheFlushTicks(-1), 0u);
}

}  // namespace
}  // namespace tabulo::app::hosts
