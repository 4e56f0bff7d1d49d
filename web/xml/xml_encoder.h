// The character encoder of the XML replies: stored text is in the Macintosh
// character set, documents go out in UTF-8 with the five XML escapes. The
// upper half follows the Macintosh character set as the web plug-in has
// always written it (19 codes differ from the standard mapping: the
// currency sign, S and s with caron, eth, thorn and others of Latin-1 stand
// where the standard set has mathematical signs and ligatures).
//
// Characters that XML 1.0 does not allow in a document (the control codes
// but TAB, CR and LF) are left out, so that every reply is one a parser
// accepts whatever a field holds.
#pragma once
#include <cstdint>

#include "char_buffer.h"

namespace tabulo::web {

class XMLCharacterEncoder {
 public:
  virtual ~XMLCharacterEncoder() = default;
  virtual const char* GetEncodingName() const = 0;
  virtual void Encode(const char* text, int length, CharBuffer& out) const = 0;
  void Encode(const CharBuffer& text, CharBuffer& out) const { Encode(text.CStr(), text.Length(), out); }
};

class MacUTF8Encoder : public XMLCharacterEncoder {
 public:
  const char* GetEncodingName() const override { return "UTF-8"; }
  void Encode(const char* text, int length, CharBuffer& out) const override;
  using XMLCharacterEncoder::Encode;
};

// The Unicode code point the encoder writes for a Macintosh code 0x80-0xFF.
uint16_t MacCodePoint(uint8_t code);

}  // namespace tabulo::web
