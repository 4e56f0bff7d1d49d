// New layout objects: the default formats a new object takes (text style,
// number, date and time formats, pens and fills, field and portal
// settings), the filling of a new record and its style record from them,
// and the adding of the record to a loaded layout with its style stored
// under a new object key. Also the size of an empty one-line field frame.
#pragma once
#include <cstdint>

#include "layout_records.h"

namespace tabulo::layout {

// The default formats in memory order (the document's stored record holds
// the same items; until it is read, the built-in ones serve).
struct DefaultFormats {
  TextCharStyle text;
  uint8_t paragraphStyle[272];  // the text engine's paragraph style packed, machine order
  uint8_t numberFormat[36];
  uint8_t dateFormat[50];
  uint8_t timeFormat[34];
  int16_t pictureFormat;
  GraphicFormat pen, fill, baseline, portalRow;
  uint16_t portalFlags;
  int16_t portalRows;
  uint8_t portalRelation[6];
  uint16_t fieldOptions;
  uint8_t displayKind;
  int16_t repetitions;
  uint8_t borderFlags;
  uint8_t borderSpare;
  uint8_t valueList[6];
  // Not stored: the sliding and printing word code 43 gives the objects
  // (new objects take no sliding of their own).
  uint16_t slidingFlags;
};

// The built-in defaults: 12-point text of font 0, left aligned, single
// spaced, black; the text engine's default paragraph (no indents or tabs,
// single spacing); a solid black 1-point pen, no fill, dotted baselines;
// numbers as entered, dates and times in the short forms. The ascent and
// line height stay 0 until the style is measured.
void FillBuiltInDefaultFormats(DefaultFormats* formats);

// The field a new field object shows.
struct FieldReference {
  uint8_t relationKey[6];  // empty for the layout's own file
  uint8_t fieldKey[6];
  uint8_t storageKind;
  uint8_t dataType;
};

// Fills a record of `type` (12: a button, made a grey embossed text) and
// its style record (kStyleBufferSize bytes) from the formats.
void NewObjectRecord(uint8_t type, const LayoutRect& bounds, LayoutObjectRecord* record, uint8_t* style,
                     const FieldReference* field, const DefaultFormats& formats);
void InitFieldTextStyle(FieldTextStyle* style, const DefaultFormats& formats);
void InitTextCharStyle(TextCharStyle* style, const DefaultFormats& formats);
void InitPortalStyle(PortalStyle* style, const DefaultFormats& formats);

// Appends the record to layout `layoutId` and stores its style under a new
// object key; the record passed in becomes the stored one. The new index,
// or -1 when the layout is not loaded, is full or refuses the style.
[[nodiscard]] int16_t AddObjectRecord(int16_t layoutId, LayoutObjectRecord* record, const uint8_t* style,
                                      const DefaultFormats& formats);

struct PointExtent {
  int16_t v, h;
};
// The size of an empty one-line field frame: the style's line height and
// a horizontal of 0, each side adding its pen width when its border is set
// and 1 otherwise; a fill effect adds the pen width once more below and at
// the right; swapped for rotations 900 and 2700.
PointExtent FieldFrameExtent(int16_t rotation, const TextCharStyle& style, uint8_t borderFlags,
                             const GraphicFormat& pen, const GraphicFormat& fill, int16_t repetitions);

}  // namespace tabulo::layout
