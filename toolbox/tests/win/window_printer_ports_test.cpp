// Window ports (found again through the "thePort" window property) and
// printer ports (page-sized, rectangle clipping in device units), with
// cursor obscuring, which needs a window under the cursor.
#include <gtest/gtest.h>

#include "pixel_test_support.h"
#include "toolbox_state.h"
#include "xevt.h"
#include "xml_library.h"

namespace {

using toolbox_test::Describe;
using toolbox_test::InRect;
using toolbox_test::MaskOf;
using toolbox_test::MemoryPort;
using toolbox_test::Rect;

// Drives window ports and printer ports through XQD calls and checks the result in GDI state or
// drawn pixels. A window test gives a new port its window, a null DC and its kind before OpenPort,
// since opening acts on those values; later drawing calls name no port and go to the open one.
// ClosePort and DeleteGrafPort come before the end of the test, while the TestWindow still exists,
// because its destructor destroys the window. Printer tests draw through a MemoryPort and compare
// masks. Library state in toolbox::State() outlives a test, so what a test changes there has to be
// put back.
class TestWindow {
 public:
  TestWindow(int x, int y, int width, int height) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TabuloToolboxTestWindow";
    RegisterClassA(&windowClass);  // a second registration fails harmlessly
    // WS_POPUP alone has no caption or border, so the client area equals the requested size.
    // Without WS_VISIBLE the window stays hidden.
    window_ = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, x, y, width, height,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  ~TestWindow() { DestroyWindow(window_); }
  HWND handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

TEST(WindowPorts, OpenFindsTheWindowAndItsClientArea) {
  TestWindow window(0, 0, 120, 80);
  ASSERT_NE(window.handle(), nullptr);
  void* port = XQD::NewGrafPort();
  XQD::SetHWND(port, window.handle());
  XQD::SetDC(port, nullptr);
  XQD::SetPortKind(port, kWindowPortKind);
  XQD::OpenPort(port);
  RECT client{};
  GetClientRect(window.handle(), &client);
  XNRect portRect{};
  XQD::GetPortRect(port, &portRect);
  EXPECT_EQ(portRect.right, client.right);
  EXPECT_EQ(portRect.bottom, client.bottom);
  EXPECT_EQ(XQD::GetHWND(), window.handle());
  // The port was given a null DC, so this one was obtained by OpenPort.
  EXPECT_NE(XQD::GetDC(), nullptr);
  // The port is found from the window through the property's block.
  HANDLE block = GetPropA(window.handle(), MAKEINTATOM(toolbox::State().portAtom));
  ASSERT_NE(block, nullptr);
  // The property holds a local memory handle, not the port itself; the first pointer in the locked
  // block is the port.
  void** slot = static_cast<void**>(LocalLock(block));
  EXPECT_EQ(*slot, port);
  LocalUnlock(block);
  // The clip region is the whole screen; the visible region is the client area.
  RECT clipBox{};
  GetRgnBox(XQD::GetClipRgn(port), &clipBox);
  EXPECT_EQ(clipBox.right, GetDeviceCaps(XQD::GetSafeDC(), HORZRES));
  EXPECT_EQ(clipBox.bottom, GetDeviceCaps(XQD::GetSafeDC(), VERTRES));
  // After the window grows, UpdateGrafPort takes the new client area.
  SetWindowPos(window.handle(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
  // The window is now 200 by 150. SWP_NOMOVE makes the zero position ignored, so only the size has
  // changed.
  XQD::UpdateGrafPort(port);
  GetClientRect(window.handle(), &client);
  XQD::GetPortRect(port, &portRect);
  EXPECT_EQ(portRect.right, client.right);
  EXPECT_EQ(portRect.bottom, client.bottom);
  XQD::ClosePort(port);
  // Closing must take the property off the window, or a later lookup would find a dead port. The
  // window has to be alive for this check.
  EXPECT_EQ(GetPropA(window.handle(), MAKEINTATOM(toolbox::State().portAtom)), nullptr);
  XQD::DeleteGrafPort(port);
}

TEST(WindowPorts, ObscureCursorTwiceHidesOnceAndFixCursorUndoesIt) {
  POINT cursor{};
  GetCursorPos(&cursor);
  // Places the pointer at (10, 10) inside a 40 by 40 window: a cursor at (300, 200) gives a window
  // from (290, 190) to (330, 230).
  TestWindow window(cursor.x - 10, cursor.y - 10, 40, 40);
  void* port = XQD::NewGrafPort();
  XQD::SetHWND(port, window.handle());
  XQD::SetDC(port, nullptr);
  XQD::SetPortKind(port, kWindowPortKind);
  XQD::OpenPort(port);
  XQD::ObscureCursor();
  XQD::ObscureCursor();
  // The second call must not count again, so that a single FixCursor brings the count back to 0.
  EXPECT_EQ(toolbox::State().obscureCount, 1);
  XEvt::FixCursor();
  EXPECT_EQ(toolbox::State().obscureCount, 0);
  XEvt::FixCursor();  // nothing left to undo
  EXPECT_EQ(toolbox::State().obscureCount, 0);
  XQD::ClosePort(port);
  XQD::DeleteGrafPort(port);
}

TEST(WindowPorts, PatternBrushesAlignWithTheScreen) {
  // Neither coordinate is a multiple of 8, so a brush origin left at (0, 0) would fail: 13 % 8 and
  // 21 % 8 are both 5.
  TestWindow window(13, 21, 64, 48);
  void* port = XQD::NewGrafPort();
  XQD::SetHWND(port, window.handle());
  XQD::SetDC(port, nullptr);
  XQD::SetPortKind(port, kWindowPortKind);
  XQD::OpenPort(port);
  POINT clientOrigin{0, 0};
  ClientToScreen(window.handle(), &clientOrigin);
  XQD::PenPat(XQD::GetQDPattern(2));
  const XNRect rect = Rect(0, 0, 8, 8);
  XQD::PaintRect(&rect);
  // Starts at a value no remainder here can have, so a query that writes nothing cannot pass.
  POINT brushOrigin{-1, -1};
  GetBrushOrgEx(XQD::GetSafeDC(), &brushOrigin);
  EXPECT_EQ(brushOrigin.x, clientOrigin.x % 8);
  EXPECT_EQ(brushOrigin.y, clientOrigin.y % 8);
  XQD::ClosePort(port);
  XQD::DeleteGrafPort(port);
}

TEST(WindowPorts, Win32sRefusesTheResourceInstanceBesideAnOlderApplication) {
  // Both values are global to the process and are restored at the end, so later tests see the
  // state they had.
  const unsigned char savedWin32s = gIsWin32s;
  const HINSTANCE savedInstance = GetXMacLibResourceInstance();
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "QVPRO3Frame";
  RegisterClassA(&windowClass);
  gIsWin32s = 1;
  EXPECT_EQ(SetXMacLibResourceInstance(GetModuleHandleA(nullptr)), 1) << "no such window yet";
  HWND older = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(older, nullptr);
  // The same call that succeeded above is refused once a window of this class exists; nothing else
  // has changed between the two.
  EXPECT_EQ(SetXMacLibResourceInstance(GetModuleHandleA(nullptr)), 0);
  DestroyWindow(older);
  gIsWin32s = savedWin32s;
  // Written straight into the state, so the restore does not depend on the setter accepting the
  // value.
  toolbox::State().resourceInstance = savedInstance;
}

TEST(PrinterPorts, PageSizedPortWithRectangleClipping) {
  MemoryPort memory(48, 48, kPrinterPortKind);
  GrafPort* port = memory.port();
  XNRect portRect{};
  XQD::GetPortRect(port, &portRect);
  // The port takes the size the device reports, not the 48 by 48 of the bitmap behind it.
  EXPECT_EQ(portRect.right, GetDeviceCaps(memory.dc(), HORZRES));
  EXPECT_EQ(portRect.bottom, GetDeviceCaps(memory.dc(), VERTRES));
  EXPECT_EQ(port->printerShiftX, 0);
  EXPECT_FALSE(port->patternBitmaps) << "a 96-dpi device is not a high-resolution printer";
  // Until a clip is set, the port only borrows the shared empty region.
  EXPECT_EQ(port->printerClipRgn, toolbox::State().sharedEmptyRegion);
  const XNRect clip = Rect(4, 6, 20, 30);
  XQD::ClipRect(&clip);
  // Covers the whole bitmap, so whatever stays blank was held back by the clip.
  const XNRect rect = Rect(0, 0, 48, 48);
  XQD::PaintRect(&rect);
  const auto expected = MaskOf(48, 48, [](int x, int y) { return InRect(x, y, 4, 6, 20, 30); });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
  ASSERT_NE(port->printerClipRgn, toolbox::State().sharedEmptyRegion)
      << "the box is remembered in a region of the port's own";
  RECT remembered{};
  GetRgnBox(port->printerClipRgn, &remembered);
  EXPECT_EQ(remembered.left, 4);
  EXPECT_EQ(remembered.bottom, 30);
  RECT shared{};
  // Clipping must not write into the shared region, which would give a clip to every port still
  // borrowing it.
  EXPECT_EQ(GetRgnBox(toolbox::State().sharedEmptyRegion, &shared), NULLREGION);
}

TEST(PrinterPorts, LinesAreSweptAndIncludeTheirEndPoint) {
  MemoryPort memory(32, 32, kPrinterPortKind);
  XQD::MoveTo(10, 10);
  XQD::LineTo(20, 10);
  // Both ends count: x from 10 to 20 is 11 pixels, where a plain GDI LineTo would leave out the
  // last.
  const auto expected = MaskOf(32, 32, [](int x, int y) { return y == 10 && x >= 10 && x <= 20; });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
  memory.Clear();
  memory.port()->hairline = 1;  // thin-line pens: the one-pixel path with width 0
  XQD::MoveTo(5, 20);
  XQD::LineTo(5, 25);
  // The end point is drawn as a zero-length line, which a printer driver
  // turns into a dot and a raster device leaves out.
  const auto drawn = memory.Drawn();
  // Five pixels, y 20 to 24, without the end point; the second mask has six.
  const auto vertical = MaskOf(32, 32, [](int x, int y) { return x == 5 && y >= 20 && y < 25; });
  const auto withEndPoint = MaskOf(32, 32, [](int x, int y) { return x == 5 && y >= 20 && y <= 25; });
  EXPECT_TRUE(drawn == vertical || drawn == withEndPoint) << Describe(drawn);
}

}  // namespace
