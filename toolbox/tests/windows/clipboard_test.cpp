// The scrap over the Windows clipboard: text in both character sets and line
// ends, private four-character types, damaged data from other programs,
// pictures offered with delayed rendering and read back as PICT, bitmap and
// metafile, sounds offered as wave data, and the clipboard viewer chain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clipboard_owner.h"
#include "pict_builder.h"
#include "scrap_formats.h"
#include "sound_formats.h"
#include "window_test_support.h"
#include "xscrap.h"
#include "xsound.h"

namespace {

using toolbox::FourCharType;
using toolbox_test::PumpMessages;
using Bytes = std::vector<uint8_t>;

// Runs XScrap against the real system clipboard, so the tests share it with each other and with
// other programs. A typical test puts data through the scrap and reads it with plain clipboard
// calls, or the other way round, which checks the stored form and not just the round trip. Fixture
// tests start from an initialised, empty scrap and an owner window that answers render requests.
// Handle owns one XHandle for its lifetime and serves as source or destination; it looks up the
// block and size again at each reading, because a scrap call may resize it.
class Handle {
 public:
  explicit Handle(const Bytes& bytes = {}) : handle_(_XNewHandle(static_cast<XSize>(bytes.size()))) {
    if (!bytes.empty()) std::memcpy(*handle_, bytes.data(), bytes.size());
  }
  ~Handle() { XDisposeHandle(handle_); }
  XHandle get() const { return handle_; }
  Bytes bytes() const { return Bytes(*handle_, *handle_ + XGetHandleSize(handle_)); }

 private:
  XHandle handle_;
};

// The length comes from the string, so zero bytes inside it are kept and no terminator is added.
Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What another program would read of a standard format (rendered on request).
Bytes ReadAsAnotherProgram(UINT format) {
  Bytes bytes;
  if (!OpenClipboard(nullptr)) return bytes;
  // If the format was only promised, this call makes Windows ask the owner window to render it.
  // The returned handle belongs to the clipboard and is not freed here.
  if (HANDLE data = GetClipboardData(format)) {
    const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(data));
    // Takes the whole block, with any terminator or length prefix. An empty result means the
    // clipboard could not be opened or lacks the format.
    bytes.assign(block, block + GlobalSize(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return bytes;
}

// Puts a block the way another program would, bypassing the scrap.
void PutAsAnotherProgram(UINT format, const Bytes& bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Takes the clipboard away from the scrap's owner window, so what is read next is foreign data.
  EmptyClipboard();
  // The clipboard requires movable memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  // From here the system owns the block, so it is not freed.
  SetClipboardData(format, block);
  CloseClipboard();
}

// A picture 60 wide and 40 high painting the rectangle (20, 10)-(50, 30)
// black, whose size word (0x1234) disagrees with its length.
Bytes TestPicture() {
  toolbox_test::Pict pict(0, 0, 40, 60);
  // Picture coordinates run top, left, bottom, right, so 10, 20, 30, 50 is the rectangle from (20,
  // 10) to (50, 30).
  pict.B(0x11).B(0x01).RectClip(0, 0, 40, 60).Op(0x31).W(10).W(20).W(30).W(50).B(0xFF);
  pict.bytes[0] = 0x12;
  pict.bytes[1] = 0x34;
  return pict.bytes;
}

// Black pixels of a bitmap as "x,y" corners of their bounding box.
std::string BlackBox(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof request.bmiHeader;
  request.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks for rows from the top down, so row 0 is the top of the picture.
  request.bmiHeader.biHeight = -info.bmHeight;
  request.bmiHeader.biPlanes = 1;
  // With 32 bits a pixel the rows need no padding, so y * width + x finds a pixel.
  request.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &request, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // The box starts inside out. With no black pixel it stays so, and a 60 by 40 bitmap gives
  // "60,40--1,-1".
  int left = info.bmWidth, top = info.bmHeight, right = -1, bottom = -1;
  for (int y = 0; y < info.bmHeight; ++y) {
    for (int x = 0; x < info.bmWidth; ++x) {
      // The top byte of a 32-bit pixel carries no colour and is masked off.
      if ((pixels[static_cast<size_t>(y) * info.bmWidth + x] & 0xFFFFFF) != 0) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      // The right and bottom edges are exclusive: a last black column of 49 is reported as 50.
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  return std::to_string(info.bmWidth) + "x" + std::to_string(info.bmHeight) + " black " + std::to_string(left) +
         "," + std::to_string(top) + "-" + std::to_string(right) + "," + std::to_string(bottom);
}

class Scrap : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = toolbox_test::CreateClipboardOwnerWindow();
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(XScrap::Init(owner, nullptr), 1);
    // Removes whatever an earlier test or another program left on the clipboard.
    ASSERT_EQ(XScrap::ZeroScrap(), 0);
  }
  void TearDown() override {
    XScrap::ZeroScrap();
    // The scrap is stopped while its owner window still exists; messages still queued are handled
    // last, so that none reach the next test.
    XScrap::StopWinScrap();
    DestroyWindow(owner);
    PumpMessages();
  }
  HWND owner = nullptr;
};

TEST_F(Scrap, TextPutByTheProgramReachesWindowsWithItsLineEndsAndCharacters) {
  // The byte 0x8E is an accented e in the Macintosh character set and 0xE9 in the Windows one.
  // Each CR must become CR LF.
  const std::string mac = "caf\x8E\rsecond line";
  ASSERT_EQ(XScrap::PutText(mac.data(), static_cast<int32_t>(mac.size())), 1);
  EXPECT_TRUE(XScrap::TestScrap(FourCharType("TEXT")));
  Bytes windows = ReadAsAnotherProgram(CF_TEXT);
  ASSERT_FALSE(windows.empty());
  // Building the string from a pointer stops at the terminator, which the clipboard text must
  // therefore contain.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(windows.data())), "caf\xE9\r\nsecond line");
  // The program reads its own text back unchanged, with its size.
  Handle back;
  int32_t offset = -1;
  EXPECT_EQ(XScrap::GetScrap(back.get(), FourCharType("TEXT"), &offset), static_cast<int32_t>(mac.size()));
  EXPECT_EQ(back.bytes(), B(mac));
  EXPECT_EQ(offset, 0) << "Mac-TEXT was offered first";
  // A null handle asks for the size alone. The Windows form is longer than the Mac one because of
  // the added LF and the terminator.
  EXPECT_EQ(XScrap::GetScrap(nullptr, FourCharType("WTXT"), &offset), static_cast<int32_t>(windows.size()));
  // The offset is the 16 bytes of Mac text that come before this form.
  EXPECT_EQ(offset, 16);
  EXPECT_EQ(XScrap::GetText(back.get()), 1);
}

TEST_F(Scrap, WindowsTextAloneIsReadAsMacintoshText) {
  // Six bytes: a, CR, LF, b, the accented e and the terminator. LF and terminator are dropped on
  // reading, which leaves four.
  PutAsAnotherProgram(CF_TEXT, B(std::string("a\r\nb\xE9\0", 6)));
  Handle text;
  EXPECT_EQ(XScrap::GetScrap(text.get(), FourCharType("TEXT"), nullptr), 4);
  EXPECT_EQ(text.bytes(), B("a\rb\x8E"));
}

// Another thread (as another program or the system's clipboard bridge
// would) holds the clipboard open for a moment: the program's read waits
// for it rather than finding nothing to paste.
TEST_F(Scrap, AClipboardHeldOpenForAMomentIsWaitedFor) {
  const std::string mac = "held";
  ASSERT_EQ(XScrap::PutText(mac.data(), static_cast<int32_t>(mac.size())), 1);
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(opened, nullptr);
  struct Holder {
    HANDLE opened;
    BOOL held = FALSE;
  } holder{opened};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* argument) -> DWORD {
        auto* h = static_cast<Holder*>(argument);
        h->held = OpenClipboard(nullptr);
        // Signalled after held is written, so the test can read that field once the wait returns.
        SetEvent(h->opened);
        Sleep(60);
        if (h->held) CloseClipboard();
        return 0;
      },
      &holder, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The read below must not begin before the other thread has the clipboard, or nothing would be
  // waited for.
  ASSERT_EQ(WaitForSingleObject(opened, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(holder.held);
  Handle back;
  EXPECT_EQ(XScrap::GetScrap(back.get(), FourCharType("TEXT"), nullptr), static_cast<int32_t>(mac.size()));
  EXPECT_EQ(back.bytes(), B(mac));
  // The thread uses holder on this stack and the event, so it must end before either goes away.
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);
  CloseHandle(opened);
}

TEST_F(Scrap, PrivateTypesRoundTripUnderMacFormatNames) {
  const Bytes style = {0, 1, 2, 3, 0xFF};
  ASSERT_EQ(XScrap::PutScrap(5, FourCharType("styl"), style.data()), 1);
  Handle back;
  EXPECT_EQ(XScrap::GetScrap(nullptr, FourCharType("styl"), nullptr), 5);
  EXPECT_EQ(XScrap::GetScrap(back.get(), FourCharType("styl"), nullptr), 5);
  EXPECT_EQ(back.bytes(), style);
  const UINT format = RegisterClipboardFormatA("Mac-styl");
  // The length 5 is stored low byte first, then the five data bytes follow, nine in all.
  EXPECT_EQ(ReadAsAnotherProgram(format), (Bytes{5, 0, 0, 0, 0, 1, 2, 3, 0xFF})) << "4-byte length first";
  // The prefix is accepted in either case, and a short name is filled up with spaces to four
  // characters. PICT and DIB data carry no length prefix.
  const struct {
    UINT format;
    const char* type;
    BOOL lengthPrefixed;
  } cases[] = {
      {format, "styl", TRUE},
      {RegisterClipboardFormatA("mac-ab"), "ab  ", TRUE},
      {RegisterClipboardFormatA("Mac-TEXT"), "TEXT", TRUE},
      {RegisterClipboardFormatA("Mac-PICT"), "PICT", FALSE},
      {CF_DIB, "DIB ", FALSE},
  };
  for (const auto& c : cases) {
    uint32_t type = 0;
    BOOL lengthPrefixed = FALSE;
    XScrap::MapWinToMacType(c.format, &type, &lengthPrefixed);
    EXPECT_EQ(toolbox::FourCharText(type), c.type);
    EXPECT_EQ(lengthPrefixed, c.lengthPrefixed) << c.type;
  }
  // Starts at a value other than 0, so the check proves that a foreign format name sets the type
  // to 0.
  uint32_t type = 1;
  BOOL lengthPrefixed = FALSE;
  XScrap::MapWinToMacType(RegisterClipboardFormatA("Rich Text Format"), &type, &lengthPrefixed);
  EXPECT_EQ(type, 0u);
}

TEST_F(Scrap, ALengthLargerThanItsBlockIsRefused) {
  // Another program's "Mac-TEXT" claims 1000 bytes in a block of 8.
  PutAsAnotherProgram(RegisterClipboardFormatA("Mac-TEXT"), Bytes{0xE8, 0x03, 0, 0, 'a', 'b', 'c', 'd'});
  // Filled beforehand, to show that a refused read leaves the destination as it was.
  Handle text(B("kept"));
  EXPECT_EQ(XScrap::GetScrap(text.get(), FourCharType("TEXT"), nullptr), XScrap::kNoTypeErr);
  // Asking for the size alone must be refused too, or a caller would prepare for 1000 bytes that
  // are not there.
  EXPECT_EQ(XScrap::GetScrap(nullptr, FourCharType("TEXT"), nullptr), XScrap::kNoTypeErr);
  EXPECT_EQ(text.bytes(), B("kept"));
  EXPECT_EQ(XScrap::GetScrap(nullptr, FourCharType("zzzz"), nullptr), XScrap::kNoTypeErr);
}

TEST_F(Scrap, APictureRoundTripsThroughTheClipboard) {
  const Bytes picture = TestPicture();
  Handle original(picture);
  ASSERT_EQ(XScrap::PutScrapPICT(original.get()), 1);
  EXPECT_TRUE(XScrap::TestScrap(FourCharType("PICT")));
  // As PICT: the same bytes, the disagreeing size word included.
  Handle back;
  EXPECT_EQ(XScrap::GetScrap(back.get(), FourCharType("PICT"), nullptr), static_cast<int32_t>(picture.size()));
  EXPECT_EQ(back.bytes(), picture);
  // As another program sees it: wrapped.
  const Bytes wrapped = ReadAsAnotherProgram(RegisterClipboardFormatA("Mac-PICT"));
  EXPECT_EQ(wrapped, toolbox::WrapMacPict(picture.data(), picture.size()));
  // As a bitmap and as a metafile, drawn.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The clipboard owns this bitmap, so it is not deleted, unlike the one that MetaToBitmap makes
  // below.
  HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(BlackBox(bitmap), "60x40 black 20,10-50,30");
  HANDLE metafileBlock = GetClipboardData(CF_METAFILEPICT);
  ASSERT_NE(metafileBlock, nullptr);
  const METAFILEPICT* metafile = static_cast<const METAFILEPICT*>(GlobalLock(metafileBlock));
  EXPECT_EQ(metafile->mm, MM_ANISOTROPIC);
  // 60 * 2540 / 72 is 2116.7, rounded to 2117; the height is 40 * 2540 / 72, or 1411.
  EXPECT_EQ(metafile->xExt, 2117);  // 60 points in hundredths of a millimetre
  EXPECT_EQ(metafile->yExt, 1411);
  HBITMAP drawn = nullptr;
  ASSERT_EQ(XScrap::MetaToBitmap(metafile, &drawn), 0);
  EXPECT_EQ(BlackBox(drawn), "60x40 black 20,10-50,30");
  DeleteObject(drawn);
  GlobalUnlock(metafileBlock);
  CloseClipboard();
}

TEST_F(Scrap, ASoundIsOfferedAsWaveDataMadeWhenAsked) {
  // Marks sound as available for this test; the last line sets the flags back to 0.
  toolbox::SetSoundFlagsForTesting(XSound::kSoundAvailable);
  const Bytes samples = {0x80, 0x90, 0xA0, 0x70, 0x60};
  Handle sound(toolbox::MakeSnd(samples.data(), 5, 11025));
  ASSERT_EQ(XScrap::PutScrapSND(sound.get()), 1);
  EXPECT_TRUE(XScrap::TestScrap(FourCharType("WAVE")));
  // The read asks for the wave form, which has to equal one built directly from the same samples.
  EXPECT_EQ(ReadAsAnotherProgram(CF_WAVE), toolbox::MakeWave(samples.data(), 5, 11025));
  // Read back through the scrap, the wave converts to the same sound.
  Handle wave, back;
  const int32_t size = XScrap::GetScrap(wave.get(), FourCharType("WAVE"), nullptr);
  ASSERT_GT(size, 0);
  ASSERT_EQ(XSound::WaveToSnd(*wave.get(), size, back.get()), 0);
  EXPECT_EQ(back.bytes(), sound.bytes());
  // A sound put again is converted anew, and stays when the owner goes.
  const Bytes other = {1, 2, 3};
  Handle second(toolbox::MakeSnd(other.data(), 3, 8000));
  ASSERT_EQ(XScrap::PutScrapSND(second.get()), 1);
  // Turns what was only promised into real clipboard data, as happens when the owner window is
  // about to go.
  XScrap::RenderAllMsg(0);
  // The samples differ from the first sound's, so a wave kept from the earlier put would be
  // noticed.
  EXPECT_EQ(ReadAsAnotherProgram(CF_WAVE), toolbox::MakeWave(other.data(), 3, 8000));
  toolbox::SetSoundFlagsForTesting(0);
}

TEST_F(Scrap, RenderAllLeavesEveryFormWhenTheOwnerGoes) {
  const std::string mac = "one\rtwo";
  ASSERT_EQ(XScrap::PutText(mac.data(), static_cast<int32_t>(mac.size())), 1);
  // This first read has the Windows form made before RenderAllMsg runs, so both orders of
  // rendering are covered.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ReadAsAnotherProgram(CF_TEXT).data())), "one\r\ntwo");
  XScrap::RenderAllMsg(0);
  // The kept copy is gone, yet both forms stay on the clipboard.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ReadAsAnotherProgram(CF_TEXT).data())), "one\r\ntwo");
  // The Mac form keeps its single CR and starts with its length, 7.
  EXPECT_EQ(ReadAsAnotherProgram(RegisterClipboardFormatA("Mac-TEXT")), (Bytes{7, 0, 0, 0, 'o', 'n', 'e', '\r', 't', 'w', 'o'}));
}

TEST_F(Scrap, MetafilesFlattenAndComeBack) {
  HDC recorder = CreateMetaFileA(nullptr);
  Rectangle(recorder, 0, 0, 10, 10);
  // In hundredths of a millimetre 2540 is one inch, or 72 points, and 1270 is half of that, 36.
  // The closed metafile belongs to the test until the end.
  METAFILEPICT picture{MM_HIMETRIC, 2540, -1270, CloseMetaFile(recorder)};
  Handle flat;
  ASSERT_EQ(XScrap::MetaToMetaFlat(&picture, flat.get()), 0);
  // Without a buffer the call only returns the number of bytes needed.
  const UINT bits = GetMetaFileBitsEx(picture.hMF, 0, nullptr);
  // The flat form is a 24-byte header followed directly by the metafile bits, which is why they
  // are read from offset 24 below.
  ASSERT_EQ(XGetHandleSize(flat.get()), static_cast<XSize>(24 + bits));
  const XNMetaFlat* header = reinterpret_cast<const XNMetaFlat*>(*flat.get());
  EXPECT_EQ(header->right, 72);
  EXPECT_EQ(header->bottom, 36);
  EXPECT_EQ(header->unitsPerInch, 2538);
  EXPECT_EQ(header->marker, 19020);
  EXPECT_EQ(header->mapMode, MM_HIMETRIC);
  HMETAFILE again = SetMetaFileBitsEx(bits, reinterpret_cast<const BYTE*>(*flat.get() + 24));
  HGLOBAL block = nullptr;
  ASSERT_EQ(XScrap::MetaFlatToMeta(header, again, &block), 0);
  const METAFILEPICT* back = static_cast<const METAFILEPICT*>(GlobalLock(block));
  EXPECT_EQ(back->xExt, 2540);
  // The frame in the header shows a positive 36, yet the negative sign comes back.
  EXPECT_EQ(back->yExt, -1270);
  EXPECT_EQ(back->hMF, again);
  GlobalUnlock(block);
  // Frees only the record. The metafile it names is still held in again and deleted at the end.
  GlobalFree(block);
  // Through a picture-and-metafile record, with a copy of the metafile.
  Handle picMeta;
  ASSERT_EQ(XScrap::MetaToPicMeta(&picture, picMeta.get(), TRUE), 0);
  const XNPicMetaHdr* record = reinterpret_cast<const XNPicMetaHdr*>(*picMeta.get());
  EXPECT_EQ(record->frame.right, 72);
  EXPECT_EQ(record->frame.bottom, 36);
  // The record keeps the handle in 32 bits, so the original is narrowed the same way before
  // comparing. A different value shows that a copy was made.
  EXPECT_NE(record->metafile, static_cast<int32_t>(reinterpret_cast<intptr_t>(picture.hMF)));
  ASSERT_EQ(XScrap::PicMetaToMeta(record, &block, FALSE), 0);
  back = static_cast<const METAFILEPICT*>(GlobalLock(block));
  EXPECT_EQ(GetMetaFileBitsEx(back->hMF, 0, nullptr), bits);
  // Deletes the copy made for the record; the original is deleted separately below.
  DeleteMetaFile(back->hMF);
  GlobalUnlock(block);
  GlobalFree(block);
  DeleteMetaFile(again);
  DeleteMetaFile(picture.hMF);
}

// Counts change notices in the window's user data, which starts at 0, and does not pass them on.
// That makes it a probe for whether a notice reached this point of the chain.
LRESULT CALLBACK CountingViewer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWCLIPBOARD) SetWindowLongPtrA(window, GWLP_USERDATA, GetWindowLongPtrA(window, GWLP_USERDATA) + 1);
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(ScrapViewerChain, ChangeNoticesCountAndPassDownTheChain) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = CountingViewer;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "TabuloCountingViewer";
  RegisterClassA(&windowClass);
  HWND viewer = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
  // A new viewer goes to the head of the chain. Joining before the scrap puts this window behind
  // the owner, so it hears of a change only if the scrap passes the notice on.
  HWND before = SetClipboardViewer(viewer);
  HWND owner = toolbox_test::CreateClipboardOwnerWindow();
  ASSERT_EQ(XScrap::Init(owner, nullptr), 1);
  // Handles the notices caused by joining the chain, so they do not count in the starting values
  // taken next.
  PumpMessages();
  const int16_t countBefore = XScrap::InfoScrap()->scrapCount;
  const LONG_PTR viewerBefore = GetWindowLongPtrA(viewer, GWLP_USERDATA);
  ASSERT_EQ(XScrap::ZeroScrap(), 0);
  ASSERT_EQ(XScrap::PutScrap(3, FourCharType("abcd"), "xyz"), 1);
  PumpMessages();
  // Only growth is checked, because clearing and putting may each cause a notice.
  EXPECT_GT(XScrap::InfoScrap()->scrapCount, countBefore);
  EXPECT_GT(GetWindowLongPtrA(viewer, GWLP_USERDATA), viewerBefore) << "the notice went on down the chain";
  EXPECT_EQ(XScrap::InfoScrap()->scrapSize, 512);
  // The name starts after the first byte, and its 11 characters are compared without relying on a
  // terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(XScrap::InfoScrap()->scrapName) + 1, 11), "DEFAULT.CLP");
  // The viewer leaves the chain: the scrap's next viewer becomes the one after it.
  ChangeClipboardChain(viewer, before);
  XScrap::ZeroScrap();
  // Taken after the viewer has left, so any later increase would mean the scrap still sends to it.
  const LONG_PTR viewerAfter = GetWindowLongPtrA(viewer, GWLP_USERDATA);
  XScrap::PutScrap(3, FourCharType("abcd"), "xyz");
  PumpMessages();
  EXPECT_EQ(GetWindowLongPtrA(viewer, GWLP_USERDATA), viewerAfter);
  XScrap::ZeroScrap();
  XScrap::StopWinScrap();
  // The owner goes only after the scrap has stopped using it.
  DestroyWindow(owner);
  DestroyWindow(viewer);
}

}  // namespace
