// The records a layout is made of: the 50-byte object record, the style
// records of fields, texts and portals, the 6-byte graphic format of pens and
// fills, the 42-byte part record and the 16-byte settings record, each with
// its conversion between memory order and the big-endian order of the file.
// Colours (0x00BBGGRR, bytes red, green, blue, 0) and keys are never swapped.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tabulo::layout {

#pragma pack(push, 1)

struct LayoutRect {
  int16_t top, left, bottom, right;
};

struct GraphicFormat {
  uint8_t pattern;  // 1 none, 2 solid, others the palette's patterns
  uint8_t width;    // pen: line width in points; fill: effect (0, 1 embossed, 2 engraved, 4 drop shadow)
  uint8_t colour[4];  // red, green, blue, 0
};

// Type codes of objects.
enum ObjectType : uint8_t {
  kFieldObject = 0, kTextObject = 1, kPictureObject = 2, kRisingLine = 3, kFallingLine = 4, kRectangle = 5,
  kRoundRectangle = 6, kOval = 7, kGroupEnd = 8, kGroupStart = 9, kMarquee = 10, kPortalObject = 11
};

struct LayoutObjectRecord {
  LayoutRect bounds;          // 0
  LayoutRect reservedBounds;  // 8
  uint8_t objectType;         // 16
  uint8_t stateFlags;         // 17
  uint16_t objectFlags;       // 18
  int16_t portalIndex;        // 20
  int16_t rotation;           // 22
  uint8_t styleKey[6];        // 24: length byte and up to 5 key bytes
  union {                     // 30
    struct {
      int16_t repetitions;
      uint16_t fieldOptions;
      uint8_t unused;
      uint8_t displayKind;
      uint8_t storageKind;
      uint8_t dataType;
    } field;
    struct {
      uint16_t flags;
      uint8_t unused[6];
    } text;
    struct {
      uint16_t flags;
      uint8_t unused[2];
      uint8_t colour[4];
    } picture;
    struct {
      uint16_t flags;
      int16_t rows;
      uint8_t unused[4];
    } portal;
    uint8_t bytes[8];
  } kind;
  union {  // 38
    struct {
      GraphicFormat pen, fill;
    } graphic;
    struct {
      uint8_t fieldKey[6];
      uint8_t relationKey[6];
    } field;
    struct {
      uint8_t unused[2];
      uint32_t buttonOptions;
      int16_t groupSpan;
      int16_t buttonStep;
      uint8_t unused2[2];
    } group;
    uint8_t bytes[12];
  } tail;
};

struct TextCharStyle {
  int16_t font;
  int16_t size;
  uint16_t face;
  uint8_t faceExtra[2];
  uint16_t paragraphFlags;  // 0x01 left, 0x02 centre, 0x04 right, 0x08 single, 0x10 double, 0x80 v-centred
  uint8_t colour[4];
  int16_t ascent;
  int16_t lineHeight;
};

struct FieldTextStyle {
  TextCharStyle text;        // 0
  uint8_t numberFormat[36];  // 18: words at 0, 10, 12 and 18
  uint8_t dateFormat[50];    // 54: a word at 4
  uint8_t timeFormat[34];    // 104: words at 0 and 6
  int16_t graphicFormat;     // 138
  GraphicFormat pen;         // 140
  GraphicFormat fill;        // 146
  GraphicFormat baseline;    // 152
  uint8_t borderFlags;       // 158: 0x01 top, 0x02 left, 0x04 bottom, 0x08 right, 0x10 between repetitions, 0x40 baselines
  uint8_t spare;             // 159
  uint8_t valueList[6];      // 160
};

struct PortalStyle {
  GraphicFormat pen, fill, row;
};

struct PartRecord {
  uint8_t storedLength;  // 31
  uint8_t type;          // 9: unreadable
  uint16_t flags;
  int16_t breakCount;
  int16_t top;
  int16_t height;
  uint8_t breakField[16];
  GraphicFormat fill;
  int16_t objectListId;  // memory only from here
  LayoutRect labelTab;
};

struct LayoutSettings {
  uint8_t length;  // 15
  uint8_t pad;
  uint16_t viewFlags;
  uint16_t columnWidth;
  uint16_t columnCount;
  int16_t margins[4];
};

#pragma pack(pop)

static_assert(sizeof(LayoutObjectRecord) == 50, "object records are 50 bytes");
static_assert(sizeof(TextCharStyle) == 18, "text styles are 18 bytes");
static_assert(sizeof(FieldTextStyle) == 166, "field styles are 166 bytes");
static_assert(sizeof(PortalStyle) == 18, "portal styles are 18 bytes");
static_assert(sizeof(PartRecord) == 42, "part records are 42 bytes");
static_assert(sizeof(LayoutSettings) == 16, "settings are 16 bytes");

// Sizes of the stored forms.
constexpr int kObjectRecordSize = 50;
constexpr int kFieldStyleSize = 166;
constexpr int kTextStyleSize = 18;
constexpr int kTextSymbolStyleSize = 138;
constexpr int kPortalStyleSize = 18;
constexpr int kStoredPartSize = 31;
constexpr int kMaxObjects = 0x7FFF;
constexpr int kStyleBufferSize = 198;

// Part types.
enum PartType : uint8_t {
  kTitleHeader = 0, kHeader = 1, kLeadingGrandSummary = 2, kLeadingSubsummary = 3, kBody = 4,
  kTrailingSubsummary = 5, kTrailingGrandSummary = 6, kFooter = 7, kTitleFooter = 8, kUnreadablePart = 9
};
constexpr uint16_t kPartDeleted = 0x0020;

// View flags of the settings.
constexpr uint16_t kViewListBit = 0x0200, kViewTableBit = 0x4000, kViewHidden = 0x2000;

// Object state and flag bits read by drawing.
constexpr uint8_t kStateNoAccess = 0x01, kStateReadOnly = 0x02, kStateRemoved = 0x80;
constexpr uint16_t kObjectNoPrint = 0x0200, kObjectTransparent = 0x0400;

// Memory order <-> file order (the conversion is its own inverse).
void SwapObjectRecord(LayoutObjectRecord* record);
void SwapTextCharStyle(TextCharStyle* style);
void SwapFieldTextStyle(FieldTextStyle* style);
// The 138-byte form of text objects with symbols: the first 138 bytes of a field style.
void SwapTextSymbolStyle(uint8_t* bytes);
void SwapStoredPart(uint8_t* storedBytes);  // bytes 1 to 31 of a part record
void SwapLayoutSettings(LayoutSettings* settings);

// The style word of a TextCharStyle keeps the text engine's order: the
// drawing face in its high byte (0x0100 bold, 0x0200 italic, 0x0400
// underline, then outline, shadow, condense, extend), the engine's own
// styles (strike-through, small capitals, cases, word and double
// underline) in its low byte. A drawing surface takes the high byte alone
// (bold 0x01, italic 0x02, underline 0x04, ...).
constexpr uint16_t kTextBold = 0x0100, kTextItalic = 0x0200, kTextUnderline = 0x0400,
                   kTextStrikeThrough = 0x0001;
inline uint16_t SurfaceFaceOf(uint16_t styleWord) { return uint16_t(styleWord >> 8 & 0x7F); }

// The size a style record of an object is stored with; 0 for objects without one.
int StyleSizeOf(const LayoutObjectRecord& record);

// A colour as 0x00BBGGRR and back.
uint32_t ColourOf(const uint8_t colour[4]);
void SetColour(uint8_t colour[4], uint32_t bbggrr);

}  // namespace tabulo::layout
