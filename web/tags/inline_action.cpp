// Inline actions: the argument text split into pairs, each pair's variables
// replaced against the page, the pairs read as a request of their own, its
// action run by the page's services and the body rendered over its outcome.
#include "inline_action.h"

#include <algorithm>

#include "document_formatters.h"
#include "mail_request.h"
#include "request_parser.h"
#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

constexpr int kNameCapacity = 63;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SplitInlineArguments(const CharBuffer& argumentText) {
  const std::string text(argumentText.CStr(), size_t(argumentText.Length()));
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '<')) ++at;
    if (at >= text.size()) break;
    // A name runs to the next "=", across commas.
    size_t equals = text.find('=', at);
    if (equals == std::string::npos) equals = text.size();
    std::string name = Trimmed(text.substr(at, equals - at));
    at = equals < text.size() ? equals + 1 : equals;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::string value;
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
      const char quote = text[at];
      size_t close = text.find(quote, at + 1);
      if (close == std::string::npos) close = text.size();
      value = text.substr(at + 1, close - at - 1);
      while (!value.empty() && IsBlank(value.back())) value.pop_back();
      // What follows the closing quote, up to the comma, is dropped.
      const size_t comma = close < text.size() ? text.find(',', close) : std::string::npos;
      at = comma == std::string::npos ? text.size() : comma + 1;
    } else {
      size_t comma = text.find(',', at);
      if (comma == std::string::npos) comma = text.size();
      value = Trimmed(text.substr(at, comma - at));
      at = comma < text.size() ? comma + 1 : comma;
    }
    pairs.emplace_back(std::move(name), std::move(value));
  }
  return pairs;
}

InlineFormatter::InlineFormatter() : nestedRequest_(std::make_unique<WebRequestParms>()) {}
InlineFormatter::~InlineFormatter() = default;

void InlineFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  const int start = position;
  CharBuffer tag(kNameCapacity, 0);
  ReadTagText(text, position, tag);
  // The arguments as written (case and entities kept): from the name's
  // separator to the "]" that ends the tag.
  const std::string written(text.CStr() + start, size_t(std::min(position, text.Length()) - start));
  size_t separator = written.find(':', 1);
  if (separator == std::string::npos) separator = written.find(',', 1);
  size_t end = written.rfind(']');
  if (end == std::string::npos) end = written.size();
  argumentText_ = separator == std::string::npos || separator >= end
                      ? std::string()
                      : Trimmed(written.substr(separator + 1, end - separator - 1));
  NoteFieldReferences(result, CharBuffer(int(argumentText_.size()), argumentText_.data(), 0));
  nestedResult_ = std::make_unique<WebResultSet>(result.Host());
  ParseBody(text, position, *nestedResult_, "/qvp-inlineaction");
  bodyFieldNames_ = nestedResult_->notedFieldNames;
}

bool InlineFormatter::ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position,
                                  WebResultSet& result) {
  if (!(name == "qvp-record") || Nesting() >= kSectionNestingLimit) return false;
  auto record = std::make_unique<RecordFormatter>();
  record->SetScope(Scope().Deeper());
  record->Parse(text, position, result);
  Append(std::move(record));
  return true;
}

void InlineFormatter::ParseArguments(RenderContext& outer, const RenderPosition& position) {
  const CharBuffer written(int(argumentText_.size()), argumentText_.data(), 0);
  uint32_t pendingOperator = kOpBeginsWith;
  for (const auto& [name, value] : SplitInlineArguments(written)) {
    // Substituted after the split: a value cannot add or end an argument.
    CharBuffer substitutedName(int(name.size()), name.data(), 256);
    CharBuffer substitutedValue(int(value.size()), value.data(), 256);
    SubstituteVariables(outer, substitutedName, position, &contextField_);
    SubstituteVariables(outer, substitutedValue, position, &contextField_);
    RequestItem item(kNameCapacity, 0);
    item.SetName(substitutedName);
    item.SetValue(substitutedValue);
    ApplyRequestPair(item, pendingOperator, *nestedRequest_, *nestedResult_, &outer.result.Host(),
                     RequestWords::kInline);
  }
}

void InlineFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                             const RenderPosition& position) {
  if (!nestedResult_) return;
  nestedRequest_->Clear();
  nestedResult_->Clear();
  nestedResult_->notedFieldNames = bodyFieldNames_;
  ParseArguments(context, position);
  const bool mailRead = LoadMailFormat(context.services);
  HostRecordSet* kept = nullptr;
  const int16_t status = context.services.RunNestedAction(context.request, *nestedRequest_, *nestedResult_, &kept);
  nestedResult_->lastError = status;
  RenderContext inner{*nestedRequest_, *nestedResult_, context.services};
  inner.headerText = context.headerText;
  RenderChildren(text, output, inner, RenderPosition{});
  if (inner.stopped) context.stopped = true;
  // A deleted record's fields were shown by the body; now it goes. The page
  // is written by then: a delete that fails leaves the record, as the
  // page's own delete does, with nothing more to show for it.
  if (kept) (void)context.services.FinishNestedDelete(&kept);
  SendMail(inner, mailRead);
  nestedResult_->Clear();
}

bool InlineFormatter::LoadMailFormat(PageServices& services) {
  mailRoot_.Clear();
  mailText_.SetLength(0);
  NoteMailFields(*nestedRequest_, nestedResult_->notedFieldNames);
  if (nestedRequest_->mailFormatFileName.IsEmpty() ||
      !services.ReadMailFormat(nestedRequest_->mailFormatFileName, mailText_))
    return false;
  int position = 0;
  mailRoot_.Parse(mailText_, position, *nestedResult_);
  return true;
}

void InlineFormatter::SendMail(RenderContext& inner, bool formatRead) {
  std::string body;
  if (formatRead) {
    CharBuffer text(kMailBodyBytes, kMailBodyBytes);
    mailRoot_.Render(mailText_, text, inner, RenderPosition{});
    body.assign(text.CStr(), size_t(text.Length()));
  }
  mailRoot_.Clear();
  inner.services.SendNestedMail(*nestedRequest_, *nestedResult_, formatRead, body);
}

void InlineFormatter::RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                                   const RenderPosition&) {
  // The nested action has not run yet: the page's request and result.
  RenderChildHeaders(text, header, context, RenderPosition{});
}

}  // namespace tabulo::web
