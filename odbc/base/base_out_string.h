// Output text arguments of ODBC calls: the text is cut to the caller's buffer
// and terminated, the full length is reported, and a cut queues warning 01004.
#pragma once
#include <string>

#include "base_odbc.h"
#include "qe_status.h"

// Lengths travel back in 16 bits; a longer text reports the largest.
SQLSMALLINT baseShortLength(SQLLEN length);

// `bufferLength` counts bytes with the terminator. A null buffer only reports
// the length. Returns true when the text was cut.
bool baseOutString(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength, SQLSMALLINT* length);
bool baseOutString(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength, SQLINTEGER* length);

// An output buffer argument of the statement functions: the buffer with its
// length and up to three places that receive the value's length or the null
// indicator. A value cut to the buffer queues 01004.
class BaseOutString {
 public:
  BaseOutString(SQLPOINTER buffer, SQLLEN bufferLength, SQLSMALLINT* shortLength, SQLLEN* length,
                SQLLEN* indicator = nullptr)
      : buffer_(static_cast<char*>(buffer)),
        bufferLength_(bufferLength),
        shortLength_(shortLength),
        length_(length),
        indicator_(indicator != length ? indicator : nullptr) {}

  // Stores the full length; copies what fits (leaving room for the
  // terminator when `terminate` is set) and terminates.
  QeStatus setValue(const void* data, SQLLEN length, bool terminate);
  QeStatus setStrValue(const std::string& text) { return setValue(text.data(), static_cast<SQLLEN>(text.size()), true); }
  QeStatus setBufValue(const void* data, SQLLEN length) { return setValue(data, length, false); }
  // SQL_NULL_DATA in the length; 22002 when there is nowhere to put it.
  QeStatus setNull();
  // Moves to another row of a bound array: by `elementSize` when it is not 0
  // (row-wise binding), else by one buffer and one length (column-wise).
  void bumpUp(SQLLEN elementSize, SQLLEN count);

  char* buffer() const { return buffer_; }
  SQLLEN bufferLength() const { return bufferLength_; }
  void setBufferLength(SQLLEN length) { bufferLength_ = length; }
  SQLLEN* lengthPointer() const { return length_; }

 private:
  char* buffer_;
  SQLLEN bufferLength_;
  SQLSMALLINT* shortLength_;
  SQLLEN* length_;
  SQLLEN* indicator_;
};
