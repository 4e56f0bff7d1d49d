// What layout drawing asks of the surface it draws on: filled and framed
// rectangles, rounded rectangles and ovals, lines, and text with its
// measures, in pixels and 0x00BBGGRR colours. The window draws through the
// toolbox's port (win/port_canvas.h); the offscreen tool into a pixel buffer
// (raster_canvas.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tabulo::browse {

struct PixelRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool Empty() const { return bottom <= top || right <= left; }
  PixelRect Offset(int dh, int dv) const { return PixelRect{top + dv, left + dh, bottom + dv, right + dh}; }
};

inline PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  return PixelRect{a.top > b.top ? a.top : b.top, a.left > b.left ? a.left : b.left,
                   a.bottom < b.bottom ? a.bottom : b.bottom, a.right < b.right ? a.right : b.right};
}

// A style's stored font is an index of the document's font list; a surface
// draws with the running system's font number of that name, which a font
// map gives.
using FontNumberMap = std::function<int16_t(int16_t stored)>;

struct TextLook {
  int16_t font = 0;   // the system's font number
  int size = 12;      // pixels
  uint16_t face = 0;  // bit 0 bold, 1 italic, 2 underline
  uint32_t colour = 0;
};

// A field's text as the styled text engine lays it out: the stored bytes,
// the field's own character style (font index, size in points, face and
// colour, alignment bits as a layout's paragraph flags) and the style runs
// and paragraphs stored with the value (machine order; empty: none), at
// the zoom the surface's pixels are of points (a printed page's scale, the
// window's or preview's zoom).
struct StyledTextBlock {
  std::string text;
  int16_t font = 0;
  int16_t size = 12;
  uint16_t face = 0;
  uint32_t colour = 0;
  uint16_t paragraphFlags = 0;
  std::vector<uint8_t> runs;
  std::vector<uint8_t> paragraphs;
  int zoom = 100;
};

// The opcodes of a picture too large to be read whole, given chunk by chunk
// after its 10-byte header. Past the data's end it gives zeros and Ended()
// holds, so that the player stops there.
class PictureDataSource {
 public:
  virtual ~PictureDataSource() = default;
  virtual void Read(uint8_t* destination, size_t count) = 0;
  virtual bool Ended() const = 0;
};

// How the two-colour images inside a picture are drawn: their copy mode
// turned into or (a coloured fill behind shows through their white), and
// key-colour mode (their two colours become the key colour and white).
struct PictureColourRule {
  bool copyBecomesOr = false;
  bool keyColour = false;
  uint32_t key = 0;  // 0x00BBGGRR
};

// Pixels read from or put on a surface: rows from the top, each pixel
// 0x00BBGGRR.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// What a surface's device can do with blocks of pixels: transfer them
// (without it nothing is drawn rotated) and stretch device-independent
// bitmaps (a printer needs that as well).
struct TransferCaps {
  bool bitTransfers = false;
  bool stretchBits = false;
  bool printer = false;
};

class Offscreen;

class DrawCanvas {
 public:
  virtual ~DrawCanvas() = default;
  virtual TransferCaps Caps() { return TransferCaps(); }
  // A surface of the same kind in memory, erased white; null when none can
  // be had (no memory for the bitmap). While it lives, draw only on it.
  virtual std::unique_ptr<Offscreen> MakeOffscreen(int width, int height) { return nullptr; }
  // Puts the image with its top-left at (h, v), cut to the clip. Without a
  // mask the pixels are copied; with one (of the image's size) each pixel
  // below is ANDed with the mask's and then ORed with the image's. False
  // when the transfer fails.
  [[nodiscard]] virtual bool PutPixels(const PixelImage& image, int h, int v, const PixelImage* mask) { return false; }
  virtual void FillRect(const PixelRect& r, uint32_t colour) = 0;
  // A frame of the given width inside the rectangle.
  virtual void FrameRect(const PixelRect& r, int width, uint32_t colour) = 0;
  virtual void FillOval(const PixelRect& r, uint32_t colour) = 0;
  virtual void FrameOval(const PixelRect& r, int width, uint32_t colour) = 0;
  virtual void FillRoundRect(const PixelRect& r, int diameter, uint32_t colour) = 0;
  virtual void FrameRoundRect(const PixelRect& r, int width, int diameter, uint32_t colour) = 0;
  // A line of the given width from (h1, v1) to (h2, v2), the pen hanging right and down.
  virtual void Line(int h1, int v1, int h2, int v2, int width, uint32_t colour) = 0;
  // The same line drawn with a patterned pen, the pattern repeated from the
  // surface's origin as FillPattern repeats it.
  virtual void LinePattern(int h1, int v1, int h2, int v2, int width, const uint8_t (&pattern)[8],
                           uint32_t colour) = 0;
  // Text on a baseline, cut to the clip rectangle.
  virtual void Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) = 0;
  // Whether the device turns text itself (a printer's rotated fonts); then
  // TurnedText draws text turned clockwise by the angle (tenths of a
  // degree) about the start of its baseline, cut to the clip.
  virtual bool TurnsText() { return false; }
  virtual void TurnedText(int h, int baseline, const std::string& text, const TextLook& look, int angle,
                          const PixelRect& clip) {}
  virtual int TextWidth(const std::string& text, const TextLook& look) = 0;
  virtual void FontMetrics(const TextLook& look, int* ascent, int* descent) = 0;
  // A QuickDraw picture played into the destination rectangle, cut to the
  // clip, its two-colour images by the rule; with a source, `picture` holds
  // only the header and the opcodes come from the source. Surfaces that
  // cannot play pictures leave the place as it is.
  virtual void Picture(const std::vector<uint8_t>& picture, const PixelRect& destination, const PixelRect& clip,
                       const PictureColourRule& colours = PictureColourRule(), PictureDataSource* source = nullptr) {}
  // Encapsulated PostScript code sent as itself to a PostScript printer, its
  // bounding box put on `fitted` and clipped to the visible part of `frame`;
  // surfaces that are no such printer send nothing.
  virtual void PostScriptPicture(const std::string& code, const PixelRect& fitted, const PixelRect& frame) {}
  // The block drawn as the field editor shows it: wrapped to the frame,
  // tabs at their stops, each run in its style; the baseline of each line
  // drawn goes to `baselines`. False when the surface has no text engine
  // (the caller then draws the lines itself).
  virtual bool StyledText(const StyledTextBlock& block, const PixelRect& frame, std::vector<int>* baselines) {
    return false;
  }
  // The height in pixels the block's lines take when StyledText lays it
  // out in the frame (from the frame's top), for a part that slides to
  // keep every wrapped line; false when the surface has no text engine.
  virtual bool StyledTextHeight(const StyledTextBlock& block, const PixelRect& frame, int* height) { return false; }
  // Clipping of everything drawn afterwards; an empty rectangle clears it.
  virtual void SetClip(const PixelRect& r) = 0;
  // A rectangle filled with an 8 x 8 pattern (rows from the top, the high
  // bit leftmost) repeated from the surface's origin: set bits in the
  // colour, clear bits white.
  virtual void FillPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) = 0;
  // An oval, and a rectangle with corners `diameter` pixels across, filled
  // with a pattern as FillPattern fills a rectangle.
  virtual void FillOvalPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) = 0;
  virtual void FillRoundRectPattern(const PixelRect& r, int diameter, const uint8_t (&pattern)[8], uint32_t colour) = 0;
  // Frames of the given width inside an oval and a rounded rectangle drawn
  // with a pattern (a rectangle's frame is four patterned strips).
  virtual void FrameOvalPattern(const PixelRect& r, int width, const uint8_t (&pattern)[8], uint32_t colour) = 0;
  virtual void FrameRoundRectPattern(const PixelRect& r, int width, int diameter, const uint8_t (&pattern)[8],
                                     uint32_t colour) = 0;
  // Pattern `number` (from 0) of the program's pattern palette; false when
  // the surface has no palette or the palette no such pattern.
  virtual bool PalettePattern(int number, uint8_t (&pattern)[8]) { return false; }
  // Bitmap `id` of the resource library put with its top-left at (h, v),
  // its size scaled by the zoom: mode 1 ANDs it with what lies below, mode
  // 3 merge-paints it (its black pixels white, its white ones leaving what
  // lies below). False when the surface has no resource library.
  virtual bool ResourceBitmap(int16_t id, int h, int v, int mode) { return false; }
  // The system's colour of disabled (grey) text.
  virtual uint32_t GreyTextColour() { return 0x808080; }
};

// A surface in memory whose pixels can be read back; reading them ends
// its drawing (the surface it was made from can be drawn on again).
class Offscreen {
 public:
  virtual ~Offscreen() = default;
  virtual DrawCanvas& Canvas() = 0;
  [[nodiscard]] virtual bool ReadPixels(PixelImage* image) = 0;
};

}  // namespace tabulo::browse
