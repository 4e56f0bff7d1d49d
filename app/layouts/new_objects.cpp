// New layout objects from the default formats (new_objects.h).
#include "new_objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "layout_object_store.h"
#include "default_formats.h"
#include "loaded_layouts.h"
#include "style_values.h"

namespace tabulo::layout {
namespace {

// The red part is the lowest byte.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kGrey = 0xC0C0C0;

GraphicFormat Format(uint8_t pattern, uint8_t width, uint32_t colour) {
  GraphicFormat format{pattern, width, {}};
  SetColour(format.colour, colour);
  return format;
}

}  // namespace

// What is not set here stays 0 from the memset, such as borderFlags, displayKind and fieldOptions.
// That includes the text's lineHeight and ascent, which AddObjectRecord, FieldFrameExtent and the
// button tool reckon with, so they must be filled in before sizes count.
void FillBuiltInDefaultFormats(DefaultFormats* f) {
  std::memset(f, 0, sizeof *f);
  PackParagraphStyle(XParaStyle(), f->paragraphStyle);
  f->text.size = 12;
  f->text.paragraphFlags = 0x09;  // left, single spacing
  SetColour(f->text.colour, kBlack);
  // Numbers as entered, negatives in red when asked, two decimals.
  const uint16_t numberFlags = 0x0100, decimals = 2;
  // The formats are plain byte arrays, so numbers are copied in byte by byte, in memory order.
  std::memcpy(f->numberFormat, &numberFlags, 2);
  SetColour(f->numberFormat + 14, kRed);
  std::memcpy(f->numberFormat + 18, &decimals, 2);
  // Dates as entered with month and day padded; times as entered with the suffixes.
  f->dateFormat[2] = f->dateFormat[3] = 1;
  const uint16_t timeFlags = 15;
  std::memcpy(f->timeFormat, &timeFlags, 2);
  f->timeFormat[3] = f->timeFormat[4] = 1;
  // A length byte of 3 and three characters; the literal's closing zero is not copied.
  std::memcpy(f->timeFormat + 8, "\3 AM", 4);
  std::memcpy(f->timeFormat + 16, "\3 PM", 4);
  f->pictureFormat = 5;
  f->pen = Format(2, 1, kBlack);
  f->fill = Format(1, 0, kWhite);
  f->baseline = Format(7, 1, kBlack);
  f->portalRow = Format(1, 0, kWhite);
  f->repetitions = 1;
}

void InitTextCharStyle(TextCharStyle* style, const DefaultFormats& formats) { *style = formats.text; }

void InitFieldTextStyle(FieldTextStyle* style, const DefaultFormats& formats) {
  std::memset(style, 0, sizeof *style);
  style->text = formats.text;
  std::memcpy(style->numberFormat, formats.numberFormat, sizeof style->numberFormat);
  std::memcpy(style->dateFormat, formats.dateFormat, sizeof style->dateFormat);
  std::memcpy(style->timeFormat, formats.timeFormat, sizeof style->timeFormat);
  style->graphicFormat = formats.pictureFormat;
  style->pen = formats.pen;
  style->fill = formats.fill;
  style->baseline = formats.baseline;
  style->borderFlags = formats.borderFlags;
  style->spare = formats.borderSpare;
  std::memcpy(style->valueList, formats.valueList, sizeof style->valueList);
}

// Sets these three formats and clears nothing; NewObjectRecord has zeroed the whole buffer before.
void InitPortalStyle(PortalStyle* style, const DefaultFormats& formats) {
  style->pen = formats.pen;
  style->fill = formats.fill;
  style->row = formats.portalRow;
}

// Fills record and style in memory only; AddObjectRecord puts them into a layout. style needs
// kStyleBufferSize bytes for every type, as all of it is cleared. A type without a case below
// keeps just its type, its bounds and no portal.
void NewObjectRecord(uint8_t type, const LayoutRect& bounds, LayoutObjectRecord* record, uint8_t* style,
                     const FieldReference* field, const DefaultFormats& formats) {
  std::memset(record, 0, sizeof *record);
  std::memset(style, 0, kStyleBufferSize);
  record->objectType = type;
  record->bounds = bounds;
  // Must not stay 0, which would name record 0 as the object's portal; CheckLoadedRecords marks
  // such a record removed when record 0 is no portal.
  record->portalIndex = -1;
  switch (type) {
    case kFieldObject: {
      auto& f = record->kind.field;
      f.repetitions = 1;
      f.fieldOptions = formats.fieldOptions;
      f.displayKind = formats.displayKind;
      if (field != nullptr) {
        f.dataType = field->dataType;
        f.storageKind = field->storageKind;
        std::memcpy(record->tail.field.relationKey, field->relationKey, sizeof field->relationKey);
        std::memcpy(record->tail.field.fieldKey, field->fieldKey, sizeof field->fieldKey);
      } else {
        // Without a field the record still gets a well-formed key: length 2, then the bytes 1 and
        // 0, the last one from the memset.
        f.dataType = 1;
        f.storageKind = 1;
        record->tail.field.fieldKey[0] = 2;
        record->tail.field.fieldKey[1] = 1;
      }
      // Pop-up lists, menus, check boxes and radio buttons are chosen per field, never by default.
      if ((f.displayKind != 0 && f.displayKind != 5) || f.dataType == 5) f.displayKind = 0;
      // The casts in this switch lay the style type over the caller's byte buffer, so the buffer
      // must be suitably aligned for it.
      InitFieldTextStyle(reinterpret_cast<FieldTextStyle*>(style), formats);
      break;
    }
    case kTextObject:
      record->tail.graphic.pen = Format(1, 0, kWhite);
      record->tail.graphic.fill = Format(1, 0, kWhite);
      InitTextCharStyle(reinterpret_cast<TextCharStyle*>(style), formats);
      break;
    case kPictureObject:
      SetColour(record->kind.picture.colour, kBlack);
      record->kind.picture.flags = 27;
      record->tail.graphic.pen = Format(1, 0, kWhite);
      record->tail.graphic.fill = Format(1, 0, kWhite);
      break;
    case kRisingLine: case kFallingLine: case kRectangle: case kRoundRectangle: case kOval:
      record->tail.graphic.pen = formats.pen;
      record->tail.graphic.fill = formats.fill;
      break;
    case kPortalObject:
      InitPortalStyle(reinterpret_cast<PortalStyle*>(style), formats);
      break;
    case 12: {  // the button tool
      // 12 is the tool's number and does not reach the record: the button becomes a text object,
      // so AddObjectRecord stores a text style for it.
      record->objectType = kTextObject;
      record->tail.graphic.pen = Format(2, 1, kBlack);
      record->tail.graphic.fill = Format(2, 1, kGrey);
      auto* text = reinterpret_cast<TextCharStyle*>(style);
      InitTextCharStyle(text, formats);
      // Clears the bits 0x05 and sets 0x02 and 0x80, leaving the others: the built-in 0x09 becomes
      // 0x8A.
      text->paragraphFlags = uint16_t((text->paragraphFlags & ~0x05) | 0x02 | 0x80);
      // Set only above two full lines: with a line height of 15, a height of 31 sets the flag and
      // 30 does not.
      if (bounds.bottom - bounds.top > 2 * text->lineHeight) record->kind.text.flags |= 0x02;
      break;
    }
    default:
      break;
  }
}

// Appends the record first and then saves its style through the entry. On success *record is the
// stored record, including what the save changed in it; -1 means that the layout has no new
// object.
int16_t AddObjectRecord(int16_t layoutId, LayoutObjectRecord* record, const uint8_t* style,
                        const DefaultFormats& formats) {
  int16_t count = 0;
  // The count before the append is the new record's index. For a bad id it is 0, and the append
  // below then refuses.
  LookupLayoutEntry(layoutId, &count);
  const uint8_t type = record->objectType;
  if (type == kPortalObject && record->kind.portal.rows == 0) {
    // A row is a line and half the ascent, at least 5: line height 15 and ascent 12 give 21, so a
    // portal 210 high gets 10 rows. One lower than a single row gets 0.
    const int row = std::max(5, formats.text.lineHeight + formats.text.ascent / 2);
    record->kind.portal.rows = int16_t((record->bounds.bottom - record->bounds.top) / row);
  }
  // A record copied from another object would otherwise bring that object's style key into the
  // save.
  if (type == kFieldObject || type == kTextObject || type == kPortalObject) record->styleKey[0] = 0;
  if (!AppendObjectRecord(layoutId, *record)) return -1;
  const int16_t index = count;
  if (type == kFieldObject || type == kTextObject || type == kPortalObject) {
    int16_t now = 0;
    // Looked up after the append, which may have moved the array.
    LayoutObjectRecord* stored = LookupLayoutEntry(layoutId, &now) + index;
    // An object whose style cannot be stored is no object: it goes again.
    if (!SaveObjectTextStyle(layoutId, stored, style)) {
      // The new record is the last one, so no other index changes.
      RemoveObjectRecordAt(layoutId, index);
      return -1;
    }
    *record = *stored;
  }
  return index;
}

// v is the line height with the upper and lower sides, h the left and right sides alone. With line
// height 15, pen width 2 and borderFlags 0x05, one repetition gives v = 15 + 2 + 2 = 19 and h = 1
// + 1 = 2.
PointExtent FieldFrameExtent(int16_t rotation, const TextCharStyle& style, uint8_t borderFlags,
                             const GraphicFormat& pen, const GraphicFormat& fill, int16_t repetitions) {
  // A side without a border line still takes 1.
  auto side = [&](uint8_t flag) { return int16_t((borderFlags & flag) ? pen.width : 1); };
  const bool several = std::abs(repetitions) > 1;
  // Lines between repetitions stand in for the side the repetitions run towards.
  const uint8_t bottomFlag = (several && repetitions > 0) ? 0x10 : 0x04;
  // At most one of the two flags is replaced, by the sign of repetitions. In the example above, 3
  // repetitions test 0x10 in place of 0x04, find it unset and give v = 18.
  const uint8_t rightFlag = (several && repetitions < 0) ? 0x10 : 0x08;
  PointExtent extent{int16_t(style.lineHeight + side(0x01) + side(bottomFlag)), int16_t(side(0x02) + side(rightFlag))};
  if (fill.width == 1 || fill.width == 2 || fill.width == 4) {
    extent.v = int16_t(extent.v + pen.width);
    extent.h = int16_t(extent.h + pen.width);
  }
  // Swapped last, so that the sums above can be made as if the field stood upright.
  if (rotation == 900 || rotation == 2700) std::swap(extent.v, extent.h);
  return extent;
}

}  // namespace tabulo::layout
