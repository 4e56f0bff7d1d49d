// Fitting pictures into frames, the drawn item's choice, picture files,
// reference items, metafile records and the graphic import filters.
#include "container_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabulo::browse {
namespace {

// One fitting case. The rectangles are written top, left, bottom, right, so {0, 0, 50, 40} is 50
// high and 40 wide; swapping the axes would change nearly every expected result.
struct FitCase {
  const char* what;
  PixelRect source, frame;
  uint16_t format;
  PixelRect expected;
};

// The format bits combine: 0x02 enlarges, 0x01 reduces, 0x04 keeps proportions, 0x18 aligns top
// and left, 0xA0 bottom and right, and with no alignment bits the result is centred. A 50 by 40
// source in a 100 by 200 frame with 0x06 doubles to 100 by 80, leaving 60 on either side. The
// reduced case scales 200 by 100 down to 50 by 25, and its left edge of 37.5 becomes 38. In the
// rounding case the height is 3 * 10 / 7 = 4.29, so 4, centred from 3 to 7.
const FitCase kFitCases[] = {
    {"smaller, format 0: own size, centred", {0, 0, 50, 40}, {0, 0, 100, 200}, 0, {25, 80, 75, 120}},
    {"smaller, enlarge alone: the frame exactly", {0, 0, 50, 40}, {0, 0, 100, 200}, 0x02, {0, 0, 100, 200}},
    {"smaller, enlarge keeping proportions", {0, 0, 50, 40}, {0, 0, 100, 200}, 0x06, {0, 60, 100, 140}},
    {"larger, top-left aligned: cropped", {0, 0, 300, 400}, {10, 20, 110, 220}, 0x18, {10, 20, 310, 420}},
    {"equal ratios take the height branch", {0, 0, 50, 100}, {0, 0, 100, 200}, 0x06, {0, 0, 100, 200}},
    {"zero-width frame keeps the frame", {0, 0, 20, 20}, {0, 10, 100, 10}, 0x05, {0, 10, 100, 10}},
    {"larger, reduced keeping proportions", {0, 0, 200, 100}, {0, 0, 50, 100}, 0x05, {0, 38, 50, 63}},
    {"smaller, right and bottom", {0, 0, 10, 20}, {0, 0, 100, 100}, 0xA0, {90, 80, 100, 100}},
    {"rounded to the nearest", {0, 0, 3, 7}, {0, 0, 10, 10}, 0x06, {3, 0, 7, 10}},
};

TEST(FitPictureRect, Cases) {
  for (const FitCase& c : kFitCases) {
    PixelRect r = FitPictureRect(c.source, c.frame, c.format);
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
  }
}

// The colour rule of a picture's two-colour images: copy becomes or over a
// fill that is not white; key-colour mode only for a filled picture whose
// format asks for it; PostScript code beside the picture leaves all alone.
TEST(PictureColourRule, ByFillFormatAndCode) {
  struct Case {
    bool eps, filled;
    uint16_t format;
    uint32_t fill;
    bool orMode, key;
  } cases[] = {
      {false, false, 0x05, 0xFFFFFF, false, false}, {false, false, 0x05, 0xFFFFFE, true, false},
      {false, false, 0x45, 0xFFFFFF, false, false}, {false, true, 0x45, 0xFFFFFF, false, true},
      {false, true, 0x05, 0x000000, true, false},   {true, true, 0x45, 0x000000, false, false},
      {false, false, 0x05, 0xAAFFFFFF, false, false},  // the packed colour's top byte is no channel
  };
  for (const Case& c : cases) {
    // The key colour passed here does not affect the two flags under test; it matters only once
    // the rule is applied below.
    const PictureColourRule rule = PictureColourRuleFor(c.eps, c.filled, c.format, c.fill, 0x3366CC);
    EXPECT_EQ(rule.copyBecomesOr, c.orMode) << c.format << " " << c.fill;
    EXPECT_EQ(rule.keyColour, c.key) << c.format << " " << c.fill;
  }
  // Applied: copy (0) becomes or (1), other modes stay; the key colour's
  // channels (0x00BBGGRR) times 257 and white replace the image's colours.
  PictureColourRule rule = PictureColourRuleFor(false, true, 0x40, 0x0000FF, 0x3366CC);
  // The starting values differ from one another and from the expected results, so a channel left
  // unwritten or written to the wrong slot shows up.
  uint16_t first[3] = {1, 2, 3}, second[3] = {4, 5, 6};
  int16_t mode = 0;
  ApplyPictureColourRule(rule, first, second, &mode);
  EXPECT_EQ(mode, 1);
  // Red sits in the lowest byte of the packed colour, so 0x3366CC gives 0xCC first, then 0x66,
  // then 0x33. Multiplying by 257 repeats the byte in both halves: 0xCC becomes 0xCCCC, and 0xFF
  // would reach the full 0xFFFF.
  EXPECT_EQ(first[0], 0xCC * 257);
  EXPECT_EQ(first[1], 0x66 * 257);
  EXPECT_EQ(first[2], 0x33 * 257);
  for (uint16_t channel : second) EXPECT_EQ(channel, 0xFFFF);
  mode = 3;
  ApplyPictureColourRule(rule, first, second, &mode);
  EXPECT_EQ(mode, 3);
  // A default-constructed rule has both flags off, so applying it must leave the mode and both
  // colours untouched.
  PictureColourRule none;
  uint16_t kept[3] = {7, 8, 9}, back[3] = {1, 1, 1};
  mode = 0;
  ApplyPictureColourRule(none, kept, back, &mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(kept[0], 7);
  EXPECT_EQ(back[2], 1);
}

// Each case lists items as tag and size. A metafile wins over a picture, a picture over a GIF or a
// sound, and a GIF over a JPEG even when the JPEG comes first, so type decides and not list order.
// A PTFR item counts as a reference only at exactly 16 bytes, the length PictureFileRef produces;
// 15 or 17 bytes give the placeholder. An unknown type such as TEXT gives a placeholder with no
// tag, while moov or PATH alone draw nothing.
TEST(ChooseContainerDrawing, ByPreference) {
  struct Case {
    std::vector<ContainerItemInfo> items;
    ContainerDrawKind kind;
    const char* tag;
  } cases[] = {
      {{}, ContainerDrawKind::kNothing, ""},
      {{{Tag("GIFf"), 30}, {Tag("PICT"), 40}}, ContainerDrawKind::kPicture, "PICT"},
      {{{Tag("PICT"), 40}, {Tag("META"), 50}}, ContainerDrawKind::kMetafile, "META"},
      {{{Tag("JPEG"), 30}}, ContainerDrawKind::kJpeg, "JPEG"},
      {{{Tag("JPEG"), 30}, {Tag("GIFf"), 30}}, ContainerDrawKind::kGif, "GIFf"},
      {{{Tag("NAME"), 5}, {Tag("PTFR"), 16}}, ContainerDrawKind::kReference, "PTFR"},
      {{{Tag("PTFR"), 15}}, ContainerDrawKind::kPlaceholder, "PTFR"},
      {{{Tag("PTFR"), 17}}, ContainerDrawKind::kPlaceholder, "PTFR"},
      {{{Tag("snd "), 900}}, ContainerDrawKind::kSoundIcon, "snd "},
      {{{Tag("snd "), 900}, {Tag("PICT"), 40}}, ContainerDrawKind::kPicture, "PICT"},
      {{{Tag("moov"), 9}}, ContainerDrawKind::kNothing, ""},
      {{{Tag("PATH"), 4}}, ContainerDrawKind::kNothing, ""},
      {{{Tag("TEXT"), 4}}, ContainerDrawKind::kPlaceholder, ""},
  };
  for (const Case& c : cases) {
    // Reset for each case, so a call that stores no tag is seen as zero and compared with the
    // empty string instead of inheriting the previous case's tag.
    uint32_t tag = 0;
    EXPECT_EQ(ChooseContainerDrawing(c.items, &tag), c.kind) << c.tag;
    EXPECT_EQ(tag == 0 ? std::string() : TagText(tag), c.tag);
  }
}

// Builds a file of a 512-byte header followed by a picture: a size word, then the frame as
// big-endian top, left, bottom, right, then the two version bytes a and b. Top and left stay zero,
// so the default frame is 20 high and 30 wide, and a bottom of 0 makes it empty.
std::vector<uint8_t> PictFile(size_t size, uint8_t a, uint8_t b, int16_t bottom = 20) {
  std::vector<uint8_t> file(size, 0);
  // The last byte written is at 512 + 11 = 523, so anything under 524 bytes is returned as plain
  // zeros to avoid writing past the end.
  if (size < 524) return file;
  uint8_t* p = file.data() + 512;
  p[6] = uint8_t(bottom >> 8);
  p[7] = uint8_t(bottom);
  p[9] = 30;  // right
  p[10] = a;
  p[11] = b;
  return file;
}

TEST(ReadPictFileBytes, SizeFrameAndVersion) {
  std::vector<uint8_t> picture;
  // 526 is the smallest size accepted: 526 - 512 leaves 14 picture bytes, and the header is not
  // part of the output. One byte less gives error 12.
  EXPECT_EQ(ReadPictFileBytes(PictFile(526, 0x00, 0x11), &picture), 0);
  EXPECT_EQ(picture.size(), 14u);
  EXPECT_EQ(ReadPictFileBytes(PictFile(525, 0x00, 0x11), &picture), 12);
  // The vector still held 14 bytes from the successful call, so this shows that a failure also
  // clears the output.
  EXPECT_TRUE(picture.empty());
  EXPECT_EQ(ReadPictFileBytes(PictFile(600, 0x11, 0x01), &picture), 0);  // version 1
  // Version bytes 00 00 are accepted as well as 00 11 and 11 01, whereas 12 01 in the next check
  // is refused.
  EXPECT_EQ(ReadPictFileBytes(PictFile(600, 0x00, 0x00), &picture), 0);
  EXPECT_EQ(ReadPictFileBytes(PictFile(600, 0x12, 0x01), &picture), 12);
  EXPECT_EQ(ReadPictFileBytes(PictFile(600, 0x00, 0x11, 0), &picture), 12);  // empty frame
  EXPECT_EQ(ReadPictFileBytes(std::vector<uint8_t>(), &picture), 12);
}

// An EPS file of `size` bytes whose header names the given sections.
std::vector<uint8_t> EpsFile(size_t size, uint32_t codeOffset, uint32_t codeLength, uint32_t metaOffset,
                             uint32_t metaLength, uint32_t tiffOffset, uint32_t tiffLength,
                             uint32_t marker = 0xC6D3D0C5u) {
  std::vector<uint8_t> file(size, 0);
  // The header is seven 32-bit words, 28 bytes: the marker, then an offset and length pair each
  // for the code, the metafile and the TIFF.
  const uint32_t words[] = {marker, codeOffset, codeLength, metaOffset, metaLength, tiffOffset, tiffLength};
  // Words are stored low byte first whatever the host's byte order. A word that does not fit
  // entirely is skipped, which lets the 27-byte case be built without writing out of bounds.
  for (size_t w = 0; w < 7 && w * 4 + 4 <= size; ++w)
    for (int b = 0; b < 4; ++b) file[w * 4 + b] = uint8_t(words[w] >> (8 * b));
  return file;
}

// Every section named must lie within the file and beyond the 28-byte header. An end equal to the
// file size passes (40 + 60 = 100), while 40 + 61 or 30 + 71 = 101 fails. In the wrapping case 40
// + 0xFFFFFFF0 comes to 24 in 32 bits, which would look in range, so the bounds check must not
// rely on a wrapped sum. A TIFF offset with zero length fails the whole file even though its
// metafile preview is valid; there is no fallback.
TEST(ReadEpsSections, PreviewChoiceAndBounds) {
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    int16_t code;
    uint32_t previewOffset, previewLength;
    bool tiff;
  } cases[] = {
      {"metafile preview", EpsFile(200, 30, 100, 130, 70, 0, 0), 0, 130, 70, false},
      {"both previews: the TIFF", EpsFile(200, 30, 50, 80, 60, 140, 60), 0, 140, 60, true},
      {"preview ending at the file's end", EpsFile(100, 30, 10, 40, 60, 0, 0), 0, 40, 60, false},
      {"preview one byte past the end", EpsFile(100, 30, 10, 40, 61, 0, 0), 5001, 0, 0, false},
      {"code past the end", EpsFile(100, 30, 71, 40, 10, 0, 0), 5001, 0, 0, false},
      {"offset and length wrapping around", EpsFile(100, 30, 10, 40, 0xFFFFFFF0u, 0, 0), 5001, 0, 0, false},
      {"preview inside the header", EpsFile(100, 30, 10, 4, 10, 0, 0), 5001, 0, 0, false},
      {"no preview", EpsFile(100, 30, 10, 0, 0, 0, 0), 5001, 0, 0, false},
      {"TIFF offset with no length", EpsFile(100, 30, 10, 40, 10, 60, 0), 5001, 0, 0, false},
      {"plain PostScript", EpsFile(100, 0x53502125, 0, 0, 0, 0, 0, 0x53502125), 5001, 0, 0, false},
      {"short header", EpsFile(27, 28, 0, 0, 0, 0, 0), 5001, 0, 0, false},
  };
  for (const auto& c : cases) {
    EpsFileSections sections;
    EXPECT_EQ(ReadEpsSections(c.file, &sections), c.code) << c.what;
    // Sections are compared only after success; what a failed call leaves in them is not specified
    // here.
    if (c.code != 0) continue;
    EXPECT_EQ(sections.previewOffset, c.previewOffset) << c.what;
    EXPECT_EQ(sections.previewLength, c.previewLength) << c.what;
    EXPECT_EQ(sections.tiffPreview, c.tiff) << c.what;
    EXPECT_EQ(sections.codeOffset, 30u) << c.what;
  }
}

TEST(PictureFileRef, MetafileExtentsInPoints) {
  // 2540 hundredths of a millimetre are an inch: 72 points.
  PixelRect bounds = MetafileBoundsInPoints(2540, 1270);
  EXPECT_EQ(bounds.right, 72);
  EXPECT_EQ(bounds.bottom, 36);
  std::vector<uint8_t> item = PictureFileRef(bounds, kRefMetafile);
  // The reference item is 16 bytes: the bounds as four big-endian words (top, left, bottom,
  // right), the kind byte 0x02 at offset 8, and zeros for the rest.
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 36, 0, 72, 0x02, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(item, expected);
  PixelRect frame;
  // PictureFrame skips the two-byte size and reads signed big-endian words: 0xFFF6 is -10 and
  // 0x0100 is 256. It needs 10 bytes, so a stated length of 9 is refused below although the buffer
  // holds 16.
  ASSERT_TRUE(PictureFrame(std::vector<uint8_t>{0, 0, 0xFF, 0xF6, 0, 2, 1, 0, 0, 3}.data(), 10, &frame));
  EXPECT_EQ(frame.top, -10);
  EXPECT_EQ(frame.bottom, 256);
  EXPECT_FALSE(PictureFrame(item.data(), 9, &frame));
}

TEST(GraphicFilters, ValuesListAndChoice) {
  // A value is library, extension and optional options, split at the separator with surrounding
  // spaces and tabs trimmed. A value with no separator yields an invalid filter, which stays in
  // the vector and still takes part in the list below.
  std::vector<GraphicFilter> filters = {
      ParseFilterValue("GIF Picture", " *GIF | gif ", '|'),
      ParseFilterValue("JPEG Picture", "*JPEG|jpg", '|'),
      ParseFilterValue("Windows Bitmap", "QVBMP32\t|\tbmp | quality=2", '|'),
      ParseFilterValue("Broken", "NOSEPARATOR", '|'),
  };
  EXPECT_EQ(filters[0].library, "*GIF");
  EXPECT_EQ(filters[0].extension, "gif");
  EXPECT_EQ(filters[2].library, "QVBMP32");
  EXPECT_EQ(filters[2].options, "quality=2");
  EXPECT_FALSE(filters[3].valid);
  const std::string list = BuildFilterList("All Pictures", filters);
  // The list holds pairs of title and pattern, each ended by a null, with one more null closing
  // it. The explicit lengths (45, 37 and 43) are needed because a string built from a bare literal
  // would stop at the first null; they must be recounted whenever the text changes. The broken
  // filter appears with the pattern *.Invalid.INI.
  const std::string expected = std::string("All Pictures\0*.gif;*.jpg;*.bmp;*.Invalid.INI\0", 45) +
                               std::string("GIF Picture\0*.gif\0JPEG Picture\0*.jpg\0", 37) +
                               std::string("Windows Bitmap\0*.bmp\0Broken\0*.Invalid.INI\0\0", 43);
  EXPECT_EQ(list, expected);
  // Under the all-pictures title the extension chooses, without case.
  const GraphicFilter* f = FindFilterForFile(filters, "PHOTO.JPG", "");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->name, "JPEG Picture");
  EXPECT_EQ(FindFilterForFile(filters, "noextension", ""), nullptr);
  EXPECT_EQ(FindFilterForFile(filters, "a.tiff", ""), nullptr);
  // The text after the first dot counts.
  EXPECT_EQ(FindFilterForFile(filters, "x.y.gif", ""), nullptr);
  // A title naming one filter overrides the extension: a .gif file opened under Windows Bitmap
  // goes to the bitmap library.
  f = FindFilterForFile(filters, "picture.gif", "Windows Bitmap");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->library, "QVBMP32");
  // A leading asterisk marks a built-in reader, matched without regard to case; a name without it,
  // such as QVBMP32, has none.
  EXPECT_EQ(OwnReaderOf("*gif"), OwnReader::kGif);
  EXPECT_EQ(OwnReaderOf("*PICT"), OwnReader::kPict);
  EXPECT_EQ(OwnReaderOf("QVBMP32"), OwnReader::kNone);
  EXPECT_TRUE(IsPlainLibraryName("QVBMP32"));
  // A library must be a bare name: separators of either kind, a drive prefix, a parent reference
  // and the empty string are each refused.
  for (const char* elsewhere : {"..\\QVBMP32", "C:QVBMP32", "sub/QVBMP32", "\\\\host\\share\\x", "..", ""})
    EXPECT_FALSE(IsPlainLibraryName(elsewhere)) << elsewhere;
}

// Each row follows a filter's result to the code it becomes and then to the alert shown. Negative
// results pass through unchanged, 5310 and 5355 become 32767, and 5311, 5313 and 5315 become -108.
// An unlisted positive result such as 7 becomes 12, the same code ReadPictFileBytes gives, and so
// alert 708.
TEST(GraphicFilters, ResultCodesAndAlerts) {
  const struct {
    int32_t result;
    int16_t code, alert;
  } cases[] = {{0, 0, 0},          {-9991, -9991, 2004}, {5310, 32767, 1},   {5355, 32767, 1},  {5311, -108, 2004},
               {5313, -108, 2004}, {5315, -108, 2004},   {7, 12, 708},       {-9999, -9999, 707}};
  for (const auto& c : cases) {
    EXPECT_EQ(FilterResultCode(c.result), c.code) << c.result;
    EXPECT_EQ(PictureImportAlert(FilterResultCode(c.result)), c.alert) << c.result;
  }
  // 5001 is the failure code of ReadEpsSections and has its own alert; -2 shows a negative code
  // without one falling back to 2004.
  EXPECT_EQ(PictureImportAlert(5001), 706);
  EXPECT_EQ(PictureImportAlert(-2), 2004);
}

TEST(MetafileRecords, OriginAndExtentAfterTheHeader) {
  // A header of 9 words and one end record (3 words): 12 words.
  std::vector<uint8_t> bits = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
  std::vector<uint8_t> out = InsertOriginAndExtent(bits, 10, 20, 109, 69);
  ASSERT_EQ(out.size(), bits.size() + 20);
  // Two records of five words each are inserted, so the header's word count goes from 12 to 22 and
  // its largest record size from 3 to 5. Both fields must be updated together with the insertion,
  // or the header would no longer describe its contents.
  EXPECT_EQ(out[6], 22);   // words
  EXPECT_EQ(out[12], 5);   // the largest record
  // The arguments are left, top, right, bottom, but the records store y before x, hence 20 before
  // 10. The extent counts both edges: 69 - 20 + 1 = 50 high and 109 - 10 + 1 = 100 wide.
  const std::vector<uint8_t> origin = {5, 0, 0, 0, 0x0B, 0x02, 20, 0, 10, 0};
  const std::vector<uint8_t> extent = {5, 0, 0, 0, 0x0C, 0x02, 50, 0, 100, 0};
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 18, out.begin() + 28), origin);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 28, out.begin() + 38), extent);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 38, out.end()), std::vector<uint8_t>(bits.begin() + 18, bits.end()));
  // Ten bytes cannot hold the 18-byte header, so the input comes back unchanged.
  std::vector<uint8_t> shortBits(10, 1);
  EXPECT_EQ(InsertOriginAndExtent(shortBits, 0, 0, 1, 1), shortBits);
}

TEST(MetaItems, HeadersAndWordCountsAreChecked) {
  // A metafile of 12 words: a 9-word header and an end record.
  const std::vector<uint8_t> bits = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
  // In the 24-byte form the bytes 0x4C 0x4A at offset 10 mark the longer header, followed by the
  // mapping mode and both extents as 32-bit little-endian values: 0x09EC is 2540 and 0x04F6 is
  // 1270.
  std::vector<uint8_t> item = {0, 0, 0, 0, 72, 0, 36, 0, 72, 0, 0x4C, 0x4A, 8, 0, 0, 0, 0xEC, 9, 0, 0, 0xF6, 4, 0, 0};
  item.insert(item.end(), bits.begin(), bits.end());
  MetaItemHeader header;
  std::vector<uint8_t> out;
  ASSERT_TRUE(ReadMetaItem(item, &header, &out));
  EXPECT_EQ(header.headerLength, 24u);
  EXPECT_EQ(header.right, 72);
  EXPECT_EQ(header.mapMode, 8);
  EXPECT_EQ(header.xExtent, 2540);
  EXPECT_EQ(header.yExtent, 1270);
  EXPECT_EQ(out, bits);
  // The older form: mapping mode and extents as 16-bit words.
  std::vector<uint8_t> old = {0, 0, 0, 0, 72, 0, 36, 0, 72, 0, 0, 0, 8, 0, 0xEC, 9, 0xF6, 4};
  old.insert(old.end(), bits.begin(), bits.end());
  ASSERT_TRUE(ReadMetaItem(old, &header, &out));
  EXPECT_EQ(header.headerLength, 18u);
  EXPECT_EQ(header.xExtent, 2540);
  // Word counts past the bits, a cut header, a short item.
  std::vector<uint8_t> lying = item;
  // Offset 6 within the bits is the low byte of the metafile's word count: it now claims 13 words
  // where only 12 follow.
  lying[24 + 6] = 13;
  EXPECT_FALSE(ReadMetaItem(lying, &header, &out));
  // Cutting at 40 leaves 16 bytes after the item header, fewer than the metafile's own 18-byte
  // header; 17 bytes in the next check are too few even for the older item header.
  EXPECT_FALSE(ReadMetaItem(std::vector<uint8_t>(item.begin(), item.begin() + 40), &header, &out));
  EXPECT_FALSE(ReadMetaItem(std::vector<uint8_t>(item.begin(), item.begin() + 17), &header, &out));
}

// The clipboard and drags carry the 24-byte form: the older form is given
// it with its fields (negative extents kept), a damaged item nothing.
TEST(MetaItems, TheOlderFormIsFlattenedWithTheLongerHeader) {
  const std::vector<uint8_t> bits = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
  auto with = [&](std::vector<uint8_t> header) {
    header.insert(header.end(), bits.begin(), bits.end());
    return header;
  };
  const std::vector<uint8_t> flat =
      with({0, 0, 0, 0, 72, 0, 36, 0, 72, 0, 0x4C, 0x4A, 8, 0, 0, 0, 0xEC, 9, 0, 0, 0xF6, 4, 0, 0});
  // The extents are -2540 and -1270 as 32-bit values. The older form holds them as 0xF614 and
  // 0xFB0A, so widening must extend the sign; filling with zeros would turn -2540 into 62996.
  const std::vector<uint8_t> scalable =
      with({0, 0, 0, 0, 72, 0, 36, 0, 72, 0, 0x4C, 0x4A, 8, 0, 0, 0, 0x14, 0xF6, 0xFF, 0xFF, 0x0A, 0xFB, 0xFF, 0xFF});
  std::vector<uint8_t> lying = with({0, 0, 0, 0, 72, 0, 36, 0, 72, 0, 0, 0, 8, 0, 0xEC, 9, 0xF6, 4});
  // Here the bits start at 18, so this is the word count's low byte in the older form.
  lying[18 + 6] = 13;
  const struct {
    const char* what;
    std::vector<uint8_t> item, expected;
  } cases[] = {
      {"flattened form", flat, flat},
      {"older form", with({0, 0, 0, 0, 72, 0, 36, 0, 72, 0, 0, 0, 8, 0, 0xEC, 9, 0xF6, 4}), flat},
      {"older form, scalable", with({0, 0, 0, 0, 72, 0, 36, 0, 72, 0, 1, 2, 8, 0, 0x14, 0xF6, 0x0A, 0xFB}), scalable},
      {"older form stating more words than its bits", lying, {}},
      {"cut header", std::vector<uint8_t>(flat.begin(), flat.begin() + 30), {}},
  };
  // An item already in the longer form comes back byte for byte, so flattening twice changes
  // nothing. The scalable case has 1 and 2 where the marker goes, showing that those bytes are
  // replaced and not carried over. A damaged item gives an empty vector.
  for (const auto& c : cases) EXPECT_EQ(FlattenedMetaItem(c.item), c.expected) << c.what;
}

}  // namespace
}  // namespace tabulo::browse
