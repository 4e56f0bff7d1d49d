/*
 * Repeats a tag body over the related rows or the field repetitions of the current record. Parsing
 * runs one shared loop that fills a section with child formatters up to its closing tag; rendering
 * then runs those children once per row or repetition, handing them a RenderPosition with the
 * zero-based index. The item and number children keep no index of their own and depend on that
 * position. A repeating section hands its field name to its item tags while parsing, so the field
 * must be read before the body.
 */
#include "portal_formatters.h"

#include <algorithm>
#include <memory>

#include "formatted_value.h"
#include "number_formatter.h"
#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

constexpr int kNameCapacity = 63;

// A name with a '{' is not final until variables are substituted at render time, so its references
// are noted instead of the name itself.
void NoteSectionField(WebResultSet& result, const CharBuffer& field) {
  if (field.FindCharNoCase('{', 0, 0) >= 0)
    NoteFieldReferences(result, field);
  else
    NoteFieldName(result.notedFieldNames, field);
}

// Whether a tag opens a section that may not stand in a portal or a repeating section.
bool IsRepeatedSection(const CharBuffer& name) { return name == "qvp-repeating" || name == "qvp-portal"; }

}  // namespace

// The body of both sections: tags of the table, the section's own tags
// (`own` makes them), the closing tag; a portal or repeating section inside
// is parsed with its body and dropped.
template <typename Own>
void ParseRepeatedBody(MultiFormatter& section, const CharBuffer& text, int& position, WebResultSet& result,
                       const char* closing, Own own) {
  CharBuffer name(kNameCapacity, 0);
  for (;;) {
    // On true, the formatter made for the tag is already the section's last child and still has to
    // read its own tag and body.
    if (section.ParseUntilTag(text, position, name, result, false)) {
      section.Last()->Parse(text, position, result);
      // The nested section is removed only after it has parsed, because parsing moves the position
      // past its body. Dropped unparsed, a portal inside a portal would leave its closing tag to
      // end the outer one early.
      if (IsRepeatedSection(name)) section.RemoveLast();
      continue;
    }
    // The text ended without a closing tag: the section keeps the children parsed so far.
    if (position >= text.Length()) return;
    // The closing tag is read into a scratch buffer only to move the position past it, so the
    // enclosing parser does not meet it again.
    if (name == closing) {
      CharBuffer tag(kNameCapacity, 0);
      ReadTagText(text, position, tag);
      return;
    }
    // Tags the table does not know are offered to the section's own maker; a null answer means the
    // tag stays in the page as literal text.
    if (std::unique_ptr<HTMLformatter> made = own(name)) {
      made->Parse(text, position, result);
      section.Append(std::move(made));
    } else {
      section.ExtendLiteral(position);
    }
  }
}

// Without an argument the section takes no body, and the text after the tag is left to the
// enclosing parser.
void PortalFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  if (!ReadTagArgument(text, position, relationship_)) return;
  ParseRepeatedBody(*this, text, position, result, "/qvp-portal", [](const CharBuffer& name) {
    return name == "qvp-currentportalrownumber" ? std::make_unique<NumberFormatter>() : nullptr;
  });
}

// Three related rows render the children with row indexes 0, 1 and 2, which the row number tag
// writes as 1, 2 and 3. The stop flag is checked before each row, so a stopped page starts no
// further one.
void PortalFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                             const RenderPosition& position) {
  if (relationship_.IsEmpty()) return;
  const int rows = context.result.CountPortalRows(position.record, relationship_);
  for (int row = 0; row < rows && !context.stopped; ++row)
    RenderChildren(text, output, context, RenderPosition{position.record, 0, row, 0, 0});
}

// Walks the same rows as Render, so header text inside the portal is produced once per related
// row, with that row's values.
void PortalFormatter::RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                                   const RenderPosition& position) {
  if (relationship_.IsEmpty()) return;
  const int rows = context.result.CountPortalRows(position.record, relationship_);
  for (int row = 0; row < rows && !context.stopped; ++row)
    RenderChildHeaders(text, header, context, RenderPosition{position.record, 0, row, 0, 0});
}

void RepeatFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kNameCapacity, 0);
  ReadTagText(text, position, tag);
  const int colon = tag.FindCharNoCase(':', 0, 0);
  if (colon < 0) return;  // no field and no body
  int at = colon + 1;
  tag.NextToken(at, field_, ',');
  // The maker below gives this name to each item tag it creates, and the item keeps its own copy;
  // the tags need no link back to the section.
  const CharBuffer field = field_;
  ParseRepeatedBody(*this, text, position, result, "/qvp-repeating", [&field](const CharBuffer& name) {
    if (name == "qvp-currentrepeatnumber") return std::unique_ptr<HTMLformatter>(std::make_unique<NumberFormatter>());
    return MakeRepeatItemTag(name, field);
  });
  // Noted here as well as by the item tags, since the section reads the field for its repetition
  // count even when its body holds no item.
  NoteSectionField(result, field_);
}

// Variables are substituted first, so the access check is asked about the very name that is then
// read. Checking the unsubstituted text would ask about a different field.
bool RepeatFormatter::Values(RenderContext& context, const RenderPosition& position, CharBuffer& name,
                             TextList& values) {
  name = field_;
  SubstituteVariables(context, name, position, nullptr);
  if (field_.IsEmpty() || !context.services.CanViewField(context.request.databaseName, name)) return false;
  return context.result.GetFieldValues(position.record, name, values) == 0;
}

void RepeatFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                             const RenderPosition& position) {
  CharBuffer name(kNameCapacity, 0);
  TextList values;
  int index = 0;
  if (!Values(context, position, name, values) || context.result.FindField(name, index) != 0) return;
  // The smaller of the two counts wins: 5 values with 3 repetitions shown render 3 passes, and 2
  // values with 3 shown render 2, which keeps the index inside the list.
  const int count = std::min(int(values.size()), context.result.GetRepetitionsShown(index));
  for (int repetition = 0; repetition < count && !context.stopped; ++repetition)
    RenderChildren(text, output, context, RenderPosition{position.record, repetition, 0, 0, 0});
}

void RepeatFormatter::RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                                   const RenderPosition& position) {
  CharBuffer name(kNameCapacity, 0);
  TextList values;
  if (!Values(context, position, name, values)) return;
  for (int repetition = 0; repetition < int(values.size()) && !context.stopped; ++repetition)
    RenderChildHeaders(text, header, context, RenderPosition{position.record, repetition, 0, 0, 0});
}

// The word after the separator is lowercased before it is looked up, so "URL" and "url" choose the
// same encoding. Without a separator the HTML default stays.
void RepeatValueFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(255, 0);
  ReadTagText(text, position, tag);
  const int separator = TagSeparatorOf(tag);
  if (separator >= 0) {
    int at = separator + 1;
    CharBuffer option(kNameCapacity, 0);
    tag.NextToken(at, option, 0);
    option.ToLower();
    encoding_ = EncodingOfOption(option);
  }
  NoteSectionField(result, field_);
}

void RepeatValueFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                                  const RenderPosition& position) {
  CharBuffer name(kNameCapacity, 0);
  name = field_;
  // Only the record is passed on, with repetition and row at 0, so the field name cannot change
  // from one repetition to the next.
  SubstituteVariables(context, name, RenderPosition{position.record, 0, 0, 0, 0}, nullptr);
  if (!context.services.CanViewField(context.request.databaseName, name)) return;
  TextList values;
  if (context.result.GetFieldValues(position.record, name, values) != 0) return;
  const int index = position.repetition;
  // The index comes from the position, not from this list, so it is checked against the values
  // just read. An index past the end, or an empty repetition, writes nothing.
  if (index < 0 || size_t(index) >= values.size() || values[size_t(index)].IsEmpty()) return;
  CharBuffer value(0, 256);
  value = values[size_t(index)];
  if (encoding_ == FieldEncoding::kFormatted) {
    // The repetition's own value: its index stands for the row of a picture and of style runs.
    RenderFormattedValue(context, name, value, RenderPosition{position.record, index, index, 0, 0}, output);
    return;
  }
  EncodeFieldValue(value, encoding_);
  AppendPageValue(context, output, value);
}

// Null tells the caller that the name is not an item tag; in a section body the tag then stays
// literal text.
std::unique_ptr<HTMLformatter> MakeRepeatItemTag(const CharBuffer& name, const CharBuffer& field) {
  if (name == "qvp-repeatingitem") return std::make_unique<RepeatValueFormatter>(field);
  return nullptr;
}

}  // namespace tabulo::web
