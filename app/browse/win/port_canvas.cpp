// Layout drawing over the toolbox's QuickDraw calls.
#include "port_canvas.h"

#include <algorithm>
#include <cstring>

#include "colors_patterns.h"
#include "container_pictures.h"
#include "eps_code.h"
#include "grafport.h"
#include "xcolor.h"
#include "xfont.h"
#include "xpalettes.h"
#include "xqd.h"
#include "xsysenv.h"

namespace tabulo::browse {
namespace {

::XNRect ToRect(const PixelRect& r) {
  // Edges outside 16 bits are pinned, not wrapped: 40000 becomes 32767, where a bare cast would
  // turn it into -25536 and put the edge on the wrong side.
  auto c = [](int n) { return int16_t(std::clamp(n, -32767, 32767)); };
  return ::XNRect{c(r.top), c(r.left), c(r.bottom), c(r.right)};
}

// The first byte holds the length, so no more than 255 bytes can follow: a text of 300 bytes gives
// the count 255 and its first 255 bytes.
std::string Pascal(const std::string& text) {
  std::string p(1, char(text.size() > 255 ? 255 : text.size()));
  return p + text.substr(0, 255);
}

// The port's bottleneck procedures are plain functions: what they serve is
// that of the picture being played, set for the length of its playback.
struct PicturePlayback {
  // Both are borrowed from the arguments of Picture and hold only during its call; source is null
  // for a picture that is not streamed.
  const PictureColourRule* colours;
  PictureDataSource* source;
};
// One pointer serves all canvases. Picture sets it around DrawPicture and puts the former value
// back, so a playback started inside another one returns to the outer picture's rule and source.
PicturePlayback* gPlaying = nullptr;

// The colours go through arrays of three because the rule works on those; it may change both
// colours and the mode in place, and the colours are then written back for the port to use.
void PlayingColourHook(XNRGBColor* foreground, XNRGBColor* background, int16_t* mode) {
  if (gPlaying == nullptr) return;
  uint16_t first[3] = {foreground->red, foreground->green, foreground->blue};
  uint16_t second[3] = {background->red, background->green, background->blue};
  ApplyPictureColourRule(*gPlaying->colours, first, second, mode);
  *foreground = XNRGBColor{first[0], first[1], first[2]};
  *background = XNRGBColor{second[0], second[1], second[2]};
}

// The count is signed, so it is checked before it becomes a size: -1 would turn into an enormous
// length. Without a source the buffer is zeroed, so the player never reads uninitialised bytes.
void PlayingRead(void* buffer, int16_t count) {
  if (count <= 0) return;
  if (gPlaying != nullptr && gPlaying->source != nullptr) {
    gPlaying->source->Read(static_cast<uint8_t*>(buffer), size_t(count));
  } else {
    std::memset(buffer, 0, size_t(count));
  }
}

// No playback or no source counts as ended, so that a player asking for more data is told to stop.
bool PlayingEnded() { return gPlaying == nullptr || gPlaying->source == nullptr || gPlaying->source->Ended(); }

}  // namespace

// The port to draw on must be current before a canvas is made: its rectangle is read here once and
// kept as the clip to fall back on, and its pen is reset.
PortCanvas::PortCanvas() {
  // A monochrome screen as the system environment found it (one that was
  // never filled, in a tool without the application object, says nothing).
  const XSysEnv& environment = XGetSysEnv();
  // Monochrome needs both facts: the environment was filled in, and it reports no colour drawing.
  // In every other case the canvas starts in colour, until SetColourMode says otherwise.
  mode_.colour = (environment.GetFlags() & XSysEnv::kAlwaysSet) == 0 || environment.HasColorQD();
  ::XNRect port{};
  XQD::GetPortRect(XQD::GetCurrentPort(), &port);
  portClip_ = PixelRect{port.top, port.left, port.bottom, port.right};
  XQD::PenNormal();
}

// Leaves the port with a normal pen, black on white, and a plain face for whoever draws next. This
// acts on the port current at that moment, so the canvas has to go before its port is closed or
// changed. Font, size and clip stay as last set.
PortCanvas::~PortCanvas() {
  XQD::PenNormal();
  XQD::ForeColor(33);  // black
  XQD::BackColor(30);  // white
  XQD::TextFace(int16_t(0));
}

// Shapes and text are mapped to the device by different functions, but both read mode_ at each
// call, so a change of mode takes effect from the next drawing on.
void PortCanvas::Colour(uint32_t colour) { DeviceForeColour(ForeColourFromPacked(colour, mode_).colour); }
void PortCanvas::TextColour(uint32_t colour) { DeviceForeColour(TextColourFromPacked(colour, mode_)); }

void PortCanvas::DeviceForeColour(uint32_t colour) {
  // Red is in the low byte and blue in the third. Multiplying by 0x101 repeats the byte in both
  // halves of the 16-bit component, so 0x80 becomes 0x8080 and 0xFF reaches the full 0xFFFF.
  XNRGBColor rgb{uint16_t((colour & 0xFF) * 0x101), uint16_t((colour >> 8 & 0xFF) * 0x101),
                 uint16_t((colour >> 16 & 0xFF) * 0x101)};
  XQD::RGBForeColor(&rgb);
}

// Inverting the same rectangle again brings the old pixels back, provided nothing was drawn there
// in between.
void PortCanvas::InvertRect(const PixelRect& r) {
  ::XNRect rect = ToRect(r);
  XQD::InvertRect(&rect);
}

void PortCanvas::FillRect(const PixelRect& r, uint32_t colour) {
  if (r.Empty()) return;
  Colour(colour);
  ::XNRect rect = ToRect(r);
  // PaintRect paints with the pen's pattern, so a solid fill relies on the pen being black; that
  // is why patterned frames and lines end with EndPatternPen.
  XQD::PaintRect(&rect);
}

namespace {

// The port's colours for a pattern: set bits in the colour, clear ones white.
XNPattern PatternRows(const uint8_t (&pattern)[8]) {
  XNPattern rows;
  std::memcpy(rows.pat, pattern, sizeof rows.pat);
  // The clear bits of a pattern are drawn in the back colour, so it is set here, before each
  // patterned drawing. It stays white afterwards.
  XQD::BackColor(30);  // white
  return rows;
}

}  // namespace

void PortCanvas::FillPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) {
  if (r.Empty()) return;
  Colour(colour);
  // The pattern goes to the fill call itself and not into the pen, so there is no pen to put back
  // afterwards.
  const XNPattern rows = PatternRows(pattern);
  ::XNRect rect = ToRect(r);
  XQD::FillRect(&rect, &rows);
}

void PortCanvas::FillOvalPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) {
  if (r.Empty()) return;
  Colour(colour);
  const XNPattern rows = PatternRows(pattern);
  ::XNRect rect = ToRect(r);
  XQD::FillOval(&rect, &rows);
}

void PortCanvas::FillRoundRectPattern(const PixelRect& r, int diameter, const uint8_t (&pattern)[8],
                                      uint32_t colour) {
  if (r.Empty()) return;
  Colour(colour);
  const XNPattern rows = PatternRows(pattern);
  ::XNRect rect = ToRect(r);
  // The one diameter serves as both width and height of the corner ovals, so the corners are
  // circular.
  XQD::FillRoundRect(&rect, int16_t(diameter), int16_t(diameter), &rows);
}

bool PortCanvas::PalettePattern(int number, uint8_t (&pattern)[8]) {
  XPattern found;
  // A number the palette does not know returns false and leaves the caller's pattern untouched.
  if (!XPatternPalette::CmdIndexToPattern(number, found)) return false;
  std::memcpy(pattern, found.pat, sizeof found.pat);
  return true;
}

// Must be paired with EndPatternPen: the pen belongs to the port, and a pattern left in it would
// show in the next solid fill or line.
void PortCanvas::BeginPatternPen(int width, const uint8_t (&pattern)[8], uint32_t colour) {
  Colour(colour);
  const XNPattern rows = PatternRows(pattern);
  XQD::PenPat(&rows);
  XQD::PenSize(int16_t(width), int16_t(width));
}

// Puts back the pen's size and pattern only; the colours remain, as each drawing method sets its
// own fore colour.
void PortCanvas::EndPatternPen() {
  XQD::PenSize(1, 1);
  XQD::PenPat(toolbox::kBlackPatternCode);
}

void PortCanvas::FrameOvalPattern(const PixelRect& r, int width, const uint8_t (&pattern)[8], uint32_t colour) {
  if (r.Empty()) return;
  BeginPatternPen(width, pattern, colour);
  ::XNRect rect = ToRect(r);
  XQD::FrameOval(&rect);
  EndPatternPen();
}

void PortCanvas::FrameRoundRectPattern(const PixelRect& r, int width, int diameter, const uint8_t (&pattern)[8],
                                       uint32_t colour) {
  if (r.Empty()) return;
  BeginPatternPen(width, pattern, colour);
  ::XNRect rect = ToRect(r);
  XQD::FrameRoundRect(&rect, int16_t(diameter), int16_t(diameter));
  EndPatternPen();
}

// The system colour already has red in its low byte, the order DeviceForeColour expects; the mask
// clears the top byte. It is asked for at each call, so a changed system setting is followed.
uint32_t PortCanvas::GreyTextColour() { return uint32_t(GetSysColor(COLOR_GRAYTEXT)) & 0xFFFFFF; }

void PortCanvas::FrameRect(const PixelRect& r, int width, uint32_t colour) {
  if (r.Empty()) return;
  Colour(colour);
  XQD::PenSize(int16_t(width), int16_t(width));
  ::XNRect rect = ToRect(r);
  XQD::FrameRect(&rect);
  // The other methods count on a pen of size 1 between calls, so each one that widens it sets it
  // back.
  XQD::PenSize(1, 1);
}

void PortCanvas::FillOval(const PixelRect& r, uint32_t colour) {
  Colour(colour);
  ::XNRect rect = ToRect(r);
  XQD::PaintOval(&rect);
}

void PortCanvas::FrameOval(const PixelRect& r, int width, uint32_t colour) {
  Colour(colour);
  XQD::PenSize(int16_t(width), int16_t(width));
  ::XNRect rect = ToRect(r);
  XQD::FrameOval(&rect);
  XQD::PenSize(1, 1);
}

void PortCanvas::FillRoundRect(const PixelRect& r, int diameter, uint32_t colour) {
  Colour(colour);
  ::XNRect rect = ToRect(r);
  XQD::PaintRoundRect(&rect, int16_t(diameter), int16_t(diameter));
}

void PortCanvas::FrameRoundRect(const PixelRect& r, int width, int diameter, uint32_t colour) {
  Colour(colour);
  XQD::PenSize(int16_t(width), int16_t(width));
  ::XNRect rect = ToRect(r);
  XQD::FrameRoundRect(&rect, int16_t(diameter), int16_t(diameter));
  XQD::PenSize(1, 1);
}

void PortCanvas::Line(int h1, int v1, int h2, int v2, int width, uint32_t colour) {
  Colour(colour);
  XQD::PenSize(int16_t(width), int16_t(width));
  // The end points go to the port as given; nothing is shifted by half the width to centre a thick
  // line on them.
  XQD::MoveTo(int16_t(h1), int16_t(v1));
  XQD::LineTo(int16_t(h2), int16_t(v2));
  XQD::PenSize(1, 1);
}

// The pen sweeps its pattern along the line as the port's LineTo paints.
void PortCanvas::LinePattern(int h1, int v1, int h2, int v2, int width, const uint8_t (&pattern)[8],
                             uint32_t colour) {
  BeginPatternPen(width, pattern, colour);
  XQD::MoveTo(int16_t(h1), int16_t(v1));
  XQD::LineTo(int16_t(h2), int16_t(v2));
  EndPatternPen();
}

// Drawing and measuring both select the font here, so a width from TextWidth fits what Text draws.
// Only the low seven bits of the face are passed on.
void PortCanvas::Look(const TextLook& look) {
  XQD::TextFont(look.font);
  XQD::TextSize(int16_t(look.size));
  XQD::TextFace(int16_t(look.face & 0x7F));
}

void PortCanvas::Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) {
  TurnedText(h, baseline, text, look, 0, clip);
}

void PortCanvas::TurnedText(int h, int baseline, const std::string& text, const TextLook& look, int angle,
                            const PixelRect& clip) {
  // The text's own clip is narrowed by the standing one: 0 to 100 across within a standing 50 to
  // 200 leaves 50 to 100. If nothing remains, the port is not touched.
  PixelRect cut = clip_.Empty() ? clip : Intersect(clip, clip_);
  if (cut.Empty() || text.empty()) return;
  ::XNRect rect = ToRect(cut);
  XQD::ClipRect(&rect);
  Look(look);
  TextColour(look.colour);
  XQD::TextMode(1);  // or: the background shows through
  XQD::MoveTo(int16_t(h), int16_t(baseline));
  // Straight text goes as a length-prefixed string and stops at 255 bytes; turned text passes its
  // length separately and may have up to 32767. The angle is in tenths of a degree and is reversed
  // for the font: 900 becomes 2700.
  if (angle == 0) {
    std::string p = Pascal(text);
    XQD::DrawString(reinterpret_cast<const unsigned char*>(p.data()));
  } else {
    // The font's escapement turns counter-clockwise.
    XQD::DrawAngleText(text.data(), 0, int16_t(std::min<size_t>(text.size(), 0x7FFF)), int16_t((3600 - angle) % 3600));
  }
  ::XNRect restore = ToRect(clip_.Empty() ? portClip_ : clip_);
  // Shapes carry no clip of their own, so the standing clip, or the whole port when none is set,
  // must be back before the next one is drawn.
  XQD::ClipRect(&restore);
}

int PortCanvas::TextWidth(const std::string& text, const TextLook& look) {
  Look(look);
  // Text over 255 bytes is measured only as far as Text would draw it.
  std::string p = Pascal(text);
  return XQD::StringWidth(reinterpret_cast<const unsigned char*>(p.data()));
}

void PortCanvas::FontMetrics(const TextLook& look, int* ascent, int* descent) {
  Look(look);
  XNFontInfo info{};
  XQD::GetFontInfo(&info);
  *ascent = info.ascent;
  *descent = info.descent;
}

void PortCanvas::Picture(const std::vector<uint8_t>& picture, const PixelRect& destination, const PixelRect& clip,
                         const PictureColourRule& colours, PictureDataSource* source) {
  PixelRect cut = clip_.Empty() ? clip : Intersect(clip, clip_);
  if (cut.Empty() || destination.Empty() || picture.size() < 10) return;
  // DrawPicture takes a handle, so the bytes are copied into one, which is freed at the end; if it
  // cannot be had, nothing is drawn and the port is unchanged.
  XHandle handle = _XNewHandle(XSize(picture.size()));
  if (handle == nullptr) return;
  std::memcpy(*handle, picture.data(), picture.size());
  ::XNRect rect = ToRect(cut);
  XQD::ClipRect(&rect);
  ::XNRect target = ToRect(destination);
  // The colour hook, and the reader of a streamed picture, go into the
  // port's bottleneck record (a standard one for the call when it has none)
  // and come out again afterwards.
  void* port = XQD::GetCurrentPort();
  XNCQDProcs* own = XQD::GetCQDGrafProcs(port);
  XNCQDProcs standard{};
  // The substitute record lies on this function's stack, so it must be taken out of the port
  // before returning, or the port would keep a pointer to dead memory.
  if (own == nullptr) {
    XQD::SetStdCProcs(&standard);
    XQD::SetCQDGrafProcs(port, &standard);
  }
  XNCQDProcs* procs = own != nullptr ? own : &standard;
  // The whole record is kept by value, so one assignment after playback undoes every replaced
  // entry.
  const XNCQDProcs kept = *procs;
  PicturePlayback playback{&colours, source};
  PicturePlayback* outer = gPlaying;
  gPlaying = &playback;
  procs->twoColorImageHook = reinterpret_cast<void*>(&PlayingColourHook);
  // Without a source the port's own reader stays in place and takes the data from the handle.
  if (source != nullptr) {
    procs->getPicProc = reinterpret_cast<void*>(&PlayingRead);
    procs->picDataEnded = reinterpret_cast<void*>(&PlayingEnded);
  }
  XQD::DrawPicture(reinterpret_cast<XNPicHandle>(handle), &target);
  *procs = kept;
  gPlaying = outer;
  if (own == nullptr) XQD::SetCQDGrafProcs(port, nullptr);
  XDisposeHandle(handle);
  ::XNRect restore = ToRect(clip_.Empty() ? portClip_ : clip_);
  XQD::ClipRect(&restore);
}

namespace {

// One send of PostScript through the printer port's picture comments.
void SendPostScript(const std::string& text) {
  // Callers may flush an empty buffer; nothing is sent for it.
  if (text.empty()) return;
  XHandle handle = _XNewHandle(XSize(text.size()));
  if (handle == nullptr) return;
  std::memcpy(*handle, text.data(), text.size());
  XQD::PicComment(194, 0, nullptr);
  XQD::PicComment(192, int16_t(text.size()), handle);
  XDisposeHandle(handle);
}

// A piece of the code, with the fonts it asks to include downloaded after
// the comment line that names them.
void SendCodePiece(const std::string& piece) {
  std::string buffer;
  // The search for font names takes a length-prefixed string, hence steps of 255 bytes: a piece of
  // 600 goes as 255, 255 and 90.
  for (size_t at = 0; at < piece.size(); at += 255) {
    const std::string chunk = piece.substr(at, 255);
    unsigned char text[256];
    text[0] = uint8_t(chunk.size());
    std::memcpy(text + 1, chunk.data(), chunk.size());
    int16_t position = 0;
    unsigned char font[256] = {};
    if (XFont::GetNextDSC(text, &position, font) == 1) {
      // Everything up to the end of the naming line must leave before the font does. With 255
      // bytes waiting and position 40 in the next chunk, 295 are sent, then the font, and the
      // chunk's other 215 start the new buffer.
      SendPostScript(buffer + chunk.substr(0, size_t(position)));
      XFont::DownloadFont(font, XFont::PRsendPS);
      buffer = chunk.substr(size_t(position));
    } else {
      buffer += chunk;
    }
  }
  SendPostScript(buffer);
}

}  // namespace

void PortCanvas::PostScriptPicture(const std::string& code, const PixelRect& fitted, const PixelRect& frame) {
  GrafPort* port = static_cast<GrafPort*>(XQD::GetCurrentPort());
  // PostScript makes sense only to a printer port; on any other this returns without drawing.
  if (port == nullptr || port->portKind != kPrinterPortKind) return;
  const PixelRect clip = clip_.Empty() ? portClip_ : clip_;
  EpsPlacement place{fitted.top, fitted.left, fitted.bottom, fitted.right, frame.top, frame.left, frame.bottom,
                     frame.right, clip.top,   clip.left,   clip.bottom,   clip.right,  portClip_.top, portClip_.left};
  const std::vector<std::string> lines = EpsWrapper(code, place);
  // This check also keeps the subtraction below from wrapping round at a size of zero.
  if (lines.empty()) return;
  // The wrapper's lines go with a carriage return each; the code's pieces,
  // which lie between its opening lines and its restore, as they are.
  const size_t pieces = EpsPieces(code).size(), codeEnd = lines.size() - 1, codeStart = codeEnd - pieces;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i >= codeStart && i < codeEnd) SendCodePiece(lines[i]);
    else SendPostScript(lines[i] + "\r");
  }
}

// An empty rectangle means no clip, not an empty one: drawing is then limited only by the port's
// rectangle. Text and Picture return to what is set here.
void PortCanvas::SetClip(const PixelRect& r) {
  clip_ = r;
  ::XNRect rect = ToRect(r.Empty() ? portClip_ : r);
  XQD::ClipRect(&rect);
}

}  // namespace tabulo::browse
