// An object's formats as the current formats (object_formats.h).
#include "object_formats.h"

#include <cstring>

namespace tabulo::layout {

// Copies what one object's record and style bytes say about its look into the current formats,
// taking the source by object type. Types that keep a style record return before anything is
// written when style is null, so formats is then unchanged, while lines and shapes do not look at
// style. Only the members a case assigns change; the rest keep their earlier values, so the caller
// passes formats already filled. PickedUpFormatItems gives the item codes that go with a pick-up.
bool LoadFormatsFromObject(const LayoutObjectRecord& object, const uint8_t* style, DefaultFormats* formats) {
  switch (object.objectType) {
    case kFieldObject: {
      if (style == nullptr) return false;
      const auto* field = reinterpret_cast<const FieldTextStyle*>(style);
      formats->text = field->text;
      std::memcpy(formats->numberFormat, field->numberFormat, sizeof formats->numberFormat);
      std::memcpy(formats->dateFormat, field->dateFormat, sizeof formats->dateFormat);
      std::memcpy(formats->timeFormat, field->timeFormat, sizeof formats->timeFormat);
      formats->pen = field->pen;
      formats->fill = field->fill;
      formats->baseline = field->baseline;
      formats->borderFlags = field->borderFlags;
      formats->borderSpare = field->spare;
      std::memcpy(formats->valueList, field->valueList, sizeof formats->valueList);
      formats->displayKind = object.kind.field.displayKind;
      formats->repetitions = object.kind.field.repetitions;
      formats->fieldOptions = object.kind.field.fieldOptions;
      return true;
    }
    case kTextObject:
      if (style == nullptr) return false;
      formats->text = *reinterpret_cast<const TextCharStyle*>(style);
      formats->pen = object.tail.graphic.pen;
      formats->fill = object.tail.graphic.fill;
      return true;
    case kRisingLine:
    case kFallingLine:
    case kRectangle:
    case kRoundRectangle:
    case kOval:
      formats->pen = object.tail.graphic.pen;
      formats->fill = object.tail.graphic.fill;
      formats->fill.width = 0;  // the fill effect stays with the shape
      return true;
    case kPortalObject: {
      if (style == nullptr) return false;
      const auto* portal = reinterpret_cast<const PortalStyle*>(style);
      formats->pen = portal->pen;
      formats->fill = portal->fill;
      formats->portalRow = portal->row;
      formats->portalFlags = object.kind.portal.flags;
      formats->portalRows = object.kind.portal.rows;
      return true;
    }
    default:
      return false;
  }
}

// The set does not depend on the object picked up: both ends of the range are included, so 35 - 10
// + 1 = 26 codes go in, whichever case filled the formats.
FormatItemSet PickedUpFormatItems() {
  FormatItemSet set;
  for (int code = 10; code <= 35; ++code) set.Add(code);
  return set;
}

}  // namespace tabulo::layout
