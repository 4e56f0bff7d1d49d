// Fitting a stored value to its column: the range and the cut come from
// FlatDataValue::fitToColumn; a lossy answer for an integer column is looked
// at once more, since a whole number held as a double converts without loss
// although fitToColumn reports every conversion as lossy.
#include "flat_column_fit.h"

#include <cmath>
#include <cstring>

#include "base_error.h"
#include "flat_data_value.h"

namespace {

bool isIntegerType(int16_t sqlType) {
  return sqlType == SQL_INTEGER || sqlType == SQL_SMALLINT || sqlType == SQL_TINYINT || sqlType == SQL_BIGINT ||
         sqlType == SQL_BIT;
}

}  // namespace

QeStatus flatFitToColumn(FlatRowValue* stored, const FlatColumnDesc& column) {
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
      // An integer column keeps the whole part; the loss is told.
      if (number && isIntegerType(column.sqlType) && std::trunc(numberValue) != numberValue) {
        *stored = flatNumberValue(std::trunc(numberValue));
        addOdbcWarning(kState01S07);
      }
      return kQeSuccess;
    default:
      return kQeSuccess;
  }
}
