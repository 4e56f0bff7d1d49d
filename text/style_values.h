// The values that say how text looks: the character style (XTextStyle, with
// its measured heights as XCharStyle) and the paragraph format (XSubParaStyle
// with its tab list, together XParaStyle). They are plain values, copied and
// compared freely; the layout, the run stores and the scraps all use them.
//
// Face word: the QuickDraw face in the upper byte (bold 0x0100 ... extend
// 0x4000), the extended styles in the lower byte (strike-through, small
// capitals, super- and subscript, case, word and double underline).
// Paragraph values are 16.16 fixed point, positions from the destination's
// left edge. The stored (big-endian) forms live in stored_styles.h.
#pragma once
#include <cstdint>

#include "fixed_math.h"

// Face bits.
enum : uint16_t {
  kFaceBold = 0x0100,
  kFaceItalic = 0x0200,
  kFaceUnderline = 0x0400,
  kFaceOutline = 0x0800,
  kFaceShadow = 0x1000,
  kFaceCondense = 0x2000,
  kFaceExtend = 0x4000,
  kFaceStrikeThrough = 0x0001,
  kFaceSmallCaps = 0x0002,
  kFaceSuperscript = 0x0004,
  kFaceSubscript = 0x0008,
  kFaceUpperCase = 0x0010,
  kFaceLowerCase = 0x0020,
  kFaceTitleCase = 0x0030,
  kFaceWordUnderline = 0x0040,
  kFaceDoubleUnderline = 0x0080,
};

// The face bits that the bits of another face push out: the three
// underlines, condensed and extended, superscript and subscript, and upper
// and lower case (one of them alone) exclude each other.
uint16_t FaceExclusionMask(uint16_t otherFace);

// Mode bits of XTextStyle::Set and of the continuous-style query.
enum : int16_t {
  kStyleFont = 0x01,
  kStyleFace = 0x02,
  kStyleSize = 0x04,
  kStyleColour = 0x08,
  kStyleAddSize = 0x10,
  kStyleRemoveFace = 0x20,
};

// The 12-byte style record of the exported functions: font, size, face, colour.
struct QTETextStyle {
  int16_t font;
  int16_t size;
  uint16_t face;
  uint16_t red, green, blue;
};
static_assert(sizeof(QTETextStyle) == 12, "exported style record is 12 bytes");

// QuickDraw order of the same values.
struct XQDTextStyle {
  int16_t font;
  int16_t face;
  int16_t size;
  uint16_t red, green, blue;
};

struct XTextStyle {
  int16_t reserved = 0;
  int16_t font = 0;
  int16_t size = 0;
  uint16_t face = 0;
  uint16_t red = 0, green = 0, blue = 0;

  XTextStyle() = default;
  explicit XTextStyle(const XQDTextStyle& quickDraw) { Set(quickDraw); }
  static XTextStyle FromRecord(const QTETextStyle& record);
  QTETextStyle ToRecord() const;

  void Set(const XQDTextStyle& quickDraw);
  void Set(const XTextStyle& other, int16_t mode);
  uint8_t QDFace() const { return static_cast<uint8_t>(face >> 8); }
  void QDFace(uint8_t quickDrawFace) { face = static_cast<uint16_t>(quickDrawFace << 8); }
  static uint16_t XQDStyleToXStyle(uint8_t quickDrawFace) { return static_cast<uint16_t>(quickDrawFace << 8); }

  // Equal font, face, size and colour (the reserved field does not count).
  bool IsSame(const XTextStyle& other) const;
};

// A style with its measured ascent and height below the baseline (descent
// plus leading), 16.16.
struct XCharStyle {
  XTextStyle style;
  XFixed ascent = 0;
  XFixed heightBelow = 0;

  XCharStyle() = default;
  XCharStyle(const XTextStyle& textStyle, XFixed ascentValue, XFixed below)
      : style(textStyle), ascent(ascentValue), heightBelow(below) {}
  void Set(const XTextStyle& textStyle, XFixed ascentValue, XFixed below) {
    style = textStyle;
    ascent = ascentValue;
    heightBelow = below;
  }
};

// Alignment of paragraphs.
enum : int16_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = -1, kAlignJustify = 2 };

// Spacing units: 0 lines, 1 points, 2 inches, 3 centimetres.
enum : int16_t { kUnitLines = 0, kUnitPoints = 1, kUnitInches = 2, kUnitCentimetres = 3 };

// Which spacing value GetSpacingInfo and SetSpacingInfo mean.
enum : int16_t { kSpacingLine = 0, kSpacingBefore = 1, kSpacingAfter = 2 };

using XScalingFunction = XFixed (*)(void* data, XFixed value);

struct XSubParaStyle {
  XFixed leftMargin = 0;
  XFixed firstIndent = 0;
  XFixed rightMargin = 0;
  XFixed lineSpacing = qte::kFixedOne;
  XFixed spaceBefore = 0;
  XFixed spaceAfter = 0;
  int16_t alignment = kAlignLeft;
  uint16_t units = 0;  // bits 0-3 line spacing, 4-7 space before, 8-11 space after

  void SetDefault() { *this = XSubParaStyle(); }
  bool HasCustomMargin() const { return leftMargin != 0 || rightMargin != 0 || firstIndent != 0; }
  int16_t Unit(int16_t which) const { return static_cast<int16_t>((units >> (4 * which)) & 0x0F); }
  XFixed GetSpacingInfo(int16_t which, bool convert, int16_t* unitOut) const;
  void SetSpacingInfo(XFixed value, int16_t which, int16_t unit);
  int16_t GetSpacing() const;
  int32_t AdjustSpaceLeading(int32_t height) const;
  int32_t AdjustSpaceBefore(int32_t value) const;
  int32_t AdjustSpaceAfter(int32_t height) const;
  bool IsEqualSpaceLeading(const XSubParaStyle& other) const;
  bool IsEqualSpaceBefore(const XSubParaStyle& other) const;
  bool IsEqualSpaceAfter(const XSubParaStyle& other) const;
  // Destination edges are whole pixels.
  void GetParaWidths(int32_t destinationLeft, int32_t destinationRight, XFixed* width, XFixed* firstWidth) const;
  void ClearOverlap(int32_t destinationLeft, int32_t destinationRight);
  void Zoom(XScalingFunction function, void* data);
  void ScaleRatio(XFixed ratio);
  void Swap();
  bool IsDefault(int16_t alignmentWanted, int16_t spacingCode) const;
  bool operator==(const XSubParaStyle& other) const;
};

enum : int16_t { kTabLeft = 0, kTabRight = 1, kTabCentre = 2, kTabCharacter = 3 };

struct XTabSpec {
  int16_t kind = kTabLeft;
  int16_t fill = 0;
  int16_t alignChar = 0;
  int16_t reserved = 0;
  XFixed position = 0;

  void Zoom(XScalingFunction function, void* data) { position = function(data, position); }
  void ScaleRatio(XFixed ratio) { position = qte::MulFixed(position, ratio); }
  void Swap();
  bool operator==(const XTabSpec& other) const {
    return kind == other.kind && fill == other.fill && alignChar == other.alignChar &&
           reserved == other.reserved && position == other.position;
  }
};

constexpr int kMaxTabStops = 20;

struct XTabStops {
  int16_t count = 0;
  XTabSpec stops[kMaxTabStops] = {};

  void SetDefault() { *this = XTabStops(); }
  int16_t AddTabStop(const XTabSpec& spec);
  void RemoveTabStop(int16_t index);
  int16_t ReplaceTabStop(int16_t index, const XTabSpec& spec);
  void Zoom(XScalingFunction function, void* data);
  void ScaleRatio(XFixed ratio);
  void Swap();  // each stop; the count stays in machine order
  bool operator==(const XTabStops& other) const;
};

// Mode and mask bits of XParaStyle::Set and XParaStyle::IsEqual.
enum : uint16_t {
  kParaAlignment = 0x01,
  kParaLineSpacing = 0x02,
  kParaSpaceBefore = 0x04,
  kParaSpaceAfter = 0x08,
  kParaLeftMargin = 0x10,
  kParaRightMargin = 0x20,
  kParaIndent = 0x40,
  kParaTabs = 0x80,
  kParaAll = 0xFF,
};

struct XParaStyle {
  int16_t reserved = 0;
  XSubParaStyle sub;
  XTabStops tabs;

  void SetDefault() { *this = XParaStyle(); }
  bool IsDefault(int16_t alignment, int16_t spacingCode) const;
  // The stop a tab at `position` goes to; positions from the destination's left.
  void GetTabStop(bool firstLine, XFixed position, XFixed limit, XTabSpec* out) const;
  void Set(const XParaStyle& other, uint16_t mode);
  bool IsEqual(const XParaStyle& other, uint16_t* mask) const;
  void Zoom(XScalingFunction function, void* data);
  void ScaleRatio(XFixed ratio);
  bool operator==(const XParaStyle& other) const { return sub == other.sub && tabs == other.tabs; }
};

// Module values set by the record set-up: the default tab interval (36.0)
// and the line unit of spacing unit 0 (16.0).
XFixed QTEDefaultTabInterval();
XFixed QTELineUnit();
void QTESetModuleSpacing(XFixed defaultTabInterval, XFixed lineUnit);

XFixed ConvertToPixels(XFixed value, int16_t unit, XFixed resolution);
