// Container pictures: choice of the drawn item, fitting, picture files,
// reference items and graphic import filters.
#include "container_pictures.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace tabulo::browse {
namespace {

// Works out, without touching the platform, how container values and picture files become
// pictures: which item of a value is drawn, where it lands in its field, and which files, filters
// and metafiles are accepted. The functions keep no state between calls; bytes come in as vectors
// and results go out through return values or pointers. An import goes from a parsed filter value
// through the dialog list to the filter found for a file, and a reader's result then becomes an
// import code and an alert number. The byte order changes with the format: QuickDraw frames and
// file references are big-endian, while metafiles and EPS headers are little-endian.
int16_t Big16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }

// Strips blanks and tabs from both ends only, so those inside a part stay. Text of nothing but
// blanks gives an empty string, and the early return also keeps npos out of substr.
std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool SameWithoutCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts to unsigned char are needed because tolower is undefined for negative values, which
  // a plain char above 0x7F can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Rounded to the nearest whole number, halves away from zero.
int RoundToInt(double value) { return int(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5)); }

// Writes the lowest byte first, as metafile headers want it. The four bytes must already exist,
// for the vector is not grown here.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

}  // namespace

// Gives the highest byte first, so the text reads as the tag was written in Tag("PICT").
std::string TagText(uint32_t tag) {
  return std::string{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
}

PictureColourRule PictureColourRuleFor(bool hasEps, bool filled, uint16_t format, uint32_t fillColour,
                                       uint32_t keyColour) {
  PictureColourRule rule;
  // The default rule stands for a picture with PostScript code, whatever its fill or format say.
  if (hasEps) return rule;
  // Only the low three bytes are colour, so the top byte is masked off before the test for white.
  rule.copyBecomesOr = (fillColour & 0xFFFFFF) != 0xFFFFFF;
  rule.keyColour = filled && (format & kPictureKeyColour) != 0;
  rule.key = keyColour & 0xFFFFFF;
  return rule;
}

void ApplyPictureColourRule(const PictureColourRule& rule, uint16_t* first, uint16_t* second, int16_t* mode) {
  constexpr int16_t kCopyMode = 0, kOrMode = 1;
  // Only copy mode is changed; an image that already asks for another transfer mode keeps it.
  if (rule.copyBecomesOr && *mode == kCopyMode) *mode = kOrMode;
  if (!rule.keyColour) return;
  for (int channel = 0; channel < 3; ++channel) {
    // Multiplying by 257 spreads 8 bits over 16 so that full stays full: 0xFF becomes 0xFFFF and
    // 0x80 becomes 0x8080. Red is in the lowest byte of the key, so channel 0 needs no shift.
    first[channel] = uint16_t(((rule.key >> (8 * channel)) & 0xFF) * 257);  // red, green, blue
    second[channel] = 0xFFFF;
  }
}

PixelRect FitPictureRect(const PixelRect& source, const PixelRect& frame, uint16_t format) {
  const int sw = source.right - source.left, sh = source.bottom - source.top;
  const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
  PixelRect result = frame;
  // One side too long is enough to count as larger, so a wide, low picture comes under the reduce
  // bit. A picture of exactly the frame's size counts as not larger.
  const bool larger = sw > fw || sh > fh;
  if ((larger && !(format & kPictureReduce)) || (!larger && !(format & kPictureEnlarge))) {
    // The picture keeps its own size from the frame's corner. It may reach past the frame, and the
    // alignment below then decides which part overhangs.
    result = PixelRect{frame.top, frame.left, frame.top + sh, frame.left + sw};
  } else {
    if (!(format & kPictureProportional)) return frame;  // fills the frame: nothing to align
    // A side of zero would make a ratio zero or undefined; the result then stays the whole frame.
    if (sw != 0 && sh != 0 && fw != 0 && fh != 0) {
      const double rw = double(sw) / fw, rh = double(sh) / fh;
      // The side with the greater ratio fills the frame and the other follows. A 200 x 100 source
      // in a 100 x 100 frame has ratios 2 and 1, so the width stays 100 and the height becomes 100
      // / 2 = 50; centring then moves it down by 50 - 25 = 25.
      if (rw > rh) result.bottom = result.top + RoundToInt(sh / rw);
      else result.right = result.left + RoundToInt(sw / rh);
    }
  }
  const int w = result.right - result.left, h = result.bottom - result.top;
  // Left wins when both side bits are set, and neither means centred. The halves are taken
  // separately, so a width of 3 in a frame of 4 moves by 2 - 1 = 1. For a picture wider than the
  // frame the shift is negative and both sides overhang.
  const int dh = (format & kPictureAlignLeft) ? 0 : (format & kPictureAlignRight) ? frame.right - result.right
                                                                                 : fw / 2 - w / 2;
  const int dv = (format & kPictureAlignTop) ? 0 : (format & kPictureAlignBottom) ? frame.bottom - result.bottom
                                                                                 : fh / 2 - h / 2;
  return PixelRect{result.top + dv, result.left + dh, result.bottom + dv, result.right + dh};
}

void PatternForFillIndex(int index, const std::function<bool(int, uint8_t (&)[8])>& palette, uint8_t (&pattern)[8]) {
  static const struct {
    int index;
    uint8_t rows[8];
  } kStandard[] = {{2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                   {6, {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}},
                   {7, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
                   {8, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}}};
  // Cleared first, so that index 1 and below return white without a lookup.
  std::memset(pattern, 0, sizeof pattern);
  if (index <= 1) return;
  for (const auto& standard : kStandard)
    if (standard.index == index) {
      std::memcpy(pattern, standard.rows, sizeof pattern);
      return;
    }
  // The palette counts from one less than the fill index: index 3 asks for pattern 2. The pattern
  // is cleared again on failure because the lookup may have written part of it.
  if (!palette || !palette(index - 1, pattern)) std::memset(pattern, 0, sizeof pattern);
}

ContainerDrawKind ChooseContainerDrawing(const std::vector<ContainerItemInfo>& items, uint32_t* chosenTag) {
  *chosenTag = 0;
  if (items.empty()) return ContainerDrawKind::kNothing;
  // Gives the first item with the tag, so the order of the items matters only between items of the
  // same tag.
  auto find = [&](uint32_t tag) -> const ContainerItemInfo* {
    for (const ContainerItemInfo& item : items)
      if (item.tag == tag) return &item;
    return nullptr;
  };
  static const struct {
    uint32_t tag;
    ContainerDrawKind kind;
  } kOrder[] = {{Tag("META"), ContainerDrawKind::kMetafile}, {Tag("PICT"), ContainerDrawKind::kPicture},
                {Tag("GIFf"), ContainerDrawKind::kGif},      {Tag("JPEG"), ContainerDrawKind::kJpeg}};
  // The table order is the preference: a value holding both JPEG and PICT draws the PICT, wherever
  // the two stand in the value.
  for (const auto& choice : kOrder)
    if (find(choice.tag)) {
      *chosenTag = choice.tag;
      return choice.kind;
    }
  if (const ContainerItemInfo* reference = find(Tag("PTFR"))) {
    *chosenTag = reference->tag;
    // PictureFileRef makes items of exactly this length. The tag is reported for the placeholder
    // too.
    return reference->size == 16 ? ContainerDrawKind::kReference : ContainerDrawKind::kPlaceholder;
  }
  if (find(Tag("snd "))) {
    *chosenTag = Tag("snd ");
    return ContainerDrawKind::kSoundIcon;
  }
  // Tested after the pictures, so a movie stored with a poster PICT has already been drawn by that
  // poster. The chosen tag stays 0 here and for the last placeholder.
  if (find(Tag("moov")) || find(Tag("PATH"))) return ContainerDrawKind::kNothing;
  return ContainerDrawKind::kPlaceholder;
}

bool PictureFrame(const uint8_t* picture, size_t size, PixelRect* frame) {
  // The frame ends at byte 9, so ten bytes are the least. On failure the caller's frame is left as
  // it was.
  if (picture == nullptr || size < 10) return false;
  *frame = PixelRect{Big16(picture + 2), Big16(picture + 4), Big16(picture + 6), Big16(picture + 8)};
  return true;
}

int16_t ReadPictFileBytes(const std::vector<uint8_t>& file, std::vector<uint8_t>* picture) {
  constexpr size_t kHeader = 512, kLeast = 526;
  picture->clear();
  // 526 is the 512-byte header and 14 bytes of picture, which covers the frame and the two version
  // bytes read below. That is why the result of PictureFrame needs no check.
  if (file.size() < kLeast) return 12;
  const uint8_t* p = file.data() + kHeader;
  PixelRect frame;
  PictureFrame(p, file.size() - kHeader, &frame);
  // The version follows the frame at byte 10: 11 01 opens a version 1 picture and 00 11 a version
  // 2 one. Two zero bytes are accepted as well.
  const bool opening = (p[10] == 0x00 && p[11] == 0x00) || (p[10] == 0x11 && p[11] == 0x01) ||
                       (p[10] == 0x00 && p[11] == 0x11);
  if (frame.top >= frame.bottom || frame.left >= frame.right || !opening) return 12;
  picture->assign(file.begin() + kHeader, file.end());
  return 0;
}

std::vector<uint8_t> PictureFileRef(const PixelRect& bounds, uint8_t kinds) {
  // The bytes after the kinds stay zero; they bring the item to the 16 bytes that
  // ChooseContainerDrawing asks of a reference.
  std::vector<uint8_t> item(16, 0);
  const int values[4] = {bounds.top, bounds.left, bounds.bottom, bounds.right};
  for (int i = 0; i < 4; ++i) {
    // High byte first: 300 is stored as 01 2C. Only the low 16 bits of a bound are kept.
    item[size_t(2 * i)] = uint8_t(uint16_t(values[i]) >> 8);
    item[size_t(2 * i + 1)] = uint8_t(values[i]);
  }
  item[8] = kinds;
  return item;
}

// The product is taken in 64 bits because an extent times 18 can pass 32 bits. An extent of 2540,
// one inch, gives 45720 / 635 = 72 points, and fractions are cut off.
PixelRect MetafileBoundsInPoints(int32_t xExtent, int32_t yExtent) {
  // 0.01 mm to points: 72 / 2540 = 18 / 635.
  return PixelRect{0, 0, int(int64_t(yExtent) * 18 / 635), int(int64_t(xExtent) * 18 / 635)};
}

GraphicFilter ParseFilterValue(const std::string& name, const std::string& text, char separator) {
  GraphicFilter filter;
  filter.name = Trimmed(name);
  size_t first = text.find(separator);
  // Without a separator the whole text is the library and valid stays false, which BuildFilterList
  // and FindFilterForFile both test.
  if (first == std::string::npos) {
    filter.library = Trimmed(text);
    return filter;
  }
  filter.valid = true;
  filter.library = Trimmed(text.substr(0, first));
  size_t second = text.find(separator, first + 1);
  filter.extension = Trimmed(text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  // Only the first two separators divide the text, so with '|' the value "A|gif|x|y" gives the
  // options "x|y".
  if (second != std::string::npos) filter.options = Trimmed(text.substr(second + 1));
  return filter;
}

std::string BuildFilterList(const std::string& allTitle, const std::vector<GraphicFilter>& filters) {
  std::string all;
  for (const GraphicFilter& f : filters) {
    if (!all.empty()) all += ';';
    all += "*." + (f.valid ? f.extension : std::string("Invalid.INI"));
  }
  // The title is cut to 47 characters before its terminator is added.
  std::string list = allTitle.substr(0, 47);
  // The zeros are part of the string, so the list must be passed on by its data and size; reading
  // it as a C string would stop after the title.
  list += '\0';
  list += all;
  list += '\0';
  for (const GraphicFilter& f : filters) {
    list += f.name;
    list += '\0';
    list += "*." + (f.valid ? f.extension : std::string("Invalid.INI"));
    list += '\0';
  }
  // This second zero in a row is the empty text that ends the list for the dialog.
  list += '\0';
  return list;
}

const GraphicFilter* FindFilterForFile(const std::vector<GraphicFilter>& filters, const std::string& fileName,
                                       const std::string& title) {
  if (!title.empty()) {
    // A title must match exactly, with case, and there is no falling back to the extension when it
    // does not.
    for (const GraphicFilter& f : filters)
      if (f.name == title) return &f;
    return nullptr;
  }
  size_t dot = fileName.find('.');
  if (dot == std::string::npos) return nullptr;
  const std::string extension = fileName.substr(dot + 1);
  // A filter without a separator has an empty extension, which would otherwise equal that of a
  // name ending in its only dot.
  for (const GraphicFilter& f : filters)
    if (f.valid && SameWithoutCase(f.extension, extension)) return &f;
  return nullptr;
}

bool IsPlainLibraryName(const std::string& library) {
  // The colon is barred as well as the slashes because a name such as C:filter.dll leads to
  // another drive without any slash. A leading '*' passes, so OwnReaderOf has to tell the built-in
  // readers apart.
  return !library.empty() && library.find_first_of("\\/:") == std::string::npos && library != "." &&
         library != "..";
}

int16_t ReadEpsSections(const std::vector<uint8_t>& file, EpsFileSections* sections) {
  constexpr int16_t kNotEps = 5001;
  constexpr size_t kHeader = 28;
  if (file.size() < kHeader) return kNotEps;
  auto at = [&](size_t i) {
    return uint32_t(file[i]) | uint32_t(file[i + 1]) << 8 | uint32_t(file[i + 2]) << 16 | uint32_t(file[i + 3]) << 24;
  };
  // The marker bytes C5 D0 D3 C6 read lowest first give this number.
  if (at(0) != 0xC6D3D0C5u) return kNotEps;
  const uint32_t metaOffset = at(12), metaLength = at(16), tiffOffset = at(20), tiffLength = at(24);
  if (metaLength == 0 && tiffLength == 0) return kNotEps;
  EpsFileSections found;
  found.codeOffset = at(4);
  found.codeLength = at(8);
  found.tiffPreview = tiffOffset != 0;
  found.previewOffset = found.tiffPreview ? tiffOffset : metaOffset;
  found.previewLength = found.tiffPreview ? tiffLength : metaLength;
  // Every section named must lie within the file, after the header.
  auto inside = [&](uint32_t offset, uint32_t length) {
    // The sum is taken in 64 bits: in 32 bits, offset 0xFFFFFFF0 with length 0x20 would wrap to
    // 0x10 and pass.
    return offset >= kHeader && uint64_t(offset) + length <= file.size();
  };
  // The preview must have some bytes, while code of length zero passes if its offset is within
  // range. The result is written only after both tests, so a refused file leaves it untouched.
  if (found.previewLength == 0 || !inside(found.previewOffset, found.previewLength) ||
      !inside(found.codeOffset, found.codeLength))
    return kNotEps;
  *sections = found;
  return 0;
}

OwnReader OwnReaderOf(const std::string& library) {
  if (library.empty() || library[0] != '*') return OwnReader::kNone;
  static const struct {
    const char* name;
    OwnReader reader;
  } kReaders[] = {{"*GIF", OwnReader::kGif}, {"*JPEG", OwnReader::kJpeg}, {"*PICT", OwnReader::kPict},
                  {"*EPS", OwnReader::kEps}};
  // The star is part of the compared name and case is ignored: "*gif" gives the GIF reader, and an
  // unlisted "*" name gives none.
  for (const auto& r : kReaders)
    if (SameWithoutCase(library, r.name)) return r.reader;
  return OwnReader::kNone;
}

// The codes made here are those PictureImportAlert reads: 5310 becomes 32767 and then alert 1, and
// 5311 becomes -108 and then alert 2004.
int16_t FilterResultCode(int32_t result) {
  if (result <= 0) return int16_t(result);
  if (result == 5310 || result == 5355) return 32767;
  if (result == 5311 || result == 5313 || result == 5315) return -108;
  return 12;
}

int16_t PictureImportAlert(int16_t code) {
  switch (code) {
    case 0: return 0;
    case 12: return 708;
    case 5001: return 706;
    case 32767: return 1;
    case -9999: return 707;
    // Any other code ends here, among them the memory code -108.
    default: return 2004;
  }
}

std::vector<uint8_t> InsertOriginAndExtent(const std::vector<uint8_t>& bits, int16_t left, int16_t top, int16_t right,
                                           int16_t bottom) {
  constexpr size_t kHeader = 18;
  if (bits.size() < kHeader) return bits;
  auto record = [](uint16_t function, int16_t first, int16_t second) {
    std::vector<uint8_t> r(10, 0);
    // The size is a 32-bit count of 16-bit words: two for the size, one for the function and two
    // for the parameters. Its upper bytes stay zero.
    r[0] = 5;  // size in words
    r[4] = uint8_t(function);
    r[5] = uint8_t(function >> 8);
    r[6] = uint8_t(first);
    r[7] = uint8_t(uint16_t(first) >> 8);
    r[8] = uint8_t(second);
    r[9] = uint8_t(uint16_t(second) >> 8);
    return r;
  };
  // Parameters are stored last first: y then x.
  std::vector<uint8_t> origin = record(0x020B, top, left);
  // The bounds count as inclusive, hence the added 1: left 0 and right 99 give a width of 100.
  std::vector<uint8_t> extent = record(0x020C, int16_t(bottom - top + 1), int16_t(right - left + 1));
  std::vector<uint8_t> out(bits.begin(), bits.begin() + kHeader);
  out.insert(out.end(), origin.begin(), origin.end());
  out.insert(out.end(), extent.begin(), extent.end());
  out.insert(out.end(), bits.begin() + kHeader, bits.end());
  // Byte 6 holds the metafile's whole length in words, and two records of 5 words each were added.
  Put32(out, 6, Get32(out, 6) + 10);
  // Byte 12 holds the length of the longest record, which must not be less than that of the new
  // ones.
  if (Get32(out, 12) < 5) Put32(out, 12, 5);
  return out;
}

bool ReadMetaItem(const std::vector<uint8_t>& item, MetaItemHeader* header, std::vector<uint8_t>* bits) {
  constexpr size_t kMetafileHeader = 18;
  auto le16 = [&](size_t at) { return int16_t(uint16_t(item[at] | item[at + 1] << 8)); };
  auto le32 = [&](size_t at) { return int32_t(Get32(item, at)); };
  if (item.size() < 18) return false;
  *header = MetaItemHeader();
  header->left = le16(0);
  header->top = le16(2);
  header->right = le16(4);
  header->bottom = le16(6);
  header->unitsPerInch = le16(8);
  // The marker tells the forms apart. With it the mapping fields are 32 bits wide from byte 12;
  // without it they are 16 bits wide from the same byte.
  if (uint16_t(le16(10)) == 0x4A4C) {
    if (item.size() < 24) return false;
    header->mapMode = le32(12);
    header->xExtent = le32(16);
    header->yExtent = le32(20);
    header->headerLength = 24;
  } else {
    header->mapMode = le16(12);
    header->xExtent = le16(14);
    header->yExtent = le16(16);
    header->headerLength = 18;
  }
  // Must come before the reads of the metafile header below, which need 18 bytes of bits. The
  // caller's header is already filled when this refuses the item.
  if (item.size() < header->headerLength + kMetafileHeader) return false;
  bits->assign(item.begin() + std::ptrdiff_t(header->headerLength), item.end());
  const uint32_t words = Get32(*bits, 6);
  const uint16_t headerWords = uint16_t((*bits)[2] | (*bits)[3] << 8);
  // The metafile header is 9 words, so the whole can't be shorter. Bytes after the stated length
  // are allowed, and the count is doubled in 64 bits so that it can't wrap.
  return headerWords == 9 && words >= 9 && uint64_t(words) * 2 <= bits->size();
}

std::vector<uint8_t> FlattenedMetaItem(const std::vector<uint8_t>& item) {
  constexpr size_t kFlatHeader = 24;
  MetaItemHeader header;
  std::vector<uint8_t> bits;
  if (!ReadMetaItem(item, &header, &bits)) return {};
  // An item already in the longer form goes back byte for byte.
  if (header.headerLength == kFlatHeader) return item;
  std::vector<uint8_t> flat(item.begin(), item.begin() + 10);  // bounds and units as they are
  flat.resize(kFlatHeader);
  // Low byte first, so ReadMetaItem reads these two as 0x4A4C. With 40 bytes of bits, an older
  // item of 58 bytes becomes one of 64.
  flat[10] = 0x4C;
  flat[11] = 0x4A;
  Put32(flat, 12, uint32_t(header.mapMode));
  Put32(flat, 16, uint32_t(header.xExtent));
  Put32(flat, 20, uint32_t(header.yExtent));
  flat.insert(flat.end(), bits.begin(), bits.end());
  return flat;
}

}  // namespace tabulo::browse
