// Host services over the objects and parts of a layout and over the layout
// field records a plug-in holds: the window's current layout, a layout's
// number by name, its parts as 10-byte entries, any object of a field-list
// cursor's layout by its number, a text object's stored text, and single
// bytes and words of a layout field record. plugin_services.cpp puts them in
// their slots.
#pragma once
#include <cstdint>

#include "core/xcore.h"
#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
struct FieldRef;
struct FieldValue;
}

namespace tabulo::hosts {

struct LayoutFieldCursor;

// One layout part as +120 gives it: top and height, then the fill record
// with its colour first and its pattern and effect bytes last.
#pragma pack(push, 1)
struct PlugInLayoutPart {
  int16_t top;
  int16_t height;
  uint8_t fillColour[4];  // red, green, blue, 0
  uint8_t fillPattern;    // 1 none
  uint8_t fillEffect;
};
#pragma pack(pop)
static_assert(sizeof(PlugInLayoutPart) == 10, "a layout part entry is 10 bytes");
constexpr int kPlugInLayoutPartLimit = 127;

// +120: the parts of the layout of `layoutKey` (none: the one the window
// shows, else the one it would open on) in stored order, the deleted ones
// left out, at most 127; the rest of `parts` is left as it was. False when
// the layout does not exist or cannot be read. The window keeps showing
// what it showed.
bool QV_SERVICE_CALL GetLayoutParts(core::DocRecord* window, const uint8_t* layoutKey, PlugInLayoutPart* parts);
// +128: the key of the layout the window shows (empty without a window).
void QV_SERVICE_CALL GetCurrentLayoutKey(core::DocRecord* window, uint8_t* key);
// +144: the 1-based number of the layout of that name (length-prefixed,
// letter case ignored) in the layout order; 0 when none has it.
int32_t QV_SERVICE_CALL GetLayoutNumberByName(core::DocRecord* document, const uint8_t* name);

// +444: object n (its number in the layout, from 0) of the cursor's layout
// as a layout field record, the name emptied and the count the repetitions
// a field shows (1 for any other object); false past the last object or
// for a cursor over all fields.
bool QV_SERVICE_CALL GetLayoutObjectField(LayoutFieldCursor* cursor, uint8_t* name, uint8_t* record,
                                          int16_t* count, int32_t n);
// +328: the field reference (through the object's relationship when it has
// one) and the 50-byte object record, each rectangle left, top, right,
// bottom, of field object n (from 1, in object order) of the layout of
// `layoutKey` (none: the window's). False when there is no such object or
// its field cannot be resolved.
bool QV_SERVICE_CALL FieldRefFromLayoutObject(core::DocRecord* document, const uint8_t* layoutKey, int32_t n,
                                              core::FieldRef* reference, uint8_t* objectRecord);
// +460: the stored text of the text object whose record a layout field
// record holds (as +152 and +444 give it), into the value; true, the value
// empty when the object holds no text.
bool QV_SERVICE_CALL ReadObjectTextService(LayoutFieldCursor* cursor, const uint8_t* objectRecord,
                                           core::FieldValue* value);

// +456: the numbers (16-bit words, in object order) of the objects that
// belong to the portal or group whose layout field record (as +152 and +444
// give it) is given: a portal's rows' objects, the objects between a
// group's start and end. False, with no handle, for any other object or
// when none belongs to it. The name is not used. The caller frees the handle.
bool QV_SERVICE_CALL GetObjectItemList(LayoutFieldCursor* cursor, const uint8_t* record, const uint8_t* name,
                                       XHandle* members);

// +640 to +660: parts of a layout field record.
uint8_t QV_SERVICE_CALL GetFieldControlStyle(const uint8_t* record);   // byte 37
int16_t QV_SERVICE_CALL GetLayoutFieldWord70(const uint8_t* record);   // 16 bits at 70
uint8_t QV_SERVICE_CALL GetLayoutFieldByte106(const uint8_t* record);  // byte 106
int16_t QV_SERVICE_CALL GetLayoutFieldWord156(const uint8_t* record);  // 16 bits at 156
uint8_t QV_SERVICE_CALL GetLayoutFieldByte18(const uint8_t* record);   // byte 18
// Copies the length-prefixed entry at byte 212: the key of the value list
// the field object shows (empty for none), as +592 takes it.
void QV_SERVICE_CALL GetFieldValueListName(const uint8_t* record, uint8_t* name);

}  // namespace tabulo::hosts
