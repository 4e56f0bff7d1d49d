// Text objects typed on a layout (text_objects.h).
#include "text_objects.h"

#include <algorithm>
#include <cstring>

#include "scraps.h"

namespace tabulo::layout {

// The ascent is taken off so that the first baseline falls 5 below the click. With ascent 12 and
// line height 16, a click at v 100, h 50 gives top 93, left 50, right 76 and bottom 111.
LayoutRect NewTextBox(LayoutPoint point, const TextCharStyle& style) {
  LayoutRect box{int16_t(point.v + 5 - style.ascent), point.h, 0, 0};
  box.right = int16_t(box.left + style.lineHeight + 10);
  box.bottom = int16_t(box.top + style.lineHeight + 2);
  return box;
}

// Both bits are worked out afresh from the text, and the other bits of textFlags pass through
// unchanged.
uint16_t ScanTextSymbols(uint16_t textFlags, const std::string& text) {
  textFlags = uint16_t(textFlags & ~kTextHasTab);
  bool symbols = false, mergeOpen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') textFlags |= kTextHasTab;
    // The tab test comes before this exit, so a tab in last place still counts; the pair tests
    // need a following character.
    if (i + 1 >= text.size()) break;
    const char next = text[i + 1];
    if ((c == '#' || c == '@' || c == '|') && next == c) symbols = true;
    if ((c == '/' || c == ':') && next == c) symbols = true;
    // The opening brackets must come first: "<<a>>" counts as a symbol, ">>a<<" does not.
    if (c == '<' && next == '<') mergeOpen = true;
    if (c == '>' && next == '>' && mergeOpen) symbols = true;
  }
  return symbols ? uint16_t(textFlags | kTextHasSymbols) : uint16_t(textFlags & ~kTextHasSymbols);
}

void TextSymbolStyle(const TextCharStyle& text, const DefaultFormats& formats, uint8_t* style) {
  FieldTextStyle full;
  InitFieldTextStyle(&full, formats);
  full.text = text;
  // Clears the whole buffer, so style needs room for kStyleBufferSize bytes and nothing of an
  // earlier style is left behind the copied form.
  std::memset(style, 0, kStyleBufferSize);
  std::memcpy(style, &full, kTextSymbolStyleSize);
}

bool IsEmptyBorderlessText(const LayoutObjectRecord& record, const std::string& text) {
  const GraphicFormat& pen = record.tail.graphic.pen;
  return record.objectType == kTextObject && text.empty() && (pen.pattern == 1 || pen.width == 0) &&
         record.tail.graphic.fill.pattern == 1;
}

bool IsInsideGroup(const LayoutObjectRecord* records, int16_t count, int16_t index) {
  int depth = 0;
  // Walks back from the object before index, whose own record is not counted. With start, text,
  // end, text, index 1 gives depth 1 and index 3 gives depth 0. An index past the end is cut to
  // count.
  for (int16_t i = int16_t(std::min(index, count) - 1); i >= 0; --i) {
    if (records[i].objectType == kGroupStart) ++depth;
    else if (records[i].objectType == kGroupEnd) --depth;
  }
  return depth > 0;
}

namespace {

// Where each offset of `typed` (and its end) lies in `stored`; empty when
// they differ outside merge fields' brackets.
std::vector<size_t> StoredOffsets(const std::string& typed, const std::string& stored) {
  // The extra entry for the end keeps a successful result from being empty, even for an empty
  // text. Typed "a<<City>>b" against stored "a<<7>>b" gives 0, then 1 eight times, then 6 and 7.
  std::vector<size_t> at(typed.size() + 1);
  size_t i = 0, j = 0;
  while (i < typed.size()) {
    // A "<<" without a later ">>" in either text is compared character by character like the rest.
    const size_t typedEnd = typed.compare(i, 2, "<<") == 0 ? typed.find(">>", i + 2) : std::string::npos;
    const size_t storedEnd = stored.compare(j, 2, "<<") == 0 ? stored.find(">>", j + 2) : std::string::npos;
    if (typedEnd != std::string::npos && storedEnd != std::string::npos) {
      // The whole merge field, brackets and all, maps onto its start.
      for (size_t k = i; k < typedEnd + 2; ++k) at[k] = j;
      i = typedEnd + 2;
      j = storedEnd + 2;
      continue;
    }
    if (j >= stored.size() || typed[i] != stored[j]) return {};
    at[i++] = j++;
  }
  // Characters left over in the stored text count as a difference too.
  if (j != stored.size()) return {};
  at[typed.size()] = j;
  return at;
}

}  // namespace

bool MoveRunsToStoredText(const std::string& typed, const std::string& stored, std::vector<uint8_t>* runs) {
  if (typed == stored || runs->empty()) return true;
  std::vector<XStyleScrapElement> elements;
  const std::vector<size_t> at = StoredOffsets(typed, stored);
  if (at.empty() || !ReadStyleScrap(runs->data(), runs->size(), &elements)) return false;
  for (XStyleScrapElement& run : elements) {
    // A negative start is read as 0, and one past the typed text moves to the stored text's end.
    const size_t start = size_t(std::max<int32_t>(run.start, 0));
    run.start = int32_t(at[std::min(start, typed.size())]);
  }
  *runs = WriteStyleScrap(elements);
  return true;
}

}  // namespace tabulo::layout
