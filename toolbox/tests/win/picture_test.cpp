// Picture playback into ports under real GDI: pictures made by netpbm and
// ImageMagick land in a memory DC equal to their source pixels; scaling,
// clipping, colours of plain bitmaps, state restoration and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi_caches.h"
#include "picture_status.h"
#include "pict_builder.h"
#include "pict_test_support.h"
#include "pixel_test_support.h"
#include "xfont.h"
#include "xqd.h"

namespace {

using toolbox_test::MemoryPort;
using toolbox_test::Pict;

// A picture handle holding the bytes.
class PictureHandle {
 public:
  // The handle gets its own copy of the bytes and lives as long as this object, so a picture from
  // get() must not be used after the object is gone.
  explicit PictureHandle(const std::vector<uint8_t>& bytes)
      : handle_(_XNewHandle(static_cast<XSize>(bytes.size()))) {
    std::memcpy(*handle_, bytes.data(), bytes.size());
  }
  ~PictureHandle() { XDisposeHandle(handle_); }
  XNPicHandle get() const { return handle_; }

 private:
  XHandle handle_;
};

// Expects picture data without the 512-byte file header. The handle is freed on return, but
// callers can still ask LastPictureStatus how playback ended.
void Draw(const std::vector<uint8_t>& bytes, const XNRect& destination) {
  PictureHandle picture(bytes);
  XQD::DrawPicture(picture.get(), &destination);
}

// Compares a picture file drawn at its own size with the PPM it was made from. A failed ASSERT
// leaves only this helper, so the calling test goes on to its next file.
void ExpectFileDrawsItsSource(const std::string& stem, const std::string& maker) {
  const std::string dir = std::string(TABULO_SOURCE_DIR) + "/toolbox/testdata/pict/";
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(toolbox_test::ReadPpm(dir + stem + ".ppm", &width, &height, &rgb));
  const std::vector<uint8_t> file = toolbox_test::ReadFileBytes(dir + stem + "." + maker + ".pict");
  ASSERT_GT(file.size(), 512u);
  MemoryPort port(width, height);
  Draw(std::vector<uint8_t>(file.begin() + 512, file.end()), toolbox_test::Rect(0, 0, width, height));
  EXPECT_EQ(toolbox::LastPictureStatus(), toolbox::PictStatus::kOk);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Three bytes a pixel, row after row: in a picture 37 wide, pixel (2,1) starts at (1*37+2)*3
      // = 117.
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      const uint32_t expected = (p[0] << 16) | (p[1] << 8) | p[2];
      // The counter goes up for each wrong pixel, but only the first three are printed, so a badly
      // wrong picture doesn't flood the log.
      if (port.Pixel(x, y) != expected && differing++ < 3) {
        ADD_FAILURE() << stem << "." << maker << " pixel " << x << "," << y << ": " << std::hex
                      << port.Pixel(x, y) << " instead of " << expected;
      }
    }
  }
  EXPECT_EQ(differing, 0) << stem << "." << maker;
}

TEST(Picture, NetpbmPicturesDrawTheirSourcePixels) {
  ExpectFileDrawsItsSource("stripes_37x23", "netpbm");
  ExpectFileDrawsItsSource("wide_300x4", "netpbm");
}

TEST(Picture, ImageMagickPicturesDrawTheirSourcePixels) {
  ExpectFileDrawsItsSource("stripes_37x23", "magick");
  ExpectFileDrawsItsSource("wide_300x4", "magick");
  ExpectFileDrawsItsSource("true_70x9", "magick");
}

TEST(Picture, HalfSizeDestinationHalvesEveryCoordinate) {
  // The frame is given as top, left, bottom, right, so this one is 80 wide and 40 high.
  Pict p(0, 0, 40, 80);
  // 0x11 0x01 marks a version 1 picture. The clip is needed, since without one nothing is drawn,
  // as the next test shows.
  p.B(0x11).B(0x01).RectClip(0, 0, 40, 80);
  p.B(0x31).W(10).W(20).W(30).W(60);  // paint rect
  p.B(0xFF);
  MemoryPort port(60, 40);
  Draw(p.bytes, toolbox_test::Rect(5, 5, 45, 25));
  // The 80 by 40 frame lands in 40 by 20 at (5,5). The painted rectangle is top 10, left 20,
  // bottom 30, right 60, so its edges become left 20/2+5 = 15, top 10, right 35 and bottom 20.
  const auto expected = toolbox_test::MaskOf(60, 40, [](int x, int y) {
    return toolbox_test::InRect(x, y, 15, 10, 35, 20);
  });
  EXPECT_EQ(port.Drawn(), expected) << toolbox_test::Describe(port.Drawn());
}

TEST(Picture, VersionOneWithoutClipDrawsNothing) {
  Pict p(0, 0, 20, 20);
  p.B(0x11).B(0x01).B(0x31).W(0).W(0).W(20).W(20).B(0xFF);
  MemoryPort port(20, 20);
  Draw(p.bytes, toolbox_test::Rect(0, 0, 20, 20));
  EXPECT_EQ(port.Drawn().Count(), 0);
}

TEST(Picture, ComplexClipRegionLimitsDrawing) {
  // Clip to an L: columns 0-20 on rows 0-10, columns 0-10 on rows 10-20.
  Pict p(0, 0, 20, 20);
  p.B(0x11).B(0x01);
  p.B(0x01).W(36).W(0).W(0).W(20).W(20);  // size: 10 + three lines of 8 + the end
  // Each line is a row, the columns where inside and outside swap, and 0x7FFF. Row 0 switches on
  // columns 0-20, row 10 switches 10-20 off again, and row 20 closes the remaining 0-10. A last
  // 0x7FFF ends the region.
  p.W(0).W(0).W(20).W(0x7FFF).W(10).W(10).W(20).W(0x7FFF).W(20).W(0).W(10).W(0x7FFF).W(0x7FFF);
  p.B(0x31).W(0).W(0).W(20).W(20);
  p.B(0xFF);
  MemoryPort port(20, 20);
  Draw(p.bytes, toolbox_test::Rect(0, 0, 20, 20));
  EXPECT_EQ(toolbox::LastPictureStatus(), toolbox::PictStatus::kOk);
  const auto expected = toolbox_test::MaskOf(20, 20, [](int x, int y) { return y < 10 || x < 10; });
  EXPECT_EQ(port.Drawn(), expected) << toolbox_test::Describe(port.Drawn());
}

TEST(Picture, PlainBitmapInSourceOrPaintsBlackPixelsInTheForeground) {
  // 16 by 2 bitmap: left half black, right half white; red foreground.
  Pict p(0, 0, 2, 16);
  p.B(0x11).B(0x01).RectClip(0, 0, 2, 16);
  p.B(0x0E).L(205);  // ForeColor red
  // The bitmap has 2 bytes a row and the bounds 0, 0, 2, 16. The source and destination rectangles
  // that follow are equal, so nothing is scaled.
  p.B(0x90).W(2).W(0).W(0).W(2).W(16);
  p.W(0).W(0).W(2).W(16).W(0).W(0).W(2).W(16).W(1);  // source or
  p.B(0xFF).B(0x00).B(0xFF).B(0x00);
  p.B(0xFF);
  MemoryPort port(16, 2);
  Draw(p.bytes, toolbox_test::Rect(0, 0, 16, 2));
  EXPECT_EQ(toolbox::LastPictureStatus(), toolbox::PictStatus::kOk);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Set bits take the red foreground. Clear bits leave the destination alone in this mode, so
      // they show the port's white.
      EXPECT_EQ(port.Pixel(x, y), x < 8 ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
    }
  }
}

TEST(Picture, PortStateComesBackAfterPlayback) {
  Pict p(0, 0, 20, 20);
  p.B(0x11).B(0x01).RectClip(0, 0, 20, 20);
  // Changes the pen size, foreground colour and font and draws a line, so playback has something
  // to undo in each state checked below.
  p.B(0x07).W(3).W(3).B(0x0E).L(409).B(0x03).W(3).B(0x20).W(1).W(1).W(15).W(15).B(0xFF);
  MemoryPort port(20, 20);
  // Values set by the test itself show that the old state comes back, not merely some default.
  XQD::MoveTo(2, 3);
  XQD::TextFont(1);
  XNPenState before{};
  XQD::GetPenState(&before);
  Draw(p.bytes, toolbox_test::Rect(0, 0, 20, 20));
  // Proves that the picture really ran; otherwise the unchanged state would mean nothing.
  EXPECT_GT(port.Drawn().Count(), 0);
  XNPenState after{};
  XQD::GetPenState(&after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(XQD::GetTextFont(), 1);
  XNRGBColor color{};
  XQD::GetForeColor(&color);
  // The picture had switched to blue, so a zero blue channel shows the port's black is back.
  EXPECT_EQ(color.red, 0);
  EXPECT_EQ(color.blue, 0);
  // Drawing afterwards still uses the port's own pen and colour.
  port.Clear();
  XNRect r = toolbox_test::Rect(0, 0, 4, 4);
  XQD::PaintRect(&r);
  EXPECT_EQ(port.Pixel(1, 1), 0x000000u);
}

TEST(Picture, DamagedPicturesStopWithoutHarm) {
  // In order: a rectangle cut off after one of its four words, a bit image that ends after its
  // bounds, a region that claims 30000 bytes but has only 8 more, and data too short for the
  // 10-byte size and frame.
  const std::vector<std::vector<uint8_t>> damaged = {
      Pict(0, 0, 20, 20).B(0x11).B(0x01).RectClip(0, 0, 20, 20).B(0x31).W(1).bytes,
      Pict(0, 0, 20, 20).B(0x11).B(0x01).B(0x98).W(0x8000 | 40).W(0).W(0).W(9).W(9).bytes,
      Pict(0, 0, 20, 20).B(0x11).B(0x01).B(0x81).W(30000).W(0).W(0).W(5).W(5).bytes,
      {0, 1, 2},
  };
  for (const auto& bytes : damaged) {
    MemoryPort port(20, 20);
    Draw(bytes, toolbox_test::Rect(0, 0, 20, 20));
    EXPECT_NE(toolbox::LastPictureStatus(), toolbox::PictStatus::kOk);
  }
}

TEST(Picture, TextOpcodesDrawInTheMappedFont) {
  XFont::InitFonts();
  Pict p(0, 0, 30, 100);
  p.B(0x11).B(0x01).RectClip(0, 0, 30, 100);
  // The length covers a 2-byte font number, a length byte and the 16 characters of the name. It
  // ties number 300 to that name, which the font opcode on the next line then selects.
  p.B(0x2C).W(2 + 1 + 16).W(300).Text("DejaVu Sans Mono");
  p.B(0x03).W(300).B(0x0D).W(24).B(0x28).W(25).W(0).Text("MM");
  p.B(0xFF);
  MemoryPort port(100, 30);
  Draw(p.bytes, toolbox_test::Rect(0, 0, 100, 30));
  EXPECT_EQ(toolbox::LastPictureStatus(), toolbox::PictStatus::kOk);
  const toolbox_test::Mask drawn = port.Drawn();
  ASSERT_GT(drawn.Count(), 0);
  int right = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      if (drawn.At(x, y)) right = std::max(right, x);
  // Two cells of 14 pixels end at column 27. Going past column 20 shows that the second M was
  // drawn, as the first cell ends at column 13.
  EXPECT_LT(right, 28) << "two monospaced characters of 14 pixels";
  EXPECT_GT(right, 20);
}

}  // namespace

namespace {

// The read procedure gets only a buffer and a count, so its data and position are kept in globals
// that the test must set before drawing.
std::vector<uint8_t> gStreamedOpcodes;
size_t gStreamedOffset = 0;

void ReadStreamedOpcodes(void* buffer, int16_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  for (int16_t i = 0; i < count; ++i) {
    // Once the bytes run out it supplies 0xFF, the opcode that ends a picture, so reading too far
    // stops playback.
    out[i] = gStreamedOffset < gStreamedOpcodes.size() ? gStreamedOpcodes[gStreamedOffset++] : 0xFF;
  }
}

TEST(Picture, ThePortsReadProcedureSuppliesTheOpcodes) {
  Pict p(0, 0, 20, 20);
  p.B(0x11).B(0x01).RectClip(0, 0, 20, 20).B(0x31).W(5).W(5).W(10).W(10).B(0xFF);
  // The first 10 bytes are the 2-byte size and the 8-byte frame; the opcodes start after them.
  gStreamedOpcodes.assign(p.bytes.begin() + 10, p.bytes.end());
  gStreamedOffset = 0;
  MemoryPort port(20, 20);
  XNCQDProcs procs{};
  // The cast to void* drops the signature, so the compiler won't notice if the procedure's
  // parameters stop matching.
  procs.getPicProc = reinterpret_cast<void*>(&ReadStreamedOpcodes);
  XQD::SetQDGrafProcs(port.port(), &procs);
  // The handle holds only the header.
  Draw(std::vector<uint8_t>(p.bytes.begin(), p.bytes.begin() + 10), toolbox_test::Rect(0, 0, 20, 20));
  // procs was declared after port and is gone before the port's destructor runs, so the hook is
  // removed while it still exists.
  XQD::SetQDGrafProcs(port.port(), nullptr);
  EXPECT_EQ(toolbox::LastPictureStatus(), toolbox::PictStatus::kOk);
  const auto expected = toolbox_test::MaskOf(20, 20, [](int x, int y) {
    return toolbox_test::InRect(x, y, 5, 5, 10, 10);
  });
  EXPECT_EQ(port.Drawn(), expected) << toolbox_test::Describe(port.Drawn());
}

}  // namespace

namespace {

TEST(Picture, PlaybackKeepsTheFontCacheCounts) {
  XFont::InitFonts();
  MemoryPort port(100, 30);
  XQD::TextFont(2);
  XQD::TextSize(14);
  XQD::MoveTo(0, 20);
  // A length byte of 1 comes before the text. The hex escape stops at x only because x is no hex
  // digit; a letter from a to f would be taken into it.
  XQD::DrawString(reinterpret_cast<const unsigned char*>("\x01x"));  // realises the port's font
  GrafPort* graf = port.port();
  HFONT own = graf->font;
  ASSERT_NE(own, nullptr);
  const int before = toolbox::CachedFontCount(own);
  Pict p(0, 0, 30, 100);
  p.B(0x11).B(0x01).RectClip(0, 0, 30, 100);
  p.B(0x03).W(3).B(0x0D).W(20).B(0x28).W(25).W(0).Text("AB");  // another font and size
  p.B(0xFF);
  // Repeating the playback turns a single reference lost or kept each time into a difference of
  // 30.
  for (int i = 0; i < 30; ++i) Draw(p.bytes, toolbox_test::Rect(0, 0, 100, 30));
  EXPECT_EQ(graf->font, own);
  EXPECT_EQ(toolbox::CachedFontCount(own), before);
  // The cache is not filled by fonts playback left behind.
  XQD::TextSize(9);
  XQD::DrawString(reinterpret_cast<const unsigned char*>("\x01y"));
  EXPECT_NE(graf->font, own);
  // Only the port should hold the newly made font.
  EXPECT_EQ(toolbox::CachedFontCount(graf->font), 1);
}

}  // namespace
