// Cache flush choices and their intervals in ticks (60 a second).
#include "transport_preferences.h"

#include "storage_engine.h"

namespace tabulo::app::hosts {

// Sorts minutes into bands whose upper limits are inclusive, so 10 gives 1 and 11 gives 2.
int16_t CacheFlushChoiceFromMinutes(uint32_t minutes) {
  if (minutes == 0) return 0;
  if (minutes <= 10) return 1;
  if (minutes <= 15) return 2;
  if (minutes <= 30) return 3;
  return 4;
}

// At 3,600 ticks a minute, choices 1 to 3 last their band's upper limit, as 15 × 3,600 = 54,000;
// choice 4 lasts 60 minutes.
uint32_t CacheFlushTicks(int16_t choice) {
  switch (choice) {
    case 1: return 36000;
    case 2: return 54000;
    case 3: return 108000;
    case 4: return 216000;
    default: return 0;
  }
}

void SetCacheFlushInterval(int16_t choice) { tabulo::core::SetFlushInterval(CacheFlushTicks(choice)); }

}  // namespace tabulo::app::hosts
