// Encoding, decoding and comparing sort keys. Numbers go through the base
// layer's conversions into the key's internal type, so a key never holds a
// value the column could not.
#include "flat_sort_key.h"

#include <algorithm>
#include <cstring>

#include "base_error.h"
#include "qe_text.h"

namespace {

// Turns column values into fixed-width byte keys, turns such keys back into values, and orders two
// keys of one column. Length, encoding, decoding and comparison each map the SQL type to a KeyKind
// and switch on it, so a change to one layout has to be made in all of them together. The usual
// path sizes a buffer with sortKeyLength, fills it with valueToSortKey and passes it to
// compareSortKeys or sortKeyToValue with the same type and unsigned flag. Nothing is kept between
// calls except the key bytes, which chunked text and binary values fill over several calls.
enum class KeyKind { kChar, kBinary, kVarChar, kVarBinary, kPacked, kInteger, kReal, kSmall, kTiny, kDouble,
                     kDate, kTime, kTimestamp, kBit, kNone };

// BIGINT shares the packed decimal layout, so the unsigned flag plays no part in its key, and
// FLOAT is held as a double. A type outside the list gives kNone: its length is 0, encoding fails
// with 07006, decoding yields null and two keys compare equal.
KeyKind kindOf(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR: return KeyKind::kChar;
    case SQL_BINARY: return KeyKind::kBinary;
    case SQL_VARCHAR: case SQL_LONGVARCHAR: return KeyKind::kVarChar;
    case SQL_VARBINARY: case SQL_LONGVARBINARY: return KeyKind::kVarBinary;
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_BIGINT: return KeyKind::kPacked;
    case SQL_INTEGER: return KeyKind::kInteger;
    case SQL_REAL: return KeyKind::kReal;
    case SQL_SMALLINT: return KeyKind::kSmall;
    case SQL_TINYINT: return KeyKind::kTiny;
    case SQL_FLOAT: case SQL_DOUBLE: return KeyKind::kDouble;
    case SQL_DATE: case SQL_TYPE_DATE: return KeyKind::kDate;
    case SQL_TIME: case SQL_TYPE_TIME: return KeyKind::kTime;
    case SQL_TIMESTAMP: case SQL_TYPE_TIMESTAMP: return KeyKind::kTimestamp;
    case SQL_BIT: return KeyKind::kBit;
    default: return KeyKind::kNone;
  }
}

bool isLongType(SQLSMALLINT sqlType) { return sqlType == SQL_LONGVARCHAR || sqlType == SQL_LONGVARBINARY; }

SQLULEN varWidth(SQLSMALLINT sqlType, SQLULEN precision, SQLULEN longSortWidth) {
  SQLULEN width = isLongType(sqlType) ? longSortWidth : precision;
  // The cap is the largest count the 16-bit length can hold. A LONGVARCHAR with a sort width of
  // 100000 is keyed on its first 65535 bytes, and its key takes 65537.
  return std::min<SQLULEN>(width, 65535);
}

// The internal type and width behind the presence byte of a fixed key.
InternalType fixedInternalType(KeyKind kind, bool unsignedFlag, size_t* width) {
  switch (kind) {
    case KeyKind::kInteger: *width = 4; return unsignedFlag ? kInternalULong : kInternalSLong;
    case KeyKind::kReal: *width = 4; return kInternalFloat;
    case KeyKind::kSmall: *width = 2; return unsignedFlag ? kInternalUShort : kInternalSShort;
    case KeyKind::kTiny: *width = 1; return unsignedFlag ? kInternalUTinyInt : kInternalSTinyInt;
    // Reached for kDouble alone: both callers handle the remaining kinds in their own cases and
    // leave early for kNone.
    default: *width = 8; return kInternalDouble;
  }
}

uint16_t storedLength(const unsigned char* key) {
  uint16_t length;
  std::memcpy(&length, key, 2);
  return length;
}

bool isNullKey(const unsigned char* key, KeyKind kind, SQLULEN precision, SQLULEN width) {
  switch (kind) {
    case KeyKind::kVarChar: case KeyKind::kVarBinary:
      // Null and the empty string both store length 0; the byte behind it tells them apart, 0xFF
      // padding for an empty string and 0 for null. With width 0 there is no such byte, and the
      // key counts as null.
      return storedLength(key) == 0 && (width == 0 || key[2] == 0);
    case KeyKind::kPacked:
      // The sign is the low half of the last byte. Precision 5 gives (5 + 2) / 2 = 3 bytes, so it
      // lies in key[2].
      return (key[(precision + 2) / 2 - 1] & 0x0F) == 0;
    default:
      return key[0] == 0;
  }
}

template <typename Number>
int compareNumbers(const unsigned char* left, const unsigned char* right) {
  // The operands start right behind the presence byte and need not be aligned for Number, so they
  // are copied into locals before use.
  Number a, b;
  std::memcpy(&a, left, sizeof a);
  std::memcpy(&b, right, sizeof b);
  return a < b ? -1 : (a > b ? 1 : 0);
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int compareText(const unsigned char* left, size_t leftLength, const unsigned char* right, size_t rightLength,
                bool internationalSort) {
  const char* a = reinterpret_cast<const char*>(left);
  const char* b = reinterpret_cast<const char*>(right);
  return sign(internationalSort ? strCompareIntl(a, leftLength, b, rightLength) : strCompare(a, leftLength, b, rightLength));
}

int compareBytes(const unsigned char* left, size_t leftLength, const unsigned char* right, size_t rightLength) {
  // The common prefix decides first; if it is equal, the shorter operand sorts first, so 01 02
  // comes before 01 02 00.
  int result = std::memcmp(left, right, std::min(leftLength, rightLength));
  if (result != 0) return sign(result);
  return leftLength == rightLength ? 0 : (leftLength < rightLength ? -1 : 1);
}

}  // namespace

SQLLEN sortKeyLength(SQLSMALLINT sqlType, SQLULEN precision, SQLULEN longSortWidth) {
  switch (kindOf(sqlType)) {
    case KeyKind::kChar: case KeyKind::kBinary: return static_cast<SQLLEN>(precision + 1);
    case KeyKind::kVarChar: case KeyKind::kVarBinary:
      return static_cast<SQLLEN>(varWidth(sqlType, precision, longSortWidth) + 2);
    // One nibble per digit plus one for the sign, rounded up to whole bytes: precision 4 needs 5
    // nibbles, precision 5 needs 6, and both take 3 bytes.
    case KeyKind::kPacked: return static_cast<SQLLEN>((precision + 2) / 2);
    case KeyKind::kInteger: case KeyKind::kReal: return 5;
    case KeyKind::kSmall: return 3;
    case KeyKind::kTiny: return 2;
    case KeyKind::kDouble: return 9;
    case KeyKind::kDate: return 4;
    case KeyKind::kTime: return 3;
    case KeyKind::kTimestamp: return 11;
    case KeyKind::kBit: return 1;
    default: return 0;
  }
}

// The key buffer must hold sortKeyLength bytes for the same type, precision and long width. Text
// and binary values may come in chunks, each placed at its chunkOffset in the same key; the other
// kinds are converted whole in one call. After a failed conversion the key may be partly written
// and must not be compared.
QeStatus valueToSortKey(const FlatDataValue& value, SQLSMALLINT sqlType, SQLULEN precision, int16_t scale,
                        bool unsignedFlag, unsigned char* key, SQLULEN longSortWidth) {
  KeyKind kind = kindOf(sqlType);
  if (kind == KeyKind::kNone) {
    addOdbcError(kState07006);
    return kQeFailure;
  }
  SQLLEN keyLength = sortKeyLength(sqlType, precision, longSortWidth);
  if (value.isNull()) {
    std::memset(key, 0, static_cast<size_t>(keyLength));
    return kQeSuccess;
  }
  const auto* bytes = static_cast<const unsigned char*>(value.data);
  SQLLEN written = 0;
  switch (kind) {
    case KeyKind::kChar: case KeyKind::kBinary: {
      key[0] = 1;
      // A chunk starting at or past the precision adds nothing, and the test keeps the unsigned
      // subtraction below from wrapping. With precision 5, a 4-byte chunk at offset 3 has 2 bytes
      // copied.
      if (value.chunkOffset < precision) {
        SQLULEN copied = std::min<SQLULEN>(value.length, precision - value.chunkOffset);
        if (copied > 0) std::memcpy(key + 1 + value.chunkOffset, bytes, copied);
        SQLULEN end = value.chunkOffset + copied;
        // Padding waits for the last chunk, the one with nothing remaining. "ab" in a CHAR of
        // precision 4 becomes 01, a, b and two blanks.
        if (value.remaining == 0 && end < precision)
          std::memset(key + 1 + end, kind == KeyKind::kChar ? ' ' : 0, precision - end);
      }
      return kQeSuccess;
    }
    case KeyKind::kVarChar: case KeyKind::kVarBinary: {
      SQLULEN width = varWidth(sqlType, precision, longSortWidth);
      // An empty later chunk leaves the key as it is. An empty first chunk must go on, because it
      // writes the padding that separates an empty string from null.
      if (value.length == 0 && value.chunkOffset != 0) return kQeSuccess;
      SQLULEN copied = value.chunkOffset < width ? std::min<SQLULEN>(value.length, width - value.chunkOffset) : 0;
      if (copied > 0) std::memcpy(key + 2 + value.chunkOffset, bytes, copied);
      // Length and padding are rewritten for each chunk that gets here, so chunks must come in
      // order of offset. With width 10, 6 bytes at offset 0 store length 6 and 4 padding bytes; 8
      // more at offset 6 have 4 copied and store length 10.
      SQLULEN end = std::min<SQLULEN>(value.chunkOffset + copied, width);
      auto length = static_cast<uint16_t>(end);
      std::memcpy(key, &length, 2);
      std::memset(key + 2 + end, 0xFF, width - end);
      return kQeSuccess;
    }
    case KeyKind::kPacked:
      return BaseConvertNum(value.internalType, value.data, static_cast<SQLLEN>(value.length), kInternalPacked, key,
                            &written, static_cast<SQLLEN>(precision), scale, kTruncateSilently, 0);
    case KeyKind::kDate: case KeyKind::kTime: case KeyKind::kTimestamp: {
      InternalType target = kind == KeyKind::kDate ? kInternalDate : (kind == KeyKind::kTime ? kInternalTime : kInternalTimestamp);
      // Receives whichever structure the target type calls for. DATE_STRUCT begins with the same
      // year, month and day fields, so a date can be read through stamp, while a time is laid out
      // differently and is copied out first.
      TIMESTAMP_STRUCT stamp{};
      if (BaseConvertDateTime(value.internalType, value.data, static_cast<SQLLEN>(value.length), target, &stamp,
                              &written, 0, 9, kTruncateSilently, 0) != kQeSuccess)
        return kQeFailure;
      if (kind == KeyKind::kTime) {
        TIME_STRUCT time;
        std::memcpy(&time, &stamp, sizeof time);
        // The added 1 keeps midnight from starting with a 0 byte, which would read as null.
        key[0] = static_cast<unsigned char>(time.hour + 1);
        key[1] = static_cast<unsigned char>(time.minute);
        key[2] = static_cast<unsigned char>(time.second);
        return kQeSuccess;
      }
      // The century goes first so that byte order is date order: 1999 is stored as 20 and 99.
      // Adding 1 keeps the years 0 to 99 apart from null.
      key[0] = static_cast<unsigned char>(stamp.year / 100 + 1);
      key[1] = static_cast<unsigned char>(stamp.year % 100);
      key[2] = static_cast<unsigned char>(stamp.month);
      key[3] = static_cast<unsigned char>(stamp.day);
      if (kind == KeyKind::kTimestamp) {
        key[4] = static_cast<unsigned char>(stamp.hour);
        key[5] = static_cast<unsigned char>(stamp.minute);
        key[6] = static_cast<unsigned char>(stamp.second);
        // The high byte goes first so that comparing bytes orders fractions by value; 500000000 is
        // stored as 1D CD 65 00.
        for (int i = 0; i < 4; ++i) key[7 + i] = static_cast<unsigned char>(stamp.fraction >> (24 - 8 * i));
      }
      return kQeSuccess;
    }
    case KeyKind::kBit: {
      unsigned char bit = 0;
      if (BaseConvertNum(value.internalType, value.data, static_cast<SQLLEN>(value.length), kInternalUTinyInt, &bit,
                         &written, 0, 0, kTruncateSilently, 0) != kQeSuccess)
        return kQeFailure;
      // 0 is stored as 1 and 1 as 2, which leaves 0 free for null.
      key[0] = static_cast<unsigned char>(bit + 1);
      return kQeSuccess;
    }
    default: {
      size_t width;
      InternalType target = fixedInternalType(kind, unsignedFlag, &width);
      key[0] = 1;
      return BaseConvertNum(value.internalType, value.data, static_cast<SQLLEN>(value.length), target, key + 1,
                            &written, 0, 0, kTruncateSilently, 0);
    }
  }
}

// Text, binary, decimal and plain number values refer to the key's own bytes, so the key must stay
// in place and unchanged while the value is in use. The same holds for scratch with dates, times
// and bits.
void sortKeyToValue(const unsigned char* key, SQLSMALLINT sqlType, SQLULEN precision, bool unsignedFlag,
                    FlatDataValue* value, unsigned char* scratch) {
  KeyKind kind = kindOf(sqlType);
  SQLULEN width = kind == KeyKind::kVarChar || kind == KeyKind::kVarBinary ? std::min<SQLULEN>(precision, 65535) : precision;
  value->chunkOffset = 0;
  value->remaining = 0;
  if (kind == KeyKind::kNone || isNullKey(key, kind, precision, width)) {
    value->setNull();
    return;
  }
  auto* bytes = const_cast<unsigned char*>(key);
  switch (kind) {
    case KeyKind::kChar: case KeyKind::kBinary:
      value->setValueBuffer(bytes + 1, 0);
      // The length before padding is not stored, so the padding comes back as part of the value:
      // "ab" from a CHAR of precision 4 returns with two trailing blanks.
      value->length = precision;
      value->internalType = kind == KeyKind::kChar ? kInternalChar : kInternalBinary;
      return;
    case KeyKind::kVarChar: case KeyKind::kVarBinary:
      value->setValueBuffer(bytes + 2, 0);
      value->length = storedLength(key);
      value->internalType = kind == KeyKind::kVarChar ? kInternalChar : kInternalBinary;
      return;
    case KeyKind::kPacked:
      value->setValueBuffer(bytes, 0);
      value->length = (precision + 2) / 2;
      value->internalType = kInternalPacked;
      return;
    case KeyKind::kDate: {
      // Undoes the split of the year: 20 and 99 give (20 - 1) * 100 + 99 = 1999.
      DATE_STRUCT date{static_cast<SQLSMALLINT>((key[0] - 1) * 100 + key[1]), key[2], key[3]};
      std::memcpy(scratch, &date, sizeof date);
      value->setValueBuffer(scratch, 0);
      value->length = sizeof date;
      value->internalType = kInternalDate;
      return;
    }
    case KeyKind::kTime: {
      TIME_STRUCT time{static_cast<SQLUSMALLINT>(key[0] - 1), key[1], key[2]};
      std::memcpy(scratch, &time, sizeof time);
      value->setValueBuffer(scratch, 0);
      value->length = sizeof time;
      value->internalType = kInternalTime;
      return;
    }
    case KeyKind::kTimestamp: {
      TIMESTAMP_STRUCT stamp{static_cast<SQLSMALLINT>((key[0] - 1) * 100 + key[1]), key[2], key[3], key[4], key[5],
                             key[6], static_cast<SQLUINTEGER>(key[7]) << 24 | static_cast<SQLUINTEGER>(key[8]) << 16 |
                                         static_cast<SQLUINTEGER>(key[9]) << 8 | key[10]};
      std::memcpy(scratch, &stamp, sizeof stamp);
      value->setValueBuffer(scratch, 0);
      value->length = sizeof stamp;
      value->internalType = kInternalTimestamp;
      return;
    }
    case KeyKind::kBit:
      scratch[0] = static_cast<unsigned char>(key[0] - 1);
      value->setValueBuffer(scratch, 0);
      value->length = 1;
      value->internalType = kInternalUTinyInt;
      return;
    default: {
      size_t size;
      value->internalType = fixedInternalType(kind, unsignedFlag, &size);
      value->setValueBuffer(bytes + 1, 0);
      value->length = size;
      return;
    }
  }
}

int compareSortKeys(const unsigned char* left, const unsigned char* right, SQLSMALLINT sqlType, SQLULEN precision,
                    bool unsignedFlag, bool internationalSort) {
  KeyKind kind = kindOf(sqlType);
  if (kind == KeyKind::kNone) return 0;
  SQLULEN width = std::min<SQLULEN>(precision, 65535);
  bool leftNull = isNullKey(left, kind, precision, width);
  bool rightNull = isNullKey(right, kind, precision, width);
  if (leftNull || rightNull) return leftNull == rightNull ? 0 : (leftNull ? -1 : 1);
  switch (kind) {
    case KeyKind::kChar:
      return compareText(left + 1, precision, right + 1, precision, internationalSort);
    case KeyKind::kVarChar:
      // The stored lengths keep the 0xFF padding out of the comparison.
      return compareText(left + 2, storedLength(left), right + 2, storedLength(right), internationalSort);
    case KeyKind::kVarBinary:
      return compareBytes(left + 2, storedLength(left), right + 2, storedLength(right));
    case KeyKind::kBinary:
      return compareBytes(left + 1, precision, right + 1, precision);
    case KeyKind::kPacked: {
      size_t length = (precision + 2) / 2;
      // Among negative numbers the larger digits mean the smaller value, so the byte result is
      // reversed. With precision 5, -123 is 00 12 3D and -45 is 00 04 5D; the bytes give 1, and
      // the negated -1 puts -123 first.
      bool leftNegative = (left[length - 1] & 0x0F) == 0x0D;
      bool rightNegative = (right[length - 1] & 0x0F) == 0x0D;
      if (leftNegative != rightNegative) return leftNegative ? -1 : 1;
      int result = compareBytes(left, length, right, length);
      return leftNegative ? -result : result;
    }
    case KeyKind::kInteger:
      // Numbers are in native byte order and need a typed comparison; on a little-endian machine
      // 256 begins with 00 and 1 with 01, so comparing bytes would put 256 first.
      return unsignedFlag ? compareNumbers<uint32_t>(left + 1, right + 1) : compareNumbers<int32_t>(left + 1, right + 1);
    case KeyKind::kSmall:
      return unsignedFlag ? compareNumbers<uint16_t>(left + 1, right + 1) : compareNumbers<int16_t>(left + 1, right + 1);
    case KeyKind::kTiny:
      return unsignedFlag ? compareNumbers<uint8_t>(left + 1, right + 1) : compareNumbers<int8_t>(left + 1, right + 1);
    case KeyKind::kReal: return compareNumbers<float>(left + 1, right + 1);
    case KeyKind::kDouble: return compareNumbers<double>(left + 1, right + 1);
    // Fields run from the largest unit to the smallest and memcmp treats bytes as unsigned, so
    // byte order is chronological here and in the next two cases.
    case KeyKind::kDate: return compareBytes(left, 4, right, 4);
    case KeyKind::kTime: return compareBytes(left, 3, right, 3);
    case KeyKind::kTimestamp: return compareBytes(left, 11, right, 11);
    case KeyKind::kBit: return compareBytes(left, 1, right, 1);
    default: return 0;
  }
}
