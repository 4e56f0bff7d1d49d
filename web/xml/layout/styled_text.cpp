// Style runs to SPANs.
#include "styled_text.h"

#include <algorithm>
#include <cstring>

namespace tabulo::web::layout {
void StyledText::WriteRuns(FontContext context, const LayoutFieldRecord& record, const CharBuffer& text,
                           const StyleRunTable& table, CharBuffer& output) {
  const TextCharStyle own = RecordCharStyle(record);
  // With no runs or no mode flags, the whole text is one run in the object's own style.
  if (table.modeFlags <= 0 || !table.hasRuns) {
    WriteRun(record, context, own.size, own.font, own.colour, own.style, text, output);
    return;
  }
  // The table's length ends the last run; neither reaches past the text.
  const int32_t length = std::clamp(table.textLength, int32_t(0), int32_t(text.Length()));
  for (size_t i = 0; i < table.runs.size(); ++i) {
    const StyleRun& run = table.runs[i];
    // The start is clamped first so that start never exceeds length, which the second std::clamp
    // needs for valid bounds. With length 10 and starts 0, 4 and 12, the pieces are 0 to 4, 4 to
    // 10 and an empty one at 10.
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
      // A font number has meaning only within its context, so the two change together.
      fonts = table.fontContext;
    }
    // Only the low byte of each component is used, packed with red lowest as in the records.
    if (table.modeFlags & kRunColour)
      colour = uint32_t(run.red & 0xFF) | uint32_t(run.green & 0xFF) << 8 | uint32_t(run.blue & 0xFF) << 16;
    WriteRun(record, fonts, size, font, colour, style, piece, output);
  }
}

void StyledText::WriteRun(const LayoutFieldRecord& record, FontContext context, int16_t size, uint16_t font,
                          uint32_t colour, uint16_t style, const CharBuffer& text, CharBuffer& output) {
  CharBuffer encoded(0, 256);
  encoded = text;
  // Encoding works on a copy and comes before the SPAN is written, so the SPAN's own markup is not
  // encoded.
  encoded.HTMLEncode(true);
  const TextCharStyle own = RecordCharStyle(record);
  // Starting from the object's style keeps its alignment and the two extra words for every run.
  TextCharStyle s = own;
  s.font = font;
  s.size = size;
  s.style = style;
  s.colour = colour;
  CSSTextStyle span(record, host_, context);
  span.WriteSpan(s, encoded, output);
}

}  // namespace tabulo::web::layout
