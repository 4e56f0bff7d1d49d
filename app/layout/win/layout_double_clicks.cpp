// Double clicks and Ctrl-clicks on layout objects with the pointer
// (layout_mode_window.h): a double click on a field opens the field choice
// for it, with Alt the format dialog of its data type; on a text it takes
// the text up for typing, with Alt the text format dialog; on a picture
// the graphic format dialog, unless it holds an embedded object, whose
// verb runs. A Ctrl-click takes the object's formats up as
// the document's defaults.
#include "browse/win/feature_calls.h"
#include "date_format_dialog.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "graphic_format_dialog.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_text_format.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "object_formats.h"
#include "key_events.h"
#include "number_format_dialog.h"
#include "time_format_dialog.h"

namespace tabulo::app::layout_mode {
namespace {

// The format dialog of a field's data type.
int32_t FieldFormatByType(shell::DocRecord* doc, uint8_t dataType) {
  switch (dataType) {
    case core::kNumberType: return NumberFormatCommand(doc);
    case core::kDateType: return DateFormatCommand(doc);
    case core::kTimeType: return TimeFormatCommand(doc);
    case core::kContainerType: return GraphicFormatCommand(doc);
    default: return LayoutTextFormatCommand(doc);
  }
}

}  // namespace

bool ObjectDoubleClick(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, layout::LayoutPoint point,
                       uint16_t modifiers) {
  const layout::ObjectArray objects = ObjectsOf(layout);
  if (index < 0 || index >= objects.count) return false;
  const layout::LayoutObjectRecord object = objects.records[index];
  const bool alt = (modifiers & shell::kClickAlt) != 0;
  LogEvent("layout double click %d type %d%s", index, int(object.objectType), alt ? " alt" : "");
  switch (object.objectType) {
    case layout::kFieldObject:
      if (alt) FieldFormatByType(doc, object.kind.field.dataType);
      else ChooseFieldOfObject(doc, index);
      return true;
    case layout::kTextObject:
      if (alt) LayoutTextFormatCommand(doc);
      else TextToolClick(doc, layout, point, true);
      return true;
    case layout::kPictureObject:
      // A picture holding an embedded object runs the object's primary verb
      // (with Alt it opens in its server's window); another picture's
      // double click opens its graphic format.
      if (!browse::OpenContainerOleObject(doc, true)) GraphicFormatCommand(doc);
      return true;
    default:
      return false;
  }
}

void PickUpFormatsAsDefaults(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index) {
  const layout::ObjectArray objects = ObjectsOf(layout);
  // A group's end stands for its last member.
  while (index >= 0 && index < objects.count && objects.records[index].objectType == layout::kGroupEnd) --index;
  if (index < 0 || index >= objects.count) return;
  const layout::LayoutObjectRecord object = objects.records[index];
  layout::DefaultFormats formats = StoredDefaults(doc);
  uint8_t style[layout::kStyleBufferSize];
  const bool styled = layout::LoadObjectTextStyle(layout->id, object, style);
  if (!layout::LoadFormatsFromObject(object, styled ? style : nullptr, &formats)) {
    LogEvent("layout formats of %d type %d not taken up", index, int(object.objectType));
    return;
  }
  const bool saved = layout::SaveDefaultFormatItems(doc->ownSlot, formats, layout::PickedUpFormatItems());
  LogEvent("layout formats of %d taken up saved %d pen %d %d %06X fill %d %d %06X", index, saved ? 1 : 0,
           formats.pen.pattern, formats.pen.width, layout::ColourOf(formats.pen.colour), formats.fill.pattern,
           formats.fill.width, layout::ColourOf(formats.fill.colour));
}

}  // namespace tabulo::app::layout_mode
