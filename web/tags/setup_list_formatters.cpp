/*
 * Repeats a section's body once for each value list name or web sort field of the request's open
 * database. While parsing, the section creates item tags as its children and also remembers them
 * in a list of its own. While rendering, it puts the current name into those items and then
 * renders the whole body, so an item has nothing to write until its section has set it.
 */
#include "setup_list_formatters.h"

#include <memory>
#include <string>

#include "tag_text.h"

namespace tabulo::web {
namespace {

constexpr int kNameCapacity = 63;

}  // namespace

void SetupNameItem::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  CharBuffer tag(255, 0);
  ReadTagText(text, position, tag);
  int separator = tag.FindCharNoCase(':', 0, 0);
  // A colon is looked for first and a comma only when there is none, so both forms can carry the
  // encoding word.
  if (separator < 0) separator = tag.FindCharNoCase(',', 0, 0);
  CharBuffer word(kNameCapacity, 0);
  if (separator >= 0) {
    int at = separator + 1;
    tag.NextToken(at, word, 0);
    word.ToLower();
  }
  encoding_ = word == "url" ? StateEncoding::kUrl : word == "raw" ? StateEncoding::kRaw : StateEncoding::kHtml;
}

void SetupNameItem::Render(const CharBuffer&, CharBuffer& output, RenderContext&, const RenderPosition&) {
  AppendStateEncoded(output, value_, encoding_);
}

void SetupNameSection::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kNameCapacity, 0);
  ReadTagText(text, position, tag);
  ParseBody(text, position, result, kind_ == Kind::kValueLists ? "/qvp-valuenames" : "/qvp-adjuncsortfields");
}

bool SetupNameSection::ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position,
                                   WebResultSet& result) {
  // False hands the tag back to the body parser; each kind of section accepts only its own item
  // name.
  if (name != (kind_ == Kind::kValueLists ? "qvp-valuenameitem" : "qvp-adjuncsortitem")) return false;
  auto made = std::make_unique<SetupNameItem>();
  made->Parse(text, position, result);
  // The plain pointer has to be taken before the move, which leaves the local one null. The
  // section owns the item as a child, so this list must not outlive the children or delete them.
  items_.push_back(made.get());
  Append(std::move(made));
  return true;
}

void SetupNameSection::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                              const RenderPosition& position) {
  const CharBuffer& database = context.request.databaseName;
  // A Pascal string has a single length byte, so a longer name would not fit the 256-byte buffer
  // below.
  if (database.IsEmpty() || database.Length() > 255) return;
  unsigned char pascal[256];
  database.GetPString(pascal);
  WebHost& host = context.result.Host();
  HostDocument* document = host.FindOpenDocumentByName(pascal);
  if (!document) return;
  std::vector<std::string> names;
  if (kind_ == Kind::kValueLists) {
    host.ListValueListNames(document, &names);
  } else {
    std::vector<WebSortEntry> entries;
    host.ListWebSortFields(document, &entries);
    // Only repetitions from 2 up are marked: field "Phone" with repetition 3 becomes "Phone-3",
    // with repetition 1 just "Phone".
    for (const WebSortEntry& entry : entries)
      names.push_back(entry.repetition >= 2 ? entry.field + "-" + std::to_string(entry.repetition) : entry.field);
  }
  for (const std::string& name : names) {
    const CharBuffer value(int(name.size()), name.data(), 0);
    // Set before the children render, because the items write whatever value they hold at that
    // moment.
    for (SetupNameItem* item : items_) item->SetValue(value);
    RenderChildren(text, output, context, position);
    if (context.stopped) return;
  }
}

}  // namespace tabulo::web
