/*
 * Value-list tags are parsed into formatter objects that write their output once per list item.
 * Parsing stores the field and list arguments and notes the fields they refer to in the result
 * set; rendering fills in the variables, checks that the client may view the field, and walks the
 * items. A field's own list is read by index from the result set, and that index travels to the
 * children as the repetition. A named list is read through a host cursor, with repetition -1 and
 * the item text handed to the item tags beforehand. Parse must run before Render, which writes
 * nothing without parsed arguments.
 */
#include "value_list_formatters.h"

#include <algorithm>
#include <memory>

#include "client_formatters.h"
#include "conditional_section.h"
#include "inline_action.h"
#include "number_formatter.h"
#include "request_state_formatters.h"
#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

constexpr int kTagCapacity = 255;
constexpr int kOptionWordCapacity = 7;  // option words are compared by their first seven letters

// The field up to the first ",", then the list name after "list" and the
// first "=" behind it. False when the tag has no ":" (position past its "[").
bool ReadArguments(const CharBuffer& text, int& position, WebResultSet& result, ValueListArguments& arguments) {
  CharBuffer tag(kTagCapacity, 0);
  if (!ReadTagArgument(text, position, tag)) return false;
  // For "note, list=colours" the field takes "note" and the search for "list" starts behind the
  // comma, so a field name that itself contains "list" is not mistaken for the option. With no
  // "list" or no "=" after it, the list name stays empty, which later selects the field's own
  // list.
  int at = 0;
  tag.NextToken(at, arguments.field, ',');
  if (at < tag.Length()) {
    const int list = tag.FindNoCase("list", at, 0);
    const int equals = list < 0 ? -1 : tag.FindCharNoCase('=', list, 0);
    if (equals >= 0) {
      int from = equals + 1;
      tag.NextToken(from, arguments.list, ']');  // the tag text holds no "]": to its end
      NoteFieldReferences(result, arguments.list);
    }
  }
  return true;
}

void NoteSectionField(WebResultSet& result, const CharBuffer& field) {
  // A name holding "{" is only known once its variables are filled in, so the references inside it
  // are noted instead of the name itself.
  if (field.FindCharNoCase('{', 0, 0) >= 0)
    NoteFieldReferences(result, field);
  else
    NoteFieldName(result.notedFieldNames, field);
}

// The field and list names with the position's variables filled in; false
// when the client may not view the field.
bool SubstituteArguments(RenderContext& context, const ValueListArguments& arguments, const RenderPosition& position,
                         ValueListArguments& out) {
  // Substitution works on copies, so the parsed arguments can be filled in afresh for the next
  // record. The permission check comes last because it needs the final field name.
  out.field = arguments.field;
  SubstituteVariables(context, out.field, position, nullptr);
  out.list = arguments.list;
  if (!out.list.IsEmpty()) SubstituteVariables(context, out.list, position, nullptr);
  return context.services.CanViewField(context.request.databaseName, out.field);
}

// Walks the items of the request database's value list `list`, calling
// `each` with every item; nothing when the database is not open or the list
// cannot be read.
template <typename Each>
void ForEachNamedItem(RenderContext& context, const CharBuffer& list, Each each) {
  const CharBuffer& database = context.request.databaseName;
  // Both names must fit a Pascal string, one length byte and at most 255 characters, which is the
  // size of the buffer they share.
  if (database.IsEmpty() || database.Length() > 255 || list.Length() > 255) return;
  unsigned char name[256];
  database.GetPString(name);
  WebHost& host = context.result.Host();
  HostDocument* document = host.FindOpenDocumentByName(name);
  if (!document) return;
  list.GetPString(name);
  uint8_t key[kHostKeyBytes] = {0};
  HostCursor* cursor = nullptr;
  if (!host.FindValueListKey(document, name, key) || !host.OpenValueListItems(document, key, &cursor)) return;
  unsigned char item[256];
  // A stop ends the loop but not the function, so the cursor is still closed. Each item arrives as
  // a Pascal string: length in byte 0, text from byte 1.
  while (!context.stopped && host.NextValueListItem(cursor, item))
    each(CharBuffer(int(item[0]), reinterpret_cast<const char*>(item + 1), 0));
  host.CloseValueListItems(&cursor);
}

int32_t RowOrRepetition(const RenderPosition& position) {
  return position.portalRow != 0 ? position.portalRow : position.repetition;
}

// Negative rows become 0; a plain conversion of -1 would give a huge unsigned index.
unsigned RowIndex(int32_t row) { return unsigned(row < 0 ? 0 : row); }

// The items of the field's own list; none for a field not in the result.
int OwnItemCount(const WebResultSet& result, const CharBuffer& field) {
  int index = 0;
  return result.FindField(field, index) == 0 ? std::max(result.CountValueListItemsAt(index), 0) : 0;
}

}  // namespace

void ListItemFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kTagCapacity, 0);
  ReadTagText(text, position, tag);
  // The "checked" mark takes no options, but its tag text is still read above so that the position
  // moves past it.
  if (kind_ == Kind::kItem) {
    int at = TagSeparatorOf(tag);
    while (at >= 0 && at < tag.Length()) {
      ++at;
      CharBuffer word(kOptionWordCapacity, 0);
      tag.NextToken(at, word, ',');
      word.ToLower();
      if (word == "checked") checkedOnly_ = true;
      if (word == "url") url_ = true;
      if (word == "raw") raw_ = true;
    }
  }
  NoteSectionField(result, field_);
}

void ListItemFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                               const RenderPosition& position) {
  CharBuffer field(0, 64);
  field = field_;
  // The item index is replaced by repetition 0, so variables in the field name do not change from
  // item to item.
  SubstituteVariables(context, field, RenderPosition{position.record, 0, position.portalRow, 0, 0}, nullptr);
  if (!context.services.CanViewField(context.request.databaseName, field)) return;
  WebResultSet& result = context.result;
  // A repetition of 0 or more is an index into the field's own list. A negative one means a named
  // list, and the value stored by SetValue is used as it stands.
  if (position.repetition >= 0) {
    if (kind_ == Kind::kItem) value_.Clear();
    if (result.GetValueListItem(field, position.repetition, value_) != 0) return;
  }
  // The portal row slot carries the section's own row or repetition, because the repetition slot
  // is taken by the item index.
  const bool held = result.FieldValueContains(field, value_, position.record, RowIndex(position.portalRow));
  if (kind_ == Kind::kChecked) {
    if (held) output += "checked";
    return;
  }
  if (checkedOnly_ && !held) return;
  AppendStateEncoded(output, value_, url_ ? StateEncoding::kUrl : raw_ ? StateEncoding::kRaw : StateEncoding::kHtml);
}

void ValueListFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  hasArguments_ = ReadArguments(text, position, result, arguments_);
  // Without arguments the body is left unread, for the enclosing formatter to parse.
  if (!hasArguments_) return;
  CharBuffer name(63, 0);
  for (;;) {
    if (ParseUntilTag(text, position, name, result, false)) {
      // Conditions, log lines and inline actions read "{valuelistitem}" of this list.
      HTMLformatter* made = Last();
      // The field is set before the child's Parse, since a condition makes its item tags for that
      // field while parsing.
      if (auto* condition = dynamic_cast<IfElseFormatter*>(made)) condition->SetContextField(arguments_.field);
      if (auto* log = dynamic_cast<LogFormatter*>(made)) log->SetValueListField(arguments_.field);
      if (auto* inlined = dynamic_cast<InlineFormatter*>(made)) inlined->SetContextField(arguments_.field);
      made->Parse(text, position, result);
      continue;
    }
    // A section with no closing tag ends with the text.
    if (position >= text.Length()) break;
    if (name == "/qvp-valuelist") {
      CharBuffer tag(63, 0);
      ReadTagText(text, position, tag);
      break;
    }
    if (!ParseOwnTag(name, text, position, result)) ExtendLiteral(position);
  }
  NoteSectionField(result, arguments_.field);
}

bool ValueListFormatter::ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position,
                                     WebResultSet& result) {
  std::unique_ptr<HTMLformatter> made;
  if (name == "qvp-currentportalrownumber") {
    made = std::make_unique<NumberFormatter>();
  } else if (auto item = MakeValueListItemTag(name, arguments_.field)) {
    // The child list owns the tag; this plain pointer only lets Render hand it named-list items.
    // Item tags inside a nested condition are not collected here, so they write nothing for a
    // named list.
    items_.push_back(static_cast<ListItemFormatter*>(item.get()));
    made = std::move(item);
  } else {
    return false;
  }
  made->Parse(text, position, result);
  Append(std::move(made));
  return true;
}

void ValueListFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                                const RenderPosition& position) {
  ValueListArguments names;
  if (!hasArguments_ || !SubstituteArguments(context, arguments_, position, names)) return;
  // In repetition 2 outside a portal, the children get portal row 2, while their repetition counts
  // items 0, 1, 2 and so on.
  const int32_t row = RowOrRepetition(position);
  if (!names.list.IsEmpty()) {
    const RenderPosition child{position.record, -1, row, 0, 0};
    ForEachNamedItem(context, names.list, [&](const CharBuffer& item) {
      // Every collected tag must hold the new item before the children are rendered, as repetition
      // -1 gives them no index to fetch it by.
      for (ListItemFormatter* tag : items_) tag->SetValue(item);
      RenderChildren(text, output, context, child);
    });
    return;
  }
  const int count = OwnItemCount(context.result, names.field);
  for (int i = 0; i < count && !context.stopped; ++i)
    RenderChildren(text, output, context, RenderPosition{position.record, i, row, 0, 0});
}

void OptionFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  hasArguments_ = ReadArguments(text, position, result, arguments_);
  if (hasArguments_) NoteSectionField(result, arguments_.field);
}

void OptionFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                             const RenderPosition& position) {
  ValueListArguments names;
  if (!hasArguments_ || !SubstituteArguments(context, arguments_, position, names)) return;
  WebResultSet& result = context.result;
  const unsigned row = RowIndex(RowOrRepetition(position));
  auto write = [&](const CharBuffer& item) {
    output += "<option";
    // With an empty found set there is no record to compare with, so the options are written
    // unselected.
    if (result.RecordCount() > 0 && result.FieldValueContains(names.field, item, position.record, row))
      output += " selected";
    output += ">";
    // Encoding changes the buffer in place, so it is done on a copy, after the comparison has used
    // the plain item.
    CharBuffer encoded(0, 64);
    encoded = item;
    encoded.HTMLEncode(false);
    output += encoded;
  };
  if (!names.list.IsEmpty()) {
    ForEachNamedItem(context, names.list, write);
    return;
  }
  const int count = OwnItemCount(result, names.field);
  for (int i = 0; i < count; ++i) {
    CharBuffer item(kTagCapacity, 0);
    // An item that cannot be read is skipped and the later ones are still written.
    if (result.GetValueListItem(names.field, i, item) == 0) write(item);
  }
}

std::unique_ptr<HTMLformatter> MakeValueListItemTag(const CharBuffer& name, const CharBuffer& field) {
  if (name == "qvp-valuelistitem") return std::make_unique<ListItemFormatter>(ListItemFormatter::Kind::kItem, field);
  if (name == "qvp-valuelistchecked")
    return std::make_unique<ListItemFormatter>(ListItemFormatter::Kind::kChecked, field);
  // Null lets the caller go on to treat the name as some other tag or as literal text.
  return nullptr;
}

}  // namespace tabulo::web
