// A program for dragging between two emulated windows from outside. A mouse
// press in the source window starts a drag offering "TEXT" with its data and
// the private flavour "TQrc", a metafile ("META") and a bitmap ("BIT ")
// rendered on request by a send procedure; the target window has a tracking
// and a receive handler. It prints where the windows lie ("source x y",
// "target x y", "ready"), "drag-started", the tracking messages the target
// gets (the first of each kind in a row), what the receive handler reads
// (for the metafile whether it is the one sent and the colour it draws; the
// bitmap is written as received.bmp beside the stop file), the drag's
// result and "drag-finished". It ends when the file named by --stop-file
// appears, or after a minute.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo_support.h"
#include "picture_flavour_samples.h"
#include "port_window.h"
#include "scrap_formats.h"
#include "test_desktop.h"
#include "xdrag.h"
#include "xml_library.h"
#include "xqd.h"
#include "xscrap.h"

namespace {

using toolbox::FourCharType;

// Drives drags from a source window to a target window and reports each stage as a line on
// standard output. main starts the libraries, opens the windows, installs the target's handlers
// and then serves messages. A left press reaches SourceProcedure, which runs StartDrag; the send,
// tracking and receive procedures are callbacks of that drag and share its reference through
// gStartedDrag. Order matters in main: OLE and the drag library start before handlers are
// installed, and a window must exist before its procedure can be replaced.
const uint32_t kTextType = FourCharType("TEXT");
const uint32_t kRecordType = FourCharType("TQrc");
const char kText[] = "Tabulo drag text";
const uint8_t kRecord[] = {0x01, 0x02, 0x03, 0xFE, 0x00, 0x7F};
const uint32_t kMetafileType = FourCharType("META");
const uint32_t kBitmapType = FourCharType("BIT ");
const COLORREF kMetafileColour = RGB(0x20, 0x40, 0xE0);
std::string gBitmapFile;  // where the received bitmap goes

class DemoWindow : public CWinQDMDIChildBase {
  DECLARE_DYNCREATE(DemoWindow)
 public:
  // The window's refCon is used directly as the index into kColours, so it must be 0, 1 or 2. The
  // source is opened with 1 and paints red, the target with 2 and paints green.
  void DrawPort() override {
    static const XNRGBColor kColours[3] = {{0, 0, 0}, {0xC8C8, 0x2828, 0x2828}, {0x2828, 0xA0A0, 0x2828}};
    WindowPtr record = GetWindowRecord();
    XQD::RGBForeColor(&kColours[record->refCon]);
    XNRect portRect{};
    XQD::GetPortRect(record, &portRect);
    XQD::PaintRect(&portRect);
  }
};
IMPLEMENT_DYNCREATE(DemoWindow, CWinQDMDIChildBase)

class DemoApp : public CWinApp {};

WindowPtr gSource = nullptr;
WindowPtr gTarget = nullptr;
// The procedure the source window had before main replaced it; SourceProcedure hands on to it
// whatever it does not handle itself.
WNDPROC gSourceProcedure = nullptr;
DragReference gStartedDrag = nullptr;
int16_t gLastMessage = 0;

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Renders the flavours StartDrag adds without data. The "render" line comes first, so the output
// shows when the data was asked for relative to the tracking and receive lines.
int16_t SendRecord(uint32_t type, void*, uint32_t item, DragReference drag) {
  Print("render " + toolbox::FourCharText(type));
  if (type == kMetafileType || type == kBitmapType) {
    const std::vector<uint8_t> picture =
        type == kMetafileType ? toolbox_test::FlatMetafile(kMetafileColour) : toolbox_test::PackedBitmap();
    return XDrag::SetDragItemFlavorData(drag, item, type, picture.data(), static_cast<int32_t>(picture.size()), 0);
  }
  return XDrag::SetDragItemFlavorData(drag, item, type, kRecord, sizeof kRecord, 0);
}

int16_t Tracking(int16_t message, WindowPtr window, void*, DragReference drag, DWORD*) {
  if (message != gLastMessage) {
    Print("tracking " + std::to_string(message) + (window == gTarget ? " target" : " other") +
          (drag == gStartedDrag ? " same-drag" : " new-drag"));
  }
  // Updated on each call and not reset between drags, so repeats are silent until a different
  // message arrives.
  gLastMessage = message;
  return 0;
}

std::string Hex(const uint8_t* bytes, int32_t size) {
  std::string text;
  // Room for two hex digits and the terminating zero; the byte 0xFE becomes "fe", and the whole of
  // kRecord "010203fe007f".
  char digits[3];
  for (int32_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

// Each query runs only if the one before it answered 0; otherwise its error code is carried on and
// printed as the result. "NONE" is not among the flavours StartDrag offers, so its line shows what
// an absent flavour answers.
int16_t Receive(WindowPtr, void*, DragReference drag, DWORD*) {
  for (uint32_t type : {kTextType, kRecordType, FourCharType("NONE")}) {
    uint32_t flags = 0;
    const int16_t present = XDrag::GetFlavorFlags(drag, 1, type, &flags);
    int32_t size = 0;
    const int16_t sized = present == 0 ? XDrag::GetFlavorDataSize(drag, 1, type, &size) : present;
    uint8_t buffer[64] = {};
    // Goes in as the room in the buffer and is printed afterwards as the count copied, next to the
    // size reported separately.
    int32_t copied = sizeof buffer;
    const int16_t read = sized == 0 ? XDrag::GetFlavorData(drag, 1, type, buffer, &copied, 0) : sized;
    std::string line = "received " + toolbox::FourCharText(type) + " " + std::to_string(read);
    if (read == 0) {
      line += " " + std::to_string(size) + " " + std::to_string(copied) + " ";
      line += type == kTextType ? std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(copied))
                                : Hex(buffer, copied);
    }
    Print(line);
  }
  for (uint32_t type : {kMetafileType, kBitmapType}) {
    int32_t size = 0;
    int16_t read = XDrag::GetFlavorDataSize(drag, 1, type, &size);
    // A picture can be larger than a fixed buffer, so the vector is sized from the reported
    // length; size then serves as the room for the read. After a failed size query the vector
    // stays empty and the read is skipped.
    std::vector<uint8_t> picture(read == 0 ? static_cast<size_t>(size) : 0);
    if (read == 0) read = XDrag::GetFlavorData(drag, 1, type, picture.data(), &size, 0);
    std::string line = "received " + toolbox::FourCharText(type) + " " + std::to_string(read);
    if (read == 0 && type == kMetafileType) {
      char colour[8];
      const COLORREF middle = toolbox_test::MiddleOf(picture);
      // Red, green and blue are taken out one by one because a COLORREF holds red in its lowest
      // byte; kMetafileColour prints as "2040e0".
      std::snprintf(colour, sizeof colour, "%02x%02x%02x", GetRValue(middle), GetGValue(middle), GetBValue(middle));
      line += std::string(picture == toolbox_test::FlatMetafile(kMetafileColour) ? " as sent" : " changed") +
              " draws " + colour;
    } else if (read == 0) {
      // A bitmap file: its header, then the packed bitmap as received.
      BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + picture.size()), 0, 0,
                              static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
      // The header puts the pixels at 14 + 40 = 54 bytes, right after the info header, which fits
      // a bitmap without a colour table.
      if (FILE* file = std::fopen(gBitmapFile.c_str(), "wb")) {
        std::fwrite(&header, sizeof header, 1, file);
        std::fwrite(picture.data(), 1, picture.size(), file);
        std::fclose(file);
        line += " written";
      }
    }
    Print(line);
  }
  uint32_t attributes = 0;
  XDrag::GetDragAttributes(drag, &attributes);
  Print("attributes " + std::to_string(attributes));
  return 0;
}

void StartDrag(HWND window, LPARAM lParam) {
  DragReference drag = nullptr;
  if (XDrag::NewDrag(&drag) != 0) {
    Print("drag-failed");
    return;
  }
  // Set before TrackDrag, since Tracking compares against it while the drag is under way.
  gStartedDrag = drag;
  // strlen leaves out the terminating zero, so 16 bytes are offered.
  XDrag::AddDragItemFlavor(drag, 1, kTextType, kText, static_cast<int32_t>(std::strlen(kText)), 0);
  // Null data with length 0 promises the flavour; SendRecord supplies it on request. The two
  // picture flavours below are promised in the same way.
  XDrag::AddDragItemFlavor(drag, 1, kRecordType, nullptr, 0, 0);
  XDrag::AddDragItemFlavor(drag, 1, kMetafileType, nullptr, 0, 0);
  XDrag::AddDragItemFlavor(drag, 1, kBitmapType, nullptr, 0, 0);
  XDrag::SetDragSendProc(drag, SendRecord, nullptr);
  // The casts keep the sign of each coordinate: a low word of 0xFFFB is -5, not 65531.
  POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  ClientToScreen(window, &point);
  // Preset to 255 so that the printed value shows whether TrackDrag stored something else.
  uint8_t flag = 0xFF;
  Print("drag-started");
  // The point is passed in screen coordinates with the vertical one first, the reverse of POINT's
  // order.
  const int16_t result = XDrag::TrackDrag(drag, AfxGetMainWnd()->GetSafeHwnd(), gSource,
                                          XNPoint{static_cast<int16_t>(point.y), static_cast<int16_t>(point.x)},
                                          nullptr, &flag);
  Print("track-result " + std::to_string(result) + " flag " + std::to_string(flag));
  XDrag::DisposeDrag(drag);
  gStartedDrag = nullptr;
  Print("drag-finished");
}

// The press is consumed here and does not reach the old procedure. The call returns only after
// StartDrag has finished the drag and disposed of it.
LRESULT CALLBACK SourceProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    StartDrag(window, lParam);
    return 0;
  }
  return CallWindowProcA(gSourceProcedure, window, message, wParam, lParam);
}

void Pump() { toolbox_demo::PumpMessages(); }

WindowPtr Open(int left, int top, int right, int bottom, int refCon) {
  // The length byte 0x0B is 11, the characters in "Drag window". The literal is split because "D"
  // is a hex digit and would otherwise be read as part of the escape.
  static const unsigned char title[] = "\x0B" "Drag window";
  return toolbox_demo::OpenWindow(left, top, right, bottom, refCon, title);
}

// A client rectangle starts at 0,0, so right and bottom are also its width and height. Nothing is
// flushed here; the "ready" line that follows flushes these lines as well.
void PrintClient(const char* name, WindowPtr window) {
  RECT client{};
  GetClientRect(window->port.window, &client);
  POINT origin{0, 0};
  ClientToScreen(window->port.window, &origin);
  std::printf("%s %ld %ld %ld %ld\n", name, origin.x, origin.y, client.right, client.bottom);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string stopFile = toolbox_demo::StopFileArgument(argc, argv);
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the folder part is
  // empty and the file goes to the current directory.
  gBitmapFile = stopFile.substr(0, stopFile.find_last_of('\\') + 1) + "received.bmp";
  if (!TabuloUseOwnDesktop() || !XMLLibraryProcessAttach(GetModuleHandleA(nullptr))) return 2;
  // OLE must be initialised on this thread before windows can be registered as drop targets or a
  // drag can run.
  if (FAILED(OleInitialize(nullptr)) || LoadLibraryA("QVOLE10.DLL") == nullptr || XDrag::DragInit() != 1) return 5;
  XQD::InitGraf();
  DemoApp app;
  // Not deleted here: an MFC frame window deletes itself once its window is destroyed, which
  // DestroyWindow brings about at the end.
  CMDIFrameWnd* frame = new CMDIFrameWnd;
  if (!frame->Create(nullptr, "Tabulo drag and drop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{500, 580, 1260, 1000}))
    return 3;
  // StartDrag finds the frame through AfxGetMainWnd, which depends on this.
  app.m_pMainWnd = frame;
  XMLWindow::InitWindows("TabuloDocument", RUNTIME_CLASS(DemoWindow));
  HWND clipboardOwner = frame->GetSafeHwnd();
  if (XScrap::Init(clipboardOwner, nullptr) != 1) return 4;
  gSource = Open(10, 10, 300, 260, 1);
  gTarget = Open(380, 10, 700, 260, 2);
  if (gSource == nullptr || gTarget == nullptr) return 4;
  gSourceProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(gSource->port.window, GWLP_WNDPROC,
                                                                 reinterpret_cast<LONG_PTR>(SourceProcedure)));
  if (XDrag::InstallTrackingHandler(Tracking, gTarget, nullptr) != 0 ||
      XDrag::InstallReceiveHandler(Receive, gTarget, nullptr) != 0)
    return 6;
  for (WindowPtr window : {gSource, gTarget}) UpdateWindow(window->port.window);
  Pump();
  PrintClient("source", gSource);
  PrintClient("target", gTarget);
  Print("ready");

  toolbox_demo::ServeUntilStopFile(stopFile);
  // The handlers go while the target window still exists; destroying the frame takes its child
  // windows with it.
  XDrag::RemoveReceiveHandler(Receive, gTarget);
  XDrag::RemoveTrackingHandler(Tracking, gTarget);
  XScrap::StopWinScrap();
  frame->DestroyWindow();
  Pump();
  XQD::ShutDownGraf();
  OleUninitialize();
  XMLLibraryProcessDetach();
  return 0;
}
