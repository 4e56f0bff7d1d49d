// The find and sort echo sections and their items.
#include "echo_formatters.h"

#include <string>

#include "request_item.h"
#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// Writes the find criteria or sort fields of the current request back into the page. A section
// makes its own item tags while parsing, and each item settles there what it shows and in which
// mode. When rendering, the section runs its body once per usable entry and passes the entry's
// index in the RenderPosition; the item looks the entry up in the request by that index. Nothing
// is copied from the request at parse time, so one parsed page can serve different requests.
constexpr int kNameCapacity = 63;

struct OperatorNames {
  uint32_t code;
  const char* shortWord;
  // The item's number in the language list kFindOperatorList: 1 to 8 in table order, with 9 for
  // equals.
  int displayItem;
};
constexpr OperatorNames kOperators[] = {
    {kOpContains, "cn", 1}, {kOpBeginsWith, "bw", 2},      {kOpEndsWith, "ew", 3},
    {kOpGreater, "gt", 4},  {kOpGreaterOrEqual, "gte", 5}, {kOpLess, "lt", 6},
    {kOpLessOrEqual, "lte", 7}, {kOpNotEqual, "neq", 8},
};

// A code that is not in the table counts as equals, so the caller needs no failure case. That
// entry is static because a reference to it is returned.
const OperatorNames& OperatorOf(uint32_t code) {
  static constexpr OperatorNames kEquals = {0, "eq", 9};
  for (const OperatorNames& names : kOperators)
    if (names.code == code) return names;
  return kEquals;
}

// The encoders change their buffer in place, so they work on a growing copy and the request keeps
// its value. Modes other than url and raw, such as short or display on a field name, end in HTML
// encoding.
void AppendEncoded(CharBuffer& output, const CharBuffer& value, EchoItem::Mode mode) {
  if (value.IsEmpty()) return;
  CharBuffer text(0, 256);
  text = value;
  if (mode == EchoItem::Mode::kUrl)
    text.URLEncode();
  else if (mode == EchoItem::Mode::kRaw)
    text.MacToAnsi();
  else
    text.HTMLEncode(false);
  output += text;
}

void AppendText(CharBuffer& output, const std::string& text, EchoItem::Mode mode) {
  AppendEncoded(output, CharBuffer(int(text.size()), text.data(), 0), mode);
}

}  // namespace

// The opening tag is read first to put position at the start of the body; the section's kind then
// decides which closing tag ends it.
void EchoSection::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kNameCapacity, 0);
  ReadTagText(text, position, tag);
  ParseBody(text, position, result, kind_ == Kind::kFind ? "/qvp-currentfind" : "/qvp-currentsort");
}

// A refused name returns before position moves, leaving the tag to the caller. A find section
// refuses "qvp-sortfielditem" in this way, and a sort section refuses the find items.
bool EchoSection::ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position, WebResultSet& result) {
  const bool item = kind_ == Kind::kFind
                        ? (name == "qvp-findfielditem" || name == "qvp-findopitem" || name == "qvp-findvalueitem")
                        : (name == "qvp-sortfielditem" || name == "qvp-sortorderitem");
  if (!item) return false;
  auto made = std::make_unique<EchoItem>();
  made->Parse(text, position, result);
  Append(std::move(made));
  return true;
}

void EchoSection::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context, const RenderPosition&) {
  const WebRequestParms& request = context.request;
  if (kind_ == Kind::kFind) {
    if (request.action == kActionNew || request.action == kActionEdit) return;
    for (size_t i = 0; i < request.findItems.size(); ++i) {
      const RequestItem& item = request.findItems[i];
      // A criterion needs both a name and a value to be echoed. Skipped ones still count in the
      // index: if the second of three is empty, the body runs with findItem 0 and 2, which still
      // match the request's list.
      if (item.Name().IsEmpty() || item.Value().IsEmpty()) continue;
      RenderPosition inner;
      inner.findItem = int32_t(i);
      RenderChildren(text, output, context, inner);
    }
    return;
  }
  for (size_t i = 0; i < request.sortItems.size(); ++i) {
    // Only the name is required here, because a sort entry without a value is complete; the value
    // matters only for a custom order.
    if (request.sortItems[i].Name().IsEmpty()) continue;
    RenderPosition inner;
    inner.sortItem = int32_t(i);
    RenderChildren(text, output, context, inner);
  }
}

void EchoItem::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  CharBuffer tag(255, 0);
  ReadTagText(text, position, tag);
  CharBuffer name(kNameCapacity, 0);
  TagNameOf(tag, name);
  if (name == "qvp-findvalueitem") item_ = Item::kFindValue;
  else if (name == "qvp-findopitem") item_ = Item::kFindOperator;
  else if (name == "qvp-sortfielditem") item_ = Item::kSortField;
  else if (name == "qvp-sortorderitem") item_ = Item::kSortOrder;
  else item_ = Item::kFindField;
  CharBuffer word(kNameCapacity, 0);
  const int separator = TagSeparatorOf(tag);
  // Without a separator the word stays empty and the item's default mode applies.
  if (separator >= 0) {
    int at = separator + 1;
    tag.NextToken(at, word, 0);
  }
  // "short" counts only for find items; on a sort item it falls through to HTML. An operator
  // without a known word gets the full words instead.
  const bool find = item_ == Item::kFindField || item_ == Item::kFindValue || item_ == Item::kFindOperator;
  if (word == "url") mode_ = Mode::kUrl;
  else if (word == "raw") mode_ = Mode::kRaw;
  else if (word == "display") mode_ = Mode::kDisplay;
  else if (find && word == "short") mode_ = Mode::kShort;
  else mode_ = item_ == Item::kFindOperator ? Mode::kWords : Mode::kHtml;
}

void EchoItem::Render(const CharBuffer&, CharBuffer& output, RenderContext& context, const RenderPosition& position) {
  if (item_ == Item::kSortField || item_ == Item::kSortOrder) {
    const RequestItem* sort = context.request.GetSortItem(position.sortItem);
    if (!sort) return;
    if (item_ == Item::kSortField) return AppendEncoded(output, sort->Name(), mode_);
    // Codes other than 1 and 2 read as ascending. The language list counts from 1, so ascending,
    // descending and custom are its items 1, 2 and 3.
    const int order = sort->Code() == 1 ? 1 : sort->Code() == 2 ? 2 : 0;
    std::string text = mode_ == Mode::kDisplay ? context.services.LanguageListItem(kSortOrderList, order + 1)
                                               : (order == 1 ? "descend" : order == 2 ? "custom" : "ascend");
    CharBuffer words(int(text.size()), text.data(), 256);
    // A custom order also names its value, as in "custom=Sizes". It is joined before encoding, so
    // the client's text is encoded along with the rest.
    if (order == 2 && !sort->Value().IsEmpty()) {
      words += "=";
      words += sort->Value();
    }
    return AppendEncoded(output, words, mode_ == Mode::kDisplay ? Mode::kHtml : mode_);
  }
  const RequestItem* find = context.request.GetFindItem(position.findItem);
  if (!find) return;
  if (item_ == Item::kFindField) return AppendEncoded(output, find->Name(), mode_);
  if (item_ == Item::kFindValue) return AppendEncoded(output, find->Value(), mode_);
  const OperatorNames& names = OperatorOf(find->Code());
  if (mode_ == Mode::kDisplay) return AppendText(output, context.services.LanguageListItem(kFindOperatorList, names.displayItem), Mode::kHtml);
  // Every mode other than display and short, url and raw included, gives the full words here.
  output += mode_ == Mode::kShort ? names.shortWord : FindOperatorWords(find->Code());
}

}  // namespace tabulo::web
