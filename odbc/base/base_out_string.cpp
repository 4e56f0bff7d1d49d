// Copying texts into the caller's buffers with the truncation warning.
#include "base_out_string.h"

#include <cstring>

#include "base_error.h"

namespace {

// Shared by both baseOutString overloads, which store the full length first. The terminator needs
// a byte of its own, so a text of 5 characters in a buffer of 5 counts as cut and keeps 4.
bool copyOut(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength) {
  bool cut = static_cast<SQLLEN>(text.size()) >= bufferLength;
  if (buffer != nullptr && bufferLength > 0) {
    size_t n = cut ? static_cast<size_t>(bufferLength - 1) : text.size();
    memcpy(buffer, text.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
  }
  // Without a buffer no warning is queued, yet the result still says whether the text would have
  // fitted.
  if (cut && buffer != nullptr) addOdbcWarning(kState01004);
  return cut;
}

}  // namespace

SQLSMALLINT baseShortLength(SQLLEN length) { return static_cast<SQLSMALLINT>(length > 32767 ? 32767 : length); }

bool baseOutString(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength, SQLSMALLINT* length) {
  if (length != nullptr) *length = baseShortLength(static_cast<SQLLEN>(text.size()));
  return copyOut(text, buffer, bufferLength);
}

bool baseOutString(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength, SQLINTEGER* length) {
  if (length != nullptr) *length = static_cast<SQLINTEGER>(text.size());
  return copyOut(text, buffer, bufferLength);
}

QeStatus BaseOutString::setValue(const void* data, SQLLEN length, bool terminate) {
  if (shortLength_ != nullptr) *shortLength_ = baseShortLength(length);
  if (length_ != nullptr) *length_ = length;
  // Zero marks the value as not null. The constructor drops an indicator that is the same pointer
  // as the length, so this cannot overwrite the length just stored.
  if (indicator_ != nullptr) *indicator_ = 0;
  if (buffer_ == nullptr) return kQeSuccess;
  // Five bytes fit a buffer of 5 without a terminator; with one, only 4 are copied.
  SQLLEN room = bufferLength_ - (terminate ? 1 : 0);
  SQLLEN copied = length;
  if (length > room) {
    addOdbcWarning(kState01004);
    copied = room > 0 ? room : 0;
    // There is no room even for a terminator, so nothing may be written.
    if (bufferLength_ <= 0) return kQeSuccess;
  }
  if (copied > 0) memcpy(buffer_, data, static_cast<size_t>(copied));
  if (terminate && bufferLength_ > 0) buffer_[copied] = '\0';
  return kQeSuccess;
}

QeStatus BaseOutString::setNull() {
  // Only the first place present, in this order, receives the null mark.
  if (shortLength_ != nullptr) {
    *shortLength_ = SQL_NULL_DATA;
  } else if (length_ != nullptr) {
    *length_ = SQL_NULL_DATA;
  } else if (indicator_ != nullptr) {
    *indicator_ = SQL_NULL_DATA;
  } else {
    addOdbcError(kState22002);
    return kQeFailure;
  }
  if (buffer_ != nullptr && bufferLength_ > 0) buffer_[0] = '\0';
  return kQeSuccess;
}

void BaseOutString::bumpUp(SQLLEN elementSize, SQLLEN count) {
  // With elementSize 64 and count 3 every pointer moves 192 bytes. With elementSize 0 and a
  // 20-byte buffer, the buffer moves 60 bytes and the length and indicator three SQLLEN each.
  SQLLEN step = elementSize != 0 ? elementSize : bufferLength_;
  if (buffer_ != nullptr) buffer_ += step * count;
  if (length_ != nullptr) {
    length_ = elementSize != 0 ? reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(length_) + elementSize * count)
                               : length_ + count;
  }
  if (indicator_ != nullptr) {
    indicator_ = elementSize != 0
                     ? reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(indicator_) + elementSize * count)
                     : indicator_ + count;
  }
}
