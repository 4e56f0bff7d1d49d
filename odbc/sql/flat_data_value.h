// FlatDataValue: the engine's typed value. It crosses the table-cursor
// interface in both directions and is what expressions produce. A long value
// may travel in chunks: each chunk knows its offset in the whole value and
// how many bytes remain after it. The value may own its bytes (and then frees
// them exactly once) or point into someone else's buffer.
#pragma once
#include <cstdint>

#include "base_convert.h"
#include "qe_object.h"
#include "qe_status.h"

enum FlatValueFlags : uint32_t {
  kFlatValueNull = 0x1,
  kFlatValueOwnsData = 0x2,
  kFlatValueChunked = 0x4,
};

constexpr SQLLEN kFlatRemainingUnknown = -4;

// What fitToColumn found.
enum FlatFitResult : int16_t {
  kFitsAsItIs = 0,
  kFitsWithLoss = 2,  // cut, or to be converted with loss
  kBelowRange = 3,
  kAboveRange = 4,
};

class FlatDataValue : public QeObject {
 public:
  FlatDataValue() = default;
  ~FlatDataValue() override;
  FlatDataValue(const FlatDataValue&) = delete;
  FlatDataValue& operator=(const FlatDataValue&) = delete;

  // Points the value at new bytes (freeing owned old ones), takes ownership
  // from bit 0 of owns, and clears the null and chunked flags. The caller
  // sets the length and the type.
  void setValueBuffer(void* data, unsigned owns);
  void setNull();

  // Prepares the value for a column of the target SQL type and tells how it
  // fits. Without a result argument a value that does not fit is a failure.
  QeStatus fitToColumn(SQLULEN precision, int16_t scale, SQLSMALLINT targetType, SQLULEN targetSize,
                       int16_t targetScale, bool unsignedFlag, int16_t* result);
  // When the value does not own its bytes and the offset lies inside this
  // chunk, copies the bytes from that offset on into an owned buffer.
  QeStatus keepFromOffset(SQLULEN absoluteOffset);

  bool isNull() const { return (flags & kFlatValueNull) != 0; }

  void* data = nullptr;
  SQLULEN length = 0;
  SQLULEN chunkOffset = 0;
  SQLLEN remaining = 0;
  SQLLEN chunkRequest = -1;
  InternalType internalType = kInternalBinary;
  uint32_t flags = kFlatValueNull;

 private:
  void releaseData();
};

// True for the SQL types whose values are text or bytes.
bool flatIsCharacterOrBinaryType(SQLSMALLINT sqlType);
