// BaseConvertNum: reads the source into the decimal intermediate, writes it
// into the target, and turns dropped fraction digits into the warning or
// failure that the truncation mode asks for.
#include <cmath>
#include <cstring>

#include "base_convert_internal.h"
#include "base_decimal.h"
#include "base_error.h"

bool baseSourceText(InternalType type, const void* data, SQLLEN length, std::string* text) {
  text->clear();
  if (type != kInternalWChar) {
    const char* narrow = static_cast<const char*>(data);
    text->assign(narrow, length < 0 ? std::strlen(narrow) : static_cast<size_t>(length));
    return true;
  }
  const auto* wide = static_cast<const SQLWCHAR*>(data);
  size_t count = 0;
  if (length < 0) {
    while (wide[count] != 0) ++count;
  } else {
    count = static_cast<size_t>(length) / sizeof(SQLWCHAR);
  }
  bool ascii = true;
  for (size_t i = 0; i < count; ++i) {
    if (wide[i] > 0x7F) ascii = false;
    *text += static_cast<char>(wide[i] & 0x7F);
  }
  return ascii;
}

QeStatus baseFractionLoss(uint16_t truncationMode, uint32_t direction) {
  if (truncationMode == kTruncateSilently) return kQeSuccess;
  if (truncationMode == kTruncateWarnsOrFails && isOdbc3(direction)) {
    addOdbcError(fromApplication(direction) ? kState22001 : kState22003);
    return kQeFailure;
  }
  addOdbcWarning(kState01S07);
  return kQeSuccess;
}

namespace {

// A number source that holds a whole number, as a double (exact for every
// integer type up to 32 bits; a double only when it has no fraction).
bool wholeSource(InternalType type, const void* data, double* value) {
  switch (type) {
    case kInternalSTinyInt: { int8_t v; std::memcpy(&v, data, 1); *value = v; return true; }
    case kInternalUTinyInt: { uint8_t v; std::memcpy(&v, data, 1); *value = v; return true; }
    case kInternalSShort: { int16_t v; std::memcpy(&v, data, 2); *value = v; return true; }
    case kInternalUShort: { uint16_t v; std::memcpy(&v, data, 2); *value = v; return true; }
    case kInternalSLong: { int32_t v; std::memcpy(&v, data, 4); *value = v; return true; }
    case kInternalULong: { uint32_t v; std::memcpy(&v, data, 4); *value = v; return true; }
    case kInternalDouble: {
      std::memcpy(value, data, 8);
      return std::trunc(*value) == *value;
    }
    default:
      return false;
  }
}

}  // namespace

QeStatus BaseConvertNum(InternalType fromType, const void* data, SQLLEN length, InternalType toType, void* out,
                        SQLLEN* outLength, SQLLEN lengthOption, int16_t scale, uint16_t truncationMode,
                        uint32_t directionFlags) {
  // Whole numbers, the most common values, skip the decimal digits: what
  // they give is what the digits would give.
  double whole = 0;
  if (data != nullptr && out != nullptr && wholeSource(fromType, data, &whole)) {
    BaseConvertTarget direct{toType, out, outLength, lengthOption, scale, directionFlags, false, nullptr};
    if (decimalWriteWholeNumber(whole, direct)) return kQeSuccess;
  }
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
