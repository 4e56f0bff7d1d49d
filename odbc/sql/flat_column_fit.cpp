// Fitting a stored value to its column: the range and the cut come from
// FlatDataValue::fitToColumn; a lossy answer for an integer column is looked
// at once more, since a whole number held as a double converts without loss
// although fitToColumn reports every conversion as lossy.
#include "flat_column_fit.h"

#include <cmath>
#include <cstring>

#include "base_error.h"
#include "flat_data_value.h"
#include "flat_dates.h"

namespace {

bool isIntegerType(int16_t sqlType) {
  return sqlType == SQL_INTEGER || sqlType == SQL_SMALLINT || sqlType == SQL_TINYINT || sqlType == SQL_BIGINT ||
         sqlType == SQL_BIT;
}

// A date column holds days from 1 January of year 1 to 31 December 9999 (the
// years a date's fields carry); a time column a time of day. A date's time
// of day, or a time's day, is dropped with the warning 01S07, as a
// conversion between the date types drops it. The blank date stays blank.
QeStatus fitDateTime(FlatRowValue* stored, int16_t sqlType, double date) {
  if (date == kFlatBlankDate) return kQeSuccess;
  static const double kFirstDay = BaseDateToJulian(1, 1, 1);
  static const double kLastDay = BaseDateToJulian(9999, 12, 31);
  bool isTime = sqlType == SQL_TYPE_TIME || sqlType == SQL_TIME;
  // A time of day alone is below 1; anything else must be a day of the range.
  bool inRange = (isTime && date >= 0 && date < 1) || (date >= kFirstDay && date < kLastDay + 1);
  if (!inRange) {
    addOdbcError(kState22008);
    return kQeFailure;
  }
  double day = std::floor(date);
  double kept = date;
  if (sqlType == SQL_TYPE_DATE || sqlType == SQL_DATE) kept = day;
  if (isTime) kept = date - day;
  if (kept != date) {
    *stored = flatNumberValue(kept);
    addOdbcWarning(kState01S07);
  }
  return kQeSuccess;
}

}  // namespace

QeStatus flatFitToColumn(FlatRowValue* stored, const FlatColumnDesc& column, FlatFractionLoss fractionLoss) {
  const FlatRowValue& value = *stored;
  if (value.isNull) return kQeSuccess;
  bool number = value.internalType == kInternalDouble && value.bytes.size() == sizeof(double);
  double numberValue = 0;
  if (number) {
    std::memcpy(&numberValue, value.bytes.data(), sizeof numberValue);
    if (!std::isfinite(numberValue)) {
      addOdbcError(kState22003);
      return kQeFailure;
    }
  }
  if (flatIsDateTimeType(column.sqlType)) {
    if (number) return fitDateTime(stored, column.sqlType, numberValue);
    addOdbcError(kState22018);
    return kQeFailure;
  }
  FlatDataValue fitted;
  fitted.setValueBuffer(const_cast<char*>(value.bytes.data()), 0);
  fitted.length = value.bytes.size();
  fitted.internalType = value.internalType;
  int16_t result = kFitsAsItIs;
  if (fitted.fitToColumn(15, 0, column.sqlType, column.precision, 0, false, &result) != kQeSuccess)
    return kQeFailure;
  switch (result) {
    case kBelowRange:
    case kAboveRange:
      addOdbcError(kState22003);
      return kQeFailure;
    case kFitsWithLoss:
      if (flatIsCharacterOrBinaryType(column.sqlType)) {
        addOdbcError(kState22001);
        return kQeFailure;
      }
      // An integer column keeps the whole part, the loss told, or refuses
      // the value.
      if (number && isIntegerType(column.sqlType) && std::trunc(numberValue) != numberValue) {
        if (fractionLoss == FlatFractionLoss::kRefuse) {
          addOdbcError(kState22001);
          return kQeFailure;
        }
        *stored = flatNumberValue(std::trunc(numberValue));
        addOdbcWarning(kState01S07);
      }
      return kQeSuccess;
    default:
      return kQeSuccess;
  }
}
