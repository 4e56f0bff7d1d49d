// WebRequestParms' operations: emptying, tokens, the find and sort lists,
// the values to store into a field, cookies and the client's host name.
#include "web_request_parms.h"

#include <cstring>

#include "cookie_header.h"

#include "web_plugin_seams.h"

namespace tabulo::web {
namespace {

// The lower-cased copy of a name that comparisons use.
CharBuffer Lowered(const CharBuffer& text) {
  CharBuffer lowered(0, 64);
  lowered = text;
  lowered.ToLower();
  return lowered;
}

// Whether a find item's lower-cased name is the name given in lower case.
bool NameIs(const RequestItem& item, const CharBuffer& lowerName) {
  return std::strcmp(Lowered(item.Name()).CStr(), lowerName.CStr()) == 0;
}

}  // namespace

// The source goes in through CStr, so the copy ends at the first NUL even if the buffer is longer.
CharBuffer ListText(const CharBuffer& text) {
  CharBuffer copy(0, 64);
  copy = text.CStr();
  return copy;
}

WebRequestParms::WebRequestParms() = default;

WebRequestParms::WebRequestParms(const char* database, const char* layout) {
  databaseName = database;
  layoutName = layout;
}

// Puts back the same defaults as the member initialisers in the header. A member added there must
// be reset here too, or its value from one request would still be there for the next.
void WebRequestParms::Clear() {
  action = kActionNone;
  logicalOperator = kLogicalAnd;
  for (CharBuffer* text : {&databaseName, &layoutName, &clientUserName, &clientPassword, &formatFileName,
                           &clientHostName, &clientAddress, &clientType, &databasePassword, &errorFormatFileName,
                           &mailHost, &mailSender, &mailSubject, &mailFormatFileName, &formatFieldName,
                           &errorFormatFieldName, &mailFormatFieldName, &recordId})
    text->Clear();
  clientIPv4Address = 0;
  for (auto& token : tokens) token.reset();
  contentType.reset();
  styleHref.reset();
  styleType.reset();
  xmlFragment.reset();
  for (TextList* list : {&errorNumbers, &recipients, &copyRecipients, &blindCopyRecipients, &scriptsBeforeFind,
                         &scriptsBeforeSort, &scriptsAfterAction})
    list->clear();
  cookies.clear();
  findItems.clear();
  sortItems.clear();
  modificationCount = -1;
  modificationCountGiven = 0;
  skip = 0;
  maximum = kDefaultMaximum;
  normalise = 1;
}

void WebRequestParms::SetOptional(std::unique_ptr<CharBuffer>& field, const CharBuffer& text) {
  // An empty text still creates a buffer, so a non-null pointer means the parameter was given,
  // even with nothing in it. SetToken differs: there an empty text leaves no token.
  field = std::make_unique<CharBuffer>(ListText(text));
}

void WebRequestParms::SetToken(int n, const CharBuffer& text) {
  if (n < 0 || n >= kTokenCount) return;
  // The old token goes first, so setting an empty text removes it and HasToken turns false. A
  // number outside 0 to 9 changes nothing.
  tokens[n].reset();
  if (!text.IsEmpty()) tokens[n] = std::make_unique<CharBuffer>(ListText(text));
}

// A missing token and a number out of range both give the shared empty text; HasToken tells a
// missing token from a stored one. The reference to a stored token ends with the next SetToken for
// that number or with Clear.
const CharBuffer& WebRequestParms::GetToken(int n) const {
  static const CharBuffer empty;
  if (n < 0 || n >= kTokenCount || !tokens[n]) return empty;
  return *tokens[n];
}

// The pointer leads into the vector, so it must not be kept across a change to findItems.
const RequestItem* WebRequestParms::GetFindItem(int n) const {
  return n >= 0 && n < int(findItems.size()) ? &findItems[size_t(n)] : nullptr;
}

const RequestItem* WebRequestParms::GetSortItem(int n) const {
  return n >= 0 && n < int(sortItems.size()) ? &sortItems[size_t(n)] : nullptr;
}

void WebRequestParms::SetLastSortOrder(int order) {
  // Applies to the sort item added last, so the order must come after its field; with no sort item
  // yet it is dropped.
  if (!sortItems.empty()) sortItems.back().SetCode(uint32_t(order));
}

void WebRequestParms::SetLastSortValueList(const CharBuffer& name) {
  if (!sortItems.empty() && !name.IsEmpty()) sortItems.back().SetValue(name);
}

void WebRequestParms::SetLastSortLanguage(int language) {
  if (!sortItems.empty()) sortItems.back().SetNumber(language);
}

// The name must already be in lower case, because NameIs lowers only the item's side. Two items
// for the same field holding Oslo and Rome give one text with a carriage return between them.
// Without a match, out keeps what it had.
bool WebRequestParms::GetFindValues(const CharBuffer& name, CharBuffer& out) const {
  CharBuffer joined(0, 256);
  bool matched = false;
  for (const RequestItem& item : findItems) {
    if (!NameIs(item, name)) continue;
    // The test is on matched, not on the length of joined, so an empty first value still gets its
    // separator and keeps its place.
    if (matched) joined += '\r';
    joined += item.Value().CStr();
    matched = true;
  }
  if (matched) out = joined;
  return matched;
}

// The first item of that name decides; operators of later items with the same name are not looked
// at.
uint32_t WebRequestParms::GetFindOperator(const CharBuffer& name) const {
  for (const RequestItem& item : findItems)
    if (NameIs(item, name)) return item.Code();
  return kOpNone;
}

// With items a and b for one field, a repeating field gets two entries and the result 2, while a
// plain field gets one entry, a and b joined by a carriage return, and the result 1. Entries are
// appended to out, which is not emptied first.
int WebRequestParms::CollectFieldValues(bool repeating, const CharBuffer& name, TextList& out) const {
  CharBuffer working(5120, 5120);
  int count = 0;
  bool matched = false;
  for (const RequestItem& item : findItems) {
    if (!NameIs(item, name)) continue;
    if (!matched || repeating) {
      if (matched) {
        // A value is stored only when the next match arrives; the last one is stored after the
        // loop.
        out.push_back(ListText(working));
        ++count;
      }
      working.Assign(item.Value().CStr());
    } else {
      working += '\r';
      working += item.Value().CStr();
    }
    matched = true;
  }
  if (matched) {
    out.push_back(ListText(working));
    ++count;
  }
  return count;
}

void WebRequestParms::ParseCookies(const CharBuffer& header) {
  const std::string text(header.CStr(), size_t(header.Length()));
  // The first line is the request line; every later "Cookie:" line counts.
  size_t line = text.find('\n');
  while (line != std::string::npos) {
    const size_t from = line + 1;
    // The position moves on before any test, so the continue below cannot read the same line
    // twice. When no line feed is left it becomes npos, and the loop ends after this last line.
    line = text.find('\n', from);
    std::string field = text.substr(from, line == std::string::npos ? std::string::npos : line - from);
    if (!field.empty() && field.back() == '\r') field.pop_back();
    const size_t colon = field.find(':');
    if (colon == std::string::npos || !EqualsNoCase(Trimmed(field.substr(0, colon)), "cookie")) continue;
    for (const auto& [name, value] : SplitCookies(field.substr(colon + 1))) {
      CharBuffer macName(int(name.size()), name.data(), 64);
      CharBuffer macValue(int(value.size()), value.data(), 256);
      // Names are converted as well as values, so GetCookie must be asked with a name in the
      // Macintosh character set, in the same letter case.
      macName.AnsiToMac();
      macValue.AnsiToMac();
      // A cookie name that comes again replaces the earlier value.
      cookies[ListText(macName)] = ListText(macValue);
    }
  }
}

const CharBuffer* WebRequestParms::GetCookie(const CharBuffer& name) const {
  const auto found = cookies.find(ListText(name));
  return found == cookies.end() ? nullptr : &found->second;
}

CharBuffer& WebRequestParms::GetClientHostName() {
  // The name found is kept in the record, so the look-up is not repeated during the request; Clear
  // empties it for the next client. When the look-up fails or gives an empty name, the address
  // text stands in.
  if (clientHostName.IsEmpty()) {
    WebPlugInSeams* seams = InstalledWebPlugInSeams();
    CharBuffer resolved(0, 256);
    if (seams && seams->LookupHostName(clientIPv4Address, resolved) && !resolved.IsEmpty())
      clientHostName = resolved;
    else
      clientHostName = clientAddress;
  }
  // Drops the closing dot of a fully qualified name, so that "host.example." becomes
  // "host.example".
  if (clientHostName.Length() > 0 && clientHostName.CharAt(clientHostName.Length() - 1) == '.')
    clientHostName.SetLength(clientHostName.Length() - 1);
  return clientHostName;
}

bool WebRequestParms::FormatNameIs(const char* lowerWord) const {
  return std::strcmp(Lowered(formatFileName).CStr(), lowerWord) == 0;
}

}  // namespace tabulo::web
