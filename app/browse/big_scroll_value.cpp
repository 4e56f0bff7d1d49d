// The arithmetic of the 32-bit scroll position.
#include "big_scroll_value.h"

namespace tabulo::browse {

// Scales a 32-bit scroll position to a native range and back; the maximum is set first, as the
// other methods depend on it.
void BigScrollValue::SetMaximum(int32_t newMaximum) {
  maximum = newMaximum;
  divisor = int16_t(newMaximum / 30000 + 1);
  if (divisor < 1) divisor = 1;
}

void BigScrollValue::SetValue(int32_t v) { value = v > maximum ? maximum : v; }

int32_t BigScrollValue::FromNative(int32_t native, int32_t nativeMinimum) const {
  // Multiplying back can fall short: maximum 100001 has divisor 4 and native maximum 25000, which
  // would give 100000.
  if (native >= NativeMaximum()) return maximum;
  if (native <= nativeMinimum) return 0;
  return int32_t(divisor) * native;
}

}  // namespace tabulo::browse
