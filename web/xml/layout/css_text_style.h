// CSSTextStyle: a host character style (font, size, colour, style bits,
// alignment) as CSS declarations: a SPAN around a text, a lower-case style
// attribute of a form control, or bare declarations. Its buffer writer uses
// the stream form (";" with no blank). Build a fresh one for each use: the
// properties of one use would carry into the next.
#pragma once
#include "layout_host.h"
#include "style_sheet_element.h"

namespace tabulo::web::layout {

// A font name for a CSS string between single quotes inside a double-quoted
// attribute: quotes, backslashes and markup characters as CSS escapes,
// control characters dropped.
std::string CssFontName(const std::string& name);

class CSSTextStyle : public StyleSheetElement {
 public:
  CSSTextStyle(const LayoutFieldRecord& record, LayoutHost& host, FontContext fontContext);

  GraphicAttributes GetGraphicAttributes() const override;
  void WriteDeclarations(std::ostream& out) const override { StyleSheetElement::WriteDeclarations(out); }
  void WriteDeclarations(CharBuffer& output) const override;

  void ApplyCharStyle(const TextCharStyle& style);
  void MakeObjectSpan();
  // One SPAN in the style holding the text (already encoded by the caller).
  void WriteSpan(const TextCharStyle& style, const CharBuffer& text, CharBuffer& output);
  void WriteStyleAttribute(std::ostream& out);
  void WriteCharDeclarations(std::ostream& out);
  void SetPosition();

 private:
  const LayoutFieldRecord& record_;
  LayoutHost& host_;
  FontContext fontContext_;
};

}  // namespace tabulo::web::layout
