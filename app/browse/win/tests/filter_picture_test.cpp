// A graphic import filter's picture taken over: the metafile bits the filter
// allocated are freed whatever the filter answered and whatever the bits and
// bounds hold; good bits become a metafile placed at the bounds, with
// extents in 0.01 mm; damaged bits and bounds are refused.
#include "filter_picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace tabulo::browse {
namespace {

// A metafile of 100 by 50 units filled with the colour, as its bits.
std::vector<uint8_t> RecordedBits(COLORREF colour) {
  HDC recorder = ::CreateMetaFileA(nullptr);
  ::SetWindowOrgEx(recorder, 0, 0, nullptr);
  ::SetWindowExtEx(recorder, 100, 50, nullptr);
  HBRUSH brush = ::CreateSolidBrush(colour);
  const RECT all{0, 0, 100, 50};
  ::FillRect(recorder, &all, brush);
  ::DeleteObject(brush);
  HMETAFILE metafile = ::CloseMetaFile(recorder);
  std::vector<uint8_t> bits(::GetMetaFileBitsEx(metafile, 0, nullptr));
  ::GetMetaFileBitsEx(metafile, UINT(bits.size()), bits.data());
  ::DeleteMetaFile(metafile);
  return bits;
}

HGLOBAL BlockOf(const std::vector<uint8_t>& bits) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bits.size());
  if (block != nullptr) {
    std::memcpy(::GlobalLock(block), bits.data(), bits.size());
    ::GlobalUnlock(block);
  }
  return block;
}

// The colour in the middle of the metafile played over a white bitmap of
// 100 by 50 pixels.
COLORREF MiddleOf(HMETAFILE metafile) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 100, 50);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  const RECT all{0, 0, 100, 50};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::PlayMetaFile(dc, metafile);
  const COLORREF middle = ::GetPixel(dc, 50, 25);
  ::SelectObject(dc, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return middle;
}

TEST(FilterPictures, TheBitsAreFreedOnEveryPath) {
  const std::vector<uint8_t> good = RecordedBits(RGB(0, 160, 0));
  ASSERT_GT(good.size(), 18u);
  std::vector<uint8_t> lying = good;
  lying[6] = uint8_t(lying[6] + 1);  // one word more than the bits hold
  const struct {
    const char* what;
    int32_t filterCode;
    std::vector<uint8_t> bits;  // none: the filter gave no bits
    int32_t left, top, right, bottom;
    uint16_t units;
    int32_t code, xExtent, yExtent;
  } cases[] = {
      {"a picture at 100 units an inch", 0, good, 0, 0, 99, 49, 100, 0, 2540, 1270},
      {"no units given: 72 an inch", 0, good, 10, 20, 81, 55, 0, 0, 2540, 1270},
      {"the filter failed after giving bits", 5310, good, 0, 0, 99, 49, 100, 5310, 0, 0},
      {"the filter failed giving none", 5311, {}, 0, 0, 0, 0, 0, 5311, 0, 0},
      {"no bits", 0, {}, 0, 0, 99, 49, 100, 5315, 0, 0},
      {"more words stated than given", 0, lying, 0, 0, 99, 49, 100, 7, 0, 0},
      {"bits shorter than a header", 0, std::vector<uint8_t>(good.begin(), good.begin() + 12), 0, 0, 99, 49, 100, 7,
       0, 0},
      {"right before left", 0, good, 50, 0, 49, 49, 100, 7, 0, 0},
      {"bottom above top", 0, good, 0, 50, 99, 49, 100, 7, 0, 0},
      {"bounds beyond 16 bits", 0, good, 0, 0, 70000, 49, 100, 7, 0, 0},
      {"bounds as wide as 32 bits go", 0, good, -2, 0, INT_MAX, 49, 100, 7, 0, 0},
  };
  for (const auto& c : cases) {
    graphic_filter::PictureResult picture{};
    HGLOBAL block = c.bits.empty() ? nullptr : BlockOf(c.bits);
    picture.metafileBits = block;
    picture.left = c.left;
    picture.top = c.top;
    picture.right = c.right;
    picture.bottom = c.bottom;
    picture.unitsPerInch = c.units;
    FilterPicture taken;
    EXPECT_EQ(TakeFilterPicture(c.filterCode, &picture, &taken), c.code) << c.what;
    EXPECT_EQ(picture.metafileBits, nullptr) << c.what;
    if (block != nullptr) EXPECT_EQ(::GlobalFlags(block), UINT(GMEM_INVALID_HANDLE)) << c.what << ": bits kept";
    EXPECT_EQ(taken.xExtent, c.xExtent) << c.what;
    EXPECT_EQ(taken.yExtent, c.yExtent) << c.what;
    if (c.code != 0) {
      EXPECT_EQ(taken.metafile, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(taken.metafile, nullptr) << c.what;
    EXPECT_EQ(MiddleOf(taken.metafile), RGB(0, 160, 0)) << c.what;
    ::DeleteMetaFile(taken.metafile);
  }
}

// The filter's file description holds 127 characters of path: a longer
// path is given in its short form, which names the same file, and one with
// no short form that fits is refused, never cut.
TEST(FilterPath, ALongPathIsGivenShortNeverCut) {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "filter path test";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  for (int level = 0; level < 4; ++level) {
    folder += "\\a folder name long enough to need a short form " + std::to_string(level);
    ::CreateDirectoryA(folder.c_str(), nullptr);
  }
  const std::string file = folder + "\\picture of a long name.bmp";
  std::ofstream(file, std::ios::binary) << "the picture's bytes";
  ASSERT_GT(file.size(), 200u);

  std::string fitting;
  ASSERT_TRUE(FilterPathFor("C:\\pictures\\a.bmp", 128, &fitting));
  EXPECT_EQ(fitting, "C:\\pictures\\a.bmp");
  ASSERT_TRUE(FilterPathFor(file, 128, &fitting));
  EXPECT_LT(fitting.size(), 128u);
  std::ifstream shortened(fitting, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(shortened)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "the picture's bytes");
  // A file that is not there has no short form; a room too small for even
  // the short form refuses it too.
  EXPECT_FALSE(FilterPathFor(folder + "\\no such picture of a long name.bmp", 128, &fitting));
  EXPECT_FALSE(FilterPathFor(file, 12, &fitting));
  ::DeleteFileA(file.c_str());
}

}  // namespace
}  // namespace tabulo::browse
