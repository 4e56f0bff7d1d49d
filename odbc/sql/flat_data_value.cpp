// The engine's typed value: ownership of its bytes, fitting to a column, and
// keeping the tail of a borrowed chunk.
#include "flat_data_value.h"

#include <cstring>

#include "base_error.h"
#include "qe_error.h"
#include "qe_memory.h"

namespace {

// The internal type a column of an exact numeric SQL type stores, or -1.
int32_t chosenInternalType(SQLSMALLINT targetType, bool unsignedFlag, InternalType valueType) {
  // valueType matters for REAL alone: a double is given kInternalFloat, while any other value gets
  // -1, which makes fitToColumn skip its trial conversion.
  switch (targetType) {
    case SQL_NUMERIC: case SQL_DECIMAL: return kInternalPacked;
    case SQL_INTEGER: return unsignedFlag ? kInternalULong : kInternalSLong;
    case SQL_SMALLINT: return unsignedFlag ? kInternalUShort : kInternalSShort;
    case SQL_TINYINT: case SQL_BIT: return unsignedFlag ? kInternalUTinyInt : kInternalSTinyInt;
    case SQL_BIGINT: return unsignedFlag ? kInternalUBigInt : kInternalSBigInt;
    case SQL_REAL: return valueType == kInternalDouble ? kInternalFloat : -1;
    default: return -1;
  }
}

// For these targets fitToColumn answers kFitsWithLoss without trying a conversion, so that answer
// says nothing about the value's range.
bool convertsItself(SQLSMALLINT targetType) {
  switch (targetType) {
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_DATE: case SQL_TIME: case SQL_TYPE_DATE: case SQL_TYPE_TIME:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool flatIsCharacterOrBinaryType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_BINARY: case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return true;
    default:
      return false;
  }
}

FlatDataValue::~FlatDataValue() { releaseData(); }

void FlatDataValue::releaseData() {
  // Borrowed bytes are just forgotten. Clearing both the pointer and the ownership flag lets this
  // run again, as when the destructor follows setNull, without a second free.
  if ((flags & kFlatValueOwnsData) != 0) ramFree(data);
  data = nullptr;
  flags &= ~kFlatValueOwnsData;
}

void FlatDataValue::setValueBuffer(void* newData, unsigned owns) {
  // Passing the pointer already held keeps the bytes and only renews the flags, so ownership of
  // the same buffer can change. Releasing first in that case would leave data pointing at freed
  // memory.
  if (newData != data) releaseData();
  data = newData;
  flags &= ~(kFlatValueNull | kFlatValueChunked | kFlatValueOwnsData);
  if ((owns & 1) != 0) flags |= kFlatValueOwnsData;
}

void FlatDataValue::setNull() {
  releaseData();
  length = 0;
  flags |= kFlatValueNull;
}

QeStatus FlatDataValue::fitToColumn(SQLULEN precision, int16_t scale, SQLSMALLINT targetType, SQLULEN targetSize,
                                    int16_t targetScale, bool unsignedFlag, int16_t* result) {
  if (result != nullptr) *result = kFitsAsItIs;
  if (isNull()) return kQeSuccess;
  if (internalType == kInternalPacked) {
    if ((targetType == SQL_NUMERIC || targetType == SQL_DECIMAL) && precision == targetSize && scale == targetScale)
      return kQeSuccess;
    // The decimal gets a buffer of its own because the conversion still reads the packed bytes.
    // setValueBuffer then drops those, freeing them if owned. If the conversion fails, the new
    // buffer is freed here and the value keeps its packed form.
    void* decimal = ramAllocZ(sizeof(BaseDecimalNumber));
    if (decimal == nullptr) {
      addOdbcError(kStateHY001);
      return kQeFailure;
    }
    SQLLEN written = 0;
    if (BaseConvertNum(kInternalPacked, data, static_cast<SQLLEN>(length), kInternalDecimal, decimal, &written,
                       static_cast<SQLLEN>(precision), scale, kTruncateSilently, 0) != kQeSuccess) {
      ramFree(decimal);
      return kQeFailure;
    }
    setValueBuffer(decimal, 1);
    length = static_cast<SQLULEN>(written);
    internalType = kInternalDecimal;
  }
  if (flatIsCharacterOrBinaryType(targetType)) {
    if ((flags & kFlatValueChunked) != 0) {
      // A chunked value is judged by remaining alone, and its length stays as it is.
      // kFlatRemainingUnknown is negative, so an unknown remainder passes as fitting.
      if (remaining > static_cast<SQLLEN>(targetSize)) {
        remaining = static_cast<SQLLEN>(targetSize);
        if (result != nullptr) *result = kFitsWithLoss;
      }
    } else if (chunkOffset + length > targetSize) {
      // Cuts at the column's end, counted from the start of the whole value. With targetSize 10, a
      // chunk at offset 8 of length 5 would reach 13, so its length becomes 2; a chunk at offset
      // 12 lies wholly past the end and gets 0, where a plain subtraction would wrap around.
      length = targetSize > chunkOffset ? targetSize - chunkOffset : 0;
      flags &= ~kFlatValueNull;
      if (result != nullptr) *result = kFitsWithLoss;
    }
    return kQeSuccess;
  }
  if (convertsItself(targetType)) {
    if (result != nullptr) *result = kFitsWithLoss;
    return kQeSuccess;
  }
  int32_t chosen = chosenInternalType(targetType, unsignedFlag, internalType);
  if (chosen < 0) {
    if (targetType == SQL_REAL && result != nullptr) *result = kFitsWithLoss;
    return kQeSuccess;
  }
  bool exactNumeric = targetType == SQL_NUMERIC || targetType == SQL_DECIMAL;
  // A value already in the column's internal type needs no trial. NUMERIC and DECIMAL are always
  // tried, because the column's size and scale matter too.
  if (!exactNumeric && chosen == internalType) return kQeSuccess;
  if (result != nullptr) *result = kFitsWithLoss;
  // A trial conversion: the value keeps its own bytes and type.
  alignas(8) unsigned char scratch[sizeof(BaseDecimalNumber) + 8];
  SQLLEN written = 0;
  SQLLEN trialLength = exactNumeric ? static_cast<SQLLEN>(targetSize) : 0;
  // Bounds the length handed to the trial by the size of scratch: a column size of 0, or one above
  // the bound, is replaced by the bound itself.
  if (exactNumeric && (targetSize < 1 || targetSize > 2 * sizeof scratch - 2)) trialLength = 2 * sizeof scratch - 2;
  if (BaseConvertNum(internalType, data, static_cast<SQLLEN>(length), static_cast<InternalType>(chosen), scratch,
                     &written, trialLength, targetScale, kTruncateSilently, 0) == kQeSuccess)
    return kQeSuccess;
  // Without a result argument the conversion's error stays posted and goes with the failure. With
  // one, the answer travels in the result, so the error is cleared.
  if (result == nullptr) return kQeFailure;
  QeErrorKeeper::clearLastError();
  // Only the sign matters here: a target marked floating takes every digit.
  BaseDecimalNumber where{};
  where.flags = kDecimalFromFloat;
  // The failed value is read once more for its sign: if the trial fails for -70000 into a SMALLINT
  // the answer is kBelowRange, for 70000 it is kAboveRange. Something that is no number has its
  // flags reset and so also ends as kAboveRange. A precision of 0 is replaced by 15.
  if (BaseConvertNum(internalType, data, static_cast<SQLLEN>(length), kInternalDecimal, &where, &written,
                     precision == 0 ? 15 : static_cast<SQLLEN>(precision), scale, kTruncateSilently, 0) != kQeSuccess) {
    // The value is no number at all: it fits nowhere in the range.
    QeErrorKeeper::clearLastError();
    where.flags = 0;
  }
  *result = (where.flags & kDecimalNegative) != 0 ? kBelowRange : kAboveRange;
  return kQeSuccess;
}

QeStatus FlatDataValue::keepFromOffset(SQLULEN absoluteOffset) {
  // Having nothing to copy counts as success. For a chunk at offset 100 with length 50, offsets
  // 100 to 149 go on, so at least one byte is kept below.
  if ((flags & kFlatValueOwnsData) != 0 || absoluteOffset < chunkOffset || absoluteOffset >= chunkOffset + length)
    return kQeSuccess;
  // In that chunk, offset 120 skips 20 bytes and keeps 30. The chunk still ends at 150, which is
  // why remaining needs no change.
  SQLULEN skip = absoluteOffset - chunkOffset;
  SQLULEN kept = length - skip;
  void* copy = ramAlloc(kept);
  if (copy == nullptr) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  std::memcpy(copy, static_cast<const unsigned char*>(data) + skip, kept);
  // setValueBuffer clears the chunked flag, so it is saved here and put back afterwards; otherwise
  // the tail would pass for a whole value.
  bool wasChunked = (flags & kFlatValueChunked) != 0;
  setValueBuffer(copy, 1);
  if (wasChunked) flags |= kFlatValueChunked;
  chunkOffset = absoluteOffset;
  length = kept;
  return kQeSuccess;
}
