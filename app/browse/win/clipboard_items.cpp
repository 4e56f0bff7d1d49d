// The clipboard's data as container items (clipboard_items.h).
#include "clipboard_items.h"

#include <windows.h>

#include "core/handle_bytes.h"
#include "feature_calls.h"
#include "scrap_formats.h"
#include "scrap_state.h"
#include "xscrap.h"

namespace tabulo::browse {
namespace {

using toolbox::FourCharTypeOf;

// The clipboard's metafile as a stored metafile item, with a picture of it
// unless the document keeps metafiles alone.
bool ReadClipboardMetafile(bool pictureCopy, std::vector<ContainerItem>* items) {
  if (!toolbox::OpenScrapClipboard()) return false;
  bool read = false;
  // The block stays the clipboard's property, so it is locked and unlocked here but not freed, and
  // it must be used before CloseClipboard.
  if (HGLOBAL block = GetClipboardData(CF_METAFILEPICT)) {
    if (const auto* source = static_cast<const METAFILEPICT*>(GlobalLock(block))) {
      XHandle flat = _XNewHandle(0), picture = _XNewHandle(0);
      // Only the flattened metafile decides the result: when the picture's handle or conversion
      // fails, the META item still stands alone and the call returns true. When flattening fails,
      // no picture is tried and nothing is appended.
      read = flat != nullptr && XScrap::MetaToMetaFlat(source, flat) == 0;
      if (read) items->push_back({Tag("META"), BytesOfHandle(flat)});
      if (read && pictureCopy && picture != nullptr && XScrap::MetaToPict(source, picture) == 0)
        items->push_back({Tag("PICT"), BytesOfHandle(picture)});
      if (flat != nullptr) XDisposeHandle(flat);
      if (picture != nullptr) XDisposeHandle(picture);
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return read;
}

// The clipboard's bitmap as a picture item.
bool ReadClipboardBitmap(std::vector<ContainerItem>* items) {
  if (!toolbox::OpenScrapClipboard()) return false;
  bool read = false;
  // The bitmap belongs to the clipboard, so it is converted while the clipboard is open and is not
  // deleted here.
  if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
    XHandle picture = _XNewHandle(0);
    read = picture != nullptr && XScrap::BitmapToPict(bitmap, nullptr, picture) == 0;
    if (read) items->push_back({Tag("PICT"), BytesOfHandle(picture)});
    if (picture != nullptr) XDisposeHandle(picture);
  }
  CloseClipboard();
  return read;
}

}  // namespace

uint32_t ItemTagOf(const std::string& type) {
  // Needs at least four characters. "PICT" gives 0x50494354; the uint8_t casts keep a character
  // above 127 from sign-extending over the bytes before it.
  return uint32_t(uint8_t(type[0])) << 24 | uint32_t(uint8_t(type[1])) << 16 | uint32_t(uint8_t(type[2])) << 8 |
         uint32_t(uint8_t(type[3]));
}

fieldtext::TypeList ClipboardTypes() {
  fieldtext::TypeList present;
  for (const fieldtext::DataType& type : fieldtext::DataTypes()) {
    const std::string name = type.type;
    if (name == "DIB " || name == "TIFF" || (IsOleType(name) && !OleTransferOn())) continue;
    if (XScrap::TestScrap(FourCharTypeOf(name))) present.push_back(name);
  }
  return present;
}

bool ReadClipboardType(const std::string& type, bool pictureCopy, std::vector<ContainerItem>* items) {
  // The length check also guards ItemTagOf below, which indexes four characters unchecked.
  // ClipboardTypes does not filter out "WAVE", so callers must expect false for it here.
  if (type.size() != 4 || type == "WAVE") return false;
  if (type == "META") return ReadClipboardMetafile(pictureCopy, items);
  if (type == "BIT ") return ReadClipboardBitmap(items);
  XHandle handle = _XNewHandle(0);
  if (handle == nullptr) return false;
  // A size of zero counts as a failure, like a negative result, so an empty item is not appended.
  const bool done = XScrap::GetScrap(handle, FourCharTypeOf(type), nullptr) > 0;
  if (done) items->push_back({ItemTagOf(type), BytesOfHandle(handle)});
  XDisposeHandle(handle);
  return done;
}

}  // namespace tabulo::browse
