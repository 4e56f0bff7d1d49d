// The field value tag: parse of name and option, the fetch and the encodings.
#include "field_formatter.h"

#include <cstring>

#include "formatted_value.h"
#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// Parses a field tag into a name and an encoding, and writes that field's value for the current
// record and portal row. Parsing also notes the fields with the result, so the names are known
// before rendering starts. Rendering replaces variables in the name first, then checks the
// client's right to view it, fetches the values and picks one by portal row.
constexpr int kArgumentCapacity = 63;
// Six characters just hold "format", the longest option word; a longer word is cut, so "formatted"
// chooses the same encoding.
constexpr int kOptionCapacity = 6;

}  // namespace

void EncodeFieldValue(CharBuffer& value, FieldEncoding encoding) {
  switch (encoding) {
    case FieldEncoding::kHtmlWithBreaks: value.HTMLEncode(true); break;
    case FieldEncoding::kRaw: value.MacToAnsi(); break;
    case FieldEncoding::kUrl: value.URLEncode(); break;
    // Formatted values are rendered by RenderFormattedValue; encoded alone they are HTML.
    case FieldEncoding::kFormatted:
    case FieldEncoding::kHtml: value.HTMLEncode(false); break;
  }
}

FieldEncoding EncodingOfOption(const CharBuffer& word) {
  if (word == "url") return FieldEncoding::kUrl;
  if (word == "raw") return FieldEncoding::kRaw;
  if (word == "break") return FieldEncoding::kHtmlWithBreaks;
  if (word == "format") return FieldEncoding::kFormatted;
  return FieldEncoding::kHtml;
}

void FieldFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  const int colon = text.FindCharNoCase(':', position, 0);
  if (colon < 0) {
    // Without a colon there is no argument; stepping one character on keeps the caller's parse
    // from meeting the same place again.
    ++position;
    return;
  }
  // Reading starts at the colon, so the tag's own name stays out of the argument.
  position = colon;
  CharBuffer argument(kArgumentCapacity, 0);
  ReadTagText(text, position, argument);
  int pos = 0;
  argument.NextToken(pos, fieldName_, ',');
  if (pos < argument.Length()) {
    ++pos;  // the ","
    CharBuffer option(kOptionCapacity, 0);
    argument.NextToken(pos, option, 0);
    encoding_ = EncodingOfOption(option);
  }
  // A name with "{" is not final until its variables are replaced, so the references inside it are
  // noted instead of the name.
  if (fieldName_.FindCharNoCase('{', 0, 0) < 0)
    NoteFieldName(result.notedFieldNames, fieldName_);
  else
    NoteFieldReferences(result, fieldName_);
}

void FieldFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                            const RenderPosition& position) {
  if (fieldName_.IsEmpty()) return;
  CharBuffer name(kArgumentCapacity, 0);
  name = fieldName_;
  SubstituteVariables(context, name, position, nullptr);
  // The right is checked on the name after substitution, because a variable can choose the field.
  if (!context.services.CanViewField(context.request.databaseName, name)) return;
  TextList values;
  if (context.result.GetFieldValues(position.record, name, values) != 0) return;
  // The negative test must come before the cast, which would turn -1 into a huge index. With two
  // values, rows 0 and 1 write and row 2 writes nothing.
  if (position.portalRow < 0 || size_t(position.portalRow) >= values.size()) return;
  CharBuffer value(0, 256);
  value = values[size_t(position.portalRow)];
  if (value.IsEmpty()) return;
  if (encoding_ == FieldEncoding::kFormatted) {
    RenderFormattedValue(context, name, value, position, output);
    return;
  }
  EncodeFieldValue(value, encoding_);
  AppendPageValue(context, output, value);
}

}  // namespace tabulo::web
