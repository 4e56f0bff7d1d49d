// Reading and setting cookies.
#include "cookie_formatter.h"

#include <algorithm>
#include <string>

#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

constexpr int kTagCapacity = 2048;
constexpr int kNameCapacity = 63;
constexpr int kKeyLength = 10;
constexpr int kGrowStep = 256;
constexpr int64_t kFileTimeDay = 864000000000;
constexpr int64_t kDaysFrom1601To1970 = 134774;
// 10000-01-01 00:00:00 UTC as a file time; the last second before it is the latest expiry.
constexpr FileTime kFileTimeOfYear10000 = 3067671 * kFileTimeDay;
constexpr int64_t kMostMinutes = kFileTimeOfYear10000 / kFileTimeMinute + 1;

// A count of minutes: leading blanks, a sign, then digits up to the first
// other character; no digits read as 0. Held within what any expiry can use.
int64_t MinutesOf(const CharBuffer& text) {
  int at = 0;
  while (at < text.Length() && (text.CharAt(at) == ' ' || text.CharAt(at) == '\t')) ++at;
  const bool negative = text.CharAt(at) == '-';
  if (negative || text.CharAt(at) == '+') ++at;
  int64_t minutes = 0;
  for (; at < text.Length() && text.CharAt(at) >= '0' && text.CharAt(at) <= '9'; ++at)
    if (minutes < kMostMinutes) minutes = minutes * 10 + (text.CharAt(at) - '0');
  if (minutes > kMostMinutes) minutes = kMostMinutes;
  return negative ? -minutes : minutes;
}

bool IsWordEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '>'; }

// The trimmed text from..to-1 of a buffer.
void TrimmedRange(const CharBuffer& text, int from, int to, CharBuffer& out) {
  out.SetLength(0);
  while (from < to && (text.CharAt(from) == ' ' || text.CharAt(from) == '\t')) ++from;
  while (to > from && (text.CharAt(to - 1) == ' ' || text.CharAt(to - 1) == '\t')) --to;
  for (; from < to; ++from) out += text.CharAt(from);
}

// The index of a character from `from`, or the text's length.
int IndexOr(const CharBuffer& text, char c, int from) {
  const int at = from < text.Length() ? text.FindCharNoCase(c, from, 0) : -1;
  return at < 0 ? text.Length() : at;
}

// The field name of a "field:" text: after its first ":", trimmed.
void FieldNameOf(const CharBuffer& text, CharBuffer& field) {
  const int colon = text.FindCharNoCase(':', text.FindNoCase("field:", 0, 0), 0);
  TrimmedRange(text, colon + 1, IndexOr(text, ']', colon + 1), field);
}

// URL-encodes a name or value, and also the three characters URL encoding
// keeps that a cookie name may not hold, so the part is a single token.
void EncodeCookiePart(CharBuffer& part) {
  part.URLEncode();
  part.ReplaceNoCase(",", "%2c");
  part.ReplaceNoCase("(", "%28");
  part.ReplaceNoCase(")", "%29");
}

}  // namespace

HttpDateParts DatePartsOfFileTime(FileTime time) {
  if (time < 0) time = 0;
  if (time >= kFileTimeOfYear10000) time = kFileTimeOfYear10000 - 1;
  const int64_t days1601 = time / kFileTimeDay;
  const int64_t seconds = (time % kFileTimeDay) / 10000000;
  // Days to a civil date, counted from 1970 in 400-year eras.
  const int64_t z = days1601 - kDaysFrom1601To1970 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  HttpDateParts parts{};
  parts.year = uint16_t(year);
  parts.month = uint16_t(month);
  parts.day = uint16_t(day);
  parts.day_of_week = uint16_t((days1601 + 1) % 7);  // 1 January 1601 was a Monday
  parts.hour = uint16_t(seconds / 3600);
  parts.minute = uint16_t(seconds / 60 % 60);
  parts.second = uint16_t(seconds % 60);
  return parts;
}

FileTime CookieExpiry(FileTime now, int64_t minutes) {
  // Held at the ends before multiplying, so no count of minutes can overflow.
  if (minutes > kMostMinutes) minutes = kMostMinutes;
  if (minutes < -kMostMinutes) minutes = -kMostMinutes;
  const FileTime expiry = now + minutes * kFileTimeMinute;
  if (expiry < 0) return 0;
  return expiry >= kFileTimeOfYear10000 ? kFileTimeOfYear10000 - 1 : expiry;
}

void CookieMonster::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kTagCapacity, 0);
  int scan = position;
  ReadTagText(text, scan, tag);
  CharBuffer name(kNameCapacity, 0);
  TagNameOf(tag, name);
  readsCookie_ = name == "qvp-cookie";
  CharBuffer argument(kTagCapacity, 0);
  int asWritten = position;
  if (!ReadTagArgument(text, position, argument)) return;
  if (readsCookie_) {
    const int comma = IndexOr(argument, ',', 0);
    TrimmedRange(argument, 0, comma, name_);
    CharBuffer word(kNameCapacity, 0);
    int at = comma + 1;
    if (at < argument.Length()) argument.NextToken(at, word, 0);
    encoding_ = word == "url" ? Encoding::kUrl : word == "raw" ? Encoding::kRaw : Encoding::kHtml;
    NoteFieldReferences(result, name_);
    return;
  }
  const int equals = IndexOr(argument, '=', 0);
  TrimmedRange(argument, 0, equals, name_);
  const int comma = IndexOr(argument, ',', equals + 1);
  if (equals < argument.Length()) TrimmedRange(argument, equals + 1, comma, value_);
  NoteFieldReferences(result, name_);
  NoteFieldReferences(result, value_);
  // The options from the tag as written: browsers match a path with its
  // case, so "/QVPro" must not come back as "/qvpro".
  CharBuffer written(kTagCapacity, 0);
  // A tag without that argument keeps the empty text, and the options below fall back to their defaults.
  static_cast<void>(ReadTagArgument(text, asWritten, written, true));
  int option = IndexOr(written, ',', IndexOr(written, '=', 0) + 1);
  while (option < written.Length()) {
    const int start = option + 1;
    option = IndexOr(written, ',', start);
    const int keyEnd = std::min(IndexOr(written, '=', start), option);
    CharBuffer key(kKeyLength, 0);
    TrimmedRange(written, start, keyEnd, key);
    key.ToLower();
    CharBuffer word(255, 0);
    int at = keyEnd + 1;
    while (at < option && (written.CharAt(at) == ' ' || written.CharAt(at) == '\t')) ++at;
    for (; at < option && !IsWordEnd(written.CharAt(at)); ++at) word += written.CharAt(at);
    if (key == "expires") expires_ = word;
    else if (key == "path") path_ = word;
    else if (key == "domain") domain_ = word;
    else if (key == "secure") secure_ = true;
  }
  NoteFieldReferences(result, expires_);
  NoteFieldReferences(result, path_);
  NoteFieldReferences(result, domain_);
}

void CookieMonster::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                           const RenderPosition& position) {
  if (!readsCookie_ || name_.IsEmpty()) return;
  CharBuffer name(0, kGrowStep);
  name = name_;
  SubstituteVariables(context, name, position, nullptr);
  const CharBuffer* cookie = context.request.GetCookie(name);
  if (!cookie || cookie->IsEmpty()) return;
  CharBuffer value(0, kGrowStep);
  value = *cookie;
  // A cookie is whatever the client sent: text in the page unless raw is asked.
  if (encoding_ == Encoding::kUrl) value.URLEncode();
  if (encoding_ == Encoding::kHtml) value.HTMLEncode(false);
  AppendPageValue(context, output, value);
}

void CookieMonster::AppendFieldValue(RenderContext& context, const CharBuffer& field, const RenderPosition& position,
                                     CharBuffer& header) {
  if (!context.services.CanViewField(context.request.databaseName, field)) return;
  TextList values;
  if (context.result.GetFieldValues(position.record, field, values) != 0) return;
  const size_t row = field.FindNoCase("::", 0, 0) >= 0 ? size_t(position.portalRow) : 0;
  if (row >= values.size() || values[row].IsEmpty()) return;
  CharBuffer value(0, kGrowStep);
  value = values[row];
  EncodeCookiePart(value);
  header += value;
}

void CookieMonster::AppendPart(RenderContext& context, const CharBuffer& written, const RenderPosition& position,
                               CharBuffer& header, bool isValue) {
  CharBuffer text(0, kGrowStep);
  text = written;
  SubstituteVariables(context, text, position, nullptr);
  if (isValue && text == "currentrecid") {
    header += context.result.GetRecordId(position.record);
    return;
  }
  if (text.FindNoCase("field:", 0, 0) >= 0) {
    CharBuffer field(kNameCapacity, 0);
    FieldNameOf(text, field);
    AppendFieldValue(context, field, position, header);
    return;
  }
  EncodeCookiePart(text);
  header += text;
}

void CookieMonster::AppendAttribute(RenderContext& context, const char* key, const CharBuffer& written,
                                    const RenderPosition& position, CharBuffer& header) {
  if (written.IsEmpty()) return;
  CharBuffer text(0, kGrowStep);
  text = written;
  SubstituteVariables(context, text, position, nullptr);
  header += "; ";
  header += key;
  for (int i = 0; i < text.Length(); ++i) {
    const uint8_t c = text.ByteAt(i);
    if (c >= 32 && c != 127 && c != ';') header += char(c);
  }
}

void CookieMonster::RenderHeader(const CharBuffer&, CharBuffer& header, RenderContext& context,
                                 const RenderPosition& position) {
  if (readsCookie_ || name_.IsEmpty() || value_.IsEmpty()) return;
  header += "Set-Cookie: ";
  AppendPart(context, name_, position, header, false);
  header += "=";
  AppendPart(context, value_, position, header, true);
  if (!expires_.IsEmpty()) {
    CharBuffer minutes(0, kGrowStep);
    minutes = expires_;
    SubstituteVariables(context, minutes, position, nullptr);
    const HttpDateParts parts = DatePartsOfFileTime(CookieExpiry(context.services.UtcFileTime(), MinutesOf(minutes)));
    header += "; expires=";
    header += FormatHTTPDate(&parts).c_str();
  }
  AppendAttribute(context, "path=", path_, position, header);
  AppendAttribute(context, "domain=", domain_, position, header);
  if (secure_) header += "; secure";
  header += "\r\n";
}

}  // namespace tabulo::web
