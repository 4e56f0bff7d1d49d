// The network side of the stored preferences: the cache flush choice (0-4)
// read from a stored number of minutes, its interval in ticks, and the
// setter that hands that interval to the storage engine's idle pass.
#pragma once
#include <cstdint>

namespace tabulo::app::hosts {

// 0 stays 0; up to 10 minutes 1, up to 15 2, up to 30 3, above 30 4.
int16_t CacheFlushChoiceFromMinutes(uint32_t minutes);
// 0 (idle time), 36,000, 54,000, 108,000 or 216,000 ticks; any other choice 0.
uint32_t CacheFlushTicks(int16_t choice);
// Sets the engine's flush interval from a choice.
void SetCacheFlushInterval(int16_t choice);

}  // namespace tabulo::app::hosts
