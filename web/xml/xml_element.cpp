// Start tag, value and end tag of one element.
#include "xml_element.h"

namespace tabulo::web {

// Writes one element as markup, either whole through Write or as separate start and end tags with
// other content between them. Attribute values and text always pass through the encoder; names do
// so unless they are raw. SetName clears the attributes and value, so one object can serve for
// several elements in turn.
void XMLElement::SetName(std::string name, bool empty) {
  attributes_.clear();
  value_.reset();
  name_ = std::move(name);
  empty_ = empty;
}

void XMLElement::WriteName(const std::string& name, CharBuffer& out) const {
  if (names_ == XMLNames::kRaw)
    out.AppendBytes(name.data(), int(name.size()));
  else
    encoder_->Encode(name.data(), int(name.size()), out);
}

void XMLElement::WriteStartTag(CharBuffer& out) const {
  out.AppendChar('<');
  WriteName(name_, out);
  for (const auto& [name, value] : attributes_) {
    out.AppendChar(' ');
    WriteName(name, out);
    out.Append("=\"");
    encoder_->Encode(value.data(), int(value.size()), out);
    out.AppendChar('"');
  }
  out.Append(empty_ ? "/>" : ">");
}

void XMLElement::WriteEndTag(CharBuffer& out) const {
  out.Append("</");
  WriteName(name_, out);
  out.AppendChar('>');
}

void XMLElement::Write(CharBuffer& out) const {
  WriteStartTag(out);
  // An empty-element tag is already complete, so a value set on such an element is not written.
  if (empty_) return;
  if (value_) encoder_->Encode(value_->data(), int(value_->size()), out);
  WriteEndTag(out);
}

}  // namespace tabulo::web
