// The formatters that shape a reply as a whole: the document root with the
// default HTTP header, the record section that repeats its body for every
// record of the result's page, the header section whose body becomes the
// HTTP header, and the content-type tag. Header text that comes from values
// and variables loses CR, LF and every control character (see
// RenderContext::headerText); the template's own lines stay as written.
#pragma once
#include "formatter.h"

namespace tabulo::web {

// The loop of a whole format text (the page's or an included one): tags,
// literal text, kept comments and record sections; with `dropContentTypes`
// every content-type tag is parsed and discarded.
void ParseWholeText(MultiFormatter& into, const CharBuffer& text, int& position, WebResultSet& result,
                    bool dropContentTypes);

// The root of a format text. Parse once from position 0; RenderHeader
// empties the header buffer and writes the whole header, empty line included.
class TetherFormatter : public MultiFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;
  void Clear() { DeleteChildren(); }
};

// "[qvp-record] ... [/qvp-record]". While rendering the body it tests, after
// every 10 children, that an HTTP client is still connected; when it has
// gone the page stops (context.stopped); whoever renders the page then
// releases the request and logs the disconnection.
class RecordFormatter : public MultiFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;
};

// "[qvp-header] ... [/qvp-header]": replaces the header written before it.
class HeaderFormatter : public MultiFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;
};

// "[qvp-contentmimetype: type]": a Content-type line in the header.
class ContentTypeFormatter : public HTMLformatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;

 private:
  CharBuffer argument_{255, 0};
};

}  // namespace tabulo::web
