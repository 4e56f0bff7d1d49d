// Container values as picture tags.
#include "container_value.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "layout_records.h"
#include "link_formatters.h"
#include "record_ids.h"

namespace tabulo::web {
namespace {

constexpr uint32_t kJpeg = ContainerItemType("JPEG");
constexpr uint32_t kGif = ContainerItemType("GIFf");
constexpr uint32_t kPict = ContainerItemType("PICT");
constexpr uint32_t kPictureFile = ContainerItemType("PTFR");
constexpr uint32_t kMovieFile = ContainerItemType("PATH");
// The object's rotation in tenths of a degree (its record starts at byte 2).
constexpr int kRotationAt = 24;
// Either of the two bits is enough: WritePictureSize tests the masked word against 0.
constexpr uint16_t kReduceOrEnlarge = 0x0003;

}  // namespace

// For callers that need only the kind; the path goes into a local string and is dropped.
uint32_t GetContainerKind(WebHost& host, HostDocument* document, const CharBuffer& value) {
  std::string path;
  return GetContainerKind(host, document, value, path);
}

// Turns the value into a record key, then asks the host for the item types stored under it. The
// path is cleared first, so it stays empty on each early return and for kinds that refer to no
// file.
uint32_t GetContainerKind(WebHost& host, HostDocument* document, const CharBuffer& value, std::string& path) {
  path.clear();
  uint8_t key[kPictureKeyLimit] = {0};
  if (!document || !RecIdToRecordKey(value, key, kPictureKeyLimit)) return 0;
  std::vector<uint32_t> types;
  if (!host.GetContainerItemTypes(document, key, &types)) return 0;
  for (uint32_t type : types)
    if (type == kJpeg || type == kGif || type == kPictureFile || type == kMovieFile) {
      // A failed lookup still returns the kind; the empty path is how WriteContainerValue learns
      // that the file cannot be linked.
      if ((type == kPictureFile || type == kMovieFile) && !host.GetContainerReferencePath(document, key, &path))
        path.clear();
      return type;
    }
  // A second pass, so that PICT never wins over a better item listed after it: PICT, JPEG gives
  // JPEG.
  for (uint32_t type : types)
    if (type == kPict) return type;
  return 0;
}

bool MakeWebFolderURL(const std::string& path, const std::string& webFolder, const std::string& serverAddress,
                      int port, std::string& url) {
  auto folded = [](std::string text) {
    for (char& c : text) c = c == '\\' ? '/' : char(std::tolower(uint8_t(c)));
    return text;
  };
  // Trailing slashes go so that the character at folder.size() in the file path must be the
  // separator. With folder "C:\Web\", "C:\Web\Img\A.gif" gives "/img/a.gif", while
  // "C:\Website\A.gif" fails because an "s" stands there. A folder of slashes alone becomes empty
  // and matches nothing.
  std::string folder = folded(webFolder);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  const std::string file = folded(path);
  if (folder.empty() || file.size() <= folder.size() + 1 || file.compare(0, folder.size(), folder) != 0 ||
      file[folder.size()] != '/')
    return false;
  // Keeps its leading slash, which joins it to the host and port and lets the search for "/.." see
  // the first part too.
  const std::string below = file.substr(folder.size());
  // A path that climbs out of the folder again does not lie in it.
  for (size_t at = 0; (at = below.find("/..", at)) != std::string::npos; ++at)
    if (at + 3 == below.size() || below[at + 3] == '/') return false;
  url = "http://" + serverAddress;
  if (port != 80) url += ":" + std::to_string(port);
  // Bytes a URL path cannot carry as they are go percent-encoded.
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : below) {
    // strchr also finds the terminating zero, so a zero byte is excluded first and gets encoded.
    if (std::isalnum(uint8_t(c)) || (c != 0 && std::strchr("/._~-", c))) {
      url += c;
    } else {
      url += '%';
      // The cast keeps bytes from 0x80 up from becoming a negative index; a space (0x20) gives
      // "%20".
      url += kHex[uint8_t(c) >> 4];
      url += kHex[uint8_t(c) & 15];
    }
  }
  return true;
}

// Takes the size from the frame, shrunk to the object's box if there is one, or from the box alone
// when the frame is unknown. A movie never gets a box.
void WritePictureSize(const int16_t frame[4], const LayoutFieldRecord* record, uint32_t kind, CharBuffer& output) {
  int width = -1, height = -1, boxWidth = -1, boxHeight = -1;
  if (record && kind != kMovieFile &&
      (uint16_t(layout::RecordWord(*record, layout::kPictureFormatAt)) & kReduceOrEnlarge) != 0) {
    const layout::Bounds box = layout::RecordBounds(*record);
    boxWidth = box.right - box.left;
    boxHeight = box.bottom - box.top;
    const int16_t rotation = layout::RecordWord(*record, kRotationAt);
    // The box is swapped to match the unrotated picture: 900 (90 degrees) swaps, 0 and 1800 do
    // not, and any other angle does.
    if (rotation != 0 && rotation != 1800) std::swap(boxWidth, boxHeight);
  }
  // A frame of four -1 values has width 0 and so counts as unknown.
  if (frame[2] - frame[0] > 0) {
    width = frame[2] - frame[0];
    height = frame[3] - frame[1];
  }
  if (width > 0) {
    // Held to the box keeping proportions; a box of 0 never divides.
    if (boxWidth > 0 && boxHeight > 0 && (width > boxWidth || height > boxHeight)) {
      // The side that overshoots more sets the scale. A 400 by 300 picture in a 200 by 200 box has
      // rw 2 and rh 1.5, so it becomes 200 by 150.
      const double rw = double(width) / boxWidth, rh = double(height) / boxHeight;
      if (rw > rh) {
        height = int(height / rw);
        width = boxWidth;
      } else {
        width = int(width / rh);
        height = boxHeight;
      }
    }
  } else {
    width = boxWidth;
    height = boxHeight;
  }
  // Also drops a size whose scaled side was cut to 0, such as 1000 by 2 in a 100 by 100 box.
  if (width < 1 || height < 1) return;
  // Added after the test above, so a height of 0 cannot pass it by means of the 32.
  if (kind == kMovieFile) height += 32;
  output += " WIDTH=";
  output.AppendNumber(width);
  output += " HEIGHT=";
  output.AppendNumber(height);
}

void WriteContainerValue(RenderContext& context, const CharBuffer& field, const FieldRef& definition,
                         const LayoutFieldRecord* record, const CharBuffer& value, const RenderPosition& position,
                         CharBuffer& output) {
  WebHost& host = context.result.Host();
  // The field's own document comes first; the kind and the bounds must both be read from the same
  // one.
  HostDocument* holder = definition.holder ? definition.holder : context.result.document;
  std::string path, url;
  const uint32_t kind = GetContainerKind(host, holder, value, path);
  // A file the value refers to is sent by the server under its own URL when
  // it lies in the Web folder; a movie elsewhere shows nothing, a picture
  // elsewhere goes through the image action like a stored one.
  const bool inWebFolder =
      (kind == kPictureFile || kind == kMovieFile) && !path.empty() && context.services.WebFolderURL(path, url);
  if (kind == 0 || (kind == kMovieFile && !inWebFolder)) return;
  int16_t frame[4] = {-1, -1, -1, -1};
  uint8_t key[kPictureKeyLimit] = {0};
  // On failure all four are reset, so a partly filled frame is never taken for a size.
  if (!RecIdToRecordKey(value, key, kPictureKeyLimit) || host.GetFieldPictureBounds(holder, key, frame) != 0)
    frame[0] = frame[1] = frame[2] = frame[3] = -1;
  CharBuffer source(0, 256);
  if (inWebFolder) {
    source = CharBuffer(int(url.size()), url.data(), 0);
    // The URL goes into a quoted attribute, so it is encoded before either tag uses it.
    source.HTMLEncode(false);
  }
  if (kind == kMovieFile) {
    output += "<EMBED SRC=\"";
    output += source;
    output += "\" PLUGINSPACE=\"";
    output += kMoviePlayerPage;
    output += "\"";
    WritePictureSize(frame, record, kind, output);
    output += " CONTROLLER=TRUE>";
    return;
  }
  // Only pictures get here. Without a Web folder URL the source is built from the record ID, field
  // and row; portalRow counts from 0, the row passed from 1.
  output += "<IMG SRC=\"";
  if (inWebFolder)
    output += source;
  else
    WritePictureUrl(context.request.databaseName, context.result.GetRecordId(position.record), field,
                    position.portalRow + 1, output);
  output += "\"";
  WritePictureSize(frame, record, kind, output);
  output += ">";
}

}  // namespace tabulo::web
