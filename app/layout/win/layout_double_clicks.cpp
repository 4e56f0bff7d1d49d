// Double clicks on layout objects with the pointer (layout_mode_window.h):
// a field opens the field choice for it, with Alt the format dialog of its
// data type; a text is taken up for typing, with Alt the text format
// dialog; a picture opens the graphic format dialog.
#include "date_format_dialog.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "graphic_format_dialog.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_text_format.h"
#include "loaded_layouts.h"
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
      GraphicFormatCommand(doc);
      return true;
    default:
      return false;
  }
}

}  // namespace tabulo::app::layout_mode
