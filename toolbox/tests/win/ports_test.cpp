// Ports: opening, the current port, origins, clipping and its lazy rebuild,
// coordinate conversion and recording ports.
#include <gtest/gtest.h>

#include <cstring>

#include "pixel_test_support.h"

namespace {

using toolbox_test::Describe;
using toolbox_test::InRect;
using toolbox_test::MaskOf;
using toolbox_test::MemoryPort;
using toolbox_test::Rect;

// The comparison is by raw bytes, so it means something only while XNRect has no padding between
// its fields.
bool SameRect(const XNRect& a, const XNRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Nothing here calls OpenPort or SetPort: constructing the MemoryPort is enough to make its port
// current. That is why the tests can draw through XQD without naming a port.
TEST(Ports, OpenMakesCurrentAndSetsDefaults) {
  MemoryPort memory(20, 30);
  EXPECT_EQ(XQD::GetCurrentPort(), memory.port());
  void* current = nullptr;
  XQD::GetPort(&current);
  EXPECT_EQ(current, memory.port());
  XNRect rect{};
  XQD::GetPortRect(memory.port(), &rect);
  EXPECT_TRUE(SameRect(rect, Rect(0, 0, 20, 30)));
  EXPECT_EQ(XQD::GetPenMode(), 8);
  EXPECT_EQ(XQD::GetPenSize().h, 1);
  EXPECT_EQ(XQD::GetFgColor(), 33);
  EXPECT_EQ(memory.port()->bkColor, 30);
  EXPECT_EQ(memory.port()->txFont, 1);
  EXPECT_EQ(memory.port()->txSize, 12);
  EXPECT_STREQ(memory.port()->logFont.lfFaceName, "Helv");
  EXPECT_TRUE(memory.port()->mapText);
  EXPECT_EQ(XQD::GetSafeDC(), memory.dc());
  EXPECT_EQ(GetTextAlign(memory.dc()), static_cast<UINT>(TA_BASELINE));
  EXPECT_NE(memory.port()->pen, nullptr);
  EXPECT_NE(memory.port()->brush, nullptr);
  // An offscreen port clips to its own rectangle.
  RECT box{};
  GetRgnBox(XQD::GetClipRgn(memory.port()), &box);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 30);
  EXPECT_EQ(XQD::GetGrafPortSize(), static_cast<int32_t>(sizeof(GrafPort)));
}

TEST(Ports, SetOriginMovesPortRectAndVisRgnButNotClipRgn) {
  MemoryPort memory(64, 64);
  XNRect portRect = Rect(0, 0, 300, 200);
  // The port rectangle is made larger than the 64 by 64 bitmap, so the expected values below come
  // from the rectangle and not from the bitmap size.
  XQD::SetPortRect(memory.port(), &portRect);
  XQD::SetOrigin(100, 50);
  XNRect moved{};
  XQD::GetPortRect(memory.port(), &moved);
  // The size is kept while both corners move: 300 + 100 = 400 and 200 + 50 = 250.
  EXPECT_TRUE(SameRect(moved, Rect(100, 50, 400, 250)));
  RECT clipBox{}, visBox{};
  GetRgnBox(XQD::GetClipRgn(memory.port()), &clipBox);
  GetRgnBox(XQD::GetVisRgn(), &visBox);
  // The clip region keeps its old local coordinates, so code that moves the origin has to set the
  // clip again if it should follow. The visible region moves by itself.
  EXPECT_EQ(clipBox.left, 0);
  EXPECT_EQ(clipBox.top, 0);
  EXPECT_EQ(visBox.left, 100);
  EXPECT_EQ(visBox.top, 50);
}

TEST(Ports, DrawingAfterSetOriginUsesLocalCoordinates) {
  MemoryPort memory(32, 32);
  XQD::SetOrigin(10, 20);
  // SetOrigin left the clip region where it was, so it is replaced by one too large to affect the
  // result.
  XNRect clip = Rect(0, 0, 1000, 1000);
  XQD::ClipRect(&clip);
  const XNRect rect = Rect(10, 20, 20, 30);  // local (10,20) is device (0,0)
  XQD::PaintRect(&rect);
  // Device coordinates are local ones minus the origin, so the far corner (20,30) lands on (20 -
  // 10, 30 - 20) = (10,10).
  const auto expected = MaskOf(32, 32, [](int x, int y) { return InRect(x, y, 0, 0, 10, 10); });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
  XNPoint point{25, 12};  // v, h
  XQD::LocalToGlobal(&point);
  // The origin is subtracted, h 12 - 10 = 2 and v 25 - 20 = 5. GlobalToLocal must then undo
  // exactly that.
  EXPECT_EQ(point.h, 2);
  EXPECT_EQ(point.v, 5);
  XQD::GlobalToLocal(&point);
  EXPECT_EQ(point.h, 12);
  EXPECT_EQ(point.v, 25);
}

// ClipRect stores the region and sets a flag. The first drawing call afterwards hands the clipping
// to the DC and clears the flag, which is why it is read on both sides of PaintRect.
TEST(Ports, ClipRectLimitsDrawing) {
  MemoryPort memory(32, 32);
  const XNRect clip = Rect(5, 5, 15, 15);
  XQD::ClipRect(&clip);
  EXPECT_TRUE(XQD::IsClipNeedsReset(memory.port()));
  const XNRect rect = Rect(0, 0, 20, 20);
  XQD::PaintRect(&rect);
  EXPECT_FALSE(XQD::IsClipNeedsReset(memory.port()));
  const auto expected = MaskOf(32, 32, [](int x, int y) { return InRect(x, y, 5, 5, 15, 15); });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Ports, ClippingIsRebuiltOnlyAfterAChange) {
  MemoryPort memory(32, 32);
  const XNRect clip = Rect(0, 0, 10, 10);
  XQD::ClipRect(&clip);
  const XNRect rect = Rect(0, 0, 32, 32);
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Drawn().Count(), 100);
  // Someone else changes the DC's clipping; without a port change it stays.
  SelectClipRgn(memory.dc(), nullptr);
  memory.Clear();
  XQD::PaintRect(&rect);
  // All 1,024 pixels show that PaintRect did not apply the port's 10 by 10 clip again, which would
  // have given 100. Code that touches the DC's clipping directly therefore has to mark the port
  // itself.
  EXPECT_EQ(memory.Drawn().Count(), 32 * 32);
  // SetClip marks the port, and the next call rebuilds from the port's regions.
  XNRgnHandle region = XQD::NewRgn();
  XQD::SetRectRgn(region, 0, 0, 4, 4);
  XQD::SetClip(region);
  memory.Clear();
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Drawn().Count(), 16);
  XNRgnHandle copy = XQD::NewRgn();
  XQD::GetClip(copy);
  // GetClip fills a region the caller has already created, so the two handles stay separate and
  // each is disposed below.
  EXPECT_EQ(XQD::EqualRgn(copy, region), 1);
  XQD::DisposeRgn(copy);
  XQD::DisposeRgn(region);
}

TEST(Ports, ClipAndVisRegionsIntersect) {
  MemoryPort memory(32, 32);
  // This is the GDI call, applied in place to the port's own visible region, and GDI knows nothing
  // of the port's flag. The ClipRect that follows marks the port, so the rebuild sees both
  // regions.
  SetRectRgn(XQD::GetVisRgn(), 0, 0, 12, 32);
  const XNRect clip = Rect(8, 0, 32, 32);
  XQD::ClipRect(&clip);
  const XNRect rect = Rect(0, 0, 32, 1);
  XQD::PaintRect(&rect);
  // Columns 0 to 12 of the visible region and 8 to 32 of the clip share columns 8 to 11, so four
  // pixels of the one-row rectangle remain.
  const auto expected = MaskOf(32, 32, [](int x, int y) { return InRect(x, y, 8, 0, 12, 1); });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Ports, SavingAndRestoringTheCurrentPort) {
  MemoryPort first(8, 8);
  MemoryPort second(8, 8);
  // The port constructed last is the current one, so first has to be selected explicitly before it
  // can be drawn on.
  EXPECT_EQ(XQD::GetCurrentPort(), second.port());
  void* saved = nullptr;
  XQD::GetPort(&saved);
  XQD::SetPort(first.port());
  const XNRect rect = Rect(0, 0, 8, 8);
  XQD::PaintRect(&rect);
  XQD::SetPort(saved);
  EXPECT_EQ(first.Drawn().Count(), 64);
  EXPECT_EQ(second.Drawn().Count(), 0);
}

TEST(Ports, RecordingPortPushesAndPopsOneStatePerCall) {
  void* port = XQD::NewGrafPort();
  XQD::SetHWND(port, nullptr);
  XQD::SetDC(port, nullptr);
  // The port asks to be a window port, but with neither a window nor a DC OpenPort turns it into a
  // recording port.
  XQD::SetPortKind(port, kWindowPortKind);
  XQD::OpenPort(port);
  GrafPort* record = static_cast<GrafPort*>(port);
  ASSERT_EQ(record->portKind, kRecordingPortKind) << "a port without window and DC records";
  EXPECT_NE(record->drawingDC, record->dc);
  // While the recording is open this field holds a marker and not a usable handle. ClosePort
  // replaces it with the finished metafile.
  EXPECT_EQ(record->metafile, kRecordingOpenMetafile);
  const XNRect rect = Rect(1, 1, 20, 20);
  XQD::PaintRect(&rect);
  EXPECT_EQ(record->clipSaveDepth, 0);
  EXPECT_TRUE(record->clipNeedsReset) << "popping marks the clipping for the next call";
  // A second call shows that the depth does not build up: each call restores the state it saved,
  // leaving the depth at 0.
  XQD::FrameRect(&rect);
  EXPECT_EQ(record->clipSaveDepth, 0);
  XQD::ClosePort(port);
  ASSERT_NE(record->metafile, nullptr);
  EXPECT_NE(record->metafile, kRecordingOpenMetafile);
  // With a null buffer GetMetaFileBitsEx copies nothing and returns the size in bytes.
  EXPECT_GT(GetMetaFileBitsEx(record->metafile, 0, nullptr), 18u) << "drawing was recorded";
  // The handle is read from the port record, so the metafile has to go before DeleteGrafPort takes
  // the record.
  DeleteMetaFile(record->metafile);
  XQD::DeleteGrafPort(port);
}

TEST(Ports, UtilitiesOfTheCurrentPort) {
  MemoryPort memory(8, 8);
  XQD::DisableMapText();
  EXPECT_FALSE(memory.port()->mapText);
  XQD::EnableMapText();
  EXPECT_TRUE(memory.port()->mapText);
  // The values 1 and 2 are dummies that only need to be non-null, so that SetStdProcs can be seen
  // to clear them. Nothing is drawn while they are installed.
  XNCQDProcs procs{reinterpret_cast<void*>(1), reinterpret_cast<void*>(2), nullptr};
  XQD::SetQDGrafProcs(memory.port(), &procs);
  // The port hands back the same address, so it keeps a pointer to the caller's record and not a
  // copy.
  EXPECT_EQ(XQD::GetCQDGrafProcs(memory.port()), &procs);
  XQD::SetStdProcs(&procs);
  EXPECT_EQ(procs.twoColorImageHook, nullptr);
  EXPECT_EQ(procs.getPicProc, nullptr);
}

TEST(Ports, WindowsPointInRectAgreesWithTheDirectComparison) {
  const XNRect rect = Rect(-3, 2, 7, 9);
  // The loops run past all four edges, so the points with h = 7 and v = 9 are included, where a
  // half-open rectangle must say no.
  for (int v = -1; v <= 10; ++v)
    for (int h = -5; h <= 8; ++h) {
      const XNPoint point{static_cast<int16_t>(v), static_cast<int16_t>(h)};
      EXPECT_EQ(XQD::PtInRect(point, &rect), XQD::M_PtInRect(point, &rect)) << h << "," << v;
    }
}

TEST(Ports, InvertedClipRectClipsEverything) {
  MemoryPort memory(16, 16);
  // Left and right are swapped, and so are top and bottom. Sorting the edges would give a 10 by 10
  // clip and let 100 pixels through, but the clip must be empty.
  const XNRect inverted = Rect(12, 12, 2, 2);
  XQD::ClipRect(&inverted);
  const XNRect rect = Rect(0, 0, 16, 16);
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Drawn().Count(), 0) << Describe(memory.Drawn());
}

}  // namespace
