// Bitmaps and metafiles written as PICT and drawn back: the pixels that come
// back equal those that went in, for one-bit, 8-bit (with white and black
// exchanged in the table) and 24-bit images, and a metafile rendered at its
// resolution. The written pixel-map pictures are also left for ImageMagick
// to read (check_written_pict.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "xscrap.h"

namespace {

// A DIB section of the given depth with a colour table (indexed depths).
struct Dib {
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
  int stride = 0;
};

Dib MakeDib(int width, int height, int depth, const std::vector<RGBQUAD>& table) {
  std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = -height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(depth);
  info->bmiHeader.biCompression = BI_RGB;
  for (size_t i = 0; i < table.size(); ++i) info->bmiColors[i] = table[i];
  Dib dib;
  dib.bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &dib.bits, nullptr, 0);
  dib.stride = (width * depth + 31) / 32 * 4;
  return dib;
}

// The pixels of a bitmap as 0xRRGGBB, top row first.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int* width, int* height) {
  BITMAP description{};
  GetObjectA(bitmap, sizeof description, &description);
  *width = description.bmWidth;
  *height = description.bmHeight;
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof request.bmiHeader;
  request.bmiHeader.biWidth = *width;
  request.bmiHeader.biHeight = -*height;
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels(static_cast<size_t>(*width) * *height);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, static_cast<UINT>(*height), pixels.data(), &request, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

// Leaves the picture (behind the 512-byte file header) and the pixels it
// should show (as PPM) for the outside reader's check (check_written_pict.py).
void SaveForOutsideReader(XHandle picture, const std::vector<uint32_t>& pixels, int width, int height,
                          const std::string& name) {
  std::FILE* file = std::fopen((name + ".pict").c_str(), "wb");
  if (file == nullptr) return;
  const std::vector<uint8_t> header(512, 0);
  std::fwrite(header.data(), 1, header.size(), file);
  std::fwrite(*picture, 1, static_cast<size_t>(XGetHandleSize(picture)), file);
  std::fclose(file);
  file = std::fopen((name + ".ppm").c_str(), "wb");
  if (file == nullptr) return;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  for (uint32_t pixel : pixels) {
    const uint8_t rgb[3] = {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                            static_cast<uint8_t>(pixel)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

enum class OutsideCheck { kNone, kImageMagick };

// Writes the bitmap as PICT, draws the PICT into a new bitmap and compares.
void ExpectRoundTrip(HBITMAP bitmap, const char* what, OutsideCheck outside = OutsideCheck::kImageMagick) {
  XHandle picture = _XNewHandle(0);
  ASSERT_EQ(XScrap::BitmapToPict(bitmap, nullptr, picture), 0) << what;
  ASSERT_GT(XGetHandleSize(picture), 10) << what;
  HBITMAP drawn = nullptr;
  ASSERT_EQ(XScrap::PictToBitmap(picture, &drawn), 0) << what;
  int width = 0, height = 0, drawnWidth = 0, drawnHeight = 0;
  const std::vector<uint32_t> expected = PixelsOf(bitmap, &width, &height);
  const std::vector<uint32_t> actual = PixelsOf(drawn, &drawnWidth, &drawnHeight);
  EXPECT_EQ(drawnWidth, width) << what;
  EXPECT_EQ(drawnHeight, height) << what;
  EXPECT_EQ(actual, expected) << what;
  std::string name = std::string("written_") + what;
  for (char& c : name) c = (c == ' ' || c == ',') ? '_' : c;
  if (outside == OutsideCheck::kImageMagick) SaveForOutsideReader(picture, expected, width, height, name);
  DeleteObject(drawn);
  XDisposeHandle(picture);
}

TEST(PictureConversions, OneBitBitmapsComeBackFromPict) {
  for (int width : {13, 48, 49}) {
    Dib dib = MakeDib(width, 7, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    uint8_t* bits = static_cast<uint8_t*>(dib.bits);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < dib.stride; ++x) bits[y * dib.stride + x] = static_cast<uint8_t>(x * 37 + y * 11);
    // ImageMagick reads version 1 bitmaps as all black, so it cannot judge these.
    ExpectRoundTrip(dib.bitmap, ("1 bit, width " + std::to_string(width)).c_str(), OutsideCheck::kNone);
    DeleteObject(dib.bitmap);
  }
}

TEST(PictureConversions, IndexedBitmapsKeepTheirColoursWhenWhiteAndBlackMove) {
  std::vector<RGBQUAD> table(256);
  for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = RGBQUAD{static_cast<BYTE>(i), 0x40, static_cast<BYTE>(255 - i), 0};
  table[0] = RGBQUAD{0, 0, 0, 0};
  table[255] = RGBQUAD{255, 255, 255, 0};
  Dib dib = MakeDib(20, 6, 8, table);
  uint8_t* bits = static_cast<uint8_t*>(dib.bits);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 20; ++x) bits[y * dib.stride + x] = static_cast<uint8_t>(x == 0 ? 0 : x == 1 ? 255 : x * 13 + y);
  ExpectRoundTrip(dib.bitmap, "8 bits");
  DeleteObject(dib.bitmap);
}

TEST(PictureConversions, TrueColourBitmapsComeBackFromPict) {
  Dib dib = MakeDib(33, 5, 24, {});
  uint8_t* bits = static_cast<uint8_t*>(dib.bits);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 33 * 3; ++x) bits[y * dib.stride + x] = static_cast<uint8_t>(x < 30 ? 200 : x * 7 + y * 50);
  ExpectRoundTrip(dib.bitmap, "24 bits");
  DeleteObject(dib.bitmap);
}

TEST(PictureConversions, AMetafileIsRenderedAtItsResolution) {
  // A one-inch square in low English units (100 a inch): 100 dpi.
  HDC recorder = CreateMetaFileA(nullptr);
  SetMapMode(recorder, MM_ANISOTROPIC);
  SetWindowExtEx(recorder, 100, 100, nullptr);
  SelectObject(recorder, GetStockObject(BLACK_BRUSH));
  SelectObject(recorder, GetStockObject(NULL_PEN));
  Rectangle(recorder, 50, 0, 101, 101);  // the right half black
  METAFILEPICT metafile{MM_LOENGLISH, 100, -100, CloseMetaFile(recorder)};
  XHandle picture = _XNewHandle(0);
  ASSERT_EQ(XScrap::MetaToPict(&metafile, picture), 0);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*picture);
  // Frame: 72 x 72 points; the pixel map says 100 dpi.
  EXPECT_EQ(bytes[6] << 8 | bytes[7], 72);
  EXPECT_EQ(bytes[8] << 8 | bytes[9], 72);
  HBITMAP drawn = nullptr;
  ASSERT_EQ(XScrap::PictToBitmap(picture, &drawn), 0);
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = PixelsOf(drawn, &width, &height);
  ASSERT_EQ(width, 72);
  EXPECT_EQ(pixels[36 * 72 + 10], 0xFFFFFFu);
  EXPECT_EQ(pixels[36 * 72 + 60], 0x000000u);
  DeleteObject(drawn);
  XDisposeHandle(picture);
  DeleteMetaFile(metafile.hMF);
}

// A frame of a few bytes may state a picture of gigabytes: a conversion
// that would draw more than 4096 by 4096 pixels is refused as out of memory,
// one of that size is drawn.
TEST(PictureConversions, NothingBeyondTheLargestSurfaceIsDrawn) {
  const struct {
    int16_t width, height;
    int32_t result;
  } cases[] = {{4096, 4096, 0}, {4097, 4096, XScrap::kMemFullErr}, {8000, 8000, XScrap::kMemFullErr},
               {32767, 32767, XScrap::kMemFullErr}};
  for (const auto& c : cases) {
    // A version-2 picture of nothing but its frame, version and end.
    const uint8_t bytes[] = {0, 16, 0, 0, 0, 0, uint8_t(c.height >> 8), uint8_t(c.height), uint8_t(c.width >> 8),
                             uint8_t(c.width), 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};
    XHandle picture = _XNewHandle(sizeof bytes);
    ASSERT_NE(picture, nullptr);
    std::memcpy(*picture, bytes, sizeof bytes);
    HBITMAP drawn = nullptr;
    EXPECT_EQ(XScrap::PictToBitmap(picture, &drawn), c.result) << c.width << " x " << c.height;
    XDisposeHandle(picture);
    EXPECT_EQ(drawn != nullptr, c.result == 0) << c.width << " x " << c.height;
    if (drawn == nullptr) continue;
    BITMAP description{};
    ASSERT_NE(GetObjectA(drawn, sizeof description, &description), 0);
    EXPECT_EQ(description.bmWidth, c.width);
    EXPECT_EQ(description.bmHeight, c.height);
    DeleteObject(drawn);
  }
  // A metafile of 8000 points a side (0.01 mm extents) is not rendered
  // even at the screen's resolution; the picture handle is left empty.
  HDC recorder = CreateMetaFileA(nullptr);
  Rectangle(recorder, 0, 0, 10, 10);
  METAFILEPICT metafile{MM_ANISOTROPIC, 8000 * 635 / 18, 8000 * 635 / 18, CloseMetaFile(recorder)};
  XHandle picture = _XNewHandle(0);
  EXPECT_EQ(XScrap::MetaToPict(&metafile, picture), XScrap::kMemFullErr);
  EXPECT_EQ(XGetHandleSize(picture), 0);
  HBITMAP drawn = nullptr;
  EXPECT_EQ(XScrap::MetaToBitmap(&metafile, &drawn), XScrap::kMemFullErr);
  EXPECT_EQ(drawn, nullptr);
  XDisposeHandle(picture);
  DeleteMetaFile(metafile.hMF);
}

}  // namespace

// A packed bitmap from elsewhere (a movie player's poster) becomes a picture
// only when its header, colours and bits all lie inside its block.
TEST(PictureConversions, APackedBitmapIsReadOnlyWithinItsBlock) {
  const int width = 5, height = 3, stride = (width * 24 + 31) / 32 * 4;
  std::vector<uint8_t> packed(sizeof(BITMAPINFOHEADER) + size_t(stride) * height);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(packed.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  for (size_t i = sizeof(BITMAPINFOHEADER); i < packed.size(); ++i) packed[i] = 0x30;  // dark grey
  struct Case {
    const char* what;
    size_t size;
    bool read;
  } cases[] = {{"whole", packed.size(), true},
               {"last byte of the bits missing", packed.size() - 1, false},
               {"header alone", sizeof(BITMAPINFOHEADER), false},
               {"header cut short", 12, false}};
  for (const Case& c : cases) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, c.size);
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), packed.data(), c.size);
    GlobalUnlock(block);
    XHandle picture = _XNewHandle(0);
    const int32_t result = XScrap::DIBToPict(block, nullptr, picture);
    if (c.read) {
      EXPECT_EQ(result, 0) << c.what;
      HBITMAP drawn = nullptr;
      ASSERT_EQ(XScrap::PictToBitmap(picture, &drawn), 0) << c.what;
      int drawnWidth = 0, drawnHeight = 0;
      const std::vector<uint32_t> pixels = PixelsOf(drawn, &drawnWidth, &drawnHeight);
      EXPECT_EQ(drawnWidth, width) << c.what;
      EXPECT_EQ(drawnHeight, height) << c.what;
      EXPECT_EQ(pixels, std::vector<uint32_t>(size_t(width) * height, 0x303030)) << c.what;
      DeleteObject(drawn);
    } else {
      EXPECT_NE(result, 0) << c.what;
    }
    XDisposeHandle(picture);
    GlobalFree(block);
  }
}
