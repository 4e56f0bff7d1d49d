// Header and footer pictures for tqdb's report generation (tqdb_report_pictures.h).
#include "tqdb_report_pictures.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container_pictures.h"
#include "container_values.h"
#include "records/record_core.h"

namespace tqdb {
namespace {

using namespace tabulo;

// Only the last dot counts: "logo.old.GIF" gives "gif". A path without a dot gives an empty
// extension, which ReadPictureItems refuses.
std::string Extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  // The cast keeps tolower's argument in range; a byte above 127 in a signed char would be
  // negative, which tolower does not accept.
  for (char& c : extension) c = char(std::tolower(uint8_t(c)));
  return extension;
}

// The picture's items and its frame; false when the file is none of the
// kinds read here or cannot be read.
bool ReadPictureItems(const assistant::ReportPicture& chosen, std::vector<browse::ContainerItem>* items,
                      browse::PixelRect* frame) {
  std::ifstream in(chosen.path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string extension = Extension(chosen.path);
  std::vector<uint8_t> picture, data;
  uint8_t kinds = browse::kRefPicture;
  uint32_t dataTag = 0;
  if (extension == "gif" || extension == "jpg" || extension == "jpeg") {
    const bool gif = extension == "gif";
    // The file's bytes are moved into the reader, so nothing below may use them again; what the
    // items need comes back in picture and data.
    if (browse::ReadGifOrJpegFile(std::move(file), gif, &picture, &data) != 0) return false;
    kinds = uint8_t(kinds | (gif ? browse::kRefGif : browse::kRefJpeg));
    dataTag = gif ? browse::Tag("GIFf") : browse::Tag("JPEG");
  } else if (extension == "pct" || extension == "pict") {
    if (browse::ReadPictFileBytes(file, &picture) != 0) return false;
  } else {
    return false;
  }
  // Both ways of storing need the frame: the reference record holds it and the layout bounds are
  // computed from it, so a picture with an empty frame is refused.
  if (!browse::PictureFrame(picture.data(), picture.size(), frame) || frame->Empty()) return false;
  items->clear();
  if (chosen.asReference) {
    items->push_back({browse::Tag("FPTH"), std::vector<uint8_t>(chosen.path.begin(), chosen.path.end())});
    items->push_back({browse::Tag("PTFR"), browse::PictureFileRef(*frame, kinds)});
    return true;
  }
  // A picture file has no data tag, so it is stored with its PICT item alone.
  if (dataTag != 0) items->push_back({dataTag, std::move(data)});
  items->push_back({browse::Tag("PICT"), std::move(picture)});
  return true;
}

}  // namespace

// The slot is captured by value, so the returned reader does not depend on this call's frame.
assistant::ReportPictureReader ReportPictureReaderFor(int16_t slot) {
  return [slot](const assistant::ReportPicture& chosen, uint8_t* key, layout::LayoutRect* bounds) {
    std::vector<browse::ContainerItem> items;
    browse::PixelRect frame;
    if (!ReadPictureItems(chosen, &items, &frame)) return false;
    // The catalog of the file the generation writes in.
    core::DocRecord document;
    // One slot fills every role, so whichever of them the container code picks, the items land in
    // the same file.
    document.mainSlot = document.localSlot = document.scratchSlot = document.cacheSlot = document.stateSlot = slot;
    uint8_t id[256] = {};
    // The id starts with its length, accepted from 1 to 5, so at most 6 bytes are copied and key
    // needs that much room. Neither key nor bounds is written before this check passes.
    if (browse::PutContainerItems(&document, items, id) != 0 || id[0] == 0 || id[0] > 5) return false;
    std::copy(id, id + id[0] + 1, key);
    *bounds = layout::LayoutRect{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
    return true;
  };
}

}  // namespace tqdb
