// Insert Picture on a layout and the uses of the pictures layouts show.
#include "layout_pictures.h"

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "picture_objects.h"

namespace tabulo::browse {

int16_t InsertLayoutPicture(core::DocRecord* document, int16_t layoutId, const std::vector<ContainerItem>& items,
                            layout::LayoutPoint click, int16_t layoutBottom, const layout::DefaultFormats& formats,
                            int16_t* index, layout::FitPlacement placement, ItemStore how) {
  *index = -1;
  const PixelRect bounds = PictureItemsBounds(items);
  if (bounds.Empty()) return 12;
  // Measured before anything is stored: a picture too large stores nothing.
  const layout::LayoutRect size{0, 0, int16_t(bounds.bottom - bounds.top > 32767 ? 32767 : bounds.bottom - bounds.top),
                                int16_t(bounds.right - bounds.left > 32767 ? 32767 : bounds.right - bounds.left)};
  layout::LayoutRect placed;
  if (!layout::PlaceInLayout(size, click, placement, layoutBottom, &placed)) return layout::kTooLargeForLayoutAlert;
  uint8_t key[256] = {};
  if (PutContainerItems(document, items, key, how) != 0 || key[0] == 0) return -108;
  *index = layout::AddPictureObject(layoutId, placed, key, formats);
  if (*index >= 0) return 0;
  // The object holds the use the store gave; without the object it goes back.
  core::CatalogRelease(document, core::kCatalogContainerData, key, true);
  return 2;
}

int32_t LayoutPictureUses(core::DocRecord* document, const uint8_t* key) {
  core::ItemList list;
  if (!core::CatalogGetItems(document, core::kCatalogContainerData, key, &list)) return -1;
  const int32_t uses = int32_t(list.useCount);
  core::ItemListDispose(&list);
  return uses;
}

bool AddLayoutPictureUse(core::DocRecord* document, const uint8_t* key) {
  return core::CatalogAddRef(document, core::kCatalogContainerData, key);
}

bool ReleaseLayoutPictureUse(core::DocRecord* document, const uint8_t* key) {
  return core::CatalogRelease(document, core::kCatalogContainerData, key, true);
}

}  // namespace tabulo::browse
