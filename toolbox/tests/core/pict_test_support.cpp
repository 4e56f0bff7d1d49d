// The recording sink and file helpers of the picture tests.
#include "pict_test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace toolbox_test {

using toolbox::PictRegion;
using toolbox::PictScaling;

// Turns the calls made on a picture sink into text lines and copies bitmap bands into an RGB
// canvas, so a test can compare either with what it expects. Drawing calls append to the shared
// calls list in the order they arrive, while the font lookups answer from installed without
// leaving a line. PixelBand also writes the canvas, whose size is fixed at construction. ReadPpm
// loads an image as tightly packed RGB rows, the same layout as the canvas, so the two can be
// compared byte for byte.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file that cannot be opened reads as no bytes and fails the magic check. On failure rgb is left
// untouched, but width and height may already have been overwritten.
bool ReadPpm(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  std::string text(bytes.begin(), bytes.end());
  std::istringstream header(text);
  std::string magic;
  int maxval = 0;
  header >> magic >> *width >> *height >> maxval;
  if (magic != "P6" || maxval != 255 || !header) return false;
  // The stream stops right behind the digits of maxval, and a single whitespace byte separates
  // them from the pixels. For "P6\n2 1\n255\n" it stops at 10, so the pixels start at 11 and take
  // 2 * 1 * 3 = 6 bytes.
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  const size_t size = static_cast<size_t>(*width) * *height * 3;
  // A short file is refused before the copy, which would otherwise run past the end of bytes;
  // extra bytes after the pixels are ignored.
  if (bytes.size() < start + size) return false;
  rgb->assign(bytes.begin() + start, bytes.begin() + start + size);
  return true;
}

std::string RectText(const XNRect& r) {
  char text[64];
  // Four ints take at most 47 characters with their commas, so the 64-byte buffer does not cut the
  // text.
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  return text;
}

namespace {

// The horizontal coordinate is printed first, as in RectText.
std::string Pt(XNPoint p) { return std::to_string(p.h) + "," + std::to_string(p.v); }
std::string PascalText(const uint8_t* name) {
  // The first byte holds the length and the characters follow it without a terminator, so the
  // count must come from name[0].
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}
const char* VerbName(toolbox::PictVerb verb) {
  // Indexed by the numeric value of the verb, so the order here must follow the enumerators of
  // PictVerb.
  static const char* const kNames[] = {"Frame", "Paint", "Erase", "Invert", "Fill"};
  return kNames[static_cast<int>(verb)];
}

}  // namespace

// The default size of 0 by 0 gives an empty canvas; calls are still recorded and the bounds test
// in PixelBand then drops every pixel.
RecordingSink::RecordingSink(int width, int height)
    : canvas(static_cast<size_t>(width) * height * 3, 0xFF), canvasWidth(width), canvasHeight(height) {}

int16_t RecordingSink::InstalledFontNumber(const uint8_t* name) {
  for (const auto& entry : installed) {
    // The match is exact, including case, and the first entry wins when a name is listed twice.
    if (entry.first == PascalText(name)) return entry.second;
  }
  return 0;
}
int16_t RecordingSink::SubstitutedFontNumber(const uint8_t* name) { return InstalledFontNumber(name); }
bool RecordingSink::Clip(const PictRegion& region, const PictScaling& scaling) {
  Add("Clip " + RectText(scaling.Rect(region.box)) + " runs " + std::to_string(region.runs.size()));
  // A degenerate region gives true even when clipSuppresses is false.
  return clipSuppresses || region.degenerate();
}
void RecordingSink::ResumeDrawing() { Add("Resume"); }
void RecordingSink::OffsetClip(int32_t dh, int32_t dv) {
  Add("OffsetClip " + std::to_string(dh) + "," + std::to_string(dv));
}
// Patterns leave no trace of their contents in the log, here or in the shape calls; a test can
// check that the call came, not which pattern it carried.
void RecordingSink::BackPat(const XNPattern&) { Add("BackPat"); }
void RecordingSink::PenPat(const XNPattern&) { Add("PenPat"); }
void RecordingSink::TextFont(int16_t n) { Add("TextFont " + std::to_string(n)); }
void RecordingSink::TextFace(uint8_t f) { Add("TextFace " + std::to_string(f)); }
void RecordingSink::TextMode(int16_t m) { Add("TextMode " + std::to_string(m)); }
void RecordingSink::SpaceExtra(int32_t e) { Add("SpaceExtra " + std::to_string(e)); }
void RecordingSink::TextSize(int16_t s) { Add("TextSize " + std::to_string(s)); }
void RecordingSink::PenSize(int16_t w, int16_t h) {
  Add("PenSize " + std::to_string(w) + "," + std::to_string(h));
}
void RecordingSink::PenMode(int16_t m) { Add("PenMode " + std::to_string(m)); }
void RecordingSink::ForeColor(int32_t c) { Add("ForeColor " + std::to_string(c)); }
void RecordingSink::BackColor(int32_t c) { Add("BackColor " + std::to_string(c)); }
// Red alone is logged, so colours that differ in green or blue give the same line.
void RecordingSink::RGBForeColor(const XNRGBColor& c) { Add("RGBForeColor " + std::to_string(c.red)); }
void RecordingSink::RGBBackColor(const XNRGBColor& c) { Add("RGBBackColor " + std::to_string(c.red)); }
void RecordingSink::MovePen(XNPoint to) { Add("MovePen " + Pt(to)); }
void RecordingSink::Line(XNPoint from, XNPoint to) { Add("Line " + Pt(from) + " " + Pt(to)); }
void RecordingSink::LineTo(XNPoint to) { Add("LineTo " + Pt(to)); }
void RecordingSink::Text(XNPoint at, const uint8_t* text, int count) {
  // The text is taken by count, since it need not end in a zero byte.
  Add("Text " + Pt(at) + " " + std::string(reinterpret_cast<const char*>(text), count));
}
void RecordingSink::Shape(toolbox::PictShape shape, toolbox::PictVerb verb, const XNRect& rect,
                          int16_t ow, int16_t oh, int16_t start, int16_t arc, const XNPattern&) {
  static const char* const kShapes[] = {"Rect", "RoundRect", "Oval", "Arc"};
  // Verb and shape names are joined, and the extra numbers appear just for the shapes that use
  // them, as in "PaintRoundRect 0,0,20,30 oval 4,6".
  Add(std::string(VerbName(verb)) + kShapes[static_cast<int>(shape)] + " " + RectText(rect) +
      (shape == toolbox::PictShape::kRoundRect ? " oval " + std::to_string(ow) + "," + std::to_string(oh) : "") +
      (shape == toolbox::PictShape::kArc ? " angles " + std::to_string(start) + "," + std::to_string(arc) : ""));
}
void RecordingSink::Polygon(toolbox::PictVerb verb, const XNRect& box,
                            const std::vector<XNPoint>& points, const XNPattern&) {
  std::string line = std::string(VerbName(verb)) + "Poly " + RectText(box);
  for (const XNPoint& p : points) line += " " + Pt(p);
  Add(line);
}
void RecordingSink::Region(toolbox::PictVerb verb, const PictRegion& region,
                           const PictScaling& scaling, const XNPattern&) {
  std::string line = std::string(VerbName(verb)) + "Rgn " + RectText(scaling.Rect(region.box));
  // The runs go through the same scaling as the box, so all the logged rectangles are in
  // destination coordinates.
  for (const XNRect& run : region.runs) line += " [" + RectText(scaling.Rect(run)) + "]";
  Add(line);
}
void RecordingSink::ShortComment(int16_t kind) { Add("Comment " + std::to_string(kind)); }
void RecordingSink::BeginPixels(toolbox::PictPixelImage& image, const XNRect& destination) {
  Add("Pixels " + std::to_string(image.pixelSize) + " to " + RectText(destination) + " mode " +
      std::to_string(image.mode));
}

// Paints a band at 1:1 (the tests draw pictures at their own size).
void RecordingSink::PixelBand(const toolbox::PictPixelImage& image, const toolbox::PixelBand& band,
                              bool suppressed) {
  // Logged before the early return, so hidden and suppressed bands still show up in calls.
  Add("Band " + std::to_string(band.rows) + (band.visible ? " " + RectText(band.destination) : " hidden"));
  if (suppressed || !band.visible) return;
  for (int y = band.source.top; y < band.source.bottom; ++y) {
    // Source rows are counted from the start of band.bits, with dibRowSize as the distance between
    // rows.
    const uint8_t* row = band.bits + static_cast<size_t>(y) * image.dibRowSize;
    const int outY = band.destination.top + (y - band.source.top);
    for (int x = band.source.left; x < band.source.right; ++x) {
      const int outX = band.destination.left + (x - band.source.left);
      // Pixels outside the canvas are skipped one by one, so a picture may overlap its edges.
      if (outX < 0 || outY < 0 || outX >= canvasWidth || outY >= canvasHeight) continue;
      uint8_t bgr[3];
      if (image.bitCount == 24) {
        for (int c = 0; c < 3; ++c) bgr[c] = row[3 * x + c];
      } else {
        const int perByte = 8 / image.bitCount;
        // The leftmost pixel sits in the highest bits. At 4 bits a pixel, x = 0 shifts by 4 and x
        // = 1 by 0; at 1 bit, x = 0 shifts by 7.
        const int shift = 8 - image.bitCount * (x % perByte + 1);
        const int index = (row[x / perByte] >> shift) & ((1 << image.bitCount) - 1);
        // Colour entries are four bytes apart with blue, green and red first; the fourth byte is
        // not read.
        for (int c = 0; c < 3; ++c) bgr[c] = image.colors[static_cast<size_t>(index) * 4 + c];
      }
      uint8_t* out = &canvas[(static_cast<size_t>(outY) * canvasWidth + outX) * 3];
      // Blue and red change places here, because the canvas is RGB like the data ReadPpm returns.
      out[0] = bgr[2];
      out[1] = bgr[1];
      out[2] = bgr[0];
    }
  }
}
void RecordingSink::EndPixels() { Add("EndPixels"); }

}  // namespace toolbox_test
