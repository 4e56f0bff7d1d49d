// BaseConvertNum: reads the source into the decimal intermediate, writes it
// into the target, and turns dropped fraction digits into the warning or
// failure that the truncation mode asks for.
#include "base_convert_internal.h"
#include "base_decimal.h"
#include "base_error.h"

QeStatus baseFractionLoss(uint16_t truncationMode, uint32_t direction) {
  if (truncationMode == kTruncateSilently) return kQeSuccess;
  if (truncationMode == kTruncateWarnsOrFails && isOdbc3(direction)) {
    addOdbcError(fromApplication(direction) ? kState22001 : kState22003);
    return kQeFailure;
  }
  addOdbcWarning(kState01S07);
  return kQeSuccess;
}

QeStatus BaseConvertNum(InternalType fromType, const void* data, SQLLEN length, InternalType toType, void* out,
                        SQLLEN* outLength, SQLLEN lengthOption, int16_t scale, uint16_t truncationMode,
                        uint32_t directionFlags) {
  BaseDecimalNumber number;
  uint16_t state = decimalFromSource(fromType, data, length, lengthOption, scale, &number);
  if (state != 0) {
    addOdbcError(state);
    return kQeFailure;
  }
  SQLLEN fullLength = 0;
  bool textSource = fromType == kInternalChar || fromType == kInternalWChar;
  BaseConvertTarget target{toType, out, outLength, lengthOption, scale, directionFlags, textSource, &fullLength};
  bool loss = false;
  state = decimalToTarget(number, target, &loss);
  if (state != 0) {
    addOdbcError(state);
    return kQeFailure;
  }
  if (!loss) return kQeSuccess;
  // A cut text tells its full length in the silent mode, so that the caller sees the cut.
  if (toType == kInternalChar && truncationMode == kTruncateSilently && outLength != nullptr) *outLength = fullLength;
  return baseFractionLoss(truncationMode, directionFlags);
}
