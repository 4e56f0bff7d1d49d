// Picture recording into metafiles and their playback under real GDI. One
// test writes its recording as a placeable Windows metafile into the build
// folder ("recorded_shapes.wmf"); an outside tool (wmf2svg) renders it in a
// separate test and checks the shapes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pixel_test_support.h"
#include "xqd.h"

namespace {

using toolbox_test::MemoryPort;
using toolbox_test::Rect;

// Records drawing calls into a picture, plays the metafile back and compares the result with
// direct drawing or with a mask worked out in the test. The usual order is OpenPicture, drawing,
// ClosePicture, DrawMetaFile through the header that HeaderOf finds at the start of the handle's
// block, then KillPicture. The header pointer refers into the picture, so it must not be used
// after KillPicture. Between open and close the port has the recording kind and its bitmap stays
// untouched.
XNPicMetaHdr* HeaderOf(XNPicHandle picture) { return reinterpret_cast<XNPicMetaHdr*>(*picture); }

// The shapes every recording test draws, in frame coordinates (0,0)-(100,60).
void DrawShapes() {
  XNRect box = Rect(10, 10, 40, 30);
  XQD::PaintRect(&box);
  XNRect oval = Rect(50, 10, 90, 50);
  XQD::FrameOval(&oval);
  XQD::MoveTo(10, 50);
  XQD::LineTo(40, 50);
}

TEST(PictureRecording, HeaderOfARecording) {
  MemoryPort port(200, 200);
  // The frame is 72 units wide and 144 high. At 72 units an inch that is 1 by 2 inches, or 2540 by
  // 5080 hundredths of a millimetre, as the extents below expect.
  XNRect frame = Rect(0, 0, 72, 144);
  XNPicHandle picture = XQD::OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(XQD::OpenPicture(&frame), nullptr) << "one recording at a time";
  XNPicMetaHdr* header = HeaderOf(picture);
  EXPECT_EQ(header->xExt, 2540);
  EXPECT_EQ(header->yExt, 5080);
  // 8 is MM_ANISOTROPIC, which lets playback stretch the two axes independently.
  EXPECT_EQ(header->mapMode, 8);
  EXPECT_EQ(header->unitsPerInch, 72);
  // While recording is under way the field holds the marker -5; ClosePicture puts the real
  // metafile handle in its place.
  EXPECT_EQ(header->metafile, -5);
  EXPECT_EQ(XQD::GetPortKind(), kRecordingPortKind);
  XQD::ClosePicture();
  EXPECT_NE(header->metafile, -5);
  EXPECT_NE(header->metafile, 0);
  EXPECT_EQ(XQD::GetPortKind(), kWindowPortKind);
  XQD::KillPicture(picture);
}

TEST(PictureRecording, RecordingDrawsNothingOnTheDeviceAndPlaysBackTheSame) {
  MemoryPort direct(100, 60);
  DrawShapes();
  const toolbox_test::Mask expected = direct.Drawn();

  // The new port becomes the current one, so the calls below draw here although the first port
  // still exists.
  MemoryPort port(100, 60);
  XNRect frame = Rect(0, 0, 100, 60);
  XNPicHandle picture = XQD::OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  DrawShapes();
  XQD::ClosePicture();
  // This has to be checked before playback, which draws the same shapes on the device.
  EXPECT_EQ(port.Drawn().Count(), 0) << "recorded output goes to the metafile only";
  XQD::DrawMetaFile(HeaderOf(picture), &frame);
  EXPECT_EQ(port.Drawn(), expected) << toolbox_test::Describe(port.Drawn()) << toolbox_test::Describe(expected);
  XQD::KillPicture(picture);
}

TEST(PictureRecording, TwiceTheFrameDrawsTwiceAsLarge) {
  MemoryPort port(220, 140);
  XNRect frame = Rect(0, 0, 100, 60);
  XNPicHandle picture = XQD::OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  XNRect box = Rect(10, 10, 40, 30);
  XQD::PaintRect(&box);
  XQD::ClosePicture();
  // The destination is 200 by 120, twice the frame, and starts at (10,10). The box edges become
  // 10*2+10 = 30, 10*2+10 = 30, 40*2+10 = 90 and 30*2+10 = 70.
  XNRect destination = Rect(10, 10, 210, 130);
  XQD::DrawMetaFile(HeaderOf(picture), &destination);
  const auto expected = toolbox_test::MaskOf(220, 140, [](int x, int y) {
    return toolbox_test::InRect(x, y, 30, 30, 90, 70);
  });
  const toolbox_test::Mask drawn = port.Drawn();
  // Edges may round by a pixel when scaled; the inside and outside must hold.
  EXPECT_TRUE(drawn.At(31, 31) && drawn.At(88, 68) && drawn.At(60, 50));
  EXPECT_FALSE(drawn.At(28, 50) || drawn.At(92, 50) || drawn.At(60, 28) || drawn.At(60, 72));
  // The tolerance is a ring one pixel wide around the 60 by 40 box: 62*42 - 60*40 = 204 =
  // 2*(60+40)+4.
  EXPECT_NEAR(drawn.Count(), expected.Count(), 2 * (60 + 40) + 4);
  XQD::KillPicture(picture);
}

TEST(PictureRecording, KillPictureEndsTheRecordingAndTheDeviceDrawsAgain) {
  MemoryPort port(40, 40);
  XNRect frame = Rect(0, 0, 40, 40);
  XNPicHandle picture = XQD::OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  // There is no ClosePicture here: killing an open recording must itself return the port to its
  // window kind, or the paint below would not reach the bitmap.
  XQD::KillPicture(picture);
  EXPECT_EQ(XQD::GetPortKind(), kWindowPortKind);
  XNRect box = Rect(0, 0, 10, 10);
  XQD::PaintRect(&box);
  EXPECT_EQ(port.Pixel(5, 5), 0x000000u);
  XNPicHandle next = XQD::OpenPicture(&frame);
  EXPECT_NE(next, nullptr) << "a new recording may start";
  XQD::KillPicture(next);
}

TEST(PictureRecording, ExtraRestoreRecordsDoNotUndoThePortsState) {
  MemoryPort port(40, 40);
  HDC metafileDC = CreateMetaFileA(nullptr);
  SaveDC(metafileDC);
  Rectangle(metafileDC, 0, 0, 10, 10);
  // One SaveDC is matched by four restores. Replayed as they stand, the three extra ones would pop
  // states that were saved on the port's DC before playback.
  for (int i = 0; i < 4; ++i) RestoreDC(metafileDC, -1);
  HMETAFILE metafile = CloseMetaFile(metafileDC);
  XNPicMetaHdr header{};
  header.frame = Rect(0, 0, 40, 40);
  header.unitsPerInch = 72;
  header.mapMode = 8;
  header.metafile = static_cast<int32_t>(reinterpret_cast<intptr_t>(metafile));
  // SaveDC returns the new depth, and the restore right after undoes it, so this only measures the
  // level. The same number after playback shows that no saved state was lost or left behind.
  const int savedLevel = SaveDC(port.dc());
  RestoreDC(port.dc(), -1);
  XNRect destination = Rect(0, 0, 40, 40);
  XQD::DrawMetaFile(&header, &destination);
  EXPECT_EQ(SaveDC(port.dc()), savedLevel) << "the DC's saved states are as before";
  RestoreDC(port.dc(), -1);
  EXPECT_EQ(GetMapMode(port.dc()), MM_TEXT);
  XNRect box = Rect(20, 20, 30, 30);
  XQD::PaintRect(&box);
  EXPECT_EQ(port.Pixel(25, 25), 0x000000u);
  // The test made this metafile itself rather than through OpenPicture, so it also deletes it.
  DeleteMetaFile(metafile);
}

// Writes the recording as a placeable metafile: the 22-byte header (key,
// bounds in frame units, 72 units an inch, checksum) then the records.
TEST(PictureRecording, RecordingSavedAsAPlaceableMetafile) {
  MemoryPort port(100, 60);
  XNRect frame = Rect(0, 0, 100, 60);
  XNPicHandle picture = XQD::OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  XQD::FrameRect(&frame);  // the drawing fills its frame, so a renderer keeps its scale
  DrawShapes();
  XQD::ClosePicture();
  // The header stores the handle in 32 bits; going through intptr_t widens it to pointer size
  // first.
  HMETAFILE metafile = reinterpret_cast<HMETAFILE>(static_cast<intptr_t>(HeaderOf(picture)->metafile));
  // With no buffer the call returns the size needed, and the second call then copies the records.
  const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> bits(size);
  ASSERT_EQ(GetMetaFileBitsEx(metafile, size, bits.data()), size);
  // Eleven 16-bit words make the 22 bytes with no padding between them. The 32-bit key goes low
  // word first, and 100, 60 and 72 are the right edge, the bottom edge and the units an inch.
  uint16_t placeable[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 60, 72, 0, 0, 0};
  uint16_t checksum = 0;
  // The checksum is the XOR of the first ten words: 0xCDD7 ^ 0x9AC6 = 0x5711, and with 100, 60 and
  // 72 it becomes 0x5701.
  for (int i = 0; i < 10; ++i) checksum ^= placeable[i];
  placeable[10] = checksum;
  FILE* out = std::fopen("recorded_shapes.wmf", "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(placeable, sizeof placeable, 1, out);
  std::fwrite(bits.data(), 1, bits.size(), out);
  std::fclose(out);
  XQD::KillPicture(picture);
}

}  // namespace

namespace {

// A PICT played while recording lands in the metafile, bit images included.
TEST(PictureRecording, PictPlayedIntoARecordingPlaysBackItsPixels) {
  const std::string dir = std::string(TABULO_SOURCE_DIR) + "/toolbox/testdata/pict/";
  std::FILE* file = std::fopen((dir + "stripes_37x23.netpbm.pict").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> bytes(8192);
  // Cuts the buffer to the bytes really read; a file longer than 8192 bytes would be truncated.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  ASSERT_GT(bytes.size(), 512u);
  // A PICT file starts with a 512-byte header that is not part of the picture, so the handle gets
  // only what follows it.
  XHandle pict = _XNewHandle(static_cast<XSize>(bytes.size() - 512));
  std::memcpy(*pict, bytes.data() + 512, bytes.size() - 512);

  MemoryPort direct(37, 23);
  XNRect frame = Rect(0, 0, 37, 23);
  // Playing straight to a device gives the reference pixels for the recorded route.
  XQD::DrawPicture(pict, &frame);

  MemoryPort port(37, 23);
  XNPicHandle recording = XQD::OpenPicture(&frame);
  ASSERT_NE(recording, nullptr);
  XQD::DrawPicture(pict, &frame);
  XQD::ClosePicture();
  EXPECT_EQ(port.Drawn().Count(), 0);
  XQD::DrawMetaFile(HeaderOf(recording), &frame);
  int differing = 0;
  // Whole colours are compared, since a mask would only tell white from not white.
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) differing += port.Pixel(x, y) != direct.Pixel(x, y);
  EXPECT_EQ(differing, 0);
  XQD::KillPicture(recording);
  XDisposeHandle(pict);
}

}  // namespace
