// Text objects typed on a layout (text_objects.h).
#include "text_objects.h"

#include <cstring>

namespace tabulo::layout {

LayoutRect NewTextBox(LayoutPoint point, const TextCharStyle& style) {
  LayoutRect box{int16_t(point.v + 5 - style.ascent), point.h, 0, 0};
  box.right = int16_t(box.left + style.lineHeight + 10);
  box.bottom = int16_t(box.top + style.lineHeight + 2);
  return box;
}

uint16_t ScanTextSymbols(uint16_t textFlags, const std::string& text) {
  // Both text bits are worked out afresh on each call and the other bits of textFlags pass
  // through, so a tab or symbol deleted from the text also loses its bit.
  textFlags = uint16_t(textFlags & ~kTextHasTab);
  bool symbols = false, mergeOpen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') textFlags |= kTextHasTab;
    if (i + 1 >= text.size()) break;
    const char next = text[i + 1];
    if ((c == '#' || c == '@' || c == '|') && next == c) symbols = true;
    if ((c == '/' || c == ':') && next == c) symbols = true;
    // A closing >> counts only after an earlier <<, so "<<a>>" has symbols and "a>>b<<" has none.
    if (c == '<' && next == '<') mergeOpen = true;
    if (c == '>' && next == '>' && mergeOpen) symbols = true;
  }
  return symbols ? uint16_t(textFlags | kTextHasSymbols) : uint16_t(textFlags & ~kTextHasSymbols);
}

void TextSymbolStyle(const TextCharStyle& text, const DefaultFormats& formats, uint8_t* style) {
  FieldTextStyle full;
  InitFieldTextStyle(&full, formats);
  full.text = text;
  // The caller's buffer must hold kStyleBufferSize bytes; those past the copied style are left
  // zero.
  std::memset(style, 0, kStyleBufferSize);
  std::memcpy(style, &full, kTextSymbolStyleSize);
}

bool IsEmptyBorderlessText(const LayoutObjectRecord& record, const std::string& text) {
  const GraphicFormat& pen = record.tail.graphic.pen;
  return record.objectType == kTextObject && text.empty() && (pen.pattern == 1 || pen.width == 0) &&
         record.tail.graphic.fill.pattern == 1;
}

}  // namespace tabulo::layout
