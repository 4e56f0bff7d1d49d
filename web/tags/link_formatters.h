// Links and images. The paging links "[qvp-linkfirst] ... [/qvp-linkfirst]",
// "qvp-linkprevious", "qvp-linknext" and "qvp-linklast" wrap their body in
// an A element that repeats the request on another page of the found set
// (nothing at all on the first or last page); "[qvp-linkrecid: layout=...,
// format=..., fmtfield=...]" writes the URL of the current record;
// "[qvp-link: letters]" the URL of the current request on the current
// record, leaving out the parts whose letters follow the colon. Every name
// and value is URL-encoded, so nothing a client sent can end the attribute
// the URL stands in. "[qvp-image: field]" writes the URL of a container's
// picture: the database, the record's key value of the field at the portal
// row ("null" when the field may not be viewed or has no value) and -img.
#pragma once
#include "formatter.h"

namespace tabulo::web {

class AnchorFormatter : public MultiFormatter {
 public:
  enum Kind { kNone = 0, kFirst = 1, kPrevious = 2, kNext = 3, kLast = 4, kRecord = 5, kCurrent = 6 };
  // The request parts a URL carries, and the letters of "qvp-link" that leave each out.
  enum Part : uint16_t {
    kDatabase = 0x0001, kFormats = 0x0002, kLayout = 0x0004, kSort = 0x0008, kFind = 0x0010,
    kPageSize = 0x0020, kPosition = 0x0040, kTokens = 0x0080, kAction = 0x0100,
  };
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}
  // A link writes its URL itself: in header text it is one value, body and all.
  bool IsSection() const override { return false; }
  Kind LinkKind() const { return kind_; }

 private:
  void ParseBody(const CharBuffer& text, int& position, WebResultSet& result);
  void ParseRecordArguments(const CharBuffer& tag, int from, WebResultSet& result);
  void WriteUrl(CharBuffer& output, RenderContext& context, const RenderPosition& position);

  CharBuffer layout_{63, 0};
  CharBuffer format_{255, 0};
  CharBuffer formatField_{63, 0};
  Kind kind_ = kNone;
  uint16_t parts_ = 0xFFFF;
};

// A picture's URL: the request's database, the record's ID and the field
// with its repetition or related row (from 1) after a '.', so that the
// image request reads the picture through the field and its access rules
// (a related field's picture lies in the related file). Without a record ID
// the URL asks for no picture ("key=null").
void WritePictureUrl(const CharBuffer& database, const CharBuffer& recordId, const CharBuffer& field, int row,
                     CharBuffer& output);

class ImageFormatter : public BodyFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  CharBuffer fieldName_{63, 0};
};

// The short name of a find operator in a URL ("eq", "cn", ...), or null for
// "begins with", which a URL leaves out.
const char* UrlOperatorName(uint32_t code);

}  // namespace tabulo::web
