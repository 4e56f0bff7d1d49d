// Conversions of layout records between memory order and file order.
#include "layout_records.h"

#include <initializer_list>

#include "core/byte_order.h"

namespace tabulo::layout {
namespace {

// Offsets count from the pointer passed in, so callers can give them relative to a nested format.
void SwapWords(uint8_t* bytes, std::initializer_list<int> offsets) {
  for (int offset : offsets) SwapInPlace16(bytes + offset);
}

}  // namespace

// The first 16 bytes are the eight words of the two rectangles; bytes 16 and 17 are single bytes
// and stay.
void SwapObjectRecord(LayoutObjectRecord* record) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(record);
  for (int offset = 0; offset < 16; offset += 2) SwapInPlace16(bytes + offset);
  SwapWords(bytes, {18, 20, 22});
  // The type is one byte, so it reads the same in either order and the switch works in both
  // directions.
  switch (record->objectType) {
    case kFieldObject:
    // The portal's flags and rows share offsets 30 and 32 with the field's repetitions and
    // options.
    case kPortalObject:
      SwapWords(bytes, {30, 32});
      break;
    case kTextObject:
    case kPictureObject:
      SwapWords(bytes, {30});
      break;
    case kGroupEnd:
    case kGroupStart:
      // The group tail starts at 38: its 32-bit options stand at 40, the span at 44 and the step
      // at 46.
      SwapInPlace32(bytes + 40);
      SwapWords(bytes, {44, 46});
      break;
    default:
      break;
  }
}

void SwapTextCharStyle(TextCharStyle* style) {
  SwapWords(reinterpret_cast<uint8_t*>(style), {0, 2, 4, 8, 14, 16});
}

// The word at 138 lies just past this form, so only SwapFieldTextStyle swaps it.
void SwapTextSymbolStyle(uint8_t* bytes) {
  SwapTextCharStyle(reinterpret_cast<TextCharStyle*>(bytes));
  SwapWords(bytes + 18, {0, 10, 12, 18});  // number format
  SwapWords(bytes + 54, {4});              // date format
  SwapWords(bytes + 104, {0, 6});          // time format
}

void SwapFieldTextStyle(FieldTextStyle* style) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(style);
  SwapTextSymbolStyle(bytes);
  SwapWords(bytes, {138});
}

void SwapStoredPart(uint8_t* storedBytes) {
  // Stored bytes start at the record's byte 1: its words at 2, 4, 6 and 8.
  SwapWords(storedBytes, {1, 3, 5, 7});
}

void SwapLayoutSettings(LayoutSettings* settings) {
  SwapWords(reinterpret_cast<uint8_t*>(settings), {2, 4, 6, 8, 10, 12, 14});
}

// Reads the text flags as a word, so the record must already be in memory order.
int StyleSizeOf(const LayoutObjectRecord& record) {
  switch (record.objectType) {
    case kFieldObject:
      return kFieldStyleSize;
    case kTextObject:
      return (record.kind.text.flags & 0x08) ? kTextSymbolStyleSize : kTextStyleSize;
    case kPortalObject:
      return kPortalStyleSize;
    default:
      return 0;
  }
}

// Bytes 0x11, 0x22, 0x33 give 0x00332211; the fourth byte is ignored.
uint32_t ColourOf(const uint8_t colour[4]) { return uint32_t(colour[0]) | colour[1] << 8 | colour[2] << 16; }

void SetColour(uint8_t colour[4], uint32_t bbggrr) {
  colour[0] = uint8_t(bbggrr);
  colour[1] = uint8_t(bbggrr >> 8);
  colour[2] = uint8_t(bbggrr >> 16);
  colour[3] = 0;
}

}  // namespace tabulo::layout
