// The document root, record and header sections and the content type.
#include "document_formatters.h"

#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// Builds the tree of formatters for a page's format text and writes the reply's header and body
// from it. Parsing comes first: the root's loop parses each child it is given and makes the record
// sections itself, while the record and header sections read their own body up to the closing tag.
// Body and header are separate passes over the same children, with a RenderPosition telling them
// which record is current. The passes share context.stopped, which a record section sets when the
// client has gone and the loops here test before they go on.
constexpr int kNameCapacity = 63;
constexpr int kArgumentGrowStep = 255;
constexpr int kChildrenPerConnectionTest = 10;


}  // namespace

// When ParseUntilTag returns true, the new child is already the last one but has not read its tag,
// so it is parsed here. When it returns false, either the text has ended or name holds a tag that
// this loop must settle.
void ParseWholeText(MultiFormatter& into, const CharBuffer& text, int& position, WebResultSet& result,
                    bool dropContentTypes) {
  CharBuffer name(kNameCapacity, 0);
  for (;;) {
    if (into.ParseUntilTag(text, position, name, result, true)) {
      into.Last()->Parse(text, position, result);
    } else if (position >= text.Length()) {
      return;
    } else if (name == "qvp-record" && into.Nesting() < kSectionNestingLimit) {
      auto record = std::make_unique<RecordFormatter>();
      // The scope is set before Parse because the body's children are made during Parse and may
      // nest further sections. At the nesting limit this branch is passed over and the tag stays
      // literal text.
      record->SetScope(into.Scope().Deeper());
      record->Parse(text, position, result);
      into.Append(std::move(record));
    } else {
      into.ExtendLiteral(position);
    }
    // The tag is removed only after its Parse has moved position past it; otherwise its text would
    // be read again.
    if (dropContentTypes && dynamic_cast<ContentTypeFormatter*>(into.Last())) into.RemoveLast();
  }
}

void TetherFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  ParseWholeText(*this, text, position, result, false);
}

void TetherFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                             const RenderPosition&) {
  RenderChildren(text, output, context, RenderPosition{});
}

void TetherFormatter::RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                                   const RenderPosition&) {
  header.SetLength(0);
  header += "HTTP/1.0 200 OK\r\n";
  header += "Server: TabuloPro/5.0\r\n";
  header += "MIME-Version: 1.0\r\n";
  RenderChildHeaders(text, header, context, RenderPosition{});
  // The default type is added after the children have run and only if none of them wrote one, so
  // the reply does not get a second line. The empty line that ends the header must follow both.
  if (header.FindNoCase("Content-type", 0, 0) < 0) header += "Content-type: text/html\r\n";
  header += "\r\n";
}

void RecordFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kNameCapacity, 0);
  ReadTagText(text, position, tag);
  ParseBody(text, position, result, "/qvp-record");
}

void RecordFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                             const RenderPosition&) {
  int rendered = 0;
  for (int record = 0; record < context.result.RecordCount(); ++record) {
    RenderPosition position;
    position.record = record;
    for (const auto& child : children_) {
      if (context.stopped) return;
      RenderChild(*child, text, output, context, position);
      // The count runs on across records: with three children in the body, the first test comes
      // after the tenth child, in the fourth record. The increment stands first so that it happens
      // for every child, while the connection is asked about only on a tenth one over HTTP.
      if (++rendered % kChildrenPerConnectionTest == 0 && context.services.RequestOverHttp() &&
          !context.services.ClientConnectionOpen()) {
        context.stopped = true;
        return;
      }
    }
  }
}

void RecordFormatter::RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                                   const RenderPosition&) {
  for (int record = 0; record < context.result.RecordCount() && !context.stopped; ++record) {
    RenderPosition position;
    position.record = record;
    RenderChildHeaders(text, header, context, position);
  }
}

void HeaderFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kNameCapacity, 0);
  ReadTagText(text, position, tag);
  ParseBody(text, position, result, "/qvp-header");
}

void HeaderFormatter::RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                                   const RenderPosition&) {
  header.SetLength(0);
  const RenderPosition position;
  {
    // The scope ends with this block, before the header is normalized, and also on the early
    // return.
    HeaderTextScope scope(context);
    for (const auto& child : children_) {
      if (context.stopped) return;
      // Each child gets both calls because a content-type tag writes only in RenderHeader, while
      // text and values reach the header through RenderChild.
      child->RenderHeader(text, header, context, position);
      RenderChild(*child, text, header, context, position);
    }
  }
  header.NormalizeHeader();
}

void ContentTypeFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  if (ReadTagArgument(text, position, argument_)) NoteFieldReferences(result, argument_);
}

void ContentTypeFormatter::RenderHeader(const CharBuffer&, CharBuffer& header, RenderContext& context,
                                        const RenderPosition& position) {
  CharBuffer type(0, kArgumentGrowStep);
  // Variables are replaced in a copy, since a tag inside a record section is rendered once per
  // record and needs its written argument each time.
  type = argument_;
  HeaderTextScope scope(context);
  SubstituteVariables(context, type, position, nullptr);
  header += "Content-type: ";
  AppendPageValue(context, header, type);
  header += "\r\n";
}

}  // namespace tabulo::web
