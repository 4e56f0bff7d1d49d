// The Drag Manager without the mouse: flavours offered and read back through
// the OLE support library's data object (the clipboard layouts, rendering on
// request, partial copies, damaged lengths), the handler slots, and drop
// notices delivered straight to a window's OLE drop target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qvole10.h"
#include "scrap_formats.h"
#include "window_test_support.h"
#include "xdrag.h"
#include "xqd.h"
#include "xscrap.h"

namespace {

using toolbox::FourCharType;
using Bytes = std::vector<uint8_t>;

class DragTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_NE(LoadLibraryA("QVOLE10.DLL"), nullptr);
    ASSERT_EQ(XDrag::DragInit(), 1);
    ASSERT_EQ(XDrag::DragInit(), 1);  // later calls answer the same
    ASSERT_EQ(XScrap::Init(toolbox_test::TestMainFrame()->GetSafeHwnd(), nullptr), 1);
  }
  static void TearDownTestSuite() {
    XScrap::StopWinScrap();
    OleUninitialize();
  }
  void SetUp() override { ASSERT_EQ(XDrag::NewDrag(&drag_), 0); }
  void TearDown() override { EXPECT_EQ(XDrag::DisposeDrag(drag_), 0); }

  Bytes Read(uint32_t type, int32_t room = 4096) {
    int32_t size = 0;
    EXPECT_EQ(XDrag::GetFlavorDataSize(drag_, 1, type, &size), 0);
    Bytes buffer(static_cast<size_t>(room));
    int32_t copied = room;
    EXPECT_EQ(XDrag::GetFlavorData(drag_, 1, type, buffer.data(), &copied, 0), 0);
    buffer.resize(static_cast<size_t>(copied));
    return buffer;
  }

  DragReference drag_ = nullptr;
};

TEST_F(DragTest, FlavoursComeBackAsOffered) {
  const std::string text = "Macintosh text\r";
  const Bytes record = {0, 1, 2, 0xFF};
  const Bytes wide = {'W', 'i', 'n', 0};
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TEXT"), text.data(), 15, 0), 0);
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TQrc"), record.data(), 4, 0), 0);
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("WTXT"), wide.data(), 4, 0), 0);
  EXPECT_EQ(Read(FourCharType("TEXT")), Bytes(text.begin(), text.end()));
  EXPECT_EQ(Read(FourCharType("TQrc")), record);
  EXPECT_EQ(Read(FourCharType("WTXT")), wide);
  uint32_t flags = 99;
  EXPECT_EQ(XDrag::GetFlavorFlags(drag_, 1, FourCharType("TQrc"), &flags), 0);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(XDrag::GetFlavorFlags(drag_, 1, FourCharType("NONE"), &flags), XDrag::kBadDragFlavorErr);
  int32_t size = 0;
  EXPECT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("NONE"), &size), XDrag::kBadDragFlavorErr);
  // The private flavour is stored length-prefixed under "Mac-TQrc", as on the clipboard.
  IDataObject* data = nullptr;
  ASSERT_EQ(XDrag::GetDragIDataObject(drag_, &data), 0);
  HGLOBAL block = QvOleGetFormatData(data, RegisterClipboardFormatA("Mac-TQrc"));
  ASSERT_NE(block, nullptr);
  const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  EXPECT_EQ(Bytes(bytes, bytes + GlobalSize(block)), toolbox::MakeLengthPrefixed(record.data(), 4));
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST_F(DragTest, APictureRoundTripKeepsItsFirstWord) {
  // A picture whose size word (0x1234) disagrees with its length.
  const Bytes picture = {0x12, 0x34, 0, 0, 0, 0, 0, 10, 0, 10, 0x11, 0x01, 0xFF};
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("PICT"), picture.data(), 13, 0), 0);
  int32_t size = 0;
  ASSERT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("PICT"), &size), 0);
  EXPECT_EQ(size, 13);
  EXPECT_EQ(Read(FourCharType("PICT")), picture);
}

TEST_F(DragTest, LessRoomCopiesOnlyThatMuch) {
  const std::string text = "0123456789";
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TEXT"), text.data(), 10, 0), 0);
  EXPECT_EQ(Read(FourCharType("TEXT"), 4), Bytes({'0', '1', '2', '3'}));
  Bytes buffer(8);
  int32_t copied = 8;
  ASSERT_EQ(XDrag::GetFlavorData(drag_, 1, FourCharType("TEXT"), buffer.data(), &copied, 7), 0);
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), Bytes({'7', '8', '9'}));
}

int gRenders = 0;
int16_t SendData(uint32_t type, void* reference, uint32_t item, DragReference drag) {
  ++gRenders;
  EXPECT_EQ(item, 1u);
  const std::string* text = static_cast<const std::string*>(reference);
  return XDrag::SetDragItemFlavorData(drag, item, type, text->data(), static_cast<int32_t>(text->size()), 0);
}

TEST_F(DragTest, FlavoursWithoutDataAreRenderedOnRequestOnce) {
  static const std::string text = "rendered late";
  gRenders = 0;
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TQxx"), nullptr, 0, 0), 0);
  int32_t size = 0;
  // Without a send procedure the data cannot be had.
  EXPECT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("TQxx"), &size), XDrag::kMemFullErr);
  ASSERT_EQ(XDrag::SetDragSendProc(drag_, SendData, const_cast<std::string*>(&text)), 0);
  EXPECT_EQ(Read(FourCharType("TQxx")), Bytes(text.begin(), text.end()));
  EXPECT_EQ(Read(FourCharType("TQxx")), Bytes(text.begin(), text.end()));
  EXPECT_EQ(gRenders, 1);
}

TEST_F(DragTest, AStatedLengthBeyondItsBlockIsRefused) {
  // A sender's "Mac-TEXT" block claiming 200 bytes in a block of 8.
  IDataObject* data = nullptr;
  ASSERT_EQ(XDrag::GetDragIDataObject(drag_, &data), 0);
  const uint8_t damaged[8] = {200, 0, 0, 0, 'a', 'b', 'c', 'd'};
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof damaged);
  std::memcpy(GlobalLock(block), damaged, sizeof damaged);
  GlobalUnlock(block);
  ASSERT_TRUE(QvOleOfferFormat(data, RegisterClipboardFormatA("Mac-TEXT"), block, sizeof damaged));
  GlobalFree(block);
  int32_t size = 0;
  EXPECT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("TEXT"), &size), XDrag::kBadDragFlavorErr);
}

TEST_F(DragTest, ObjectFlavoursAndUnsupportedCalls) {
  EXPECT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("OFN "), nullptr, 0, 0), XDrag::kParamErr);
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("OFN "), "C:\\a.tq5", 9, 0), 0);
  EXPECT_EQ(XDrag::SetDragItemFlavorData(drag_, 1, FourCharType("OFN "), "x", 1, 0), XDrag::kParamErr);
  int32_t size = 0;
  EXPECT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("OFN "), &size), 0);
  EXPECT_EQ(size, -1);
  uint16_t count = 0;
  uint32_t item = 0;
  EXPECT_EQ(XDrag::CountDragItems(drag_, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(XDrag::GetDragItemReferenceNumber(drag_, 5, &item), 0);
  EXPECT_EQ(item, 1u);
  XNRect rect{0, 0, 10, 10};
  EXPECT_EQ(XDrag::ZoomRects(&rect, &rect, 1, 0), XDrag::kParamErr);
  EXPECT_EQ(XDrag::CountDragItemFlavors(drag_, 1, &count), XDrag::kParamErr);
  EXPECT_EQ(XDrag::SetDragItemBounds(drag_, 1, &rect), 0);
  XNPoint origin{};
  EXPECT_EQ(XDrag::GetDragOrigin(drag_, &origin), 0);
}

// Handlers for the drop tests: they write what they see.
std::vector<std::string> gSeen;
int16_t gReceiveAnswer = 0;
int16_t Tracker(int16_t message, WindowPtr, void* reference, DragReference drag, DWORD*) {
  int16_t modifiers = 0;
  XDrag::GetDragModifiers(drag, &modifiers, nullptr, nullptr);
  gSeen.push_back("track " + std::to_string(message) + " " + static_cast<const char*>(reference) + " " +
                  std::to_string(modifiers));
  return 0;
}
int16_t OtherTracker(int16_t, WindowPtr, void*, DragReference, DWORD*) { return 0; }
int16_t Receiver(WindowPtr, void*, DragReference drag, DWORD*) {
  uint32_t attributes = 0;
  XDrag::GetDragAttributes(drag, &attributes);
  gSeen.push_back("receive " + std::to_string(attributes));
  return gReceiveAnswer;
}

IDropTarget* DropTargetOf(WindowPtr window) {
  auto* record = static_cast<toolbox::DragTrackingRecord*>(window->port.dragTracking);
  return record != nullptr ? static_cast<IDropTarget*>(record->dropTarget) : nullptr;
}

TEST_F(DragTest, HandlerSlotsTakeOneHandlerEach) {
  WindowPtr window = toolbox_test::MakeWindow(10, 10, 200, 150, 1);
  char name[] = "w";
  ASSERT_EQ(XDrag::InstallTrackingHandler(Tracker, window, name), 0);
  EXPECT_EQ(XDrag::InstallTrackingHandler(Tracker, window, name), XDrag::kDuplicateHandlerErr);
  EXPECT_EQ(XDrag::RemoveTrackingHandler(OtherTracker, window), XDrag::kDuplicateHandlerErr);
  EXPECT_NE(window->port.dragTracking, nullptr);  // nothing removed
  EXPECT_EQ(XDrag::RemoveReceiveHandler(Receiver, window), XDrag::kDuplicateHandlerErr);
  ASSERT_EQ(XDrag::InstallReceiveHandler(Receiver, window, nullptr), 0);
  EXPECT_EQ(XDrag::InstallReceiveHandler(Receiver, window, nullptr), XDrag::kDuplicateHandlerErr);
  EXPECT_EQ(XDrag::RemoveReceiveHandler(Receiver, window), 0);
  EXPECT_EQ(XDrag::RemoveTrackingHandler(Tracker, window), 0);
  EXPECT_EQ(XDrag::RemoveTrackingHandler(Tracker, window), XDrag::kDuplicateHandlerErr);
  // Without a tracking handler the window is no drop target any more.
  EXPECT_EQ(RevokeDragDrop(window->port.window), DRAGDROP_E_NOTREGISTERED);
  toolbox_test::DestroyTestWindow(window);
}

TEST_F(DragTest, DropNoticesBecomeTrackingMessagesAndTheReceiveCall) {
  WindowPtr window = toolbox_test::MakeWindow(10, 10, 200, 150, 2);
  char name[] = "w";
  ASSERT_EQ(XDrag::InstallTrackingHandler(Tracker, window, name), 0);
  IDropTarget* target = DropTargetOf(window);
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TEXT"), "abc", 3, 0), 0);
  IDataObject* data = nullptr;
  ASSERT_EQ(XDrag::GetDragIDataObject(drag_, &data), 0);
  const POINTL point{50, 50};

  // A drop without a receive handler is refused and its effect set to none.
  gSeen.clear();
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target->DragEnter(data, MK_LBUTTON | MK_SHIFT, point, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target->DragOver(MK_LBUTTON | MK_CONTROL | MK_ALT, point, &effect), S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target->Drop(data, 0, point, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"track 2 w 512", "track 3 w 2304", "track 4 w 0"}));

  // With a receive handler: accepted when it answers 0, refused otherwise;
  // a received drag has no image record, so its attributes are 1.
  ASSERT_EQ(XDrag::InstallReceiveHandler(Receiver, window, nullptr), 0);
  for (int16_t answer : {0, -1}) {
    gSeen.clear();
    gReceiveAnswer = answer;
    effect = DROPEFFECT_COPY;
    target->DragEnter(data, MK_LBUTTON, point, &effect);
    effect = DROPEFFECT_COPY;
    target->Drop(data, 0, point, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(answer == 0 ? DROPEFFECT_COPY : DROPEFFECT_NONE));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"track 2 w 0", "receive 1", "track 4 w 0"}));
  }

  // Leaving ends the visit.
  gSeen.clear();
  effect = DROPEFFECT_COPY;
  target->DragEnter(data, MK_LBUTTON, point, &effect);
  target->DragLeave();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"track 2 w 0", "track 4 w 0"}));
  EXPECT_EQ(static_cast<toolbox::DragTrackingRecord*>(window->port.dragTracking)->drag, nullptr);

  EXPECT_EQ(XDrag::RemoveReceiveHandler(Receiver, window), 0);
  EXPECT_EQ(XDrag::RemoveTrackingHandler(Tracker, window), 0);
  toolbox_test::DestroyTestWindow(window);
}

}  // namespace

namespace {

COLORREF PixelOf(WindowPtr window, int x, int y) {
  HDC dc = GetDC(window->port.window);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window->port.window, dc);
  return pixel;
}

TEST_F(DragTest, TheHighlightFramesTheRegionAndHidingItRestoresThePixels) {
  WindowPtr window = toolbox_test::MakeWindow(10, 10, 200, 150, 3);
  UpdateWindow(window->port.window);
  toolbox_test::PumpMessages();
  const COLORREF painted = toolbox_test::ColourOf(3);
  ASSERT_EQ(PixelOf(window, 20, 30), painted);
  void* savedPort = nullptr;
  XQD::GetPort(&savedPort);
  XQD::SetPort(window);
  HRGN region = CreateRectRgn(20, 20, 60, 50);
  ASSERT_EQ(XDrag::ShowDragHilite(drag_, region, TRUE), 0);
  // A frame two pixels wide along the region's edge; the inside untouched.
  for (const POINT& p : {POINT{20, 30}, POINT{21, 30}, POINT{40, 20}, POINT{58, 35}, POINT{40, 48}})
    EXPECT_NE(PixelOf(window, p.x, p.y), painted) << p.x << "," << p.y;
  for (const POINT& p : {POINT{22, 30}, POINT{40, 35}, POINT{19, 30}, POINT{61, 35}})
    EXPECT_EQ(PixelOf(window, p.x, p.y), painted) << p.x << "," << p.y;
  // The kept region is framed again, which takes the frame away.
  DeleteObject(region);
  ASSERT_EQ(XDrag::HideDragHilite(drag_), 0);
  for (const POINT& p : {POINT{20, 30}, POINT{21, 30}, POINT{40, 20}, POINT{58, 35}, POINT{40, 48}})
    EXPECT_EQ(PixelOf(window, p.x, p.y), painted) << p.x << "," << p.y;
  EXPECT_EQ(XDrag::ShowDragHilite(drag_, nullptr, TRUE), XDrag::kParamErr);
  XQD::SetPort(savedPort);
  toolbox_test::DestroyTestWindow(window);
}

}  // namespace
