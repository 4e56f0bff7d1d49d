// A 32-bit scroll position kept beside a native scroll bar whose range must
// stay within 30000: the bar carries value / divisor and maximum / divisor,
// and a thumb position comes back multiplied by the divisor (a list of many
// records scrolls row by row past what the bar itself can count).
#pragma once
#include <cstdint>

namespace tabulo::browse {

struct BigScrollValue {
  int32_t value = 0;
  int32_t maximum = 0;
  int16_t divisor = 1;

  // The maximum and its divisor: maximum / 30000 + 1, as a 16-bit number, at least 1.
  void SetMaximum(int32_t newMaximum);
  // Stores min(v, maximum); a negative value is kept as given (callers clamp).
  void SetValue(int32_t v);
  int32_t NativeValue() const { return value / divisor; }
  int32_t NativeMaximum() const { return maximum / divisor; }
  // The value of a native thumb position: the maximum at or past the native
  // maximum, 0 at or before the native minimum, else divisor times it.
  int32_t FromNative(int32_t native, int32_t nativeMinimum = 0) const;
};

}  // namespace tabulo::browse
