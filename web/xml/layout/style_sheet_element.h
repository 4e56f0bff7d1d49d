// StyleSheetElement: one HTML element of an automatically published page
// whose look is carried by an inline STYLE attribute: a tag name, CSS
// properties kept in ascending byte order of their names (so the written
// declarations never depend on the order they were set in), optional content
// written exactly as stored, and writers into a page buffer or a text stream.
// The derived elements (layout objects, parts, adornments, text styles) set
// their properties from the host's drawing attributes through the operations
// here: line border, border sides, 3D effect, background, alignment, insets.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "char_buffer.h"
#include "layout_records.h"

namespace tabulo::web::layout {

// CSS property name to value; std::string orders by plain byte comparison.
using PropertyMap = std::map<std::string, std::string>;

// "#" and six upper-case hexadecimal digits, red first (byte 3 ignored).
void AppendHexColour(uint32_t colour, std::string& text);
std::string HexColour(uint32_t colour);

class StyleSheetElement {
 public:
  StyleSheetElement() = default;
  StyleSheetElement(const std::string& tag, bool empty);
  StyleSheetElement(const std::string& tag, const std::string* content);
  StyleSheetElement(const StyleSheetElement& other);
  StyleSheetElement& operator=(const StyleSheetElement&) = delete;
  virtual ~StyleSheetElement() = default;

  // Start tag, content, end tag (the start tag alone for an empty element).
  virtual void WriteElement(CharBuffer& output) const;
  void WriteElement(std::ostream& out) const;
  virtual void WriteStartTag(std::ostream& out) const;
  virtual void WriteStartTag(CharBuffer& output) const;
  virtual void WriteEndTag(std::ostream& out) const;
  virtual void WriteEndTag(CharBuffer& output) const;
  // Declarations: name, ": ", value and ";" (stream) or "; " (buffer).
  virtual void WriteDeclarations(std::ostream& out) const;
  virtual void WriteDeclarations(CharBuffer& output) const;

  // text-align and vertical-align from an alignment word (a text style's flags).
  virtual int SetTextAlignment(uint16_t alignment);
  // Where the element's drawing attributes lie; every concrete class says.
  virtual GraphicAttributes GetGraphicAttributes() const = 0;
  virtual uint8_t GetBorderSides(const LayoutFieldRecord& record) const { return record[kBorderSidesAt]; }
  virtual void SetBackground();
  virtual void SetEffectBorder(const GraphicAttributes& attributes);
  virtual void SetBorderSides(uint8_t sides);
  // How far to move the box inwards (offset) and how much to take from its
  // width and height (shrink) for the line and the effect.
  virtual void GetInsets(int16_t& offset, int16_t& shrink) const;
  virtual bool HasBorder(const GraphicAttributes& attributes) const;

  void SetTag(const std::string& tag, bool empty);
  void SetProperty(const std::string& name, const std::string& value);
  void SetPixelProperty(const std::string& name, int32_t pixels);  // cut to 16 bits
  void SetNumberProperty(const std::string& name, int32_t number);
  void SetContent(const std::string* content);
  void ClearProperties() { properties_.clear(); }

  std::string ToText() const;
  std::string StartTagText() const;
  std::string EndTagText() const;

  static void AppendLighterColour(uint32_t colour, int16_t delta, std::string& text);
  static void AppendDarkerColour(uint32_t colour, int16_t delta, std::string& text);
  static std::string& AppendDecimal(std::string& text, int32_t n);
  // The line width for CSS: a hairline is 1, and an effect is at least 1.
  uint8_t GetBorderWidth() const;
  // border-width, border-color and border-style of the own line, if any.
  void SetLineBorder();

  const PropertyMap& Properties() const { return properties_; }
  const std::string& Tag() const { return tag_; }
  const std::optional<std::string>& Content() const { return content_; }
  bool IsEmptyElement() const { return empty_; }
  // The property's value, empty when it is not set.
  std::string Property(const std::string& name) const;

 protected:
  PropertyMap properties_;
  std::string tag_;
  std::optional<std::string> content_;
  std::string separator_ = ": ";
  bool empty_ = false;
};

// The 3D effects lighten and darken the fill colour by this much.
constexpr int16_t kEffectDelta = 68;

}  // namespace tabulo::web::layout
