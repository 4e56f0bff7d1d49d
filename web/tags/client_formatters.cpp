// The log, client and date tags.
#include "client_formatters.h"

#include <string>

#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// Parses and renders tags that need no closing tag. Parsing moves the position past the tag and
// stores what rendering needs: a message, the tag text, or a kind and a style. Rendering then
// either sends a line to the log or appends a value to the page through one shared helper that
// cuts and encodes it.
constexpr int kTagCapacity = 255;
constexpr int kNameCapacity = 63;
constexpr int kValueCapacity = 255;

bool IsLead(char c) { return c == ' ' || c == '\t' || c == '<'; }
bool IsTrailingBlank(char c) { return c == ' ' || c == '\t'; }

// Appends a value as page text: cut to 255 characters, HTML-encoded.
void AppendEncoded(CharBuffer& output, const CharBuffer& value) {
  CharBuffer text(kValueCapacity, 0);
  text = value;
  if (text.IsEmpty()) return;
  text.HTMLEncode(false);
  output += text;
}

}  // namespace

void LogFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  // Reading the tag moves `position`, so its start is kept for the scan of the original text
  // below.
  const int open = position;
  CharBuffer tag(kTagCapacity, kTagCapacity);
  ReadTagText(text, position, tag);
  // Cleared before the early returns, so a tag without a message leaves nothing for Render to log.
  message_.SetLength(0);
  // The separator is found as in the read tag, the message taken from the text as written.
  if (TagSeparatorOf(tag) < 0) return;
  const int close = position - 1;  // the "]", or one past the end of the text
  const int end = close < text.Length() ? close : text.Length();
  int from = -1;
  // A ":" wins over an earlier ",": in "[qvp-log, a: b]" the message is "b". The comma is looked
  // for only when no colon was found.
  for (int at = open + 2; at < end && from < 0; ++at)
    if (text.CharAt(at) == ':') from = at;
  for (int at = open + 2; at < end && from < 0; ++at)
    if (text.CharAt(at) == ',') from = at;
  if (from < 0) return;
  ++from;
  int to = end - 1;
  while (from <= to && IsLead(text.CharAt(from))) ++from;
  while (to >= from && IsTrailingBlank(text.CharAt(to))) --to;
  // With nothing but blanks after the separator, `from` has passed `to` and the message stays
  // empty.
  if (from <= to) message_.AppendRange(text, from, to);
  NoteFieldReferences(result, message_);
}

void LogFormatter::Render(const CharBuffer&, CharBuffer&, RenderContext& context, const RenderPosition& position) {
  // The log switch is tested before the variables are expanded, so a log that is off costs no
  // lookups.
  if (message_.IsEmpty() || !context.services.InfoLogOn()) return;
  // A copy is expanded, because the message must keep its variables for the next render.
  CharBuffer line(0, kTagCapacity);
  line = message_;
  // "{clientpassword}" expands to nothing, so the password never reaches the log.
  SubstituteVariables(context, line, position, &valueListField_);
  context.services.LogInfo(std::string(line.CStr(), size_t(line.Length())));
}

void ClientFormatter::Parse(const CharBuffer& text, int& position, WebResultSet&) { ReadTagText(text, position, tag_); }

void ClientFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context, const RenderPosition&) {
  WebRequestParms& request = context.request;
  if (tag_ == "qvp-clientaddress") return AppendEncoded(output, request.GetClientHostName());
  if (tag_ == "qvp-clientip") return AppendEncoded(output, request.clientAddress);
  if (tag_ == "qvp-clienttype") return AppendEncoded(output, request.clientType);
  if (tag_ == "qvp-clientusername") return AppendEncoded(output, request.clientUserName);
  // "qvp-clientpassword" and anything else write nothing.
}

void DateTimeFormatter::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  CharBuffer tag(kTagCapacity, 0);
  ReadTagText(text, position, tag);
  CharBuffer name(kNameCapacity, 0);
  TagNameOf(tag, name);
  // A name that is neither of these two falls to the date.
  if (name == "qvp-currentday")
    kind_ = kWeekday;
  else if (name == "qvp-currenttime")
    kind_ = kTime;
  else
    kind_ = kDate;
  // Set before the early return, so a tag without a style word, or with an unknown one, is short.
  style_ = kShort;
  const int separator = TagSeparatorOf(tag);
  if (separator < 0) return;
  int at = separator + 1;
  while (at < tag.Length() && IsLead(tag.CharAt(at))) ++at;
  CharBuffer word(kNameCapacity, 0);
  tag.NextToken(at, word, 0);
  if (word == "long")
    style_ = kLong;
  else if (word == "abbrev")
    style_ = kAbbreviated;
}

void DateTimeFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context, const RenderPosition&) {
  PageServices& services = context.services;
  const LocalDateTime now = services.LocalTime();
  std::string text;
  // Only the long style changes a date or time, so "abbrev" gives them the short form; for a
  // weekday, short and abbreviated both give the short name.
  if (kind_ == kDate)
    text = services.DateText(now, style_ == kLong);
  else if (kind_ == kTime)
    text = services.TimeText(now, style_ == kLong);
  else
    text = style_ == kLong ? services.DayName(now.weekday) : ShortDayName(services, now.weekday);
  AppendEncoded(output, CharBuffer(int(text.size()), text.data(), 0));
}

}  // namespace tabulo::web
