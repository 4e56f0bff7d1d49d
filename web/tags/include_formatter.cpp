// Included format texts.
#include "include_formatter.h"

#include "document_formatters.h"
#include "string_lists.h"
#include "tag_text.h"

namespace tabulo::web {
namespace {

constexpr int kLoadErrorEntry = 12;

}  // namespace

int16_t IncludeFormatter::Load() {
  IncludeSources* sources = Scope().sources;
  if (!sources) return kIncludeRefused;
  folder_ = sources->RequestFolder();
  // Counting the includes that enclose this one stops a text that includes itself.
  if (Scope().includes >= kIncludeDepthLimit || !sources->TakeLoad()) return kIncludeRefused;
  included_.SetLength(0);
  const int16_t code = kind_ == Kind::kFile ? sources->LoadIncludeFile(argument_, included_)
                                            : sources->LoadIncludeField(argument_, included_);
  if (code == 0 && included_.IsEmpty()) return kIncludeRefused;
  return code;
}

void IncludeFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  if (!ReadTagArgument(text, position, argument_)) return;
  loadError_ = Load();
  if (loadError_ == 0) ParseIncluded(result);
}

void IncludeFormatter::ParseIncluded(WebResultSet& result) {
  // What the included text holds lies one include deeper.
  ParseScope inner = Scope();
  ++inner.includes;
  SetScope(inner);
  int position = 0;
  ParseWholeText(*this, included_, position, result, true);
}

void IncludeFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                              const RenderPosition&) {
  if (loadError_ != 0) {
    output.AppendIndString(kMiscellaneousList, kLoadErrorEntry);
    CharBuffer named(0, 255);
    named = folder_.c_str();
    if (argument_.CharAt(0) != '/') named += "/";
    named += argument_;
    named += "]";
    // The name came from the page or a field: it is text, never markup.
    named.HTMLEncode(false);
    output += named;
    return;
  }
  RenderChildren(included_, output, context, RenderPosition{});
}

void IncludeFormatter::RenderHeader(const CharBuffer&, CharBuffer& header, RenderContext& context,
                                    const RenderPosition&) {
  if (loadError_ == 0) RenderChildHeaders(included_, header, context, RenderPosition{});
}

}  // namespace tabulo::web
