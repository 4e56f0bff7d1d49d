// The opcode interpreter of PICT pictures, free of any drawing platform. It
// walks the opcodes of a version 1 or version 2 picture (1-byte opcodes until
// a version opcode says 2, then 2-byte opcodes at even offsets), keeps the
// playback state that is pure arithmetic (scaling from the picture frame to
// the destination, pen and text locations, oval size, last rectangle, fill
// pattern, the font table, text size and ratio, drawing suppression) and
// hands every drawing step, already scaled, to a PictSink. The Windows
// drawing library implements the sink over its ports; tests record the calls.
//
// Picture data comes from files, the clipboard and drags: every read is
// bounded by the picture's size and every count by its buffer, and a damaged
// picture stops playback with a status other than kOk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pict_pixels.h"
#include "pict_region.h"
#include "pict_scaling.h"
#include "pict_stream.h"
#include "qd_types.h"

namespace toolbox {

enum class PictVerb { kFrame = 0, kPaint = 1, kErase = 2, kInvert = 3, kFill = 4 };
enum class PictShape { kRect, kRoundRect, kOval, kArc };

// What the interpreter asks of the drawing side. Coordinates are destination
// coordinates unless a parameter says otherwise.
class PictSink {
 public:
  virtual ~PictSink() = default;
  // The local font number of a length-prefixed family name, 0 when the
  // family is not installed; the second form also tries font substitutes.
  virtual int16_t InstalledFontNumber(const uint8_t* name) = 0;
  virtual int16_t SubstitutedFontNumber(const uint8_t* name) = 0;

  // Sets the clip from a region (picture coordinates; `scaling` maps them).
  // Returns true when drawing is to be suppressed.
  virtual bool Clip(const PictRegion& region, const PictScaling& scaling) = 0;
  // Drawing turns visible again after a clip or a pen mode that hid it.
  virtual void ResumeDrawing() = 0;
  virtual void OffsetClip(int32_t dh, int32_t dv) = 0;

  virtual void BackPat(const XNPattern& pattern) = 0;
  virtual void PenPat(const XNPattern& pattern) = 0;
  virtual void TextFont(int16_t localNumber) = 0;
  virtual void TextFace(uint8_t face) = 0;
  virtual void TextMode(int16_t mode) = 0;
  virtual void SpaceExtra(int32_t extra) = 0;
  virtual void TextSize(int16_t size) = 0;
  virtual void PenSize(int16_t width, int16_t height) = 0;
  virtual void PenMode(int16_t mode) = 0;
  virtual void ForeColor(int32_t color) = 0;
  virtual void BackColor(int32_t color) = 0;
  virtual void RGBForeColor(const XNRGBColor& color) = 0;
  virtual void RGBBackColor(const XNRGBColor& color) = 0;

  // Suppressed drawing only moves the port's pen.
  virtual void MovePen(XNPoint to) = 0;
  virtual void Line(XNPoint from, XNPoint to) = 0;
  virtual void LineTo(XNPoint to) = 0;
  virtual void Text(XNPoint at, const uint8_t* text, int count) = 0;
  virtual void Shape(PictShape shape, PictVerb verb, const XNRect& rect, int16_t ovalWidth,
                     int16_t ovalHeight, int16_t startAngle, int16_t arcAngle,
                     const XNPattern& fill) = 0;
  virtual void Polygon(PictVerb verb, const XNRect& box, const std::vector<XNPoint>& points,
                       const XNPattern& fill) = 0;
  virtual void Region(PictVerb verb, const PictRegion& region, const PictScaling& scaling,
                      const XNPattern& fill) = 0;
  virtual void ShortComment(int16_t kind) = 0;

  // A bit image: Begin may change the image's colours and mode; bands follow
  // (each drawn unless suppressed), then End. A mask region arrives through
  // Clip between Begin and the bands.
  virtual void BeginPixels(PictPixelImage& image, const XNRect& destination) = 0;
  virtual void PixelBand(const PictPixelImage& image, const PixelBand& band, bool suppressed) = 0;
  virtual void EndPixels() = 0;
};

// Plays a whole picture (size field, frame, opcodes) into `destination`.
// Stops at the end opcode (kOk), at a version above 2, or at the first
// damaged opcode. With a read procedure, the opcodes after the 10-byte
// header come from it instead of the data; when `sourceEnded` says the
// procedure ran out, playback stops there as at the data's end (kTruncated).
PictStatus PlayPicture(const uint8_t* data, size_t size, const XNRect& destination, PictSink& sink,
                       const PictReadProcedure& readProcedure = nullptr,
                       const PictSourceEnded& sourceEnded = nullptr);

}  // namespace toolbox
