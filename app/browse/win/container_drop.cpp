// The items of containers in drags and drops.
#include "container_drop.h"

#include <windows.h>

#include <cstring>

#include "container_pictures.h"
#include "core/handle_bytes.h"
#include "drag_picture_flavours.h"
#include "xscrap.h"
#include "xsound.h"

namespace tabulo::browse {
namespace {

// Packs the first four characters with the first in the top byte, so "PICT" becomes 0x50494354.
// The casts through uint8_t keep a character above 127 from sign-extending over its neighbours.
// The length is not checked here: callers pass only types of exactly four characters.
uint32_t TagOf(const std::string& type) {
  return uint32_t(uint8_t(type[0])) << 24 | uint32_t(uint8_t(type[1])) << 16 | uint32_t(uint8_t(type[2])) << 8 |
         uint32_t(uint8_t(type[3]));
}

// The sound item as wave data other programs read.
bool WaveOfSound(const std::vector<uint8_t>& sound, std::vector<uint8_t>* wave) {
  HGLOBAL block = nullptr;
  // The empty check comes first, so the converter never sees an empty sound. A result of 0 without
  // a block counts as failure too.
  if (sound.empty() || XSound::SndToWave(sound.data(), int32_t(sound.size()), &block) != 0 || block == nullptr)
    return false;
  const void* bytes = ::GlobalLock(block);
  if (bytes != nullptr) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    wave->assign(from, from + ::GlobalSize(block));
    ::GlobalUnlock(block);
  }
  ::GlobalFree(block);
  // The block is already freed here; the pointer is only compared with null, to tell whether the
  // lock and so the copy succeeded.
  return bytes != nullptr;
}

// Dropped wave data as a sound item: false for data the sound code cannot
// convert (a wave other than 8-bit mono, damaged data).
bool SoundOfWave(const std::vector<uint8_t>& wave, std::vector<uint8_t>* sound) {
  XHandle handle = _XNewHandle(0);
  if (handle == nullptr) return false;
  const bool converted = !wave.empty() && XSound::WaveToSnd(wave.data(), int32_t(wave.size()), handle) == 0;
  if (converted) {
    // The handle was created with no bytes and filled by the conversion, so its address and size
    // are both read only now, and copied before it is disposed of.
    const auto* from = reinterpret_cast<const uint8_t*>(*handle);
    sound->assign(from, from + XGetHandleSize(handle));
  }
  XDisposeHandle(handle);
  return converted;
}

// The container's picture: its 'PICT' item, else one converted from its GIF
// or JPEG data.
bool StoredOrConvertedPicture(core::DocRecord* document, const uint8_t* id, std::vector<uint8_t>* picture) {
  if (ReadContainerItem(document, id, Tag("PICT"), picture)) return true;
  std::vector<uint8_t> source;
  // GIF data is preferred to JPEG, and the flag also tells PictureOfData which of the two it gets.
  // Once a GIF item has been read, its failed conversion ends the attempt; the JPEG item is not
  // tried.
  const bool gif = ReadContainerItem(document, id, Tag("GIFf"), &source);
  return (gif || ReadContainerItem(document, id, Tag("JPEG"), &source)) && PictureOfData(source, gif, picture);
}

// A picture as the system's metafile picture of it; none when it cannot be
// drawn.
HGLOBAL MetafileOfPicture(const std::vector<uint8_t>& picture) {
  // The caller owns the returned block and releases it with toolbox::FreePictureHandle: a
  // METAFILEPICT refers to a metafile of its own, which GlobalFree alone would leave behind.
  XHandle handle = _XNewHandle(XSize(picture.size()));
  if (handle == nullptr) return nullptr;
  if (!picture.empty()) std::memcpy(*handle, picture.data(), picture.size());
  HGLOBAL block = nullptr;
  if (XScrap::PictToMeta(handle, &block) != 0) block = nullptr;
  XDisposeHandle(handle);
  return block;
}

// The container's 'META' item in the flattened form drags carry.
bool FlattenedMetafile(core::DocRecord* document, const uint8_t* id, std::vector<uint8_t>* flat) {
  std::vector<uint8_t> item;
  if (!ReadContainerItem(document, id, Tag("META"), &item)) return false;
  *flat = FlattenedMetaItem(item);
  // An item that flattens to nothing counts as absent, which lets ContainerMetafile go on to the
  // picture.
  return !flat->empty();
}

// The container's metafile as a flattened one: its 'META' item, else its
// picture recorded as a metafile.
bool ContainerMetafile(core::DocRecord* document, const uint8_t* id, std::vector<uint8_t>* flat) {
  if (FlattenedMetafile(document, id, flat)) return true;
  std::vector<uint8_t> picture;
  // Without a picture, or with one that cannot be recorded, block stays null and both steps below
  // are skipped.
  HGLOBAL block = StoredOrConvertedPicture(document, id, &picture) ? MetafileOfPicture(picture) : nullptr;
  const bool made = block != nullptr && toolbox::BytesOfPictureHandle(CF_METAFILEPICT, block, flat);
  if (block != nullptr) toolbox::FreePictureHandle(CF_METAFILEPICT, block);
  return made;
}

// The container's picture (or else its metafile) drawn into a packed bitmap.
bool ContainerBitmap(core::DocRecord* document, const uint8_t* id, std::vector<uint8_t>* bitmap) {
  HBITMAP drawn = nullptr;
  std::vector<uint8_t> picture;
  // The picture comes before the metafile here, the reverse of ContainerMetafile. The metafile is
  // used only when no picture can be had; a picture that is there but fails to draw gives no
  // bitmap.
  if (StoredOrConvertedPicture(document, id, &picture)) {
    XHandle handle = _XNewHandle(XSize(picture.size()));
    if (handle == nullptr) return false;
    if (!picture.empty()) std::memcpy(*handle, picture.data(), picture.size());
    if (XScrap::PictToBitmap(handle, &drawn) != 0) drawn = nullptr;
    XDisposeHandle(handle);
  } else if (std::vector<uint8_t> flat; FlattenedMetafile(document, id, &flat)) {
    // The flattened bytes are rebuilt into a live metafile picture, locked only while it is drawn
    // and released afterwards whether or not drawing worked.
    HGLOBAL block = static_cast<HGLOBAL>(toolbox::PictureHandleOfBytes(CF_METAFILEPICT, flat.data(), flat.size()));
    const auto* meta = block != nullptr ? static_cast<const METAFILEPICT*>(::GlobalLock(block)) : nullptr;
    if (meta != nullptr) {
      if (XScrap::MetaToBitmap(meta, &drawn) != 0) drawn = nullptr;
      ::GlobalUnlock(block);
    }
    if (block != nullptr) toolbox::FreePictureHandle(CF_METAFILEPICT, block);
  }
  const bool made = drawn != nullptr && toolbox::BytesOfPictureHandle(CF_BITMAP, drawn, bitmap);
  // The bitmap belongs to this function once drawn, so it is deleted after its bytes are taken,
  // even if taking them failed.
  if (drawn != nullptr) ::DeleteObject(drawn);
  return made;
}

// A dropped flattened metafile as a 'META' item, with a picture of it when
// the document keeps one beside.
bool ItemsOfMetafile(const std::vector<uint8_t>& flat, bool pictureCopy, std::vector<ContainerItem>* items) {
  // The metafile is rebuilt even when no picture is wanted, because this is the test of the
  // dropped bytes: data that cannot be rebuilt adds no item.
  HGLOBAL block = static_cast<HGLOBAL>(toolbox::PictureHandleOfBytes(CF_METAFILEPICT, flat.data(), flat.size()));
  if (block == nullptr) return false;
  items->push_back({Tag("META"), flat});
  const auto* meta = pictureCopy ? static_cast<const METAFILEPICT*>(::GlobalLock(block)) : nullptr;
  if (meta != nullptr) {
    if (XHandle picture = _XNewHandle(0)) {
      // A picture that cannot be made is left out and the drop still succeeds with the 'META' item
      // alone, which stands first in either case.
      if (XScrap::MetaToPict(meta, picture) == 0) items->push_back({Tag("PICT"), BytesOfHandle(picture)});
      XDisposeHandle(picture);
    }
    ::GlobalUnlock(block);
  }
  toolbox::FreePictureHandle(CF_METAFILEPICT, block);
  return true;
}

// A dropped packed bitmap as a picture item.
bool ItemOfBitmap(const std::vector<uint8_t>& bitmap, std::vector<ContainerItem>* items) {
  HANDLE drawn = toolbox::PictureHandleOfBytes(CF_BITMAP, bitmap.data(), bitmap.size());
  if (drawn == nullptr) return false;
  XHandle picture = _XNewHandle(0);
  const bool made = picture != nullptr && XScrap::BitmapToPict(static_cast<HBITMAP>(drawn), nullptr, picture) == 0;
  // The bytes are copied into the item before the handle is disposed of below.
  if (made) items->push_back({Tag("PICT"), BytesOfHandle(picture)});
  if (picture != nullptr) XDisposeHandle(picture);
  ::DeleteObject(drawn);
  return made;
}

}  // namespace

fieldtext::TypeList ContainerItemTypes(core::DocRecord* document, const uint8_t* id) {
  fieldtext::TypeList types;
  std::vector<ContainerItemInfo> infos;
  if (!ReadContainerItemInfo(document, id, &infos)) return types;
  for (const ContainerItemInfo& info : infos) types.push_back(TagText(info.tag));
  return types;
}

bool ContainerFlavourData(core::DocRecord* document, const uint8_t* id, const std::string& type,
                          std::vector<uint8_t>* data) {
  // TagOf reads four characters unchecked, so other lengths are refused first.
  if (type.size() != 4) return false;
  if (type == "WAVE") {
    std::vector<uint8_t> sound;
    return ReadContainerItem(document, id, Tag("snd "), &sound) && WaveOfSound(sound, data);
  }
  if (type == "META") return ContainerMetafile(document, id, data);
  if (type == "BIT ") return ContainerBitmap(document, id, data);
  if (type == "PICT") return StoredOrConvertedPicture(document, id, data);
  return ReadContainerItem(document, id, TagOf(type), data);
}

std::vector<ContainerItem> DroppedContainerItems(const fieldtext::TypeList& types, const FlavourReader& read,
                                                 bool pictureCopy, std::string* readTypes) {
  std::vector<ContainerItem> items;
  for (const std::string& type : types) {
    // The length test also protects TagOf below.
    if (type.size() != 4 || type == "DIB " || type == "TIFF") continue;
    std::vector<uint8_t> data;
    // A flavour with no bytes is treated like one the drag does not give.
    if (!read(type, &data) || data.empty()) continue;
    if (type == "META") {
      if (!ItemsOfMetafile(data, pictureCopy, &items)) continue;
    } else if (type == "BIT ") {
      if (!ItemOfBitmap(data, &items)) continue;
    } else if (type == "WAVE") {
      std::vector<uint8_t> sound;
      if (!SoundOfWave(data, &sound)) continue;
      items.push_back({Tag("snd "), std::move(sound)});
    } else {
      items.push_back({TagOf(type), std::move(data)});
    }
    // Reached only when the flavour gave an item, since each failure above continues the loop.
    // Names are appended, each after a space: "META", "DIB ", "PICT" read into an empty string
    // leave " META PICT". A metafile that also gave a picture is named once.
    if (readTypes != nullptr) *readTypes += " " + type;
  }
  return items;
}

}  // namespace tabulo::browse
