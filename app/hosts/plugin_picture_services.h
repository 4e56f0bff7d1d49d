// Host services over pictures and container values: the frame of the
// picture a container value shows, JPEG data made from an offscreen bitmap a
// plug-in drew, and the typed items of the object a field's value names.
// plugin_services.cpp puts them in their slots.
#pragma once
#include <cstdint>

#include "core/xcore.h"
#include "plugin_call_block.h"
#include "xgraphics_types.h"

namespace tabulo::core {
struct DocRecord;
struct FieldRef;
struct FieldValue;
struct ItemList;
struct RecordSet;
}

namespace tabulo::hosts {

// What +716 answers when the value cannot be read.
constexpr int16_t kPictureValueUnreadable = 102;

// +716: the frame of the picture the container value of `valueId` (the
// catalog key a container field holds) shows, as left, top, right, bottom:
// a metafile's from its item's header, a picture's own frame, a JPEG's
// or GIF's in points, the stored bounds of a
// picture kept by reference, the 32-point square of the sound icon; an
// empty rectangle when the value holds no picture. 102 with the rectangle
// at -1 when the value cannot be read, else 0.
int16_t QV_SERVICE_CALL GetFieldPictureBounds(core::DocRecord* document, const uint8_t* valueId, int16_t* rect);
// +708: a new 24-bit offscreen bitmap of the rectangle's size (left, top,
// right, bottom, as +716 gives it) with the value's stored picture drawn to
// fill it over white, for a plug-in that hands the picture out as JPEG: its
// metafile ('META' item) where the build can play one, else its picture
// ('PICT'), else the picture of its GIF or JPEG data or of the file it
// refers to (stored_picture_drawing.h). Null when the value holds no
// picture, the size is empty or above 4096 pixels a side, or memory is
// short. Freed by +712.
OffBitMap* QV_SERVICE_CALL RenderFieldPicture(core::DocRecord* document, const uint8_t* valueId, const int16_t* rect);
// +712: frees a bitmap +708 made; 0.
int16_t QV_SERVICE_CALL DisposeOffscreenBitmapService(OffBitMap* bitmap);
// +832: JPEG data of an 8-, 16- or 24-bit bitmap in a new handle; null for
// other depths or when it cannot be made.
XHandle QV_SERVICE_CALL BitmapToJPEGService(const OffBitMap* bitmap);

// What +816 answers for a value that names no object with items.
constexpr int16_t kNoItemList = -1;

// +816: reads the field's value in the set's current record and loads the
// typed items, data and all, of the container object it names into `list`
// (the caller disposes of them); the read's code when it fails, -1 when the
// value names no object that has items, else 0.
int16_t QV_SERVICE_CALL GetFieldItemList(core::RecordSet* set, core::FieldRef* reference, core::FieldValue* value,
                                         core::ItemList* list);

// What +820 answers when the items could not be stored.
constexpr int16_t kItemListNotStored = -1;

// +820: stores the typed items (the caller keeps and disposes of them) as a
// container object of the field's file, shared with an identical one
// already stored, and its id into the container field of the set's current
// record, which must be being edited; the object the field named gives back
// its use. The store's code (the field refused, as any other value), -1 when
// the object could not be stored; a field that is not a container is
// refused, so that no other field is made to name an object.
int16_t QV_SERVICE_CALL SetFieldItemList(core::RecordSet* set, core::FieldRef* reference, core::ItemList* list);

}  // namespace tabulo::hosts
