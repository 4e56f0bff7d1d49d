// Tag reading: copy, lower-case, collapse, decode entities, translate.
#include "tag_text.h"

#include <string>

namespace tabulo::web {
namespace {

constexpr int kEntityNameLimit = 16;

bool IsLead(char c) { return c == ' ' || c == '\t' || c == '<'; }

// The character of a decimal entity body (after "#"): digits in order, "-"
// first makes it negative, other characters ignored; the low 8 bits count.
int DecimalEntityCode(const std::string& digits) {
  size_t i = 0;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) i = 1;
  uint32_t value = 0;
  for (; i < digits.size(); ++i)
    if (digits[i] >= '0' && digits[i] <= '9') value = value * 10u + uint32_t(digits[i] - '0');
  if (negative) value = 0u - value;
  return int(value & 0xFF);
}

}  // namespace

void DecodeTagEntities(CharBuffer& tagText) {
  std::string text(tagText.CStr(), size_t(tagText.Length()));
  size_t search = 0;
  for (size_t amp; (amp = text.find('&', search)) != std::string::npos;) {
    const size_t semicolon = text.find(';', amp + 1);
    if (semicolon == std::string::npos) break;
    size_t from = amp + 1;
    while (from < semicolon && IsLead(text[from])) ++from;
    std::string name = text.substr(from, semicolon - from);
    if (name.size() > kEntityNameLimit) name.resize(kEntityNameLimit);
    const int code = !name.empty() && name[0] == '#' ? DecimalEntityCode(name.substr(1)) : LookupEntity(name.c_str());
    if (code != 0) {
      text.replace(amp, semicolon - amp + 1, 1, char(code));
      search = amp + 1;  // a decoded "&" is not decoded again
    } else if (!name.empty() && name[0] == '#') {
      text.erase(amp, semicolon - amp + 1);  // code 0 gives no character
      search = amp;
    } else {
      search = amp + 1;  // not an entity the table knows: left as written
    }
  }
  tagText.SetLength(0);
  tagText.AppendBytes(text.data(), int(text.size()));
}

void ReadTagText(const CharBuffer& text, int& position, CharBuffer& out, bool keepCase) {
  out.SetLength(0);
  const int length = text.Length();
  ++position;  // the "[" (or ":")
  while (position < length && IsLead(text.CharAt(position))) ++position;
  for (; position < length && text.CharAt(position) != ']'; ++position) out += text.CharAt(position);
  int kept = out.Length();
  while (kept > 0 && (out.CharAt(kept - 1) == ' ' || out.CharAt(kept - 1) == '\t')) --kept;
  out.SetLength(kept);
  ++position;  // the "]", or one past the end
  if (!keepCase) out.ToLower();
  out.CollapseSpaces();
  DecodeTagEntities(out);
  out.AnsiToMac();
}

bool ReadTagArgument(const CharBuffer& text, int& position, CharBuffer& out, bool keepCase) {
  const int colon = text.FindCharNoCase(':', position, 0);
  if (colon < 0) {
    ++position;
    return false;
  }
  position = colon;
  ReadTagText(text, position, out, keepCase);
  return true;
}

int TagSeparatorOf(const CharBuffer& tagText) {
  const int colon = tagText.FindCharNoCase(':', 0, 0);
  if (colon >= 1) return colon;
  const int comma = tagText.FindCharNoCase(',', 0, 0);
  return comma >= 1 ? comma : -1;
}

void TagNameOf(const CharBuffer& tagText, CharBuffer& name) {
  name.SetLength(0);
  int pos = 0;
  const int separator = TagSeparatorOf(tagText);
  tagText.NextToken(pos, name, separator >= 0 ? tagText.CharAt(separator) : ']');
}

}  // namespace tabulo::web
