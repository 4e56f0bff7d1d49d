// Reading what the system's clipboard holds as the items of a container
// value or of a layout's picture: the data types present and each type's
// data as items (a metafile with its picture, a bitmap as a picture).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "container_values.h"
#include "data_types.h"

namespace tabulo::browse {

// A type's characters as an item's tag (big-endian); as the scrap's type
// they are in memory order (toolbox::FourCharTypeOf).
uint32_t ItemTagOf(const std::string& type);

// The data types the clipboard holds. The bitmap forms "DIB " and "TIFF"
// are never read (Windows offers a "BIT " beside a device-independent
// bitmap), nor OLE objects without OLE support.
fieldtext::TypeList ClipboardTypes();

// The clipboard's data of `type` appended to `items`: a metafile as its
// stored item with a picture of it when `pictureCopy`, a bitmap as a
// picture, any other type (but "WAVE", which needs converting) as read.
// False when the clipboard holds none or it cannot be read.
bool ReadClipboardType(const std::string& type, bool pictureCopy, std::vector<ContainerItem>* items);

}  // namespace tabulo::browse
