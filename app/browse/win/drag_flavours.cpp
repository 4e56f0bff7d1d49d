// What a drag holds (drag_flavours.h).
#include "drag_flavours.h"

#include "scrap_formats.h"

namespace tabulo::browse {
namespace {
// Both functions pass this one item reference, so flavours held by another item of the drag are
// not seen.
constexpr uint32_t kOnlyItem = 1;
}  // namespace

fieldtext::TypeList DragTypesOf(DragReference drag) {
  fieldtext::TypeList available;
  auto ask = [&](const std::string& type) {
    uint32_t flags = 0;
    if (XDrag::GetFlavorFlags(drag, kOnlyItem, toolbox::FourCharTypeOf(type), &flags) == 0) available.push_back(type);
  };
  // The result keeps the order of the known types, with the two extra ones last.
  for (const fieldtext::DataType& type : fieldtext::DataTypes()) ask(type.type);
  for (const char* extra : {"styl", "xSTY"}) ask(extra);
  return available;
}

bool DragFlavourData(DragReference drag, uint32_t type, std::vector<uint8_t>* data) {
  int32_t size = 0;
  if (XDrag::GetFlavorDataSize(drag, kOnlyItem, type, &size) != 0 || size < 0) return false;
  data->assign(size_t(size), 0);
  // An empty flavour still counts as given: true with no bytes.
  if (size == 0) return true;
  // On failure here the buffer keeps its zero fill, so use it only after true.
  if (XDrag::GetFlavorData(drag, kOnlyItem, type, data->data(), &size, 0) != 0) return false;
  data->resize(size_t(size));
  return true;
}

}  // namespace tabulo::browse
