// Character styles to CSS: the order of the settings decides which of two
// conflicting styles wins (one text decoration at most, the alignment word's
// vertical-align and letter-spacing over the style bits').
#include "css_text_style.h"

#include <cstdio>
#include <sstream>

#include "char_buffer.h"

namespace tabulo::web::layout {

// Turns a layout record's character style into CSS properties and writes them as a SPAN, a style
// attribute or bare declarations. ApplyCharStyle does the mapping, and the writing methods call it
// first, with the record's own style or the style passed to WriteSpan. Font names pass through
// CssFontName, which converts them from the Mac character set and escapes what would end the CSS
// string or the attribute around it. Properties collect in the object until they are written, so a
// later setting replaces an earlier one of the same name.
std::string CssFontName(const std::string& name) {
  CharBuffer windows(int(name.size()), name.data(), 0);
  windows.MacToAnsi();
  std::string out;
  for (int i = 0; i < windows.Length(); ++i) {
    // Unsigned, so that accented letters above 127 do not turn negative and fall under the control
    // character test.
    const uint8_t c = windows.ByteAt(i);
    if (c < 32 || c == 127) continue;
    if (c == '\'' || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
      char escape[8];
      // The blank ends the hex escape; without it a following digit or letter A to F would be read
      // as part of it. An apostrophe (0x27) between A and B gives A\27 B.
      std::snprintf(escape, sizeof escape, "\\%X ", unsigned(c));
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out;
}

CSSTextStyle::CSSTextStyle(const LayoutFieldRecord& record, LayoutHost& host, FontContext fontContext)
    : record_(record), host_(host), fontContext_(fontContext) {}

GraphicAttributes CSSTextStyle::GetGraphicAttributes() const { return RecordAttributes(record_, kFieldAttributesAt); }

void CSSTextStyle::WriteDeclarations(CharBuffer& output) const {
  std::ostringstream out;
  StyleSheetElement::WriteDeclarations(out);
  const std::string text = out.str();
  output.AppendBytes(text.data(), int(text.size()));
}

void CSSTextStyle::ApplyCharStyle(const TextCharStyle& s) {
  SetProperty("font-family", "'" + CssFontName(host_.GetFontName(fontContext_, s.font)) + "'");
  SetPixelProperty("font-size", s.size);
  SetProperty("color", HexColour(s.colour));
  SetProperty("font-weight", s.style & kBold ? "bold" : "normal");
  if (s.style & kItalic) SetProperty("font-style", "italic");
  if (s.style & kUnderline) SetProperty("text-decoration", "underline");
  if (s.style & kStrikeThrough) SetProperty("text-decoration", "line-through");
  if (s.style & (kSuperscript | kSubscript)) {
    SetProperty("vertical-align", s.style & kSuperscript ? "text-top" : "text-bottom");
    // Replaces the full size set above, so it has to come after it: 12 becomes 6, 9 becomes 4, and
    // 1 is kept at 1 instead of 0.
    const int half = s.size / 2;
    SetPixelProperty("font-size", half > 0 ? half : 1);
  }
  // Both case bits together mean capitals at word starts, so the pair is tested before either bit
  // alone.
  if ((s.style & kUpperCase) && (s.style & kLowerCase)) SetProperty("text-transform", "capitalize");
  else if (s.style & kUpperCase) SetProperty("text-transform", "uppercase");
  else if (s.style & kLowerCase) SetProperty("text-transform", "lowercase");
  if (s.style & kSmallCaps) SetProperty("font-variant", "small-caps");
  if (s.style & kStrikeThrough) SetProperty("text-decoration", "line-through");
  // Set last, so a word underline beats a strikethrough, while a plain underline loses to it.
  if (s.style & kWordUnderline) SetProperty("text-decoration", "underline");
  if (s.style & kCondensed) SetPixelProperty("letter-spacing", -2);
  if (s.style & kExtended) SetPixelProperty("letter-spacing", 2);
  // Every alignment maps to a property, and the answer is always 0.
  (void)SetTextAlignment(s.alignment);
}

void CSSTextStyle::MakeObjectSpan() {
  SetTag("SPAN", false);
  ApplyCharStyle(RecordCharStyle(record_));
}

void CSSTextStyle::WriteSpan(const TextCharStyle& style, const CharBuffer& text, CharBuffer& output) {
  ApplyCharStyle(style);
  SetTag("SPAN", false);
  const std::string content(text.CStr(), size_t(text.Length()));
  SetContent(&content);
  WriteElement(output);
}

// The attribute stands in double quotes, so no declaration may contain one; this is why the font
// family is put in single quotes.
void CSSTextStyle::WriteStyleAttribute(std::ostream& out) {
  out << " style=\"";
  ApplyCharStyle(RecordCharStyle(record_));
  SetBackground();
  WriteDeclarations(out);
  out << '"';
}

// Adds neither quotes nor a background: WriteEditBox calls this inside an attribute it has already
// opened and appends its own background colour.
void CSSTextStyle::WriteCharDeclarations(std::ostream& out) {
  ApplyCharStyle(RecordCharStyle(record_));
  WriteDeclarations(out);
}

// Uses the record's bounds as stored, without the site offsets or border insets that a field
// object's own position includes.
void CSSTextStyle::SetPosition() {
  const Bounds b = RecordBounds(record_);
  SetPixelProperty("top", b.top);
  SetPixelProperty("left", b.left);
  SetPixelProperty("width", b.right - b.left);
  SetPixelProperty("height", b.bottom - b.top);
}

}  // namespace tabulo::web::layout
