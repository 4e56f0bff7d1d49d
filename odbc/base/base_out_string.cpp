// Copying texts into the caller's buffers with the truncation warning.
#include "base_out_string.h"

#include <cstring>

#include "base_error.h"

namespace {

bool copyOut(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength) {
  bool cut = static_cast<SQLLEN>(text.size()) >= bufferLength;
  if (buffer != nullptr && bufferLength > 0) {
    size_t n = cut ? static_cast<size_t>(bufferLength - 1) : text.size();
    memcpy(buffer, text.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
  }
  if (cut && buffer != nullptr) addOdbcWarning(kState01004);
  return cut;
}

}  // namespace

bool baseOutString(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength, SQLSMALLINT* length) {
  if (length != nullptr) *length = static_cast<SQLSMALLINT>(text.size());
  return copyOut(text, buffer, bufferLength);
}

bool baseOutString(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength, SQLINTEGER* length) {
  if (length != nullptr) *length = static_cast<SQLINTEGER>(text.size());
  return copyOut(text, buffer, bufferLength);
}
