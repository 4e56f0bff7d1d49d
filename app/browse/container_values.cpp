// Container values read and stored through the catalog.
#include "container_values.h"

#include <cstring>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "core/handle_bytes.h"
#include "core/xcore.h"
#include "core_field_store.h"
#include "editing/record_editing.h"
#include "gif_to_pict.h"
#include "jpeg_to_pict.h"
#include "ole_stored_form.h"
#include "record_state.h"
#include "stored_picture_stream.h"
#include "xresource.h"

namespace tabulo::browse {
namespace {

// Reads a container field's value from the catalog as something to draw, and stores sets of items
// back as such a value. The field itself holds only a short object id; the id leads to a catalog
// object with tagged items, and ReadContainerPicture tries those items in turn until one can be
// shown. Metafiles and referenced files are turned into pictures by hooks that have to be set
// beforehand, and without them those kinds fall back to other items or to text. Storing first
// makes the catalog object, then gives its id to the field, then gives back the maker's use.
// Handles received or made here are disposed here.
constexpr int16_t kContainerData = core::kCatalogContainerData;
constexpr int16_t kPictureTexts = 2032;  // 4: a missing picture file, 5: a value that cannot be shown

// One set of hooks serves the whole program. It is made at first use, so it is there however early
// SetContainerPictureHooks is called.
ContainerPictureHooks& Hooks() {
  static ContainerPictureHooks hooks;
  return hooks;
}

// Catalog types keep their four characters in memory order.
uint32_t TagOfType(uint32_t type) {
  // Reading the bytes through memory gives the same tag on machines of either byte order.
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&type);
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}
// The way back from TagOfType, through the four characters as text.
uint32_t TypeOfTag(uint32_t tag) {
  const std::string text = TagText(tag);
  return core::FourCharCode(text.c_str());
}

XHandle HandleOf(const std::vector<uint8_t>& bytes) {
  XHandle handle = _XNewHandle(XSize(bytes.size()));
  // An empty vector still gives a handle, so null means that memory ran out. The caller owns the
  // handle.
  if (handle != nullptr && !bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
  return handle;
}

std::string ListText(int index) {
  XString text;
  // Indexes here count from 1 and the call takes them from 0, so text 4 is asked for as 3.
  XGetIndString(text, kPictureTexts, int16_t(index - 1), true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

}  // namespace

bool IsOleType(const std::string& type) {
  // The comparison takes all four characters, so "OFN " needs its trailing blank.
  return type == "EMBO" || type == "EMBS" || type == "LNKS" || type == "OFN ";
}

bool PictureOfData(const std::vector<uint8_t>& data, bool gif, std::vector<uint8_t>* picture) {
  XHandle input = HandleOf(data);
  if (input == nullptr) return false;
  XHandle converted = gif ? GIFtoPICT(input) : JPEGtoPICT(input);
  // The input is finished with once the converter returns, so it goes before the result is tested
  // and neither way out leaks it.
  XDisposeHandle(input);
  if (converted == nullptr) return false;
  *picture = BytesOfHandle(converted);
  XDisposeHandle(converted);
  // Ten bytes are the least that hold a picture's frame. On this failure the caller's vector has
  // already been overwritten.
  return picture->size() >= 10;
}

int16_t ReadGifOrJpegFile(std::vector<uint8_t> file, bool gif, std::vector<uint8_t>* picture,
                          std::vector<uint8_t>* data) {
  // The JPEG reader draws its error into the picture it gives: a file is
  // taken only when its header states a frame.
  if (FrameOfData(file, gif).Empty() || !PictureOfData(file, gif, picture)) {
    // A failed conversion may have left bytes in the picture, so they are cleared. The data vector
    // is set only on success and then takes over the file's bytes without a copy.
    picture->clear();
    return 12;
  }
  *data = std::move(file);
  return 0;
}

PixelRect FrameOfData(const std::vector<uint8_t>& data, bool gif) {
  XHandle input = HandleOf(data);
  // The frame starts as zeros, so when no handle could be made the result is an empty rectangle,
  // which ReadGifOrJpegFile takes as a refusal.
  XRect frame{};
  if (input != nullptr) {
    if (gif) GIFRect(input, &frame);
    else JPEGRect(input, &frame);
    XDisposeHandle(input);
  }
  return PixelRect{frame.top, frame.left, frame.bottom, frame.right};
}

namespace {

// The kind's lock on a shared file's host for one read.
class KindLock {
 public:
  // A refused lock is only remembered; the read goes on without it.
  explicit KindLock(core::DocRecord* document) : document_(document), held_(core::CatalogLockKind(document, kContainerData)) {}
  ~KindLock() {
    // Unlocks only what the constructor locked, so the calls stay paired.
    if (held_) core::CatalogUnlockKind(document_, kContainerData);
  }
  // A copy would unlock the same lock a second time.
  KindLock(const KindLock&) = delete;
  KindLock& operator=(const KindLock&) = delete;

 private:
  core::DocRecord* document_;
  bool held_;
};

}  // namespace

// Gives the hook itself by reference, so the caller installs one by assigning to the result. It
// stays empty until then, and RefreshOleLink tests for that.
OleLinkRefreshHook& OleLinkRefresh() {
  static OleLinkRefreshHook hook;
  return hook;
}

void SetContainerPictureHooks(const ContainerPictureHooks& hooks) { Hooks() = hooks; }

bool ReadContainerItemInfo(core::DocRecord* document, const uint8_t* id, std::vector<ContainerItemInfo>* items) {
  items->clear();
  core::ItemList list;
  if (!core::CatalogGetItems(document, kContainerData, id, &list)) return false;
  // Only tag and size are taken, which lets callers choose an item without copying its data. The
  // limit keeps the index within the list even if the count is larger.
  for (int i = 0; i < list.itemCount && i < core::kItemListLimit; ++i)
    items->push_back({TagOfType(list.items[i].type), list.items[i].size});
  // The list is released after the copying, since the loop reads from it.
  core::ItemListDispose(&list);
  return true;
}

bool ReadContainerItem(core::DocRecord* document, const uint8_t* id, uint32_t tag, std::vector<uint8_t>* data) {
  XHandle handle = nullptr;
  int32_t length = 0;
  // On failure the caller's data stays as it was; on success the bytes are copied and the handle
  // given up at once.
  if (!core::CatalogGetObjectData(document, kContainerData, id, TypeOfTag(tag), &handle, &length)) return false;
  *data = BytesOfHandle(handle);
  XDisposeHandle(handle);
  return true;
}

std::string ReferencedPicturePath(core::DocRecord* document, const uint8_t* id) {
  std::vector<uint8_t> path;
  // A value without this item gives an empty path, which callers treat as no file to read.
  if (!ReadContainerItem(document, id, Tag("FPTH"), &path)) return std::string();
  return std::string(path.begin(), path.end());
}

namespace {

// Whether an item's data give the value's bounds: a picture's frame, a
// file reference's bounds, a metafile's size, a GIF's or JPEG's size.
bool GivesBounds(uint32_t tag, const std::vector<uint8_t>& data) {
  // Each length is what BoundsOfItem reads: a picture's frame ends at byte 9, the other two at
  // byte 7. Testing first keeps that function from reading past a short item.
  if (tag == Tag("PICT")) return data.size() >= 10;
  if (tag == Tag("PTFR") || tag == Tag("META")) return data.size() >= 8;
  // These two pass at any length. If their size can't be read, the bounds come out empty and the
  // search still ends there.
  return tag == Tag("GIFf") || tag == Tag("JPEG");
}

PixelRect BoundsOfItem(uint32_t tag, const std::vector<uint8_t>& data) {
  auto big = [](const std::vector<uint8_t>& d, size_t i) { return int(int16_t(uint16_t(d[i] << 8 | d[i + 1]))); };
  auto little = [](const std::vector<uint8_t>& d, size_t i) { return int(int16_t(uint16_t(d[i] | d[i + 1] << 8))); };
  if (tag == Tag("PICT")) return PixelRect{big(data, 2), big(data, 4), big(data, 6), big(data, 8)};
  if (tag == Tag("PTFR")) return PixelRect{big(data, 0), big(data, 2), big(data, 4), big(data, 6)};
  // A metafile item keeps left before top and low bytes first, so the fields are put in the
  // rectangle's order of top, left, bottom, right.
  if (tag == Tag("META")) return PixelRect{little(data, 2), little(data, 0), little(data, 6), little(data, 4)};
  return FrameOfData(data, tag == Tag("GIFf"));
}

}  // namespace

PixelRect PictureItemsBounds(const std::vector<ContainerItem>& items) {
  // The first item in stored order that gives bounds decides, not the order of preference for
  // drawing.
  for (const ContainerItem& item : items)
    if (GivesBounds(item.tag, item.data)) return BoundsOfItem(item.tag, item.data);
  return PixelRect{};
}

PixelRect StoredPictureBounds(core::DocRecord* document, const uint8_t* id, const std::vector<ContainerItemInfo>& items) {
  for (const ContainerItemInfo& item : items) {
    std::vector<uint8_t> data;
    if (item.tag == Tag("PICT") && item.size >= kStreamedPictureSize) {
      // A large picture's frame comes from its first stored chunk alone.
      StoredPictureStream stream;
      if (!stream.Open(document, id, TypeOfTag(item.tag), item.size, &data)) continue;
    } else if (item.tag == Tag("PICT") || item.tag == Tag("PTFR") || item.tag == Tag("META") || item.tag == Tag("GIFf") ||
        item.tag == Tag("JPEG")) {
      // An item that can't be read is passed over, so a later one may still give the bounds.
      if (!ReadContainerItem(document, id, item.tag, &data)) continue;
    } else {
      continue;
    }
    if (GivesBounds(item.tag, data)) return BoundsOfItem(item.tag, data);
  }
  return PixelRect{};
}

bool ReadContainerPicture(core::DocRecord* document, const uint8_t* id, ContainerPicture* picture) {
  *picture = ContainerPicture();
  // Held until the function returns by whichever way, so the list, the items and the opened stream
  // all come under one lock.
  KindLock lock(document);
  std::vector<ContainerItemInfo> items;
  if (!ReadContainerItemInfo(document, id, &items)) return false;
  for (const ContainerItemInfo& item : items) {
    std::vector<uint8_t> code;
    if (item.tag == Tag("EPS ") && ReadContainerItem(document, id, item.tag, &code)) {
      picture->eps.assign(code.begin(), code.end());
      // The code is kept beside the drawn picture and takes its bounds from the first item that
      // has them. Only the first readable EPS item is used.
      picture->epsBounds = StoredPictureBounds(document, id, items);
      break;
    }
  }
  // An item that cannot be read or turned into a picture gives way to the next.
  for (;;) {
    // Each pass either returns or removes one item, so the loop ends. With META and PICT, a
    // metafile that can't be converted is dropped and the next pass chooses the PICT.
    uint32_t tag = 0;
    ContainerDrawKind kind = ChooseContainerDrawing(items, &tag);
    picture->kind = kind;
    uint32_t size = 0;
    for (const ContainerItemInfo& item : items)
      if (item.tag == tag) size = item.size;
    // A large picture is never read whole: it is streamed while drawn.
    const bool streamed = kind == ContainerDrawKind::kPicture && size >= kStreamedPictureSize;
    std::vector<uint8_t> data;
    // Tag 0 means there is no item to fetch, which counts as read. A streamed picture counts as
    // not read and so goes on to the stream below.
    bool read = tag == 0 || (!streamed && ReadContainerItem(document, id, tag, &data));
    switch (kind) {
      // An empty value, or one with only movie items left, has nothing to draw, and the caller
      // learns it from false.
      case ContainerDrawKind::kNothing: return false;
      case ContainerDrawKind::kMetafile:
        // Without a hook the metafile counts as failed, and another item gets its turn.
        if (read && Hooks().metafileToPicture && Hooks().metafileToPicture(data, &picture->picture)) {
          picture->kind = ContainerDrawKind::kPicture;
          // One embedded-object item anywhere in the value is enough to mark the picture as an OLE
          // object.
          for (const ContainerItemInfo& item : items) picture->oleObject |= item.tag == Tag("EMBO");
          OleRecord record;
          std::vector<uint8_t> recordItem;
          // The link flags need a readable record that says linked. If it is missing or refused,
          // the picture is still drawn and both flags stay false.
          if (picture->oleObject && ReadContainerItem(document, id, Tag("OLER"), &recordItem) &&
              ReadOleRecordItem(recordItem, &record) && record.linked != 0) {
            picture->oleLinked = true;
            picture->oleManualUpdate = record.autoUpdate == 0;
          }
          return true;
        }
        break;
      case ContainerDrawKind::kPicture: {
        // Shorter data can't hold a frame, so it goes the same way as an item that could not be
        // read.
        if (read && data.size() >= 10) {
          picture->picture = std::move(data);
          return true;
        }
        // Streamed, also when the whole item could not be read; an item
        // that cannot be reached gives way to the next.
        auto stream = std::make_shared<StoredPictureStream>();
        // Opening fills the picture's bytes with the first chunk; the stream is handed over with
        // them to supply the rest while drawing.
        if (stream->Open(document, id, TypeOfTag(tag), size, &picture->picture)) {
          picture->stream = std::move(stream);
          return true;
        }
        break;
      }
      case ContainerDrawKind::kGif:
      case ContainerDrawKind::kJpeg:
        if (read && PictureOfData(data, kind == ContainerDrawKind::kGif, &picture->picture)) {
          picture->kind = ContainerDrawKind::kPicture;
          return true;
        }
        break;
      case ContainerDrawKind::kReference: {
        // A reference is chosen only at 16 bytes, but its read may have failed and left the data
        // empty. The bounds then keep their default.
        if (data.size() >= 8) {  // bounds at bytes 0-7
          auto at = [&](size_t i) { return int(int16_t(uint16_t(data[i] << 8 | data[i + 1]))); };
          picture->bounds = PixelRect{at(0), at(2), at(4), at(6)};
        }
        const std::string path = ReferencedPicturePath(document, id);
        // When the file can't be read the kind stays kReference and a text naming the file is
        // shown instead, so a missing file is not taken as an empty field.
        if (!path.empty() && Hooks().readPictureFile && Hooks().readPictureFile(path, &picture->picture)) {
          picture->kind = ContainerDrawKind::kPicture;
          return true;
        }
        const size_t slash = path.find_last_of("\\/");
        // Only the part after the last slash or backslash is shown; a path without either is shown
        // whole.
        picture->text = ListText(4) + (slash == std::string::npos ? path : path.substr(slash + 1));
        return true;
      }
      case ContainerDrawKind::kSoundIcon: return true;
      case ContainerDrawKind::kPlaceholder:
        picture->text = ListText(5);
        return true;
    }
    // Drop the item that failed and choose again.
    for (auto it = items.begin(); it != items.end(); ++it)
      if (it->tag == tag) {
        items.erase(it);
        break;
      }
    // Tested before choosing again, because an empty list would be taken as nothing to draw. A
    // value whose last item failed must show the placeholder text, not look empty.
    if (items.empty()) {
      picture->kind = ContainerDrawKind::kPlaceholder;
      picture->text = ListText(5);
      return true;
    }
  }
}

bool ContainerValueId(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition, uint8_t* id) {
  CoreFieldValues values(set != nullptr ? set->document : nullptr, set);
  std::string value;
  // At most 5 characters are taken, so the id with its length byte needs 6 bytes and fits the
  // callers' buffers of 8. An empty field gives false and leaves the id alone.
  if (!values.ValueText(object, repetition, &value) || value.empty() || value.size() > 5) return false;
  id[0] = uint8_t(value.size());
  std::memcpy(id + 1, value.data(), value.size());
  return true;
}

int16_t PutContainerItems(core::DocRecord* document, const std::vector<ContainerItem>& items, uint8_t* id,
                          ItemStore how) {
  // The id's length is set to zero so that whatever bytes the caller passed don't name an object.
  if (how == ItemStore::kOwn) id[0] = 0;
  core::ItemList list;
  core::ItemListClear(&list);
  for (const ContainerItem& item : items) {
    XHandle data = HandleOf(item.data);
    // Once added, the handle belongs to the list and goes with it. One that was not added is still
    // owned here and has to be disposed by itself.
    if (data == nullptr || !core::ItemListAdd(&list, TypeOfTag(item.tag), data, false)) {
      if (data != nullptr) XDisposeHandle(data);
      // One failed item gives up the whole set, so no object is stored with part of its items.
      core::ItemListDispose(&list);
      return -108;
    }
  }
  // An object of its own is left out of the content index, so that no
  // equal set of items stored later shares it.
  const bool share = how == ItemStore::kShareEqual;
  const bool stored = core::CatalogPutItems(document, kContainerData, id, &list,
                                            share ? core::CatalogStore::kShare : core::CatalogStore::kReplace,
                                            share ? core::ContentIndex::kKeep : core::ContentIndex::kNone);
  // Disposed whether the catalog took the items or not, and with it the item handles.
  core::ItemListDispose(&list);
  return stored ? 0 : -108;
}

int16_t StoreContainerItems(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition,
                            const std::vector<ContainerItem>& items) {
  // Without a record set there is no document to store in, so the code is returned before anything
  // is made.
  if (set == nullptr) return core::kErrMayNotModify;
  uint8_t id[8] = {};
  // A failure here returns before the release below, since there is no object whose use could be
  // given back.
  if (int16_t code = PutContainerItems(set->document, items, id)) return code;
  // The value takes its own use of the object; the maker's use is given back
  // whether the value was stored or not.
  CoreFieldStore store(set);
  // The field takes the id's characters without the length byte; ContainerValueId puts that byte
  // back when it reads the field.
  int16_t code = store.Store(object, repetition, std::string(reinterpret_cast<const char*>(id + 1), id[0]));
  // Has to follow the store: released earlier, the object could lose its only use before the field
  // has its own.
  core::CatalogRelease(set->document, kContainerData, id, true);
  return code;
}

bool CoreFieldValues::ContainerPictureOf(const layout::LayoutObjectRecord& object, int repetition,
                                         ContainerPicture* picture) {
  uint8_t id[8] = {};
  // False covers an empty field as well as an id of the wrong length.
  if (!ContainerValueId(set_, object, repetition, id)) return false;
  return ReadContainerPicture(document_, id, picture);
}

void CoreFieldValues::RefreshOleLink(const layout::LayoutObjectRecord& object, int repetition) {
  // Does nothing while no hook is installed.
  if (OleLinkRefresh()) OleLinkRefresh()(set_, object, repetition);
}

bool CoreFieldValues::PictureObjectPicture(const layout::LayoutObjectRecord& object, ContainerPicture* picture) {
  // The style key is a length byte and an id of 1 to 5 characters, the same range ContainerValueId
  // allows, so it can go to the reader as it is.
  if (document_ == nullptr || object.styleKey[0] == 0 || object.styleKey[0] > 5) return false;
  return ReadContainerPicture(document_, object.styleKey, picture);
}

}  // namespace tabulo::browse
