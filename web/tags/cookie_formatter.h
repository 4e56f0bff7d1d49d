// "[qvp-cookie: name]" writes a cookie the request carried (HTML-encoded,
// "url" URL-encodes it, "raw" writes it as it came) and "[qvp-setcookie:
// name=value, expires=minutes, path=p, domain=d, secure]" adds a Set-Cookie
// line to the reply's header. Names and values come out URL-encoded (a
// field's value too), so neither can carry CR, LF or ';'; path and domain
// lose those characters and every control, so no variable can end the line
// or add an attribute. The expiry is the UTC clock plus the minutes in the
// 64-bit file-time form, for any number of minutes: an expiry before the
// first representable date or after the year 9999 is held at that end.
#pragma once
#include <cstdint>

#include "formatter.h"
#include "http_date.h"

namespace tabulo::web {

// 100-nanosecond steps since 1 January 1601 UTC.
using FileTime = int64_t;
constexpr FileTime kFileTimeMinute = 600000000;

// The UTC date of a file time, held within 1601-01-01 .. 9999-12-31 23:59:59.
HttpDateParts DatePartsOfFileTime(FileTime time);

// The expiry of a cookie set now for `minutes` (negative: in the past).
FileTime CookieExpiry(FileTime now, int64_t minutes);

class CookieMonster : public HTMLformatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;

 private:
  enum class Encoding { kHtml, kUrl, kRaw };
  // Appends a name or value part: a "field:" text reads the field, else the text URL-encoded.
  void AppendPart(RenderContext& context, const CharBuffer& written, const RenderPosition& position,
                  CharBuffer& header, bool isValue);
  void AppendFieldValue(RenderContext& context, const CharBuffer& field, const RenderPosition& position,
                        CharBuffer& header);
  void AppendAttribute(RenderContext& context, const char* key, const CharBuffer& written,
                       const RenderPosition& position, CharBuffer& header);

  CharBuffer name_{1024, 0};
  CharBuffer value_{1024, 0};
  CharBuffer path_{255, 0};
  CharBuffer domain_{255, 0};
  CharBuffer expires_{255, 0};
  bool secure_ = false;
  bool readsCookie_ = false;
  Encoding encoding_ = Encoding::kHtml;
};

}  // namespace tabulo::web
