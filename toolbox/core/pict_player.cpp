// The PICT opcode interpreter (see pict_player.h).
#include "pict_player.h"

#include <algorithm>
#include <cstring>

#include "pict_font_table.h"

namespace toolbox {
namespace {

// Walks the opcodes of a picture and turns them into calls on a PictSink. PlayPicture builds one
// PictPlayer per picture; Play reads the size and frame, then loops over Execute, which reads an
// opcode's operands and calls the sink itself or through a helper. Members carry state from one
// opcode to later ones, such as clip visibility, pen mode, scaling, fill pattern and positions. An
// opcode must consume exactly its own data even when nothing is drawn, or the next one is read
// from the wrong place. Read failures stay in the stream and end the loop.
constexpr uint16_t kEndOpcode = 0x00FF;

class PictPlayer {
 public:
  PictPlayer(const uint8_t* data, size_t size, const XNRect& destination, PictSink& sink)
      : stream_(data, size), destination_(destination), sink_(sink) {}

  PictStatus Play(const PictReadProcedure& readProcedure, const PictSourceEnded& sourceEnded);

 private:
  XNRect ReadRect() { return stream_.ReadRect(); }
  XNPoint ReadPoint() {
    XNPoint p;
    p.v = stream_.ReadS16();
    p.h = stream_.ReadS16();
    return p;
  }
  XNPattern ReadPattern() {
    XNPattern p;
    stream_.Read(p.pat, 8);
    return p;
  }
  XNRGBColor ReadRGB() {
    XNRGBColor c;
    c.red = stream_.ReadU16();
    c.green = stream_.ReadU16();
    c.blue = stream_.ReadU16();
    return c;
  }
  // Two independent reasons to draw nothing: the clip, and pen mode 23. Hidden opcodes still read
  // their data and, for lines, shapes and polygons, move the sink's pen.
  bool Hidden() const { return suppressed_ || penMode_ == 23; }

  bool Execute(uint16_t opcode);
  void SkipCounted16() { stream_.Skip(stream_.ReadU16()); }
  void SkipCounted32() { stream_.Skip(stream_.ReadU32()); }
  void SkipCountedWithSize() {  // a 2-byte length that counts itself
    const uint16_t length = stream_.ReadU16();
    if (length < 2) {
      stream_.Fail(PictStatus::kMalformed);
      return;
    }
    stream_.Skip(length - 2u);
  }
  void ApplyClip();
  void UpdateTextSize();
  void LineOpcode(XNPoint from, XNPoint to, bool moveFirst);
  void TextOpcode();
  void FontNameOpcode();
  void ShapeOpcode(uint16_t opcode);
  void PolygonOpcode(PictVerb verb);
  void RegionOpcode(PictVerb verb);
  void PixelOpcode(uint16_t opcode);
  void PixelPatternOpcode(uint16_t opcode);
  void HeaderOpcode();

  PictStream stream_;
  XNRect destination_;
  PictSink& sink_;
  PictScaling scaling_;
  PictFontTable fonts_;
  bool version2_ = false;
  bool ended_ = false;
  // Starts true, so drawing stays hidden until a clip opcode finds something visible.
  bool suppressed_ = true;
  int16_t penMode_ = 8;
  // Kept unscaled so that a later ratio opcode can compute the size afresh.
  int16_t pictureTextSize_ = 0;
  int16_t ratio_[4] = {1, 1, 1, 1};  // numerator v, h; denominator v, h
  XNPattern fill_{};
  int16_t ovalHeight_ = 0;
  int16_t ovalWidth_ = 0;
  XNRect lastRect_{};
  XNPoint textLocation_{};
  XNPoint penLocation_{};
};

PictStatus PictPlayer::Play(const PictReadProcedure& readProcedure, const PictSourceEnded& sourceEnded) {
  stream_.Skip(2);  // size: the data's own length is what bounds the reads
  const XNRect frame = ReadRect();
  if (stream_.failed()) return stream_.status();
  if (readProcedure) stream_.UseReadProcedure(readProcedure, sourceEnded);
  scaling_.Set(frame, destination_);
  fonts_.Init([this](const uint8_t* name) { return sink_.InstalledFontNumber(name); });
  std::memset(fill_.pat, 0xFF, sizeof fill_.pat);
  while (!ended_ && !stream_.failed()) {
    // Reading starts with one-byte opcodes, so the version 2 opcode 0x0011 arrives as 0x00, which
    // does nothing, and then 0x11, which switches to two-byte reads.
    const uint16_t opcode = version2_ ? stream_.ReadU16() : stream_.ReadU8();
    if (stream_.failed()) break;
    if (!Execute(opcode)) break;
    // Version 2 opcodes start at even positions. Opcode 0x2B with 4 characters has 2 + 1 + 4 = 7
    // bytes of data, so one pad byte follows.
    if (version2_ && (stream_.position() & 1) && !ended_) stream_.Skip(1);
  }
  if (stream_.failed()) return stream_.status();
  // Without a read failure or the end opcode, the loop stops only when Execute refuses a version
  // above 2.
  return ended_ ? PictStatus::kOk : PictStatus::kUnsupportedVersion;
}

void PictPlayer::ApplyClip() {
  PictRegion region;
  if (!ReadPictRegion(stream_, &region)) return;
  const bool wasSuppressed = suppressed_;
  suppressed_ = sink_.Clip(region, scaling_);
  // Resumes just on the change from hidden to visible. While pen mode 23 still hides drawing, the
  // call is left to opcode 0x08.
  if (wasSuppressed && !suppressed_ && penMode_ != 23) sink_.ResumeDrawing();
}

// Scales by the text ratio, then by the picture's scaling, in each direction, and takes the
// smaller result. Size 12 with ratio 2 to 1 vertically and 1 to 1 horizontally gives 24 and 12 at
// unit scale, so 12 is sent.
void PictPlayer::UpdateTextSize() {
  const int32_t a = scaling_.MulDivH(MulDiv32(pictureTextSize_, ratio_[1], ratio_[3]));
  const int32_t b = scaling_.MulDivV(MulDiv32(pictureTextSize_, ratio_[0], ratio_[2]));
  const int32_t size = std::min(a, b);
  sink_.TextSize(static_cast<int16_t>(std::max(-32768, std::min(32767, size))));
}

void PictPlayer::LineOpcode(XNPoint from, XNPoint to, bool moveFirst) {
  // Updated before the hidden test, because later lines may start from here whether or not this
  // one was drawn.
  penLocation_ = to;
  if (Hidden()) {
    sink_.MovePen(scaling_.Point(to));
  } else if (moveFirst) {
    sink_.Line(scaling_.Point(from), scaling_.Point(to));
  } else {
    sink_.LineTo(scaling_.Point(to));
  }
}

void PictPlayer::TextOpcode() {
  uint8_t text[256];
  const int count = stream_.ReadU8();
  if (!stream_.Read(text, static_cast<size_t>(count))) return;
  // Tested after the read, which has to happen in either case; a count of up to 255 fits the
  // 256-byte buffer.
  if (Hidden()) return;
  sink_.Text(scaling_.Point(textLocation_), text, count);
}

void PictPlayer::FontNameOpcode() {
  const uint16_t length = stream_.ReadU16();
  const int16_t pictureNumber = stream_.ReadS16();
  // The length covers the two-byte font number too: 9 leaves 7 bytes, one for the name's own
  // length and up to 6 of name.
  if (length < 2) {
    stream_.Fail(PictStatus::kMalformed);
    return;
  }
  std::vector<uint8_t> data(length - 2u);
  if (!stream_.Read(data.data(), data.size())) return;
  uint8_t name[256] = {0};
  if (!data.empty()) {
    // The name is a length-prefixed string inside the opcode's data.
    const size_t nameLength = std::min<size_t>(data[0], data.size() - 1);
    // A stated length of 20 in 7 bytes of data is cut to 6, so the copy ends within the data.
    name[0] = static_cast<uint8_t>(nameLength);
    std::memcpy(name + 1, data.data() + 1, nameLength);
  }
  fonts_.Record(pictureNumber, sink_.SubstitutedFontNumber(name));
}

void PictPlayer::ShapeOpcode(uint16_t opcode) {
  const PictShape shape = opcode < 0x40 ? PictShape::kRect
                          : opcode < 0x50 ? PictShape::kRoundRect
                          : opcode < 0x60 ? PictShape::kOval
                                          : PictShape::kArc;
  // Bit 3 reuses the last rectangle and the low three bits are the verb: 0x59 is an oval, same
  // rectangle, verb 1. Execute lets through just verbs 0 to 4.
  const bool same = (opcode & 0x08) != 0;
  const PictVerb verb = static_cast<PictVerb>(opcode & 0x07);
  // Stored in destination coordinates, so a repeated shape keeps the scaling in force when the
  // rectangle was read.
  if (!same) lastRect_ = scaling_.Rect(ReadRect());
  int16_t start = 0, arc = 0;
  if (shape == PictShape::kArc) {
    start = stream_.ReadS16();
    arc = stream_.ReadS16();
  }
  if (stream_.failed()) return;
  if (Hidden()) {
    sink_.MovePen(XNPoint{lastRect_.bottom, lastRect_.right});
    return;
  }
  if (shape == PictShape::kRoundRect && ovalWidth_ == 0 && ovalHeight_ == 0) {
    sink_.Shape(PictShape::kRect, verb, lastRect_, 0, 0, 0, 0, fill_);
    return;
  }
  sink_.Shape(shape, verb, lastRect_, ovalWidth_, ovalHeight_, start, arc, fill_);
}

void PictPlayer::PolygonOpcode(PictVerb verb) {
  const uint16_t size = stream_.ReadU16();
  const XNRect box = ReadRect();
  // The size includes itself and the 8-byte box, hence 10 as the minimum: size 36 leaves 26 bytes,
  // which are 6 points and 2 bytes to skip.
  if (size < 10) {
    stream_.Fail(PictStatus::kMalformed);
    return;
  }
  const size_t count = (size - 10u) / 4;
  std::vector<XNPoint> points;
  // The cap by remaining bytes keeps a large count in a short picture from allocating memory in
  // advance.
  points.reserve(std::min<size_t>(count, stream_.remaining() / 4));
  for (size_t i = 0; i < count && !stream_.failed(); ++i) points.push_back(scaling_.Point(ReadPoint()));
  stream_.Skip((size - 10u) % 4);
  if (stream_.failed()) return;
  if (Hidden()) {
    if (!points.empty()) sink_.MovePen(points.back());
    return;
  }
  sink_.Polygon(verb, scaling_.Rect(box), points, fill_);
}

void PictPlayer::RegionOpcode(PictVerb verb) {
  PictRegion region;
  if (!ReadPictRegion(stream_, &region)) return;
  if (Hidden() || region.degenerate()) return;
  sink_.Region(verb, region, scaling_, fill_);
}

void PictPlayer::PixelOpcode(uint16_t opcode) {
  if (opcode == 0x9A || opcode == 0x9B) stream_.Skip(4);  // base address
  PictPixelImage image;
  if (!ReadPixelImageHeader(stream_, true, &image)) return;
  // Bits opcodes carry their rows unpacked whatever their size.
  if (opcode == 0x90 || opcode == 0x91) image.packType = 1;
  // Only the destination maps through the picture's scaling; the source
  // rectangle stays in the image's own coordinates.
  const XNRect destination = scaling_.Rect(image.dstRect);
  // The mask narrows visibility for this image alone, so the earlier state comes back at the end.
  const bool savedSuppressed = suppressed_;
  // No return lies between this call and EndPixels, so the two stay paired even when the mask or
  // rows fail.
  sink_.BeginPixels(image, destination);
  if (opcode & 1) {
    PictRegion mask;
    // Clip is the left operand so that the sink gets the mask even when drawing was already
    // suppressed.
    if (ReadPictRegion(stream_, &mask)) suppressed_ = sink_.Clip(mask, scaling_) || suppressed_;
  }
  if (!stream_.failed()) {
    const bool hidden = suppressed_;
    // Hidden images are decoded as well, to move past their rows. Pen mode 23 plays no part in
    // `hidden`.
    ReadPixelBands(stream_, image, destination,
                   [&](const PixelBand& band) { sink_.PixelBand(image, band, hidden); });
  }
  sink_.EndPixels();
  suppressed_ = savedSuppressed;
}

void PictPlayer::PixelPatternOpcode(uint16_t opcode) {
  const int16_t type = stream_.ReadS16();
  const XNPattern pattern = ReadPattern();
  if (stream_.failed()) return;
  if (opcode == 0x12) sink_.BackPat(pattern);
  if (opcode == 0x13) sink_.PenPat(pattern);
  if (opcode == 0x14) fill_ = pattern;
  // Type 2 has 6 more bytes and no pixel data.
  if (type == 2) {
    stream_.Skip(6);
    return;
  }
  // The pattern's own pixels are consumed to stay in step; the 8 by 8
  // pattern above stands for them.
  PictPixelImage image;
  if (!ReadPixelImageHeader(stream_, false, &image)) return;
  ReadPixelBands(stream_, image, image.bounds, [](const PixelBand&) {});
}

void PictPlayer::HeaderOpcode() {
  const int16_t version = stream_.ReadS16();
  // Both forms total 24 bytes: 2 + 22 here, and 2 + 10 + 8 + 4 for version -2, whose rectangle
  // replaces the frame in the scaling.
  if (version != -2) {
    stream_.Skip(22);
    return;
  }
  stream_.Skip(2 + 4 + 4);
  const XNRect source = ReadRect();
  stream_.Skip(4);
  if (!stream_.failed()) scaling_.Set(source, destination_);
}

bool PictPlayer::Execute(uint16_t opcode) {
  if (opcode >= 0x0100) {
    if (opcode == 0x0C00) {
      HeaderOpcode();
    } else if (opcode <= 0x7FFF) {
      // The high byte counts two-byte words: 0x0200 skips 4 bytes. Opcodes 0x8000 to 0x80FF match
      // no branch and are taken to carry no data.
      stream_.Skip(2u * (opcode >> 8));
    } else if (opcode >= 0x8100) {
      SkipCounted32();
    }
    return !stream_.failed();
  }
  switch (opcode) {
    case 0x00: case 0x17: case 0x18: case 0x19: case 0x1C: case 0x1E: break;
    case 0x01: ApplyClip(); break;
    case 0x02: sink_.BackPat(ReadPattern()); break;
    case 0x03: sink_.TextFont(fonts_.Map(stream_.ReadS16())); break;
    case 0x04: sink_.TextFace(stream_.ReadU8()); break;
    case 0x05: sink_.TextMode(stream_.ReadS16()); break;
    case 0x06: sink_.SpaceExtra(stream_.ReadS32()); break;
    case 0x07: {
      const XNPoint size = ReadPoint();
      sink_.PenSize(scaling_.LengthH(size.h), scaling_.LengthV(size.v));
      break;
    }
    case 0x08: {
      const int16_t mode = stream_.ReadS16();
      if (stream_.failed()) break;
      // True when the mode was the sole reason for hiding; if the clip also hides, ApplyClip
      // resumes later.
      const bool wasHidden = penMode_ == 23 && !suppressed_;
      penMode_ = mode;
      sink_.PenMode(mode);
      if (wasHidden && mode != 23) sink_.ResumeDrawing();
      break;
    }
    case 0x09: sink_.PenPat(ReadPattern()); break;
    case 0x0A: fill_ = ReadPattern(); break;
    case 0x0B: {
      const XNPoint size = ReadPoint();
      ovalHeight_ = static_cast<int16_t>(scaling_.MulDivV(size.v));
      ovalWidth_ = static_cast<int16_t>(scaling_.MulDivH(size.h));
      break;
    }
    case 0x0C: {
      const int16_t dh = stream_.ReadS16();
      const int16_t dv = stream_.ReadS16();
      if (stream_.failed()) break;
      scaling_.OffsetFrame(dh, dv);
      // Moving the frame by dh and dv shifts the existing clip the opposite way in the
      // destination, hence the minus signs.
      sink_.OffsetClip(scaling_.MulDivH(-dh), scaling_.MulDivV(-dv));
      break;
    }
    case 0x0D:
      pictureTextSize_ = stream_.ReadS16();
      if (!stream_.failed()) UpdateTextSize();
      break;
    case 0x0E: sink_.ForeColor(stream_.ReadS32()); break;
    case 0x0F: sink_.BackColor(stream_.ReadS32()); break;
    case 0x10: {
      int16_t ratio[4];
      for (auto& r : ratio) r = stream_.ReadS16();
      if (stream_.failed()) break;
      // A ratio with a zero denominator would divide by zero: it is ignored.
      if (ratio[2] != 0 && ratio[3] != 0) std::memcpy(ratio_, ratio, sizeof ratio_);
      UpdateTextSize();
      break;
    }
    case 0x11: {
      const uint8_t version = stream_.ReadU8();
      if (version == 2) {
        version2_ = true;
        stream_.Skip(1);
      } else if (version > 2) {
        // Not a stream failure, so Play reports an unsupported version.
        return false;
      }
      break;
    }
    case 0x12: case 0x13: case 0x14: PixelPatternOpcode(opcode); break;
    case 0x15: case 0x16: stream_.Skip(2); break;
    case 0x1A: sink_.RGBForeColor(ReadRGB()); break;
    case 0x1B: sink_.RGBBackColor(ReadRGB()); break;
    case 0x1D: case 0x1F: stream_.Skip(6); break;
    case 0x20: {
      const XNPoint from = ReadPoint();
      const XNPoint to = ReadPoint();
      if (!stream_.failed()) LineOpcode(from, to, true);
      break;
    }
    case 0x21: {
      const XNPoint to = ReadPoint();
      if (!stream_.failed()) LineOpcode(penLocation_, to, false);
      break;
    }
    case 0x22: {
      const XNPoint from = ReadPoint();
      // Signed bytes, horizontal first, whereas full points are vertical first.
      const int8_t dh = stream_.ReadS8();
      const int8_t dv = stream_.ReadS8();
      const XNPoint to{static_cast<int16_t>(from.v + dv), static_cast<int16_t>(from.h + dh)};
      if (!stream_.failed()) LineOpcode(from, to, true);
      break;
    }
    case 0x23: {
      const int8_t dh = stream_.ReadS8();
      const int8_t dv = stream_.ReadS8();
      const XNPoint to{static_cast<int16_t>(penLocation_.v + dv),
                       static_cast<int16_t>(penLocation_.h + dh)};
      if (!stream_.failed()) LineOpcode(penLocation_, to, false);
      break;
    }
    case 0x28:
      textLocation_ = ReadPoint();
      TextOpcode();
      break;
    case 0x29:
      // The offset is unsigned, so this moves right by 0 to 255.
      textLocation_.h = static_cast<int16_t>(textLocation_.h + stream_.ReadU8());
      TextOpcode();
      break;
    case 0x2A:
      textLocation_.v = static_cast<int16_t>(textLocation_.v + stream_.ReadU8());
      TextOpcode();
      break;
    case 0x2B:
      textLocation_.h = static_cast<int16_t>(textLocation_.h + stream_.ReadU8());
      textLocation_.v = static_cast<int16_t>(textLocation_.v + stream_.ReadU8());
      TextOpcode();
      break;
    case 0x2C: FontNameOpcode(); break;
    case 0x2D: stream_.Skip(10); break;
    case 0x24: case 0x25: case 0x26: case 0x27: case 0x2E: case 0x2F: SkipCounted16(); break;
    case 0xA0: {
      const int16_t kind = stream_.ReadS16();
      if (!stream_.failed()) sink_.ShortComment(kind);
      break;
    }
    case 0xA1:
      stream_.Skip(2);
      SkipCounted16();
      break;
    case 0xFF: ended_ = true; break;
    default:
      if (opcode >= 0x30 && opcode <= 0x6F) {
        const int verb = opcode & 0x07;
        // Verbs 5 to 7 draw nothing but are sized like shapes: an 8-byte rectangle unless bit 3
        // reuses one, plus 4 bytes of angles for arcs.
        if (verb <= 4) {
          ShapeOpcode(opcode);
        } else if (opcode & 0x08) {
          if (opcode >= 0x68) stream_.Skip(4);  // 0x6D to 0x6F; 0x3D.. carry nothing
        } else {
          stream_.Skip(opcode >= 0x60 ? 12 : 8);
        }
      } else if (opcode >= 0x70 && opcode <= 0x74) {
        PolygonOpcode(static_cast<PictVerb>(opcode - 0x70));
      } else if ((opcode >= 0x75 && opcode <= 0x77) || (opcode >= 0x85 && opcode <= 0x87)) {
        SkipCountedWithSize();
      } else if (opcode >= 0x80 && opcode <= 0x84) {
        RegionOpcode(static_cast<PictVerb>(opcode - 0x80));
      } else if (opcode == 0x90 || opcode == 0x91 || opcode == 0x98 || opcode == 0x99 ||
                 opcode == 0x9A || opcode == 0x9B) {
        PixelOpcode(opcode);
      } else if (opcode >= 0x92 && opcode <= 0xAF) {
        SkipCounted16();
      } else if (opcode >= 0xD0 && opcode <= 0xFE) {
        SkipCounted32();
      }
      // 0x78-0x7F, 0x88-0x8F, 0xB0-0xCF: no data.
      break;
  }
  return !stream_.failed();
}

}  // namespace

PictStatus PlayPicture(const uint8_t* data, size_t size, const XNRect& destination, PictSink& sink,
                       const PictReadProcedure& readProcedure, const PictSourceEnded& sourceEnded) {
  PictPlayer player(data, size, destination, sink);
  return player.Play(readProcedure, sourceEnded);
}

}  // namespace toolbox
