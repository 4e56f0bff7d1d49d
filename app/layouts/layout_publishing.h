// Publishing a changed layout: its list entry 4/1/L follows its data 4/5/L
// (the change counter at 4/1/L/0 raised by one, 16 bits wrapping, or
// 0x3FFF when the entry had none; the data's name copied to 4/1/L/1, "?"
// when the data has none; the hidden mark 4/1/L/2 present exactly when the
// settings hide the layout), and, when the window reads its layouts from a
// copy apart from the file, the data copied back to the file.
#pragma once
#include <cstdint>

namespace tabulo::layout {

constexpr uint16_t kFirstChangeCounter = 0x3FFF;
constexpr uint8_t kChangeCounterItem = 0, kHiddenMarkItem = 2;

// The counter at 4/1/L/0 of the slot; 0x3FFF when absent.
uint16_t GetLayoutChangeCounter(int16_t slot, const uint8_t* layoutKey);
// The same read under the host's lock of the entry 4/1/L when the slot is a
// guest's on a shared file, where another copy may publish the layout
// meanwhile; false when the host did not grant the lock (the wait gave up).
[[nodiscard]] bool GetLayoutChangeCounterLocked(int16_t slot, const uint8_t* layoutKey, uint16_t* counter);
// Brings the list entry of layout L in fileSlot up to date with its data in
// layoutSlot; 0 when done, else the engine's error (nothing is written when
// the data is missing from layoutSlot).
[[nodiscard]] int16_t SyncLayoutListEntry(int16_t fileSlot, int16_t layoutSlot, const uint8_t* layoutKey);
// SyncLayoutListEntry, then the data copied from layoutSlot to fileSlot when
// they differ. 0 when done.
[[nodiscard]] int16_t PublishLayout(int16_t fileSlot, int16_t layoutSlot, const uint8_t* layoutKey);

}  // namespace tabulo::layout
