// The toolbox's side of the text engine's seams (see toolbox_text_ports.h).
#include "toolbox_text_ports.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

#include "fixed_math.h"
#include "intl/xintl.h"
#include "qte.h"
#include "scraps.h"
#include "xevt.h"
#include "xfont.h"
#include "xqd.h"
#include "xscrap.h"

namespace text_toolbox {

namespace {

constexpr int16_t kSrcOr = 1, kPatXor = 10;

// Clamps each edge instead of letting the 16-bit cast wrap: 40,000 becomes 32,767, where a plain
// cast would give -25,536 and turn the rectangle inside out.
XNRect Narrow(const QTELongRect& r) {
  auto n = [](int32_t v) { return static_cast<int16_t>(std::max(-32767, std::min(32767, v))); };
  return XNRect{n(r.top), n(r.left), n(r.bottom), n(r.right)};
}

XNRGBColor Colour(const uint16_t c[3]) { return XNRGBColor{c[0], c[1], c[2]}; }

const XNPattern kGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
const XNPattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
const XNRGBColor kBlack{0, 0, 0};
const XNRGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// Restores the port's pen, colours and text settings after a drawing call.
class PortState {
 public:
  // Must be created before the first change to the port in a drawing call; the destructor then
  // puts the settings back on every way out of the scope.
  PortState() {
    XQD::GetPenState(&pen_);
    XQD::GetForeColor(&fore_);
    XQD::GetBackColor(&back_);
    font_ = XQD::GetTextFont();
    face_ = XQD::GetTextFace();
    size_ = XQD::GetTextSize();
    mode_ = XQD::GetTextMode();
  }
  ~PortState() {
    XQD::SetPenState(&pen_);
    XQD::RGBForeColor(&fore_);
    XQD::RGBBackColor(&back_);
    XQD::TextFont(font_);
    XQD::TextFace(face_);
    XQD::TextSize(size_);
    XQD::TextMode(mode_);
  }

 private:
  XNPenState pen_{};
  XNRGBColor fore_{}, back_{};
  int16_t font_, face_, size_, mode_;
};

ToolboxMeasuringPort gMeasuring;
// Held by pointer, unlike its neighbours, so that UnbindToolboxTextPorts decides when its
// destructor releases any saved clip regions.
ToolboxDrawingPort* gDrawing = nullptr;
ToolboxEvents gEvents;
ToolboxScrap gScrap;
ShellUrlOpener gShell;

}  // namespace

// ---- Measuring ----

int8_t ToolboxMeasuringPort::PortKind() {
  return XQD::GetPortKind() == kPrinterPortKind ? kPortPrinter : kPortScreen;
}

void ToolboxMeasuringPort::MeasureFont(int16_t font, uint8_t quickDrawFace, int16_t size, XFontMeasure* out) {
  // Measuring needs the font selected in the port, so the settings are borrowed and put back when
  // the function ends.
  PortState keep;
  XQD::TextFont(font);
  XQD::TextFace(static_cast<int16_t>(quickDrawFace));
  XQD::TextSize(size);
  XNFontInfo info{};
  XQD::GetFontInfo(&info);
  out->ascent = qte::IntToFixed(info.ascent);
  out->descent = qte::IntToFixed(info.descent);
  out->leading = qte::IntToFixed(info.leading);
  out->maxWidth = qte::IntToFixed(info.widMax);
  for (int c = 0; c < 256; ++c) out->widths[c] = qte::IntToFixed(XQD::CharWidth(static_cast<unsigned char>(c)));
  // The entry after the 256 character widths holds the font's widest character.
  out->widths[256] = qte::IntToFixed(info.widMax);
}

int16_t ToolboxMeasuringPort::MinBoldSize(int16_t font) { return XFont::GetMinBoldSize(font); }
int16_t ToolboxMeasuringPort::FontCharSet(int16_t font) { return XFont::GetCharSet(font); }
uint32_t ToolboxMeasuringPort::TickCount() { return XEvt::TickCount(); }

void ToolboxMeasuringPort::CurrentFont(int16_t* font, int16_t* size) {
  *font = XQD::GetTextFont();
  *size = XQD::GetTextSize();
}

int32_t ToolboxMeasuringPort::PortTextWidth(const uint8_t* text, int32_t count) {
  // The toolbox takes a 16-bit count, so no more than the first 32,767 bytes are measured, in
  // whatever font the port has at the time.
  return XQD::TextWidth(text, 0, static_cast<int16_t>(std::min(count, 32767)));
}

bool ToolboxMeasuringPort::GetIndexedPattern(int16_t listNumber, int16_t index, uint8_t pattern[8]) {
  XNPattern found{};
  XQD::GetIndPattern(&found, listNumber, index);
  std::copy(found.pat, found.pat + 8, pattern);
  return true;
}

// ---- Drawing ----

ToolboxDrawingPort::~ToolboxDrawingPort() {
  // Only releases clips that were saved and never restored; it does not put them back into a port.
  for (int i = 0; i < depth_; ++i) XQD::DisposeRgn(saved_[i]);
}

// Keeps a copy of the present clip on a stack and sets the new one, narrowed to the old clip when
// `intersect` is true. Calls must pair with RestoreClip and nest no deeper than kMaxSavedClips.
void ToolboxDrawingPort::SaveClip(const QTELongRect& rect, bool intersect) {
  XNRgnHandle saved = XQD::NewRgn();
  XQD::GetClip(saved);
  XNRgnHandle clip = XQD::NewRgn();
  XNRect box = Narrow(rect);
  XQD::RectRgn(clip, &box);
  if (intersect) XQD::SectRgn(clip, saved, clip);
  XQD::SetClip(clip);
  // The clip region can be released right after SetClip, whereas the saved one belongs to the
  // stack until RestoreClip or the destructor disposes of it.
  XQD::DisposeRgn(clip);
  if (depth_ < kMaxSavedClips) saved_[depth_++] = saved; else XQD::DisposeRgn(saved);
}

void ToolboxDrawingPort::RestoreClip() {
  // A restore without a save leaves the clip as it is.
  if (depth_ == 0) return;
  XNRgnHandle saved = saved_[--depth_];
  XQD::SetClip(saved);
  XQD::DisposeRgn(saved);
}

QTELongRect ToolboxDrawingPort::VisibleBox() {
  RECT box{};
  GetRgnBox(XQD::GetVisRgn(), &box);
  // The engine's rectangle lists top before left, while the Windows RECT starts with left, so the
  // edges are named one by one.
  return QTELongRect{box.top, box.left, box.bottom, box.right};
}

void ToolboxDrawingPort::FillPattern(const QTELongRect& rect, const uint8_t pattern[8], const uint16_t foreground[3],
                                     const uint16_t background[3], int32_t, int32_t) {
  PortState keep;
  XNRGBColor fore = Colour(foreground), back = Colour(background);
  XQD::RGBForeColor(&fore);
  XQD::RGBBackColor(&back);
  XNPattern fill{};
  std::copy(pattern, pattern + 8, fill.pat);
  XNRect box = Narrow(rect);
  XQD::FillRect(&box, &fill);
}

void ToolboxDrawingPort::FrameRect(const QTELongRect& rect, bool grey) {
  PortState keep;
  // PenNormal resets the pen's pattern, size and mode, so it has to come before PenPat. Both
  // colours are set because a pattern draws its set bits in the foreground colour and the others
  // in the background colour.
  XQD::PenNormal();
  XQD::RGBForeColor(&kBlack);
  XQD::RGBBackColor(&kWhite);
  XQD::PenPat(grey ? &kGrey : &kBlackPattern);
  XNRect box = Narrow(rect);
  XQD::FrameRect(&box);
}

void ToolboxDrawingPort::PaintRect(const QTELongRect& rect, const uint16_t colour[3]) {
  PortState keep;
  XQD::PenNormal();
  XNRGBColor fore = Colour(colour);
  XQD::RGBForeColor(&fore);
  XNRect box = Narrow(rect);
  XQD::PaintRect(&box);
}

void ToolboxDrawingPort::DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font,
                                  uint8_t quickDrawFace, int16_t size, const uint16_t colour[3]) {
  // An angle of 0 selects the plain text call in DrawTextAngled, so both entries share the same
  // setup and splitting.
  DrawTextAngled(x, y, text, count, font, quickDrawFace, size, colour, 0);
}

void ToolboxDrawingPort::DrawTextAngled(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font,
                                        uint8_t quickDrawFace, int16_t size, const uint16_t colour[3],
                                        int16_t angle) {
  PortState keep;
  XQD::TextFont(font);
  XQD::TextFace(static_cast<int16_t>(quickDrawFace));
  XQD::TextSize(size);
  XQD::TextMode(kSrcOr);
  XNRGBColor fore = Colour(colour);
  XQD::RGBForeColor(&fore);
  // The pen is placed once, and each later part starts where the part before left it. Moving it
  // again inside the loop would draw the parts on top of each other.
  XQD::MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
  for (int32_t done = 0; done < count;) {  // at most 32,767 bytes at a time
    // The toolbox count is 16 bits wide. A full text of 64,000 bytes goes out as 32,767 and then
    // 31,233.
    int16_t part = static_cast<int16_t>(std::min<int32_t>(count - done, 32767));
    if (angle != 0)
      XQD::DrawAngleText(text + done, 0, part, angle);
    else
      XQD::DrawTextA(text + done, 0, part);
    done += part;
  }
}

void ToolboxDrawingPort::InvertRect(const QTELongRect& rect) {
  XNRect box = Narrow(rect);
  XQD::InvertRect(&box);
}

void ToolboxDrawingPort::FrameRectXor(const QTELongRect& rect) {
  PortState keep;
  XQD::PenNormal();
  // Drawing in exclusive-or mode means that a second call with the same rectangle removes the
  // frame again.
  XQD::PenMode(kPatXor);
  XNRect box = Narrow(rect);
  XQD::FrameRect(&box);
}

// Drawn in exclusive-or mode, so the same call shows the caret and takes it away; both calls need
// equal arguments, `grey` included.
void ToolboxDrawingPort::CaretLine(int32_t x, int32_t top, int32_t bottom, int32_t width, bool grey) {
  PortState keep;
  XQD::PenNormal();
  XQD::RGBForeColor(&kBlack);
  XQD::RGBBackColor(&kWhite);
  XQD::PenMode(kPatXor);
  XQD::PenPat(grey ? &kGrey : &kBlackPattern);
  // The pen is `width` pixels wide and one high and hangs to the right of and below its position,
  // so the bar starts at x and includes the bottom row.
  XQD::PenSize(static_cast<int16_t>(width), 1);
  XQD::MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(top));
  XQD::LineTo(static_cast<int16_t>(x), static_cast<int16_t>(bottom));
}

void ToolboxDrawingPort::ScrollPixels(const QTELongRect& rect, int32_t dh, int32_t dv) {
  // ScrollRect reports the area it laid bare in this region. It is released without being passed
  // on, so the caller has to redraw that area itself.
  XNRgnHandle uncovered = XQD::NewRgn();
  XNRect box = Narrow(rect);
  XQD::ScrollRect(&box, static_cast<int16_t>(dh), static_cast<int16_t>(dv), uncovered);
  XQD::DisposeRgn(uncovered);
}

int32_t ToolboxDrawingPort::PixelsPerPoint() {
  if (XQD::GetPortKind() != kPrinterPortKind) return 1;
  // Whole-number division: a printer at 600 dots an inch gives 8. The minimum of 1 covers devices
  // below 72, which would otherwise give 0.
  return std::max(1, GetDeviceCaps(XQD::GetSafeDC(), LOGPIXELSY) / 72);
}

// ---- Events ----

uint32_t ToolboxEvents::TickCount() { return XEvt::TickCount(); }
uint32_t ToolboxEvents::DoubleClickTime() { return XEvt::GetDblTime(); }
uint32_t ToolboxEvents::CaretTime() { return XEvt::GetCaretTime(); }
bool ToolboxEvents::StillDown() { return XEvt::StillDown() != FALSE; }

void ToolboxEvents::GetMouse(int32_t* h, int32_t* v) {
  XNPoint point{};
  XEvt::GetMouse(&point);
  *h = point.h;
  *v = point.v;
}

void ToolboxEvents::ObscureCursor() { XQD::ObscureCursor(); }

// Lets the engine gather waiting keystrokes into one insertion. Messages are looked at first and
// removed only when they are used or can be dropped, so whatever ends the batch stays queued for
// the normal message loop.
bool ToolboxEvents::TakeWaitingCharacter(uint8_t* character) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (message.message == WM_KEYDOWN) {
      WPARAM key = message.wParam;
      // Escape, paging and arrows, insert, delete, help and function keys end the batch.
      if (key == 27 || (key >= 33 && key <= 40) || (key >= 45 && key <= 47) || (key >= 112 && key <= 126)) return false;
      // Taking the key press out and translating it posts its WM_CHAR to the queue, which a later
      // pass of the loop then finds.
      PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
      TranslateMessage(&message);
      continue;
    }
    // Key releases and dead keys carry no finished character; left in the queue, they would end
    // the batch between two letters.
    if (message.message == WM_KEYUP || message.message == WM_DEADCHAR) {
      PeekMessageA(&message, nullptr, message.message, message.message, PM_REMOVE);
      continue;
    }
    // Control characters such as return (13), tab (9) and backspace (8) fail this test and end the
    // batch, still queued.
    if (message.message == WM_CHAR && message.wParam > 31 && message.wParam != 127 && message.wParam < 256) {
      PeekMessageA(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
      unsigned char c = static_cast<unsigned char>(message.wParam);
      // Windows delivers the character in its own set, while the text buffer holds Macintosh
      // characters, so it is converted in place.
      XMapText(&c, 1, kXMapWinToMac, -1);
      *character = c;
      return true;
    }
    return false;
  }
  return false;
}

int16_t ToolboxEvents::FontType(int16_t font) {
  int16_t type = 0;
  XFont::GetFontType(font, &type);
  return type;
}

// ---- Clipboard ----

bool ToolboxScrap::Zero() { return XScrap::ZeroScrap() >= 0; }

bool ToolboxScrap::Put(uint32_t type, const uint8_t* bytes, int32_t size) {
  // Text goes on as the Macintosh text and the Windows text other programs read.
  if (type == QTEScrapType("TEXT")) return XScrap::PutText(bytes, size) != 0;
  // The two calls report success differently: PutText with any non-zero value, PutScrap with a
  // positive one.
  return XScrap::PutScrap(size, type, bytes) > 0;
}

bool ToolboxScrap::Get(uint32_t type, std::vector<uint8_t>* bytes) {
  XHandle handle = _XNewHandle(0);
  if (handle == nullptr) return false;
  int32_t offset = 0;
  int32_t size = XScrap::GetScrap(handle, type, &offset);
  // A negative size means that the type is not on the clipboard, in which case `bytes` is left
  // untouched. A size of 0 counts as found.
  bool found = size >= 0;
  if (found) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(*handle);
    // The bytes must be copied before the temporary handle is disposed of, since `data` points
    // into it.
    bytes->assign(data, data + XGetHandleSize(handle));
  }
  XDisposeHandle(handle);
  return found;
}

// ---- URLs ----

bool ShellUrlOpener::Confirm(const std::string& target) {
  std::string question = "Open this address?\n\n" + target;
  // The second button, No, is the default, so pressing Enter by habit does not open the address.
  return MessageBoxA(GetActiveWindow(), question.c_str(), "Open address", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
         IDYES;
}

bool ShellUrlOpener::Open(const std::string& target) {
  HINSTANCE result = ShellExecuteA(GetDesktopWindow(), "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute returns a number dressed as a handle, and values up to 32 are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

void BindToolboxTextPorts() {
  // Created only when absent, so binding twice reuses the same port instead of leaking the first.
  if (gDrawing == nullptr) gDrawing = new ToolboxDrawingPort();
  QTESetMeasuringPort(&gMeasuring);
  QTESetDrawingPort(gDrawing);
  QTESetEventSource(&gEvents);
  QTESetScrapPort(&gScrap);
  QTESetUrlShell(&gShell);
}

void UnbindToolboxTextPorts() {
  // Every seam is cleared before the drawing port is deleted, so the engine is not left with a
  // pointer to a dead object. Resetting gDrawing afterwards lets a later bind create a new port
  // and makes a second unbind harmless.
  QTESetUrlShell(nullptr);
  QTESetScrapPort(nullptr);
  QTESetEventSource(nullptr);
  QTESetDrawingPort(nullptr);
  QTESetMeasuringPort(nullptr);
  delete gDrawing;
  gDrawing = nullptr;
}

}  // namespace text_toolbox
