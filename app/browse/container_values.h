// Container values through the database core: a value is the id of a
// catalog object (container data) whose typed items hold the pictures, sound
// and references; reading the picture a value shows, and storing a new set
// of items as a field's value.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "layout_drawing.h"
#include "records/record_set.h"

namespace tabulo::browse {

// Whether a clipboard or item type holds an OLE object: "EMBO", "EMBS",
// "LNKS" and "OFN ".
bool IsOleType(const std::string& type);

// One item of a container value: its tag (Tag("PICT")...) and data.
struct ContainerItem {
  uint32_t tag;
  std::vector<uint8_t> data;
};

// What the window adds to the platform-free reading: a metafile item turned
// into a picture, and a referenced picture file read into a picture (both
// false when they cannot be).
struct ContainerPictureHooks {
  std::function<bool(const std::vector<uint8_t>& metaItem, std::vector<uint8_t>* picture)> metafileToPicture;
  std::function<bool(const std::string& path, std::vector<uint8_t>* picture)> readPictureFile;
};
void SetContainerPictureHooks(const ContainerPictureHooks& hooks);
// What brings a container value that is an OLE link up to date before it is
// printed (the window's OLE code; none without OLE support).
using OleLinkRefreshHook = std::function<void(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition)>;
OleLinkRefreshHook& OleLinkRefresh();

// The tags and sizes of the value's items in their order; false when the
// object cannot be read.
bool ReadContainerItemInfo(core::DocRecord* document, const uint8_t* id, std::vector<ContainerItemInfo>* items);
// One item's data; false when the object has no such item.
bool ReadContainerItem(core::DocRecord* document, const uint8_t* id, uint32_t tag, std::vector<uint8_t>* data);
// The bounds (points) the value's stored pictures give: the first of a
// picture's frame, a file reference's bounds, a metafile's size, a GIF's or
// JPEG's size; empty when none does.
PixelRect StoredPictureBounds(core::DocRecord* document, const uint8_t* id, const std::vector<ContainerItemInfo>& items);
// The same from items not stored yet.
PixelRect PictureItemsBounds(const std::vector<ContainerItem>& items);
// What the value of object id shows (the item chosen as
// ChooseContainerDrawing says, turned into a picture); false for nothing.
bool ReadContainerPicture(core::DocRecord* document, const uint8_t* id, ContainerPicture* picture);

// The object id (length-prefixed) a container field's repetition names in
// the set's current record; false when it is empty.
bool ContainerValueId(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition, uint8_t* id);

// How a set of items is stored: shared with an identical stored object
// (pictures); as an object of its own that nothing else is ever shared
// with (an embedded object, which its server changes in place); or written
// over the object of the given id, its uses kept (that object changed).
enum class ItemStore { kShareEqual, kOwn, kReplace };
// Stores the items as one catalog object as `how` says, its key
// (length-prefixed) in id, the caller holding its use: the value of a
// picture object of a layout. 0 or -108.
int16_t PutContainerItems(core::DocRecord* document, const std::vector<ContainerItem>& items, uint8_t* id,
                          ItemStore how = ItemStore::kShareEqual);
// Stores the items as one catalog object (PutContainerItems) and makes it the value of the field's repetition in the set's
// current record, committed; the value's earlier object loses its use. 0 or
// the error code of the store or the commit.
int16_t StoreContainerItems(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition,
                            const std::vector<ContainerItem>& items);

// GIF or JPEG data as a picture; false when it cannot be converted.
bool PictureOfData(const std::vector<uint8_t>& data, bool gif, std::vector<uint8_t>* picture);
// A GIF or JPEG file read for an import: its picture, and the file's bytes
// kept in `data`. 0; 12 (nothing kept) when the file gives no picture or
// its header no frame: it is not such a file, or is damaged past reading.
int16_t ReadGifOrJpegFile(std::vector<uint8_t> file, bool gif, std::vector<uint8_t>* picture,
                          std::vector<uint8_t>* data);
// The frame GIF or JPEG data states (0, 0, height, width).
PixelRect FrameOfData(const std::vector<uint8_t>& data, bool gif);

// A referenced picture file's path kept in the value ('FPTH': the path as
// text), empty when there is none.
std::string ReferencedPicturePath(core::DocRecord* document, const uint8_t* id);

}  // namespace tabulo::browse
