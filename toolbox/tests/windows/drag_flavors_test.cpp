// The Drag Manager without the mouse: flavours offered and read back through
// the OLE support library's data object (the clipboard layouts, rendering on
// request, partial copies, damaged lengths), pictures crossing as system
// handles (metafiles and bitmaps, to and from another program's data
// object), the handler slots, and drop notices delivered straight to a
// window's OLE drop target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drag_picture_flavours.h"
#include "qvole10.h"
#include "picture_flavour_samples.h"
#include "scrap_formats.h"
#include "window_test_support.h"
#include "xdrag.h"
#include "xqd.h"
#include "xscrap.h"

namespace {

using toolbox::FourCharType;
using toolbox_test::FlatMetafile;
using toolbox_test::MiddleOf;
using toolbox_test::PackedBitmap;
using toolbox_test::PixelsOf;
using Bytes = std::vector<uint8_t>;

// Exercises the drag library from both ends inside one process: flavours are written and read
// through a drag reference, and OLE calls are made on the data object and on a window's drop
// target as a system drag would make them. The fixture starts OLE and the libraries once, and
// gives each test a fresh drag in drag_, which is disposed of afterwards. Handlers and send
// procedures are plain functions, so they report through globals such as gSeen, gRenders and
// gDropped, which a test must clear or overwrite before it relies on them.
class DragTest : public ::testing::Test {
 protected:
  // OLE comes first because drop targets and the clipboard calls of these tests need it on this
  // thread; TearDownTestSuite undoes the steps in reverse.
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
  // Runs after a failed ASSERT in the test body too, so the drag is disposed of even when a test
  // stops halfway.
  void TearDown() override { EXPECT_EQ(XDrag::DisposeDrag(drag_), 0); }

  // Reads a flavour of item 1 and returns just the bytes copied, at most room of them. The size
  // query is checked for success, but its value does not limit the read. The checks are EXPECT
  // because ASSERT cannot be used in a function that returns a value.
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
  // 15 counts the carriage return but not the terminating zero.
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TEXT"), text.data(), 15, 0), 0);
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TQrc"), record.data(), 4, 0), 0);
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("WTXT"), wide.data(), 4, 0), 0);
  EXPECT_EQ(Read(FourCharType("TEXT")), Bytes(text.begin(), text.end()));
  EXPECT_EQ(Read(FourCharType("TQrc")), record);
  EXPECT_EQ(Read(FourCharType("WTXT")), wide);
  // Preset to a value that is not expected, so the 0 below must have been written by the call.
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
  // The comparison takes in the whole block by its GlobalSize, so surplus bytes after the record
  // would fail it too.
  EXPECT_EQ(Bytes(bytes, bytes + GlobalSize(block)), toolbox::MakeLengthPrefixed(record.data(), 4));
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST_F(DragTest, APictureRoundTripKeepsItsFirstWord) {
  // A picture whose size word (0x1234) disagrees with its length.
  const Bytes picture = {0x12, 0x34, 0, 0, 0, 0, 0, 10, 0, 10, 0x11, 0x01, 0xFF};
  // 0x1234 is 4660 while 13 bytes are passed. The test fails if storing the picture rewrites that
  // word with the true length, or if reading takes the length from it.
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("PICT"), picture.data(), 13, 0), 0);
  int32_t size = 0;
  ASSERT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("PICT"), &size), 0);
  EXPECT_EQ(size, 13);
  EXPECT_EQ(Read(FourCharType("PICT")), picture);
}

TEST_F(DragTest, LessRoomCopiesOnlyThatMuch) {
  const std::string text = "0123456789";
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TEXT"), text.data(), 10, 0), 0);
  // Room for 4 of the 10 bytes is no error: the call answers 0 and the count says how much came.
  EXPECT_EQ(Read(FourCharType("TEXT"), 4), Bytes({'0', '1', '2', '3'}));
  Bytes buffer(8);
  int32_t copied = 8;
  // The last argument is the offset to start from. From 7 only 10 - 7 = 3 bytes remain, so the
  // count drops to 3 although there is room for 8.
  ASSERT_EQ(XDrag::GetFlavorData(drag_, 1, FourCharType("TEXT"), buffer.data(), &copied, 7), 0);
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), Bytes({'7', '8', '9'}));
}

// Counts the calls of SendData; the test sets it to 0 first.
int gRenders = 0;
// The reference is the pointer given to SetDragSendProc, so it must point to a std::string that is
// still alive whenever a flavour is asked for.
int16_t SendData(uint32_t type, void* reference, uint32_t item, DragReference drag) {
  ++gRenders;
  EXPECT_EQ(item, 1u);
  const std::string* text = static_cast<const std::string*>(reference);
  return XDrag::SetDragItemFlavorData(drag, item, type, text->data(), static_cast<int32_t>(text->size()), 0);
}

TEST_F(DragTest, FlavoursWithoutDataAreRenderedOnRequestOnce) {
  // Static, so the string outlives the test body: the drag holds a pointer to it until TearDown
  // disposes of the drag.
  static const std::string text = "rendered late";
  gRenders = 0;
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("TQxx"), nullptr, 0, 0), 0);
  int32_t size = 0;
  // Without a send procedure the data cannot be had.
  EXPECT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("TQxx"), &size), XDrag::kMemFullErr);
  ASSERT_EQ(XDrag::SetDragSendProc(drag_, SendData, const_cast<std::string*>(&text)), 0);
  EXPECT_EQ(Read(FourCharType("TQxx")), Bytes(text.begin(), text.end()));
  EXPECT_EQ(Read(FourCharType("TQxx")), Bytes(text.begin(), text.end()));
  // Each Read asks for the size and then for the data, which makes four requests after the send
  // procedure is set. One render means the first answer was kept for the other three.
  EXPECT_EQ(gRenders, 1);
}

TEST_F(DragTest, AStatedLengthBeyondItsBlockIsRefused) {
  // A sender's "Mac-TEXT" block claiming 200 bytes in a block of 8.
  IDataObject* data = nullptr;
  ASSERT_EQ(XDrag::GetDragIDataObject(drag_, &data), 0);
  // The first four bytes are the length, lowest byte first: 200, with only 4 bytes of data behind
  // it. The block goes in through the data object because AddDragItemFlavor takes the data and its
  // length, not a ready-made prefix.
  const uint8_t damaged[8] = {200, 0, 0, 0, 'a', 'b', 'c', 'd'};
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof damaged);
  std::memcpy(GlobalLock(block), damaged, sizeof damaged);
  GlobalUnlock(block);
  // The test still owns its block after the offer and frees it itself.
  ASSERT_TRUE(QvOleOfferFormat(data, RegisterClipboardFormatA("Mac-TEXT"), block, sizeof damaged));
  GlobalFree(block);
  int32_t size = 0;
  EXPECT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("TEXT"), &size), XDrag::kBadDragFlavorErr);
}

TEST_F(DragTest, ObjectFlavoursAndUnsupportedCalls) {
  EXPECT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("OFN "), nullptr, 0, 0), XDrag::kParamErr);
  // The 9 bytes are the 8 characters of the path and the terminating zero. Unlike other flavours
  // this one cannot be promised with null data, nor filled in later through SetDragItemFlavorData.
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("OFN "), "C:\\a.tq5", 9, 0), 0);
  EXPECT_EQ(XDrag::SetDragItemFlavorData(drag_, 1, FourCharType("OFN "), "x", 1, 0), XDrag::kParamErr);
  int32_t size = 0;
  EXPECT_EQ(XDrag::GetFlavorDataSize(drag_, 1, FourCharType("OFN "), &size), 0);
  // The size query succeeds but gives -1 instead of a byte count, so a caller must not size a
  // buffer from it unchecked.
  EXPECT_EQ(size, -1);
  uint16_t count = 0;
  uint32_t item = 0;
  EXPECT_EQ(XDrag::CountDragItems(drag_, &count), 0);
  EXPECT_EQ(count, 1);
  // The index 5 is beyond the single item, yet the call answers 0 and gives item 1.
  EXPECT_EQ(XDrag::GetDragItemReferenceNumber(drag_, 5, &item), 0);
  EXPECT_EQ(item, 1u);
  XNRect rect{0, 0, 10, 10};
  // These calls pin down the status codes callers see: ZoomRects and CountDragItemFlavors answer
  // kParamErr, while setting the bounds and asking for the origin answer 0.
  EXPECT_EQ(XDrag::ZoomRects(&rect, &rect, 1, 0), XDrag::kParamErr);
  EXPECT_EQ(XDrag::CountDragItemFlavors(drag_, 1, &count), XDrag::kParamErr);
  EXPECT_EQ(XDrag::SetDragItemBounds(drag_, 1, &rect), 0);
  XNPoint origin{};
  EXPECT_EQ(XDrag::GetDragOrigin(drag_, &origin), 0);
}

// Handlers for the drop tests: they write what they see.
std::vector<std::string> gSeen;
// What Receiver returns: 0 accepts the drop, another value refuses it.
int16_t gReceiveAnswer = 0;
// The reference must be a zero-terminated string, as it is put into the line. An entry such as
// "track 2 w 512" holds the message, the reference given at installation and the modifiers.
int16_t Tracker(int16_t message, WindowPtr, void* reference, DragReference drag, DWORD*) {
  int16_t modifiers = 0;
  XDrag::GetDragModifiers(drag, &modifiers, nullptr, nullptr);
  gSeen.push_back("track " + std::to_string(message) + " " + static_cast<const char*>(reference) + " " +
                  std::to_string(modifiers));
  return 0;
}
// Serves as a handler that differs from Tracker, to show that removal compares the function.
int16_t OtherTracker(int16_t, WindowPtr, void*, DragReference, DWORD*) { return 0; }
int16_t Receiver(WindowPtr, void*, DragReference drag, DWORD*) {
  uint32_t attributes = 0;
  XDrag::GetDragAttributes(drag, &attributes);
  gSeen.push_back("receive " + std::to_string(attributes));
  return gReceiveAnswer;
}

// Gives null while the window has no tracking record. The pointer is borrowed, without a reference
// of its own, so it must not be used after the tracking handler is removed.
IDropTarget* DropTargetOf(WindowPtr window) {
  auto* record = static_cast<toolbox::DragTrackingRecord*>(window->port.dragTracking);
  return record != nullptr ? static_cast<IDropTarget*>(record->dropTarget) : nullptr;
}

TEST_F(DragTest, HandlerSlotsTakeOneHandlerEach) {
  WindowPtr window = toolbox_test::MakeWindow(10, 10, 200, 150, 1);
  char name[] = "w";
  ASSERT_EQ(XDrag::InstallTrackingHandler(Tracker, window, name), 0);
  // The same code answers three mistakes in this test: installing into a taken slot, removing a
  // function other than the installed one, and removing from an empty slot.
  EXPECT_EQ(XDrag::InstallTrackingHandler(Tracker, window, name), XDrag::kDuplicateHandlerErr);
  EXPECT_EQ(XDrag::RemoveTrackingHandler(OtherTracker, window), XDrag::kDuplicateHandlerErr);
  EXPECT_NE(window->port.dragTracking, nullptr);  // nothing removed
  EXPECT_EQ(XDrag::RemoveReceiveHandler(Receiver, window), XDrag::kDuplicateHandlerErr);
  ASSERT_EQ(XDrag::InstallReceiveHandler(Receiver, window, nullptr), 0);
  EXPECT_EQ(XDrag::InstallReceiveHandler(Receiver, window, nullptr), XDrag::kDuplicateHandlerErr);
  // Taking out the receive handler leaves the tracking handler in place, as the next removal still
  // succeeds.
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
  // The effect goes in as what the source allows and comes out as what the target chose, so it is
  // set again before each call. Copy and move together come back as copy alone.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target->DragEnter(data, MK_LBUTTON | MK_SHIFT, point, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target->DragOver(MK_LBUTTON | MK_CONTROL | MK_ALT, point, &effect), S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(target->Drop(data, 0, point, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  // Entering, moving over and leaving arrive as 2, 3 and 4; the drop without a receive handler
  // ends the visit with 4. The mouse button adds nothing to the modifiers, shift gives 512, and
  // control with alt gives 2304, which is 2048 + 256.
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
    // The receive call comes between entering and leaving, and leaving is reported whatever the
    // receiver answered.
    EXPECT_EQ(gSeen, (std::vector<std::string>{"track 2 w 0", "receive 1", "track 4 w 0"}));
  }

  // Leaving ends the visit.
  gSeen.clear();
  effect = DROPEFFECT_COPY;
  target->DragEnter(data, MK_LBUTTON, point, &effect);
  target->DragLeave();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"track 2 w 0", "track 4 w 0"}));
  // The window's record refers to a drag only during a visit, so a handler must not keep the
  // reference beyond it.
  EXPECT_EQ(static_cast<toolbox::DragTrackingRecord*>(window->port.dragTracking)->drag, nullptr);

  EXPECT_EQ(XDrag::RemoveReceiveHandler(Receiver, window), 0);
  EXPECT_EQ(XDrag::RemoveTrackingHandler(Tracker, window), 0);
  toolbox_test::DestroyTestWindow(window);
}

}  // namespace

namespace {

// Takes client coordinates and reads what is on the screen now, so the window must be painted and
// uncovered at that point.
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
  // Checked beforehand, because an unpainted window would also satisfy the later checks that the
  // frame's pixels differ.
  ASSERT_EQ(PixelOf(window, 20, 30), painted);
  void* savedPort = nullptr;
  XQD::GetPort(&savedPort);
  // ShowDragHilite is given no window, so the port to draw in has to be the current one; the
  // earlier port is put back before this window is destroyed.
  XQD::SetPort(window);
  // Right and bottom edges lie outside a region, so it covers x 20 to 59 and y 20 to 49. A frame
  // of two pixels therefore takes x 20, 21, 58 and 59 and y 20, 21, 48 and 49, while 22,30 is
  // already inside.
  HRGN region = CreateRectRgn(20, 20, 60, 50);
  ASSERT_EQ(XDrag::ShowDragHilite(drag_, region, TRUE), 0);
  // A frame two pixels wide along the region's edge; the inside untouched.
  for (const POINT& p : {POINT{20, 30}, POINT{21, 30}, POINT{40, 20}, POINT{58, 35}, POINT{40, 48}})
    EXPECT_NE(PixelOf(window, p.x, p.y), painted) << p.x << "," << p.y;
  for (const POINT& p : {POINT{22, 30}, POINT{40, 35}, POINT{19, 30}, POINT{61, 35}})
    EXPECT_EQ(PixelOf(window, p.x, p.y), painted) << p.x << "," << p.y;
  // The kept region is framed again, which takes the frame away.
  DeleteObject(region);
  // The test's own region handle is deleted by now, so hiding cannot depend on it.
  ASSERT_EQ(XDrag::HideDragHilite(drag_), 0);
  for (const POINT& p : {POINT{20, 30}, POINT{21, 30}, POINT{40, 20}, POINT{58, 35}, POINT{40, 48}})
    EXPECT_EQ(PixelOf(window, p.x, p.y), painted) << p.x << "," << p.y;
  EXPECT_EQ(XDrag::ShowDragHilite(drag_, nullptr, TRUE), XDrag::kParamErr);
  XQD::SetPort(savedPort);
  toolbox_test::DestroyTestWindow(window);
}

Bytes gPromised[2];  // "META" and "BIT ", given when asked for
// A type other than "META" is given the bitmap, so the test must offer no further flavours without
// data.
int16_t SendPicture(uint32_t type, void*, uint32_t item, DragReference drag) {
  const Bytes& bytes = gPromised[type == FourCharType("META") ? 0 : 1];
  return XDrag::SetDragItemFlavorData(drag, item, type, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
}

TEST_F(DragTest, PicturesAreOfferedAsTheSystemsHandlesRenderedOnRequest) {
  gPromised[0] = FlatMetafile(RGB(0, 0, 255));
  gPromised[1] = PackedBitmap();
  ASSERT_EQ(XDrag::SetDragSendProc(drag_, SendPicture, nullptr), 0);
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("META"), nullptr, 0, 0), 0);
  ASSERT_EQ(XDrag::AddDragItemFlavor(drag_, 1, FourCharType("BIT "), nullptr, 0, 0), 0);
  IDataObject* data = nullptr;
  ASSERT_EQ(XDrag::GetDragIDataObject(drag_, &data), 0);

  // Another program asks as the clipboard formats are asked for: the
  // metafile's bits and the bitmap's pixels are the sender's.
  FORMATETC metafile{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  STGMEDIUM medium{};
  ASSERT_EQ(data->GetData(&metafile, &medium), S_OK);
  ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_MFPICT));
  const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(medium.hMetaFilePict));
  EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
  // With MM_ANISOTROPIC the extent is in hundredths of a millimetre: 5080 is 50.8 mm, or two
  // inches.
  EXPECT_EQ(picture->xExt, 5080);
  // The first call, with no buffer, gives the size needed and the second fills it. Both must come
  // before ReleaseStgMedium, which deletes the metafile.
  Bytes bits(GetMetaFileBitsEx(picture->hMF, 0, nullptr));
  GetMetaFileBitsEx(picture->hMF, static_cast<UINT>(bits.size()), bits.data());
  GlobalUnlock(medium.hMetaFilePict);
  ReleaseStgMedium(&medium);
  // The flattened form is an XNMetaFlat header followed by the metafile's bits, so the header is
  // skipped for the comparison.
  EXPECT_EQ(bits, Bytes(gPromised[0].begin() + sizeof(XNMetaFlat), gPromised[0].end()));

  FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
  ASSERT_EQ(data->GetData(&bitmap, &medium), S_OK);
  ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_GDI));
  EXPECT_EQ(PixelsOf(medium.hBitmap), PixelsOf(gPromised[1]));
  ReleaseStgMedium(&medium);
  // Neither comes as a global block.
  bitmap.tymed = metafile.tymed = TYMED_HGLOBAL;
  EXPECT_EQ(data->QueryGetData(&bitmap), DV_E_TYMED);
  EXPECT_EQ(data->GetData(&metafile, &medium), DV_E_TYMED);

  // Read back through the drag: the same flattened metafile and pixels.
  EXPECT_EQ(Read(FourCharType("META"), 100000), gPromised[0]);
  EXPECT_EQ(PixelsOf(Read(FourCharType("BIT "))), PixelsOf(gPromised[1]));
}

TEST_F(DragTest, PicturesNotWholeAreRefused) {
  Bytes bitmap = PackedBitmap();
  // One byte less than the header calls for is enough to have the bitmap refused.
  bitmap.resize(bitmap.size() - 1);
  Bytes metafile = FlatMetafile(RGB(255, 0, 0));
  metafile[10] = 0;  // not the flattened header's marker
  for (const auto& [type, bytes] : {std::pair{FourCharType("BIT "), bitmap}, std::pair{FourCharType("META"), metafile}})
    EXPECT_EQ(XDrag::AddDragItemFlavor(drag_, 1, type, bytes.data(),
                                       static_cast<int32_t>(bytes.size()), 0),
              XDrag::kBadDragFlavorErr)
        << type;
  // The sizes a packed bitmap's header states: whole ones, and those refused.
  struct Case {
    const char* what;
    LONG width, height;
    WORD bits;
    DWORD compression, coloursUsed;
    // The expected size leaves out the info header and is 0 for a refusal. Rows are padded to 4
    // bytes: 6 pixels of 24 bits take 18 bytes, padded to 20, and 4 rows make 80. At 4 bits, 9
    // pixels take 5 bytes, padded to 8, and a table of 3 entries adds 12.
    size_t size, colours;
  } cases[] = {
      {"24 bits, rows of 4 bytes", 6, 4, 24, BI_RGB, 0, 80, 0},
      {"top-down", 6, -4, 24, BI_RGB, 0, 80, 0},
      {"8 bits, the whole table", 3, 2, 8, BI_RGB, 0, 1024 + 8, 1024},
      {"4 bits, a table of 3", 9, 1, 4, BI_RGB, 3, 12 + 8, 12},
      {"a table beyond the depth", 3, 2, 8, BI_RGB, 300, 0, 0},
      {"no width", 0, 2, 24, BI_RGB, 0, 0, 0},
      {"beyond the largest picture", 70000, 70000, 32, BI_RGB, 0, 0, 0},
      {"compressed", 3, 2, 8, BI_RLE8, 0, 0, 0},
      {"16 bits", 3, 2, 16, BI_RGB, 0, 0, 0},
  };
  // With no colour count stated, 8 bits mean a full table of 256 entries of 4 bytes, or 1024; a
  // stated 300 exceeds that and is refused. 70000 by 70000 pixels of 4 bytes would be 19.6 billion
  // bytes, more than 32 bits can hold.
  for (const Case& c : cases) {
    // The image size field is 0 in each case, so the size has to be worked out from the dimensions
    // and the depth.
    const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bits, c.compression, 0, 0, 0,
                                  c.coloursUsed, 0};
    size_t colours = 99;
    EXPECT_EQ(toolbox::PackedBitmapSize(header, &colours), c.size) << c.what;
    if (c.size != 0) {
      EXPECT_EQ(colours, c.colours) << c.what;
    }
  }
}

// A receiver keeping the picture flavours of the drop.
Bytes gDropped[2];
// Copies both pictures into gDropped, because the drag is gone by the time the test compares them.
// A failed query or read answers -1, which refuses the drop and shows up as an effect of none.
int16_t PictureReceiver(WindowPtr, void*, DragReference drag, DWORD*) {
  for (int i = 0; i < 2; ++i) {
    const uint32_t type = i == 0 ? FourCharType("META") : FourCharType("BIT ");
    int32_t size = 0;
    if (XDrag::GetFlavorDataSize(drag, 1, type, &size) != 0) return -1;
    gDropped[i].assign(static_cast<size_t>(size), 0);
    if (XDrag::GetFlavorData(drag, 1, type, gDropped[i].data(), &size, 0) != 0) return -1;
  }
  return 0;
}

// Closing the recorder ends the recording and yields the handle, which the caller then owns and
// must delete or hand over. The brush can go before that, as the fill is already recorded.
HENHMETAFILE FilledEnhancedMetafile(COLORREF colour) {
  HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT all{0, 0, 120, 60};
  FillRect(recorder, &all, brush);
  DeleteObject(brush);
  return CloseEnhMetaFile(recorder);
}

TEST_F(DragTest, AnEnhancedMetafileAloneIsReadAsAMetafile) {
  HENHMETAFILE enhanced = FilledEnhancedMetafile(RGB(0, 0, 255));
  IDataObject* data = nullptr;
  ASSERT_EQ(XDrag::GetDragIDataObject(drag_, &data), 0);
  // The handle is passed in the place of a memory block, with a size of 0 because a metafile
  // handle has no block length.
  ASSERT_TRUE(QvOleOfferFormat(data, CF_ENHMETAFILE, reinterpret_cast<HGLOBAL>(enhanced), 0));
  DeleteEnhMetaFile(enhanced);  // the data object keeps its own
  uint32_t flags = 0;
  // The drag reports "META" as present although nothing but the enhanced format was offered; the
  // read below then has to deliver it flattened.
  EXPECT_EQ(XDrag::GetFlavorFlags(drag_, 1, FourCharType("META"), &flags), 0);
  const Bytes flat = Read(FourCharType("META"), 100000);
  EXPECT_EQ(MiddleOf(flat), RGB(0, 0, 255));
}

TEST_F(DragTest, ADropFromAnotherProgramGivesItsPictures) {
  // Another program's data object: the system clipboard's, holding an
  // enhanced metafile filled with green and a bitmap.
  HENHMETAFILE enhanced = FilledEnhancedMetafile(RGB(0, 255, 0));
  const Bytes packed = PackedBitmap();
  HDC screen = GetDC(nullptr);
  // The pixels are taken from directly behind the info header, so the packed bitmap must have no
  // colour table.
  HBITMAP bitmap = CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(packed.data()), CBM_INIT,
                                  packed.data() + sizeof(BITMAPINFOHEADER),
                                  reinterpret_cast<const BITMAPINFO*>(packed.data()), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Once SetClipboardData succeeds the system owns the handle, so neither the metafile nor the
  // bitmap is deleted by the test.
  ASSERT_NE(SetClipboardData(CF_ENHMETAFILE, enhanced), nullptr);
  ASSERT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
  CloseClipboard();
  IDataObject* foreign = nullptr;
  ASSERT_EQ(OleGetClipboard(&foreign), S_OK);

  WindowPtr window = toolbox_test::MakeWindow(10, 10, 200, 150, 4);
  char name[] = "p";
  ASSERT_EQ(XDrag::InstallTrackingHandler(Tracker, window, name), 0);
  ASSERT_EQ(XDrag::InstallReceiveHandler(PictureReceiver, window, nullptr), 0);
  IDropTarget* target = DropTargetOf(window);
  ASSERT_NE(target, nullptr);
  const POINTL point{50, 50};
  DWORD effect = DROPEFFECT_COPY;
  // The drop target is handed the clipboard's data object rather than that of drag_, so the
  // receiver's drag has to be built around an object this library did not fill.
  target->DragEnter(foreign, MK_LBUTTON, point, &effect);
  effect = DROPEFFECT_COPY;
  target->Drop(foreign, 0, point, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(MiddleOf(gDropped[0]), RGB(0, 255, 0));
  // Pixels are compared rather than bytes, since a bitmap that has been through a system handle
  // may come back with a different header or row order.
  EXPECT_EQ(PixelsOf(gDropped[1]), PixelsOf(packed));

  foreign->Release();
  EXPECT_EQ(XDrag::RemoveReceiveHandler(PictureReceiver, window), 0);
  EXPECT_EQ(XDrag::RemoveTrackingHandler(Tracker, window), 0);
  toolbox_test::DestroyTestWindow(window);
  OleFlushClipboard();
  // Empties the clipboard so that the pictures do not stay behind for later tests or other
  // programs.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

}  // namespace
