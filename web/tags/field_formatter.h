// "[qvp-field: Name]" and its options: the value of one field of the current
// record, at the current portal row (a repeating field's first repetition
// and a related field's first row outside portals), HTML-encoded unless an
// option word chooses another encoding. A field the client may not view, a
// failed fetch, an index past the values and an empty value write nothing.
#pragma once
#include "formatter.h"

namespace tabulo::web {

enum class FieldEncoding { kHtml, kHtmlWithBreaks, kRaw, kUrl, kFormatted };

// Encodes a value (host characters) in place for the page.
void EncodeFieldValue(CharBuffer& value, FieldEncoding encoding);

// The encoding an option word (cut to its first six characters) chooses.
FieldEncoding EncodingOfOption(const CharBuffer& word);

class FieldFormatter : public HTMLformatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}

  const CharBuffer& FieldName() const { return fieldName_; }
  FieldEncoding Encoding() const { return encoding_; }

 private:
  CharBuffer fieldName_{63, 0};
  FieldEncoding encoding_ = FieldEncoding::kHtml;
};

}  // namespace tabulo::web
