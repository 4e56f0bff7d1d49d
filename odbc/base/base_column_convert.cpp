// Column values to C types: text and binary targets take the part of the
// value from the piece offset on; every other target goes through the
// conversions of the base layer into a scratch value first, so that a
// buffer length given with a fixed-size type never matters.
#include "base_column_convert.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base_error.h"
#include "base_descriptor.h"
#include "base_type_matrix.h"
#include "qe_unicode.h"

namespace {

constexpr SQLLEN kScratchSize = 128;
// A number's text before it is cut to the application's buffer: room for
// every whole digit of the largest double (309) and its sign, so that a
// long number is cut there with 01004 like any text, not refused.
constexpr SQLLEN kTextScratchSize = 512;

QeStatus pieceOf(const char* data, SQLLEN length, SQLLEN pieceOffset, BaseOutString& out, bool terminate) {
  if (pieceOffset > length) pieceOffset = length;
  return out.setValue(data + pieceOffset, length - pieceOffset, terminate);
}

// Wide text: the ANSI text as UTF-16, in pieces of whole characters with a
// two-byte terminator.
QeStatus widePieceOf(const char* data, SQLLEN length, SQLLEN pieceOffset, BaseOutString& out) {
  std::vector<uint16_t> wide(static_cast<size_t>(length) + 1);
  size_t count = xwAnsiToUnicode(wide.data(), wide.size(), data, static_cast<long>(length));
  SQLLEN bytes = static_cast<SQLLEN>(count * 2);
  if (pieceOffset > bytes) pieceOffset = bytes;
  SQLLEN remaining = bytes - pieceOffset;
  const char* from = reinterpret_cast<const char*>(wide.data()) + pieceOffset;
  SQLLEN room = out.bufferLength() - 2;
  if (remaining > room && room >= 0) {
    // Only whole characters go out; the cut still reports the full length.
    SQLLEN even = room & ~static_cast<SQLLEN>(1);
    out.setBufferLength(even + 2);
  }
  QeStatus status = out.setValue(from, remaining, false);
  SQLLEN written = std::min(remaining, out.bufferLength() - 2);
  if (out.buffer() != nullptr && out.bufferLength() >= 2 && written >= 0) {
    out.buffer()[written] = '\0';
    out.buffer()[written + 1] = '\0';
  }
  return status;
}

bool isBinarySqlType(SQLSMALLINT sqlType) {
  return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

}  // namespace

QeStatus baseValueToApplication(InternalType fromType, const void* data, SQLLEN length, SQLSMALLINT sqlType,
                                SQLSMALLINT cType, BaseOutString& out, SQLLEN pieceOffset, bool odbc3) {
  if (data == nullptr) return out.setNull();
  uint32_t direction = (odbc3 ? kConvertOdbc3 : kConvertOdbc2) | kConvertToApplication;
  const char* bytes = static_cast<const char*>(data);
  if (cType == SQL_C_BINARY) {
    if (fromType == kInternalChar || fromType == kInternalBinary) return pieceOf(bytes, length, pieceOffset, out, false);
    // Fixed-size values go out as their bytes.
    return pieceOf(bytes, length, pieceOffset, out, false);
  }
  if (cType == SQL_C_WCHAR) {
    if (fromType == kInternalChar) return widePieceOf(bytes, length, pieceOffset, out);
    char text[kScratchSize];
    SQLLEN textLength = 0;
    if (BaseConvertDateTime(fromType, data, length, kInternalChar, text, &textLength, kScratchSize, 0,
                            kTruncateWarns, direction) != kQeSuccess)
      return kQeFailure;
    return widePieceOf(text, textLength, pieceOffset, out);
  }
  if (cType == SQL_C_CHAR) {
    if (fromType == kInternalChar) return pieceOf(bytes, length, pieceOffset, out, true);
    if (fromType == kInternalBinary || isBinarySqlType(sqlType)) {
      static const char kHex[] = "0123456789ABCDEF";
      std::string hex;
      for (SQLLEN i = 0; i < length; ++i) {
        hex += kHex[(static_cast<unsigned char>(bytes[i]) >> 4) & 0xF];
        hex += kHex[static_cast<unsigned char>(bytes[i]) & 0xF];
      }
      return pieceOf(hex.data(), static_cast<SQLLEN>(hex.size()), pieceOffset * 2, out, true);
    }
    char text[kTextScratchSize];
    SQLLEN textLength = 0;
    BaseErrorList* errors = currentBaseErrorList();
    size_t before = errors != nullptr ? errors->count() : 0;
    if (BaseConvertDateTime(fromType, data, length, kInternalChar, text, &textLength, kScratchSize, 0,
                            kTruncateWarns, direction) != kQeSuccess) {
      // Too long for the usual text (1E308 has no exponent form): the
      // whole digits, cut to the application's buffer like any text.
      if (errors == nullptr) return kQeFailure;
      while (errors->count() > before) errors->removeLast();
      if (BaseConvertDateTime(fromType, data, length, kInternalChar, text, &textLength, kTextScratchSize, 0,
                              kTruncateWarns, direction) != kQeSuccess)
        return kQeFailure;
    }
    return pieceOf(text, textLength, pieceOffset, out, true);
  }
  int32_t target = baseInternalTypeForCType(cType, false);
  if (target < 0) {
    addOdbcError(kState07006);
    return kQeFailure;
  }
  alignas(16) char scratch[kScratchSize];
  memset(scratch, 0, sizeof(scratch));
  SQLLEN written = 0;
  if (BaseConvertDateTime(fromType, data, length, static_cast<InternalType>(target), scratch, &written,
                          kScratchSize, 0, kTruncateWarns, direction) != kQeSuccess)
    return kQeFailure;
  SQLLEN size = baseFixedCTypeSize(cType);
  if (size == 0) size = written;
  // A fixed-size target fills its own size whatever buffer length was given.
  out.setBufferLength(size);
  return out.setValue(scratch, size, false);
}
