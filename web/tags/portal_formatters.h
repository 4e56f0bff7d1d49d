// Sections repeated for the current record: "[qvp-portal: relationship]
// ... [/qvp-portal]" once per related row of the relationship (its
// "[qvp-currentportalrownumber]" the row's number, its "[qvp-field]" of a
// related field the row's value), "[qvp-repeating: field] ...
// [/qvp-repeating]" once per repetition the request's layout shows (its
// "[qvp-repeatingitem]" the repetition, HTML-encoded unless "url", "raw",
// "break" or "format" is asked; "[qvp-currentrepeatnumber]" its number).
// Neither section nests in the other or in itself: such a section inside
// is dropped with its body.
#pragma once
#include "field_formatter.h"
#include "formatter.h"

namespace tabulo::web {

class PortalFormatter : public MultiFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;

 private:
  CharBuffer relationship_{63, 0};
};

class RepeatFormatter : public MultiFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;

 private:
  // The field's values in the position's record, its name substituted;
  // false when the client may not view it or the result cannot give it.
  bool Values(RenderContext& context, const RenderPosition& position, CharBuffer& name, TextList& values);

  CharBuffer field_{63, 0};
};

// "[qvp-repeatingitem]": the repetition being rendered of its section's field.
class RepeatValueFormatter : public BodyFormatter {
 public:
  explicit RepeatValueFormatter(const CharBuffer& field) { field_ = field; }
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  CharBuffer field_{63, 0};
  FieldEncoding encoding_ = FieldEncoding::kHtml;
};

// The item tag a conditional branch inside a repeating section makes for
// the section's field; null for other names.
std::unique_ptr<HTMLformatter> MakeRepeatItemTag(const CharBuffer& name, const CharBuffer& field);

}  // namespace tabulo::web
