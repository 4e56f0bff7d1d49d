// One element of an XML reply being written: its name, attributes (always
// written in ascending byte order of their names, whatever order they were
// added in), an optional value (absent writes no text; empty and absent
// both give a start tag followed by its end tag) and whether it is one
// empty-element tag. Names are written byte for byte, or through the
// encoder where they come from stored field names.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "char_buffer.h"
#include "xml_encoder.h"

namespace tabulo::web {

enum class XMLNames { kRaw, kEncoded };

class XMLElement {
 public:
  XMLElement(const XMLCharacterEncoder& encoder, XMLNames names) : encoder_(&encoder), names_(names) {}
  XMLElement(const XMLCharacterEncoder& encoder, std::string name, bool empty, XMLNames names)
      : name_(std::move(name)), empty_(empty), encoder_(&encoder), names_(names) {}
  XMLElement(const XMLCharacterEncoder& encoder, std::string name, std::string value, XMLNames names)
      : name_(std::move(name)), value_(std::move(value)), encoder_(&encoder), names_(names) {}

  // Removes the attributes and the value, and names the element anew.
  void SetName(std::string name, bool empty);
  void AddAttribute(const std::string& name, const std::string& value) { attributes_[name] = value; }
  void ClearAttributes() { attributes_.clear(); }
  void SetValue(std::optional<std::string> value) { value_ = std::move(value); }

  void Write(CharBuffer& out) const;
  void WriteStartTag(CharBuffer& out) const;
  void WriteEndTag(CharBuffer& out) const;

 private:
  void WriteName(const std::string& name, CharBuffer& out) const;

  std::map<std::string, std::string> attributes_;
  std::string name_;
  std::optional<std::string> value_;
  bool empty_ = false;
  const XMLCharacterEncoder* encoder_;
  XMLNames names_;
};

}  // namespace tabulo::web
