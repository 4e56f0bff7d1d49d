// Container fields in drag and drop: the data of each flavour a container's
// drag offers (its items, a picture converted from GIF or JPEG data, a
// sound as wave data) and the items a drop onto a container reads from the
// flavours it takes, in their order.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "container_values.h"
#include "data_types.h"

namespace tabulo::browse {

// The types of the items of the container value `id`, in their order;
// empty when it cannot be read.
fieldtext::TypeList ContainerItemTypes(core::DocRecord* document, const uint8_t* id);

// The data of a flavour a container's drag offers: the item of that type;
// "PICT" converted from the GIF or JPEG item when no picture is stored;
// "WAVE" made from the sound; "META" the 'META' item, else the picture
// recorded as a flattened metafile; "BIT " the picture (else the metafile)
// drawn into a packed bitmap. False when it cannot be made.
bool ContainerFlavourData(core::DocRecord* document, const uint8_t* id, const std::string& type,
                          std::vector<uint8_t>* data);

// Reads the flavours a drop takes (types, in order) into container items:
// "WAVE" becomes a sound, a flattened metafile ("META") a 'META' item with
// a picture of it when `pictureCopy`, a packed bitmap ("BIT ") a picture;
// "DIB " and "TIFF" are passed over, and data that is not what its flavour
// says; everything else is kept as it comes. `read` gives a flavour's bytes,
// false when the drag does not give it. The types read are named in
// `readTypes`.
using FlavourReader = std::function<bool(const std::string& type, std::vector<uint8_t>* data)>;
std::vector<ContainerItem> DroppedContainerItems(const fieldtext::TypeList& types, const FlavourReader& read,
                                                 bool pictureCopy, std::string* readTypes);

}  // namespace tabulo::browse
