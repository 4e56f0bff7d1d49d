// Percent-encoding, Base64 and the argument text of record requests.
#include "qvp_request.h"

namespace {

// Turns a filled-in QvpRequestParms into the argument text of a request and supplies the percent
// and Base64 encodings. qvpBuildQuery writes the database first and the action last, and passes
// database, layout, field names and values through qvpPercentEncode, which asks mustEncode about
// each byte. The user name and password are not part of the text; they stay in the record for the
// sender to pass on separately. Nothing is kept between calls except what the caller leaves in the
// record.
bool mustEncode(unsigned char byte) {
  return byte == 0x20 || (byte >= 0x22 && byte <= 0x26) || byte == 0x2F || (byte >= 0x3A && byte <= 0x40) ||
         (byte >= 0x5B && byte <= 0x60) || (byte >= 0x7B && byte <= 0x7E) || byte >= 0xA0;
}

const char* operatorName(int op) {
  switch (op) {
    case kQvpEqual: return "eq";
    case kQvpGreater: return "gt";
    case kQvpGreaterEqual: return "gte";
    case kQvpLess: return "lt";
    case kQvpLessEqual: return "lte";
    default: return "bw";
  }
}

const char* actionName(int action) {
  switch (action) {
    case kQvpFindAll: return "&-findall";
    case kQvpFindAny: return "&-findany";
    case kQvpNew: return "&-new";
    case kQvpDuplicate: return "&-dup";
    case kQvpEdit: return "&-edit";
    case kQvpDelete: return "&-delete";
    case kQvpView: return "&-view";
    // An unlisted code is sent as a find, but qvpBuildQuery adds paging and operators only for the
    // listed codes it tests.
    default: return "&-find";
  }
}

}  // namespace

void QvpRequestParms::resetFind() {
  action = kQvpFind;
  skip = 0;
  // A find still writes this as "-max=25"; a caller that wants all records must set -1 after the
  // reset.
  maximum = 25;
  recordId.clear();
  finds.clear();
  sorts.clear();
}

void QvpRequestParms::resetAll() {
  resetFind();
  database.clear();
  layout.clear();
  userName.clear();
  password.clear();
  normalized = true;
}

std::string qvpPercentEncode(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  // The bytes must be unsigned: a negative char would make the shift below index outside kDigits.
  // Byte 0xE9 becomes "%e9".
  for (unsigned char byte : text) {
    if (!mustEncode(byte)) {
      out += static_cast<char>(byte);
      continue;
    }
    out += '%';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

std::string qvpBase64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The uint8_t casts keep bytes from 0x80 up from spreading their sign over the group. "Man" is
    // 0x4D616E and gives "TWFu".
    uint32_t group = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 0x3F];
  }
  size_t left = bytes.size() - i;
  // One byte left gives two letters and "==", two give three and "=": "M" becomes "TQ==" and "Ma"
  // becomes "TWE=".
  if (left > 0) {
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (left == 2) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[(group >> 18) & 0x3F];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

std::string qvpBuildQuery(const QvpRequestParms& request) {
  std::string query = "-db=" + qvpPercentEncode(request.database);
  if (!request.layout.empty()) query += "&-lay=" + qvpPercentEncode(request.layout);
  bool paged = request.action == kQvpFind || request.action == kQvpFindAll;
  if (paged) {
    if (request.skip > 0) query += "&-skip=" + std::to_string(request.skip);
    if (request.maximum == -1) query += "&-max=all";
    else if (request.maximum > 0) query += "&-max=" + std::to_string(request.maximum);
  }
  for (const QvpFindItem& item : request.finds) {
    // The operator comes just before the field it applies to, as in "&-op=gte&City=Rome"; other
    // actions send their items without one.
    if (request.action == kQvpFind) query += std::string("&-op=") + operatorName(item.op);
    query += "&" + qvpPercentEncode(item.field) + "=" + qvpPercentEncode(item.value);
  }
  for (const QvpSortItem& item : request.sorts) {
    query += "&-sortfield=" + qvpPercentEncode(item.field);
    query += item.order == 1 ? "&-sortorder=descend" : "&-sortorder=ascend";
    if (item.language >= 1 && item.language <= 127) query += "&-sortlang=" + std::to_string(item.language);
  }
  if (!request.recordId.empty()) query += "&-recid=" + request.recordId;
  if (!request.normalized) query += "&-normal=false";
  query += "&-format=-raw";
  query += actionName(request.action);
  return query;
}
