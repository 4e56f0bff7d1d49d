// The picture interpreter: opcodes (text with its relative moves, arcs and
// their same-rectangle forms, polygons and regions under each verb, all at
// half size), scaling, suppression, damaged pictures, and pictures made by
// netpbm and ImageMagick decoded to their source pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pict_player.h"
#include "pict_builder.h"
#include "pict_test_support.h"

namespace {

using toolbox::PictStatus;
using toolbox_test::RecordingSink;

using toolbox_test::Pict;

PictStatus Play(const std::vector<uint8_t>& bytes, RecordingSink& sink, XNRect destination) {
  return toolbox::PlayPicture(bytes.data(), bytes.size(), destination, sink);
}

bool Has(const RecordingSink& sink, const std::string& line) {
  return std::find(sink.calls.begin(), sink.calls.end(), line) != sink.calls.end();
}

TEST(PictPlayer, VersionOneWithoutClipDrawsNothing) {
  Pict p(0, 0, 100, 100);
  p.B(0x11).B(0x01).B(0x31).W(10).W(10).W(20).W(30).B(0xFF);
  RecordingSink sink;
  EXPECT_EQ(Play(p.bytes, sink, XNRect{0, 0, 100, 100}), PictStatus::kOk);
  EXPECT_TRUE(Has(sink, "MovePen 30,20"));  // only the pen moves to the bottom-right
  EXPECT_FALSE(Has(sink, "PaintRect 10,10,30,20"));
}

TEST(PictPlayer, ClipThenShapesAtHalfSize) {
  Pict p(0, 0, 100, 200);
  p.B(0x11).B(0x01).RectClip(0, 0, 100, 200);
  p.B(0x07).W(1).W(1);                                 // pen size 1 by 1
  p.B(0x30).W(20).W(40).W(60).W(100);                  // frame rect
  p.B(0x0B).W(0).W(0).B(0x41).W(0).W(0).W(10).W(10);   // rounded rect with oval 0 by 0
  p.B(0x20).W(0).W(0).W(100).W(200);                   // line
  p.B(0xFF);
  RecordingSink sink;
  EXPECT_EQ(Play(p.bytes, sink, XNRect{10, 10, 60, 110}), PictStatus::kOk);
  EXPECT_TRUE(Has(sink, "Clip 10,10,110,60 runs 0"));
  EXPECT_TRUE(Has(sink, "Resume"));
  EXPECT_TRUE(Has(sink, "PenSize 1,1"));
  EXPECT_TRUE(Has(sink, "FrameRect 30,20,60,40"));
  EXPECT_TRUE(Has(sink, "PaintRect 10,10,15,15"));  // a plain rectangle
  EXPECT_TRUE(Has(sink, "Line 10,10 110,60"));
}

// The drawing calls each run of opcodes makes in a picture of 200 by 100
// played at half size: text locations move by the bytes of the DH, DV and
// DHDV forms from the last one; a same-arc takes the last rectangle with
// its own angles; each verb reaches the sink.
TEST(PictPlayer, TextArcPolygonAndRegionOpcodes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> opcodes;  // version 1, after the clip
    std::vector<std::string> drawn;
  };
  const auto ops = [](Pict p) { return std::vector<uint8_t>(p.bytes.begin() + 10, p.bytes.end()); };
  const auto pict = [] { return Pict(0, 0, 0, 0); };
  const Case cases[] = {
      {"text and its relative moves",
       ops(pict().B(0x28).W(40).W(20).Text("Ab").B(0x29).B(30).Text("Cd").B(0x2A).B(20).Text("Ef")
               .B(0x2B).B(10).B(10).Text("Gh")),
       {"Text 10,20 Ab", "Text 25,20 Cd", "Text 25,30 Ef", "Text 30,35 Gh"}},
      {"arcs under every verb, then the same rectangle",
       ops(pict().B(0x60).W(0).W(0).W(40).W(80).W(0).W(90).B(0x61).W(0).W(0).W(40).W(80).W(90).W(45)
               .B(0x62).W(20).W(20).W(60).W(60).W(0).W(360).B(0x63).W(0).W(0).W(40).W(80).W(-30).W(60)
               .B(0x64).W(0).W(0).W(40).W(80).W(180).W(-90).B(0x68).W(10).W(20).B(0x69).W(270).W(30)),
       {"FrameArc 0,0,40,20 angles 0,90", "PaintArc 0,0,40,20 angles 90,45", "EraseArc 10,10,30,30 angles 0,360",
        "InvertArc 0,0,40,20 angles -30,60", "FillArc 0,0,40,20 angles 180,-90", "FrameArc 0,0,40,20 angles 10,20",
        "PaintArc 0,0,40,20 angles 270,30"}},
      {"polygons under every verb",
       [&] {
         Pict p = pict();
         for (int code = 0x70; code <= 0x74; ++code)
           p.B(code).W(22).W(0).W(0).W(80).W(80).W(0).W(0).W(40).W(80).W(80).W(0);
         return ops(p);
       }(),
       {"FramePoly 0,0,40,40 0,0 40,20 0,40", "PaintPoly 0,0,40,40 0,0 40,20 0,40",
        "ErasePoly 0,0,40,40 0,0 40,20 0,40", "InvertPoly 0,0,40,40 0,0 40,20 0,40",
        "FillPoly 0,0,40,40 0,0 40,20 0,40"}},
      {"regions under every verb, one of two bands",
       ops(pict().B(0x80).W(10).W(10).W(20).W(30).W(60).B(0x81).W(10 + 26).W(10).W(20).W(30).W(60)
               .W(10).W(20).W(60).W(0x7FFF).W(20).W(40).W(60).W(0x7FFF).W(30).W(20).W(40).W(0x7FFF).W(0x7FFF)
               .B(0x82).W(10).W(0).W(0).W(20).W(20).B(0x83).W(10).W(0).W(0).W(20).W(20)
               .B(0x84).W(10).W(0).W(0).W(20).W(20)),
       {"FrameRgn 10,5,30,15", "PaintRgn 10,5,30,15 [10,5,30,10] [10,10,20,15]", "EraseRgn 0,0,10,10",
        "InvertRgn 0,0,10,10", "FillRgn 0,0,10,10"}},
  };
  for (const Case& c : cases) {
    Pict p(0, 0, 100, 200);
    p.B(0x11).B(0x01).RectClip(0, 0, 100, 200);
    p.bytes.insert(p.bytes.end(), c.opcodes.begin(), c.opcodes.end());
    p.B(0xFF);
    RecordingSink sink;
    EXPECT_EQ(Play(p.bytes, sink, XNRect{0, 0, 50, 100}), PictStatus::kOk) << c.what;
    std::vector<std::string> drawn;
    for (const std::string& call : sink.calls)
      if (call.rfind("Clip ", 0) != 0 && call != "Resume") drawn.push_back(call);
    EXPECT_EQ(drawn, c.drawn) << c.what;
  }
}

TEST(PictPlayer, VersionTwoPadsOddOpcodeData) {
  Pict p(0, 0, 50, 50);
  p.Version2();
  p.Op(0x0001).W(10).W(0).W(0).W(50).W(50);
  p.Op(0x0004).B(1);                      // text face: one byte, then a pad byte
  p.Op(0x0028).W(20).W(5).Text("Hi");     // long text: 4 + 1 + 2 bytes
  p.Op(0x0031).W(1).W(2).W(3).W(4);
  p.Op(0x00FF);
  RecordingSink sink;
  EXPECT_EQ(Play(p.bytes, sink, XNRect{0, 0, 50, 50}), PictStatus::kOk);
  EXPECT_TRUE(Has(sink, "TextFace 1"));
  EXPECT_TRUE(Has(sink, "Text 5,20 Hi"));
  EXPECT_TRUE(Has(sink, "PaintRect 2,1,4,3"));
}

TEST(PictPlayer, ExtendedHeaderSourceRectangleSetsTheScale) {
  Pict p(0, 0, 50, 50);
  p.Version2();
  p.Op(0x0C00).W(-2).W(0).L(0x480000).L(0x480000).W(0).W(0).W(100).W(100).L(0);
  p.Op(0x0001).W(10).W(0).W(0).W(100).W(100);
  p.Op(0x0031).W(20).W(20).W(40).W(60);
  p.Op(0x00FF);
  RecordingSink sink;
  EXPECT_EQ(Play(p.bytes, sink, XNRect{0, 0, 50, 50}), PictStatus::kOk);
  EXPECT_TRUE(Has(sink, "PaintRect 10,10,30,20"));
}

TEST(PictPlayer, FontOpcodesUseTheTable) {
  Pict p(0, 0, 10, 10);
  p.B(0x11).B(0x01);
  p.B(0x03).W(0).B(0x03).W(77).B(0x03).W(3);
  p.B(0x2C).W(2 + 1 + 5).W(300).Text("Nopes");  // not installed
  p.B(0x03).W(300);
  p.B(0x2C).W(2 + 1 + 4).W(16400).Text("Nada");  // a Japanese number
  p.B(0x03).W(16400);
  p.B(0xFF);
  RecordingSink sink;
  sink.installed = {{"Arial", 5}, {"Times New Roman", 7}, {"\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", 11}};
  EXPECT_EQ(Play(p.bytes, sink, XNRect{0, 0, 10, 10}), PictStatus::kOk);
  const std::vector<std::string> fonts = [&] {
    std::vector<std::string> out;
    for (const auto& c : sink.calls)
      if (c.rfind("TextFont", 0) == 0) out.push_back(c);
    return out;
  }();
  EXPECT_EQ(fonts, (std::vector<std::string>{"TextFont 0", "TextFont 1", "TextFont 5", "TextFont 7",
                                             "TextFont 11"}));
}

TEST(PictPlayer, TextSizeFollowsRatioAndScale) {
  Pict p(0, 0, 100, 100);
  p.B(0x11).B(0x01).B(0x0D).W(12).B(0x10).W(1).W(2).W(1).W(1).B(0xFF);
  RecordingSink sink;
  EXPECT_EQ(Play(p.bytes, sink, XNRect{0, 0, 200, 200}), PictStatus::kOk);
  EXPECT_TRUE(Has(sink, "TextSize 24"));  // 12 at twice the size
  // Ratio 2:1 across and 1:1 down: 48 across, 24 down, the smaller wins.
  EXPECT_EQ(sink.calls.back(), "TextSize 24");
}

TEST(PictPlayer, DamagedPicturesStopWithAStatus) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    PictStatus status;
  } cases[] = {
      {"header only", Pict(0, 0, 10, 10).bytes, PictStatus::kTruncated},
      {"short frame", {0, 0, 0, 0, 0}, PictStatus::kTruncated},
      {"rect past the end", Pict(0, 0, 10, 10).B(0x31).W(1).bytes, PictStatus::kTruncated},
      {"text past the end", Pict(0, 0, 10, 10).B(0x28).W(1).W(1).B(200).B('a').bytes,
       PictStatus::kTruncated},
      {"skip past the end", Pict(0, 0, 10, 10).B(0xD0).L(0x7FFFFFFF).bytes, PictStatus::kTruncated},
      {"polygon size below 10", Pict(0, 0, 10, 10).B(0x70).W(4).W(0).W(0).W(1).W(1).B(0xFF).bytes,
       PictStatus::kMalformed},
      {"font name length 0", Pict(0, 0, 10, 10).B(0x2C).W(0).W(5).B(0xFF).bytes, PictStatus::kMalformed},
      {"version 3", Pict(0, 0, 10, 10).B(0x11).B(0x03).B(0x31).bytes, PictStatus::kUnsupportedVersion},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    EXPECT_EQ(Play(c.bytes, sink, XNRect{0, 0, 10, 10}), c.status) << c.what;
  }
}

TEST(PictPlayer, DamagedPixelDataStops) {
  auto bitsPicture = [](int rowBytes, int width, int packedCount) {
    Pict p(0, 0, 2, 16);
    p.B(0x11).B(0x01).RectClip(0, 0, 2, 16);
    p.B(0x98).W(rowBytes).W(0).W(0).W(2).W(width);             // plain packed bitmap
    p.W(0).W(0).W(2).W(width).W(0).W(0).W(2).W(width).W(0);   // src, dst, mode
    for (int row = 0; row < 2; ++row) {
      p.B(packedCount);
      for (int i = 0; i < packedCount; ++i) p.B(i == 0 ? 0x7F : 0xAA);  // 128 literals claimed
    }
    p.B(0xFF);
    return p.bytes;
  };
  RecordingSink sink;
  EXPECT_EQ(Play(bitsPicture(8, 64, 9), sink, XNRect{0, 0, 2, 16}), PictStatus::kMalformed);
  RecordingSink narrow;
  EXPECT_EQ(Play(bitsPicture(2, 64, 3), narrow, XNRect{0, 0, 2, 16}), PictStatus::kMalformed)
      << "row bytes too few for the width";
}

// Plays a PICT file (after its 512-byte file header) at its own size and
// compares the pixels with the PPM it was made from.
void ExpectPictEqualsPpm(const std::string& stem, const std::string& maker) {
  const std::string dir = std::string(TABULO_TEST_DATA_DIR) + "/pict/";
  int width = 0, height = 0;
  std::vector<uint8_t> expected;
  ASSERT_TRUE(toolbox_test::ReadPpm(dir + stem + ".ppm", &width, &height, &expected));
  const std::vector<uint8_t> file = toolbox_test::ReadFileBytes(dir + stem + "." + maker + ".pict");
  ASSERT_GT(file.size(), 512u);
  RecordingSink sink(width, height);
  const XNRect destination{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  EXPECT_EQ(toolbox::PlayPicture(file.data() + 512, file.size() - 512, destination, sink),
            PictStatus::kOk);
  ASSERT_TRUE(Has(sink, "EndPixels")) << stem << " " << maker;
  int differing = 0;
  for (size_t i = 0; i < expected.size(); ++i) differing += sink.canvas[i] != expected[i];
  EXPECT_EQ(differing, 0) << stem << " " << maker;
}

TEST(PictPlayer, NetpbmPicturesDecodeToTheirPixels) {
  ExpectPictEqualsPpm("stripes_37x23", "netpbm");
  ExpectPictEqualsPpm("wide_300x4", "netpbm");
}

TEST(PictPlayer, ImageMagickPicturesDecodeToTheirPixels) {
  ExpectPictEqualsPpm("stripes_37x23", "magick");
  ExpectPictEqualsPpm("wide_300x4", "magick");
  ExpectPictEqualsPpm("true_70x9", "magick");
}

TEST(PictPlayer, MaskRegionClipsOnlyItsImage) {
  Pict p(0, 0, 2, 16);
  p.B(0x11).B(0x01).RectClip(0, 0, 2, 16);
  p.B(0x91).W(2).W(0).W(0).W(2).W(16);                    // bits with a mask region
  p.W(0).W(0).W(2).W(16).W(0).W(0).W(2).W(16).W(0);      // src, dst, mode
  p.W(10).W(5).W(5).W(5).W(5);                            // an empty mask: the image is hidden
  p.B(0xFF).B(0x00).B(0xFF).B(0x00);                      // two unpacked rows
  p.B(0x31).W(0).W(0).W(1).W(1);
  p.B(0xFF);
  RecordingSink sink(16, 2);
  EXPECT_EQ(Play(p.bytes, sink, XNRect{0, 0, 2, 16}), PictStatus::kOk);
  const std::vector<std::string> tail(sink.calls.end() - 5, sink.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Pixels 1 to 0,0,16,2 mode 0", "Clip 5,5,5,5 runs 0",
                                            "Band 2 0,0,16,2", "EndPixels", "PaintRect 0,0,1,1"}));
  EXPECT_EQ(sink.canvas[0], 0xFF) << "the hidden image left the canvas white";
}

TEST(PictPlayer, AReadProcedureSuppliesTheOpcodes) {
  Pict p(0, 0, 40, 40);
  p.Version2();
  p.Op(0x0001).W(10).W(0).W(0).W(40).W(40);
  p.Op(0x00A1).W(100).W(5).B(1).B(2).B(3).B(4).B(5);  // long comment: skipped through the procedure
  p.Op(0x0031).W(1).W(2).W(3).W(4);
  p.Op(0x00FF);
  RecordingSink whole;
  ASSERT_EQ(Play(p.bytes, whole, XNRect{0, 0, 40, 40}), PictStatus::kOk);
  // Only the 10-byte header in the data; the rest through the procedure.
  size_t offset = 10;
  size_t calls = 0;
  const toolbox::PictReadProcedure procedure = [&](uint8_t* buffer, size_t count) {
    for (size_t i = 0; i < count; ++i) buffer[i] = offset < p.bytes.size() ? p.bytes[offset++] : 0xFF;
    ++calls;
  };
  RecordingSink streamed;
  EXPECT_EQ(toolbox::PlayPicture(p.bytes.data(), 10, XNRect{0, 0, 40, 40}, streamed, procedure), PictStatus::kOk);
  EXPECT_EQ(streamed.calls, whole.calls);
  EXPECT_GT(calls, 5u);
}

// A source cut before the end opcode gives zeros, which a version-2
// picture would play on as no-op opcodes for ever: once the source says it
// ran out, playback stops as at the end of the data, keeping what it drew.
TEST(PictPlayer, AReadProcedureThatRunsOutEndsThePicture) {
  Pict p(0, 0, 40, 40);
  p.Version2();
  p.Op(0x0001).W(10).W(0).W(0).W(40).W(40);
  p.Op(0x0031).W(1).W(2).W(3).W(4);
  const size_t cut = p.bytes.size();  // no end opcode follows
  for (size_t kept : {cut, cut - 3, size_t(12)}) {
    size_t offset = 10;
    const toolbox::PictReadProcedure procedure = [&](uint8_t* buffer, size_t count) {
      for (size_t i = 0; i < count; ++i, ++offset) buffer[i] = offset < kept ? p.bytes[offset] : 0;
    };
    RecordingSink streamed;
    EXPECT_EQ(toolbox::PlayPicture(p.bytes.data(), 10, XNRect{0, 0, 40, 40}, streamed, procedure,
                                   [&] { return offset > kept; }),
              PictStatus::kTruncated)
        << kept;
    EXPECT_EQ(Has(streamed, "PaintRect 2,1,4,3"), kept == cut) << kept;
  }
}

TEST(PictPlayer, LargeImagesAreReadInBands) {
  toolbox::PictPixelImage image;
  image.bounds = XNRect{0, 0, 480, 640};
  image.dibRowSize = 80;
  EXPECT_EQ(toolbox::PixelBufferRows(image), 480);  // 38,402 bytes: one band
  image.bounds.bottom = 1000;
  EXPECT_LT(toolbox::PixelBufferRows(image), 1000);
  EXPECT_LE(toolbox::PixelBufferRows(image) * 80u, 65535u);
  image.dibRowSize = 100000;  // rows above the limit: the halving stops at two rows
  EXPECT_EQ(toolbox::PixelBufferRows(image), 2);
}

}  // namespace
