// The picture services, over the container values the window draws: the
// frame a plug-in gets is the one the window fits into a field's box.
#include "plugin_picture_services.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "container_pictures.h"
#include "container_values.h"
#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "jpeg_to_pict.h"
#include "picture_bitmap.h"
#include "stored_picture_drawing.h"
#include "layout_drawing.h"
#include "records/record_set.h"
#include "values/field_value.h"
#include "values/field_value_read.h"

namespace tabulo::hosts {

namespace {
// The sound icon the window draws for a sound: 32 points square.
constexpr int kSoundIconSize = 32;

void PutRect(int16_t* rect, int left, int top, int right, int bottom) {
  rect[0] = int16_t(left);
  rect[1] = int16_t(top);
  rect[2] = int16_t(right);
  rect[3] = int16_t(bottom);
}
// The picture of the JPEG or GIF file a value refers to by its path; false
// when it refers to none, the file cannot be read or holds neither.
bool ReferredPicture(core::DocRecord* document, const uint8_t* valueId, std::vector<uint8_t>* picture) {
  const std::string path = browse::ReferencedPicturePath(document, valueId);
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool gif = file.size() >= 4 && std::memcmp(file.data(), "GIF8", 4) == 0;
  std::vector<uint8_t> data;
  return browse::ReadGifOrJpegFile(std::move(file), gif, picture, &data) == 0;
}
// The data of the value's stored item of a type; false when it has none
// or it is empty.
bool StoredItem(core::DocRecord* document, const uint8_t* valueId, const char* type, std::vector<uint8_t>* data) {
  XHandle handle = nullptr;
  int32_t length = 0;
  data->clear();
  if (!core::CatalogGetObjectData(document, core::kCatalogContainerData, valueId, core::FourCharCode(type), &handle,
                                  &length))
    return false;
  if (handle && length > 0) {
    XHLock(handle);
    data->assign(reinterpret_cast<const uint8_t*>(*handle), reinterpret_cast<const uint8_t*>(*handle) + length);
    XHUnlock(handle);
  }
  if (handle) XDisposeHandle(handle);
  return !data->empty();
}
}  // namespace

int16_t QV_SERVICE_CALL GetFieldPictureBounds(core::DocRecord* document, const uint8_t* valueId, int16_t* rect) {
  if (!rect) return kPictureValueUnreadable;
  std::vector<browse::ContainerItemInfo> items;
  if (!document || !valueId || valueId[0] == 0 || !browse::ReadContainerItemInfo(document, valueId, &items)) {
    PutRect(rect, -1, -1, -1, -1);
    return kPictureValueUnreadable;
  }
  PutRect(rect, 0, 0, 0, 0);
  // A metafile's frame is its item's header, in whatever build.
  uint32_t chosen = 0;
  std::vector<uint8_t> meta;
  browse::MetaItemHeader header;
  std::vector<uint8_t> bits;
  if (browse::ChooseContainerDrawing(items, &chosen) == browse::ContainerDrawKind::kMetafile &&
      StoredItem(document, valueId, "META", &meta) && browse::ReadMetaItem(meta, &header, &bits)) {
    PutRect(rect, header.left, header.top, header.right, header.bottom);
    return 0;
  }
  browse::ContainerPicture shown;
  if (!browse::ReadContainerPicture(document, valueId, &shown)) return 0;
  browse::PixelRect frame;
  switch (shown.kind) {
    case browse::ContainerDrawKind::kPicture:
      if (browse::PictureFrame(shown.picture.data(), shown.picture.size(), &frame))
        PutRect(rect, frame.left, frame.top, frame.right, frame.bottom);
      break;
    case browse::ContainerDrawKind::kReference:
      PutRect(rect, shown.bounds.left, shown.bounds.top, shown.bounds.right, shown.bounds.bottom);
      break;
    case browse::ContainerDrawKind::kSoundIcon:
      PutRect(rect, 0, 0, kSoundIconSize, kSoundIconSize);
      break;
    default:
      break;  // a placeholder shows no picture
  }
  return 0;
}

OffBitMap* QV_SERVICE_CALL RenderFieldPicture(core::DocRecord* document, const uint8_t* valueId, const int16_t* rect) {
  if (!document || !valueId || valueId[0] == 0 || !rect) return nullptr;
  const int width = rect[2] - rect[0], height = rect[3] - rect[1];
  // The item the window draws first: a metafile, then a picture; a build
  // that cannot play a metafile draws the picture beside it.
  std::vector<uint8_t> data;
  if (StoredItem(document, valueId, "META", &data))
    if (OffBitMap* bitmap = DrawStoredPicture(StoredPictureKind::kMetafile, data.data(), data.size(), width, height))
      return bitmap;
  if (StoredItem(document, valueId, "PICT", &data))
    return DrawStoredPicture(StoredPictureKind::kPicture, data.data(), data.size(), width, height);
  // No stored picture: the one the window would draw, or a JPEG or GIF
  // file the value refers to.
  browse::ContainerPicture shown;
  std::vector<uint8_t> picture;
  if (browse::ReadContainerPicture(document, valueId, &shown) && shown.kind == browse::ContainerDrawKind::kPicture)
    picture = std::move(shown.picture);
  else if (!ReferredPicture(document, valueId, &picture))
    return nullptr;
  if (picture.empty()) return nullptr;
  return DrawStoredPicture(StoredPictureKind::kPicture, picture.data(), picture.size(), width, height);
}

int16_t QV_SERVICE_CALL DisposeOffscreenBitmapService(OffBitMap* bitmap) {
  DisposePictureBitmap(bitmap);
  return 0;
}

XHandle QV_SERVICE_CALL BitmapToJPEGService(const OffBitMap* bitmap) { return bitmap ? BitmapToJPEG(bitmap) : nullptr; }

int16_t QV_SERVICE_CALL GetFieldItemList(core::RecordSet* set, core::FieldRef* reference, core::FieldValue* value,
                                         core::ItemList* list) {
  if (!set || !reference || !value || !list) return kNoItemList;
  core::ItemListClear(list);
  const int16_t code = core::GetFieldValue(set, reference, value, false);
  if (code != 0) return code;
  // The value is the object's id: a key of at most five bytes.
  const uint8_t* bytes = core::FieldValueBytes(value);
  if (!bytes || value->length <= 0 || value->length > 5) return kNoItemList;
  uint8_t id[8] = {uint8_t(value->length)};
  std::memcpy(id + 1, bytes, size_t(value->length));
  core::DocRecord* document = value->document ? value->document : core::RecordSetGetDocument(set);
  if (!document || !core::CatalogLoadItems(document, core::kCatalogContainerData, id, list) || list->itemCount == 0)
    return kNoItemList;
  return 0;
}

int16_t QV_SERVICE_CALL SetFieldItemList(core::RecordSet* set, core::FieldRef* reference, core::ItemList* list) {
  if (!set || !reference || !list || !reference->document) return kItemListNotStored;
  if (reference->definition.dataType != core::kContainerType) return core::kErrFieldNotWritable;
  uint8_t id[16] = {0};
  if (!core::CatalogPutItems(reference->document, core::kCatalogContainerData, id, list, core::CatalogStore::kShare,
                             core::ContentIndex::kKeep) ||
      id[0] == 0 || id[0] > 5)
    return kItemListNotStored;
  // The put counted the field's use of the object.
  const int16_t code = core::SetFieldValue(set, reference, id, false);
  if (code != 0) core::CatalogRelease(reference->document, core::kCatalogContainerData, id, true);
  return code;
}

}  // namespace tabulo::hosts
