// The FONT and style tags of formatted field values.
#include "styled_value.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tabulo::web {
namespace {

// Opening order; the closing tags go in reverse. SUP wins over SUB.
struct StyleTag {
  uint16_t bit;
  const char* open;
  const char* close;
};
// The position in this table is the nesting: bold and italic together give "<B><I>text</I></B>". A
// new row needs nothing else, since the writing loops take their bounds from the table.
constexpr StyleTag kStyleTags[] = {
    {kStyleBold, "<B>", "</B>"},
    {kStyleItalic, "<I>", "</I>"},
    {kStyleUnderline, "<U>", "</U>"},
    {kStyleStrike, "<S>", "</S>"},
};

// Null when neither bit is set, which the caller tests before appending. ScriptClose must test the
// bits in the same order, or a style with both bits would open one tag and close the other.
const char* ScriptOpen(uint16_t style) {
  if (style & kStyleSuperscript) return "<SUP>";
  if (style & kStyleSubscript) return "<SUB>";
  return nullptr;
}
const char* ScriptClose(uint16_t style) {
  if (style & kStyleSuperscript) return "</SUP>";
  if (style & kStyleSubscript) return "</SUB>";
  return nullptr;
}

// Copies the bytes because a word in a packed array may lie at an odd address. The value comes out
// in the machine's byte order, and the caller must ensure that two bytes are there.
uint16_t WordOf(const uint8_t* at) {
  uint16_t w = 0;
  std::memcpy(&w, at, 2);
  return w;
}

// Frees the value buffer on every way out.
struct HeldValueBuffer {
  WebHost& host;
  HostValueBuffer* buffer;
  ~HeldValueBuffer() { host.DisposeValueBuffer(buffer); }
};

// Keeps the low byte of each component and puts red lowest, the order WriteFontColor takes apart
// again: red 255, green 128, blue 0 gives 0x0080FF, later written as #FF8000.
uint32_t RunColour(const layout::StyleRun& run) {
  return uint32_t(run.red & 0xFF) | uint32_t(run.green & 0xFF) << 8 | uint32_t(run.blue & 0xFF) << 16;
}

}  // namespace

// Sizes 11 to 13 give 0, which the caller writes as no SIZE at all. Size 0, the default of
// TextRunStyle, falls into the first step and gives -3.
int FontSizeCode(int points) {
  if (points <= 8) return -3;
  if (points == 9) return -2;
  if (points == 10) return -1;
  if (points <= 13) return 0;
  if (points <= 17) return 1;
  if (points <= 23) return 2;
  return 3;
}

void WriteFontColor(uint32_t colour, CharBuffer& output) {
  if (colour == 0) return;
  // The text takes 14 characters and the terminator; the masks below hold each component to two
  // digits, so it fits.
  char text[16];
  std::snprintf(text, sizeof text, " COLOR=#%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                unsigned((colour >> 16) & 0xFF));
  output += text;
}

void WriteStyledText(const std::string& face, int size, uint32_t colour, uint16_t style, const CharBuffer& text,
                     CharBuffer& output) {
  const int code = FontSizeCode(size);
  // A 12 point text in colour 0 without a face name needs no FONT tag; the same flag decides the
  // closing tag at the end, so the two stay paired.
  const bool font = !face.empty() || code != 0 || colour != 0;
  if (font) {
    output += "<FONT";
    if (!face.empty()) {
      output += " FACE=\"";
      // A face name is the host's text: it must not end the attribute.
      CharBuffer name(int(face.size()), face.data(), 0);
      name.HTMLEncode(false);
      output += name;
      output += '"';
    }
    if (code != 0) {
      char number[8];
      // The sign matters in HTML: "+1" is relative to the base font size, while a plain "1" would
      // be an absolute size.
      std::snprintf(number, sizeof number, "%+d", code);
      output += " SIZE=\"";
      output += number;
      output += '"';
    }
    WriteFontColor(colour, output);
    output += ">";
  }
  for (const StyleTag& tag : kStyleTags)
    if (style & tag.bit) output += tag.open;
  if (const char* open = ScriptOpen(style)) output += open;
  CharBuffer copy(0, 64);
  copy = text;
  // The case change must come before the encoding, which would otherwise have its entities changed
  // too ("&amp;" to "&AMP;"). Upper case wins when both bits are set.
  if (style & kStyleUpperCase)
    copy.ToUpper();
  else if (style & kStyleLowerCase)
    copy.ToLower();
  copy.HTMLEncode(true);
  output += copy;
  if (const char* close = ScriptClose(style)) output += close;
  // The index is signed so that the loop can end below 0.
  for (int i = int(std::size(kStyleTags)) - 1; i >= 0; --i)
    if (style & kStyleTags[i].bit) output += kStyleTags[i].close;
  if (font) output += "</FONT>";
}

// Each run ends where the next one starts, so the runs must be in ascending order of start. A run
// field whose mode flag is not set is ignored in favour of the base style.
void WriteStyleRuns(const FontNameSource& fontName, layout::FontContext document, const TextRunStyle& base,
                    const CharBuffer& text, const layout::StyleRunTable& runs, CharBuffer& output) {
  if (runs.modeFlags == 0) {
    WriteStyledText(fontName(document, base.font), base.size, base.colour, base.style, text, output);
    return;
  }
  const int length = text.Length();
  for (size_t i = 0; i < runs.runs.size(); ++i) {
    const layout::StyleRun& run = runs.runs[i];
    const int32_t end = i + 1 < runs.runs.size() ? runs.runs[i + 1].start : runs.textLength;
    // The text written may differ in length from the value the runs were measured against. With
    // starts 0 and 5, a textLength of 9 and a text of 7 characters, the runs cover 0 to 5 and 5 to
    // 7; a run wholly past the end becomes empty.
    const int from = run.start < 0 ? 0 : run.start > length ? length : int(run.start);
    const int to = end < from ? from : end > length ? length : int(end);
    TextRunStyle s = base;
    layout::FontContext names = document;
    if (runs.modeFlags & layout::kRunSize) s.size = run.size;
    if (runs.modeFlags & layout::kRunStyle) s.style = run.style;
    // A font number has meaning only within its own file, so the number and the context to look it
    // up in must change together.
    if (runs.modeFlags & layout::kRunFont) {
      s.font = run.font;
      names = runs.fontContext;
    }
    if (runs.modeFlags & layout::kRunColour) s.colour = RunColour(run);
    CharBuffer part(0, 64);
    if (to > from) part.AppendBytes(text.CStr() + from, to - from);
    WriteStyledText(fontName(names, s.font), s.size, s.colour, s.style, part, output);
  }
}

}  // namespace tabulo::web

namespace tabulo::web::layout {

// The array is a two-byte signed count followed by records of 20 bytes. The count is limited to
// the whole records present: 45 bytes with a count of 3 give two runs. A negative count gives
// none, and the size test also keeps "size - 2" from wrapping round.
std::vector<StyleRun> ReadStyleRunArray(const uint8_t* bytes, size_t size) {
  std::vector<StyleRun> runs;
  if (!bytes || size < 2) return runs;
  const int16_t count = int16_t(WordOf(bytes));
  const size_t fits = (size - 2) / 20;
  for (size_t i = 0; i < size_t(count > 0 ? count : 0) && i < fits; ++i) {
    const uint8_t* at = bytes + 2 + i * 20;
    StyleRun run;
    // Bytes 4 to 7 of a record are passed over; the six words after them fill it to byte 20.
    std::memcpy(&run.start, at, 4);
    run.font = WordOf(at + 8);
    run.style = WordOf(at + 10);
    run.size = WordOf(at + 12);
    run.red = WordOf(at + 14);
    run.green = WordOf(at + 16);
    run.blue = WordOf(at + 18);
    runs.push_back(run);
  }
  return runs;
}

}  // namespace tabulo::web::layout

namespace tabulo::web {

bool ReadValueStyleRuns(WebResultSet& result, int record, const CharBuffer& name, int repetition,
                        layout::StyleRunTable& runs) {
  // Cleared before any test, so that a false return leaves nothing of an earlier value in the
  // caller's table.
  runs = layout::StyleRunTable();
  int index = -1;
  const FieldRef* field = result.FindField(name, index) == 0 ? result.GetFieldDef(index) : nullptr;
  // A related value lies in a row of another file: it is written in its object's style.
  if (!field || field->dataType != kTypeText || field->relationship[0] != 0) return false;
  WebHost& host = result.Host();
  const HeldValueBuffer held{host, host.NewValueBuffer()};
  FieldRef reference = *field;
  ValueStyleRuns styles;
  // The order counts: the styles and the bytes are read from the buffer that this call fills.
  if (result.GetStyledFieldText(record, reference, false, 0, repetition, held.buffer) != 0 ||
      !host.ReadValueStyleRuns(held.buffer, &styles))
    return false;
  std::string text;
  host.ReadValueBytes(held.buffer, &text);
  // Becomes the end of the last run in WriteStyleRuns.
  runs.textLength = int32_t(text.size());
  runs.hasRuns = true;
  runs.runs = layout::ReadStyleRunArray(reinterpret_cast<const uint8_t*>(styles.runArray.data()),
                                        styles.runArray.size());
  runs.modeFlags = styles.modeFlags;
  runs.fontContext = styles.fontFile ? styles.fontFile : field->holder;
  return true;
}

double LeadingNumber(const CharBuffer& text) {
  // strtod would also read "inf", "nan" and hexadecimal numbers: take only
  // the decimal form first.
  const char* s = text.CStr();
  int n = 0;
  if (s[n] == '+' || s[n] == '-') ++n;
  const int digitsFrom = n;
  while (s[n] >= '0' && s[n] <= '9') ++n;
  if (s[n] == '.') {
    ++n;
    while (s[n] >= '0' && s[n] <= '9') ++n;
  }
  // No digit was found: the text has at most a sign and a lone point. ".5" and "5." both pass.
  if (n == digitsFrom || (n == digitsFrom + 1 && s[digitsFrom] == '.')) return 0;
  if (s[n] == 'e' || s[n] == 'E') {
    int e = n + 1;
    if (s[e] == '+' || s[e] == '-') ++e;
    // An exponent counts only with a digit in it, so "1e+" reads as 1 and "-12.5e3abc" as -12500.
    if (s[e] >= '0' && s[e] <= '9') {
      while (s[e] >= '0' && s[e] <= '9') ++e;
      n = e;
    }
  }
  // Only the accepted characters are handed on: "0x1F" arrives as "0", where the whole text would
  // read as 31.
  return std::strtod(std::string(s, size_t(n)).c_str(), nullptr);
}

// Changes the colour only for a negative number, so the caller must set the normal one beforehand;
// the parentheses flag suppresses the change. Text without a leading number counts as zero and is
// therefore left out under the blank flag.
bool NumberColour(const CharBuffer& stored, uint16_t flags, uint32_t negativeColour, uint32_t& colour) {
  const double x = LeadingNumber(stored);
  if (x < 0 && !(flags & kNumberNegativeInParentheses) && (flags & kNumberNegativeColour)) colour = negativeColour;
  return !(x == 0 && (flags & kNumberZeroBlank));
}

}  // namespace tabulo::web
