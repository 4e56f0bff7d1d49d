// Values of a converted file read and written whole, whether the store
// keeps them directly or as large values: old records of either size reach
// the passes the same way.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::documents::convert {

// The value at the key below the slot; false when there is none.
bool GetStoredValue(int16_t slot, const uint8_t* key, std::string* out);
// Replaces the value: directly when short, else as a large value. These
// answer 0, or the engine's error of the write the disk refused.
[[nodiscard]] int16_t PutStoredValue(int16_t slot, const uint8_t* key, const std::string& value);
// Replaces the value with a large value whatever its size (what readers of
// large values only, such as those of steps' attached items, need).
[[nodiscard]] int16_t PutLargeValue(int16_t slot, const uint8_t* key, const std::string& value);

}  // namespace tabulo::documents::convert
