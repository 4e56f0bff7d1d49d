// The request-state tags.
#include "request_state_formatters.h"

#include <string>

#include "tag_text.h"
#include "variables.h"
#include "web_setup.h"

namespace tabulo::web {
namespace {

constexpr int kTagCapacity = 255;
constexpr int kWordCapacity = 63;

// The word after a tag's separator, or empty.
void WordAfterSeparator(const CharBuffer& tag, int separator, CharBuffer& word) {
  // Cleared first, so a tag without a separator gives an empty word, which EncodingOf turns into
  // HTML.
  word.SetLength(0);
  if (separator < 0) return;
  int at = separator + 1;
  tag.NextToken(at, word, 0);
}

// Unknown words fall back to HTML, so a misspelt option still gives encoded text. Where display is
// not allowed, "display" is such a word too.
StateEncoding EncodingOf(const CharBuffer& word, bool displayAllowed) {
  if (word == "url") return StateEncoding::kUrl;
  if (word == "raw") return StateEncoding::kRaw;
  if (displayAllowed && word == "display") return StateEncoding::kDisplay;
  return StateEncoding::kHtml;
}

// The item of the list of actions' display names, 0 for an action outside it.
int ActionNameItem(const WebRequestParms& request) {
  // The place of a word in this array is its item number in the language list, counted from 1:
  // "edit" at index 4 gives item 5. Reordering the words would show the wrong names.
  const std::string word = ActionWord(request);
  static const char* const kWords[] = {"find", "findany", "findall", "new", "edit", "delete", "view", "dup"};
  for (int n = 0; n < 8; ++n)
    if (word == kWords[n]) return n + 1;
  return 0;
}

// What a web-setup tag writes for the request's open database; empty when
// it is not open or the setup chose nothing.
std::string WebSetupValue(const CharBuffer& tag, RenderContext& context) {
  // One read gives both the setup bytes and the document; the document is needed below to turn a
  // layout key into a name.
  uint8_t setup[kWebSetupBytes] = {0};
  HostDocument* document = nullptr;
  WebHost& host = context.result.Host();
  if (!ReadWebSetup(host, context.request.databaseName, setup, &document)) return std::string();
  // Stays -1 for the style tags, which sends them past the layout branch. Otherwise it is the
  // offset of a layout key in the setup, whose first byte is the key's length.
  int key = -1;
  if (tag == "qvp-adjuncformlayout") key = kWebSetupFormLayout;
  if (tag == "qvp-adjunctablelayout") key = kWebSetupTableLayout;
  if (tag == "qvp-adjuncsearchlayout") key = kWebSetupSearchLayout;
  if (key >= 0) {
    // A key longer than a layout key names none.
    if (setup[key] == 0 || setup[key] >= kLayoutKeyBytes) return std::string();
    // A Pascal string: byte 0 holds the length and the text follows, so 256 bytes fit the longest
    // name of 255. Zeroing it makes a name that was not filled in read as empty.
    unsigned char name[256] = {0};
    HostLayoutNames(host, document).GetLayoutName(setup + key, name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  const WebStyleTheme& theme = GetWebStyleTheme(setup);
  if (tag == "qvp-currentstyle") {
    if (theme.GetStyleSheet().empty()) return std::string();
    return "<LINK rel=\"stylesheet\" type=\"text/css\" href=\"" + theme.GetStyleSheet() + "\">";
  }
  // The number of the theme in use (a code outside the table is theme 1).
  const uint8_t style = setup[kWebSetupStyle];
  return std::to_string(style >= 1 && style <= 8 ? style : 1);
}

}  // namespace

// Encoding works on a copy because the value belongs to the caller. Display has no branch of its
// own and ends up HTML-encoded like the default.
void AppendStateEncoded(CharBuffer& output, const CharBuffer& value, StateEncoding encoding) {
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

// The name and the encoding are kept apart, so Render can compare the bare name whatever word
// followed it.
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
  // Display chooses which action name is written, not how it is encoded, so for the encoding step
  // it counts as HTML.
  const StateEncoding encoding = encoding_ == StateEncoding::kDisplay ? StateEncoding::kHtml : encoding_;
  if (tag_ == "qvp-currentlop") {
    output += request.logicalOperator == kLogicalOr ? "or" : "and";
  } else if (tag_ == "qvp-currentdatabase") {
    AppendStateEncoded(output, request.databaseName, encoding);
  } else if (tag_ == "qvp-currentlayout") {
    AppendStateEncoded(output, request.layoutName, encoding);
  } else if (tag_ == "qvp-currentformat") {
    AppendStateEncoded(output, request.formatFileName, encoding);
  } else if (tag_ == "qvp-currenterrorfield") {
    AppendStateEncoded(output, context.result.errorFieldName, encoding);
  } else if (tag_ == "qvp-currentaction") {
    // An action outside the list of eight writes nothing, in plain as in display form.
    const int item = ActionNameItem(request);
    if (item == 0) return;
    const std::string name =
        encoding_ == StateEncoding::kDisplay ? context.services.LanguageListItem(kActionNameList, item) : ActionWord(request);
    AppendStateEncoded(output, CharBuffer(int(name.size()), name.data(), 0), encoding);
  } else if (tag_.FindNoCase("qvp-adjunc", 0, 0) == 0 || tag_.FindNoCase("qvp-currentstyle", 0, 0) == 0) {
    const std::string value = WebSetupValue(tag_, context);
    AppendStateEncoded(output, CharBuffer(int(value.size()), value.data(), 0), encoding);
  }
}

// The whole tag text is kept because the token's name may hold variables whose values are known
// only when a record is rendered.
void TokenFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  ReadTagText(text, position, tagText_);
  const int comma = tagText_.FindCharNoCase(',', 1, 0);
  CharBuffer word(kWordCapacity, 0);
  WordAfterSeparator(tagText_, comma, word);
  // Only the first three letters count, so "rawtext" is read as "raw".
  if (word.Length() > 3) word.SetLength(3);
  encoding_ = EncodingOf(word, false);
  NoteFieldReferences(result, tagText_);
}

void TokenFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                            const RenderPosition& position) {
  // Works on a copy, since the stored text is needed again for the next record. The option is cut
  // off before variables are substituted, so a comma inside a substituted value cannot shorten the
  // name.
  CharBuffer name(0, kTagCapacity);
  name = tagText_;
  const int comma = name.FindCharNoCase(',', 1, 0);
  if (comma > 0) name.SetLength(comma);
  SubstituteVariables(context, name, position, nullptr);
  const int index = TokenIndexOf(name);
  // The name can come from substituted values, so the index is checked against both ends before
  // the token is read.
  if (index < 0 || index >= kTokenCount) return;
  AppendStateEncoded(output, context.request.GetToken(index), encoding_);
}

}  // namespace tabulo::web
