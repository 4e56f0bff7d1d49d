// Style runs to SPANs, and the host's stored run array.
#include "styled_text.h"

#include <algorithm>
#include <cstring>

namespace tabulo::web::layout {
namespace {

uint16_t WordOf(const uint8_t* at) {
  uint16_t w = 0;
  std::memcpy(&w, at, 2);
  return w;
}

}  // namespace

std::vector<StyleRun> ReadStyleRunArray(const uint8_t* bytes, size_t size) {
  std::vector<StyleRun> runs;
  if (!bytes || size < 2) return runs;
  const int16_t count = int16_t(WordOf(bytes));
  const size_t fits = (size - 2) / 20;
  for (size_t i = 0; i < size_t(count > 0 ? count : 0) && i < fits; ++i) {
    const uint8_t* at = bytes + 2 + i * 20;
    StyleRun run;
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

void StyledText::WriteRuns(FontContext context, const LayoutFieldRecord& record, const CharBuffer& text,
                           const StyleRunTable& table, CharBuffer& output) {
  const TextCharStyle own = RecordCharStyle(record);
  if (table.modeFlags <= 0 || !table.hasRuns) {
    WriteRun(record, context, own.size, own.font, own.colour, own.style, text, output);
    return;
  }
  // The table's length ends the last run; neither reaches past the text.
  const int32_t length = std::clamp(table.textLength, int32_t(0), int32_t(text.Length()));
  for (size_t i = 0; i < table.runs.size(); ++i) {
    const StyleRun& run = table.runs[i];
    const int32_t start = std::clamp(run.start, int32_t(0), length);
    const int32_t next = i + 1 < table.runs.size() ? table.runs[i + 1].start : length;
    const int32_t end = std::clamp(next, start, length);
    CharBuffer piece(end - start, text.CStr() + start, 0);
    int16_t size = own.size;
    uint16_t font = own.font, style = own.style;
    uint32_t colour = own.colour;
    FontContext fonts = context;
    if (table.modeFlags & kRunSize) size = int16_t(run.size);
    if (table.modeFlags & kRunStyle) style = run.style;
    if (table.modeFlags & kRunFont) {
      font = run.font;
      fonts = table.fontContext;
    }
    if (table.modeFlags & kRunColour)
      colour = uint32_t(run.red & 0xFF) | uint32_t(run.green & 0xFF) << 8 | uint32_t(run.blue & 0xFF) << 16;
    WriteRun(record, fonts, size, font, colour, style, piece, output);
  }
}

void StyledText::WriteRun(const LayoutFieldRecord& record, FontContext context, int16_t size, uint16_t font,
                          uint32_t colour, uint16_t style, const CharBuffer& text, CharBuffer& output) {
  CharBuffer encoded(0, 256);
  encoded = text;
  encoded.HTMLEncode(true);
  const TextCharStyle own = RecordCharStyle(record);
  TextCharStyle s = own;
  s.font = font;
  s.size = size;
  s.style = style;
  s.colour = colour;
  CSSTextStyle span(record, host_, context);
  span.WriteSpan(s, encoded, output);
}

}  // namespace tabulo::web::layout
