// The request-state tags.
#include "request_state_formatters.h"

#include <string>

#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

constexpr int kTagCapacity = 255;
constexpr int kWordCapacity = 63;

// The word after a tag's separator, or empty.
void WordAfterSeparator(const CharBuffer& tag, int separator, CharBuffer& word) {
  word.SetLength(0);
  if (separator < 0) return;
  int at = separator + 1;
  tag.NextToken(at, word, 0);
}

StateEncoding EncodingOf(const CharBuffer& word, bool displayAllowed) {
  if (word == "url") return StateEncoding::kUrl;
  if (word == "raw") return StateEncoding::kRaw;
  if (displayAllowed && word == "display") return StateEncoding::kDisplay;
  return StateEncoding::kHtml;
}

void AppendEncoded(CharBuffer& output, const CharBuffer& value, StateEncoding encoding) {
  if (value.IsEmpty()) return;
  CharBuffer text(0, 256);
  text = value;
  if (encoding == StateEncoding::kUrl)
    text.URLEncode();
  else if (encoding == StateEncoding::kRaw)
    text.MacToAnsi();
  else
    text.HTMLEncode(false);
  output += text;
}

// The item of the list of actions' display names, 0 for an action outside it.
int ActionNameItem(const WebRequestParms& request) {
  const std::string word = ActionWord(request);
  static const char* const kWords[] = {"find", "findany", "findall", "new", "edit", "delete", "view", "dup"};
  for (int n = 0; n < 8; ++n)
    if (word == kWords[n]) return n + 1;
  return 0;
}

}  // namespace

void LogicalOpFormatter::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  CharBuffer tag(kTagCapacity, 0);
  ReadTagText(text, position, tag);
  TagNameOf(tag, tag_);
  CharBuffer word(kWordCapacity, 0);
  WordAfterSeparator(tag, TagSeparatorOf(tag), word);
  encoding_ = EncodingOf(word, true);
}

void LogicalOpFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                                const RenderPosition&) {
  const WebRequestParms& request = context.request;
  const StateEncoding encoding = encoding_ == StateEncoding::kDisplay ? StateEncoding::kHtml : encoding_;
  if (tag_ == "qvp-currentlop") {
    output += request.logicalOperator == kLogicalOr ? "or" : "and";
  } else if (tag_ == "qvp-currentdatabase") {
    AppendEncoded(output, request.databaseName, encoding);
  } else if (tag_ == "qvp-currentlayout") {
    AppendEncoded(output, request.layoutName, encoding);
  } else if (tag_ == "qvp-currentformat") {
    AppendEncoded(output, request.formatFileName, encoding);
  } else if (tag_ == "qvp-currenterrorfield") {
    AppendEncoded(output, context.result.errorFieldName, encoding);
  } else if (tag_ == "qvp-currentaction") {
    const int item = ActionNameItem(request);
    if (item == 0) return;
    const std::string name =
        encoding_ == StateEncoding::kDisplay ? context.services.LanguageListItem(kActionNameList, item) : ActionWord(request);
    AppendEncoded(output, CharBuffer(int(name.size()), name.data(), 0), encoding);
  }
}

void TokenFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  ReadTagText(text, position, tagText_);
  const int comma = tagText_.FindCharNoCase(',', 1, 0);
  CharBuffer word(kWordCapacity, 0);
  WordAfterSeparator(tagText_, comma, word);
  if (word.Length() > 3) word.SetLength(3);
  encoding_ = EncodingOf(word, false);
  NoteFieldReferences(result, tagText_);
}

void TokenFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                            const RenderPosition& position) {
  CharBuffer name(0, kTagCapacity);
  name = tagText_;
  const int comma = name.FindCharNoCase(',', 1, 0);
  if (comma > 0) name.SetLength(comma);
  SubstituteVariables(context, name, position, nullptr);
  const int index = TokenIndexOf(name);
  if (index < 0 || index >= kTokenCount) return;
  AppendEncoded(output, context.request.GetToken(index), encoding_);
}

}  // namespace tabulo::web
