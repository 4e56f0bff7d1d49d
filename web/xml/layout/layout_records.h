// The host's records of a layout as the page writer reads them: the 250-byte
// record of one layout object, its 18-byte drawing attributes and character
// style, and the 10-byte part entry. The records stay the host's (or the
// composer's buffer); these readers copy what they need and never write.
// Words are 16 bits and colours 32 bits in memory order (red in the low
// byte); a reader past the record's end gives 0.
#pragma once
#include <cstdint>
#include <cstring>

#include "web_result_set.h"

namespace tabulo::web::layout {

// Where the object record keeps what the page reads.
enum LayoutRecordOffset : int {
  kObjectIndexAt = 0,
  kBoundsAt = 2,          // left, top, right, bottom
  kObjectTypeAt = 18,
  kPortalIndexAt = 22,    // -1 outside portals
  kPictureKeyAt = 26,     // a picture's key; a button's parameter text
  kRepetitionsShownAt = 32,  // fields; a portal's flags
  kEntryFlagsAt = 34,     // fields; a portal's rows shown
  kDisplayStyleAt = 37,
  kShapeAttributesAt = 40,   // graphic, text, line and rectangle objects; a field's key
  kStepValueAt = 42,
  kRelationshipKeyAt = 46,   // fields and portals; a button's step option
  kStepCodeAt = 48,
  kCharStyleAt = 52,         // text-bearing objects; a portal's attributes
  kPictureFormatAt = 190,
  kFieldAttributesAt = 192,
  kBorderSidesAt = 210,
  kValueListKeyAt = 212,
};

// Object types of the type byte.
enum LayoutObjectType : uint8_t {
  kObjectField = 0, kObjectText = 1, kObjectPicture = 2, kObjectLine = 3, kObjectLine2 = 4, kObjectRectangle = 5,
  kObjectRoundRectangle = 6, kObjectOval = 7, kObjectGroupEnd = 8, kObjectGroupStart = 9, kObjectPortal = 11,
};

inline int16_t RecordWord(const LayoutFieldRecord& record, int at) {
  int16_t word = 0;
  if (at >= 0 && at + 2 <= int(record.size())) std::memcpy(&word, record.data() + at, 2);
  return word;
}
inline uint32_t RecordColour(const LayoutFieldRecord& record, int at) {
  if (at < 0 || at + 4 > int(record.size())) return 0;
  return uint32_t(record[size_t(at)]) | uint32_t(record[size_t(at) + 1]) << 8 | uint32_t(record[size_t(at) + 2]) << 16;
}

// Left, top, right, bottom.
struct Bounds {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};
inline Bounds RecordBounds(const LayoutFieldRecord& record) {
  return Bounds{RecordWord(record, kBoundsAt), RecordWord(record, kBoundsAt + 2), RecordWord(record, kBoundsAt + 4),
                RecordWord(record, kBoundsAt + 6)};
}

// Line pattern 1 means none, as does fill pattern 1; every other pattern is
// drawn as its plain colour. A line width of 255 is a hairline.
struct GraphicAttributes {
  uint8_t linePattern = 1;
  uint8_t lineWidth = 0;
  uint32_t lineColour = 0;
  uint8_t fillPattern = 1;
  uint8_t effect = 0;  // 1 raised, 2 sunken, 4 drop shadow
  uint32_t fillColour = 0;
  // A portal's alternate row fill, after the attributes.
  uint8_t alternatePattern = 1;
  uint32_t alternateColour = 0;
};
enum Effect : uint8_t { kEffectNone = 0, kEffectRaised = 1, kEffectSunken = 2, kEffectDropShadow = 4 };
constexpr uint8_t kPatternNone = 1;
constexpr uint8_t kHairline = 255;

inline GraphicAttributes RecordAttributes(const LayoutFieldRecord& record, int at) {
  GraphicAttributes a;
  if (at < 0 || at + 18 > int(record.size())) return a;
  a.linePattern = record[size_t(at)];
  a.lineWidth = record[size_t(at) + 1];
  a.lineColour = RecordColour(record, at + 2);
  a.fillPattern = record[size_t(at) + 6];
  a.effect = record[size_t(at) + 7];
  a.fillColour = RecordColour(record, at + 8);
  a.alternatePattern = record[size_t(at) + 12];
  a.alternateColour = RecordColour(record, at + 14);
  return a;
}

// A character style: font number, size in points, style bits, alignment
// word, colour, and two words carried along.
struct TextCharStyle {
  uint16_t font = 0;
  int16_t size = 0;
  uint16_t style = 0;
  uint16_t alignment = 0;
  uint32_t colour = 0;
  uint16_t extra14 = 0, extra16 = 0;
};
enum CharStyleBit : uint16_t {
  kStrikeThrough = 0x0001, kSmallCaps = 0x0002, kSuperscript = 0x0004, kSubscript = 0x0008, kUpperCase = 0x0010,
  kLowerCase = 0x0020, kWordUnderline = 0x0040, kBold = 0x0100, kItalic = 0x0200, kUnderline = 0x0400,
  kCondensed = 0x2000, kExtended = 0x4000,
};

inline TextCharStyle RecordCharStyle(const LayoutFieldRecord& record) {
  TextCharStyle s;
  s.font = uint16_t(RecordWord(record, kCharStyleAt));
  s.size = RecordWord(record, kCharStyleAt + 2);
  s.style = uint16_t(RecordWord(record, kCharStyleAt + 4));
  s.alignment = uint16_t(RecordWord(record, kCharStyleAt + 8));
  s.colour = RecordColour(record, kCharStyleAt + 10);
  s.extra14 = uint16_t(RecordWord(record, kCharStyleAt + 14));
  s.extra16 = uint16_t(RecordWord(record, kCharStyleAt + 16));
  return s;
}

// One part of a layout as the host lists it.
struct PartEntry {
  int16_t top = 0;
  int16_t height = 0;
  uint32_t fillColour = 0;
  uint8_t fillPattern = 1;
  uint8_t effect = 0;
};

// The width a line is drawn with: a hairline is 1 pixel.
inline int LineWidthOf(const GraphicAttributes& a) { return a.lineWidth == kHairline ? 1 : a.lineWidth; }

}  // namespace tabulo::web::layout
