// PICT playback into a port: XQD::DrawPicture runs the platform-free opcode
// interpreter (pict_player.h) with a sink that turns each step into the
// drawing calls of the port: pens, patterns, colours, shapes, regions, text,
// and bit images stretched with StretchDIBits. The port's whole record and
// its device contexts come back as they were after playback.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "colors_patterns.h"
#include "gdi_caches.h"
#include "picture_status.h"
#include "pict_player.h"
#include "port_clipping.h"
#include "port_device_state.h"
#include "toolbox_state.h"
#include "xfont.h"
#include "xqd.h"

namespace toolbox {
namespace {

// Set by each DrawPicture call that gets as far as playing. A call that returns early for a null
// argument leaves the earlier result here.
PictStatus gLastPictureStatus = PictStatus::kOk;

// The polygon handle's 16-bit size field holds at most this many points.
constexpr size_t kMaxPolygonPoints = (32767 - 10) / 8;

// Rectangles that do not meet give an empty rectangle, which Clip tests for.
RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{};
  IntersectRect(&r, &a, &b);
  return r;
}

RECT ToRECT(const XNRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Draws for the interpreter through the XQD calls, which work on the current port, so port must be
// the current one. clipBox is the outer limit of the playback: clips from the picture are always
// cut to it and can never widen it.
class PortSink : public PictSink {
 public:
  PortSink(GrafPort* port, const RECT& clipBox) : port_(port), clipBox_(clipBox) {}
  ~PortSink() override {
    // EndPixels normally deletes the brush. This covers playback that stops between BeginPixels
    // and EndPixels; DrawPicture destroys the sink on return, after its own bracket has put the
    // DCs back.
    if (imageBrush_ != nullptr) DeleteObject(imageBrush_);
  }

  // The name is a length byte followed by the characters. 0 counts as not found in
  // SubstitutedFontNumber.
  int16_t InstalledFontNumber(const uint8_t* name) override {
    int16_t number = 0;
    XFont::GetFNum(name, &number);
    return number;
  }

  // A family that is not installed may have a substitute in the
  // "FontSubstitutes" section, itself perhaps substituted once more.
  int16_t SubstitutedFontNumber(const uint8_t* name) override {
    std::vector<uint8_t> current(name, name + name[0] + 1);
    // Three lookups and two substitutions at most. If A is replaced by B and B by C, the rounds
    // look up A, B and C, and the last answer is returned whatever it is. The bound also ends a
    // pair of entries that name each other.
    for (int depth = 0; depth <= 2; ++depth) {
      const int16_t number = InstalledFontNumber(current.data());
      if (number != 0 || depth == 2) return number;
      const std::string family(reinterpret_cast<const char*>(current.data() + 1), current[0]);
      char value[32] = "";
      GetProfileStringA("FontSubstitutes", family.c_str(), "", value, sizeof value);
      unsigned char systemName[256];
      XFont::GetFontName(0, systemName);
      const size_t length = std::strlen(value);
      // No entry, or an entry that names the font with number 0, gives 0 at once, since another
      // round could not find a better number.
      if (length == 0 || (length == systemName[0] && std::memcmp(value, systemName + 1, length) == 0)) {
        return 0;
      }
      current.assign(1, static_cast<uint8_t>(length));
      current.insert(current.end(), value, value + length);
    }
    return 0;
  }

  // True means that the region leaves nothing to draw. A window port is then left as it was, while
  // other ports have already been reset and cut to the box.
  bool Clip(const PictRegion& region, const PictScaling& scaling) override {
    const RECT box = Intersection(ToRECT(scaling.Rect(region.box)), clipBox_);
    const bool windowPort = port_->portKind == kWindowPortKind;
    if (!windowPort) {
      ResetPortDeviceState(port_);
      IntersectBoth(box);
    }
    if (region.degenerate() || IsRectEmpty(&box)) return true;
    // IntersectClipRect and ExcludeClipRect only ever narrow the clipping, so the reset must come
    // first. Without it a region larger than the previous one would stay cut to the old one.
    if (windowPort) ResetPortDeviceState(port_);
    if (!region.rectangular()) ExcludeOutsideRuns(region, scaling);
    IntersectBoth(box);
    return false;
  }

  // MovePen changes only the port's record, so the device position may lag behind it; this brings
  // the DCs up to date.
  void ResumeDrawing() override { MoveDevicePen(port_->pnLoc); }

  void OffsetClip(int32_t dh, int32_t dv) override {
    for (HDC dc : DCs()) {
      // The move may carry the clipping beyond the limit of the playback, so it is cut to clipBox_
      // again.
      OffsetClipRgn(dc, dh, dv);
      IntersectClipRect(dc, clipBox_.left, clipBox_.top, clipBox_.right, clipBox_.bottom);
    }
  }

  void BackPat(const XNPattern& pattern) override { XQD::BackPat(&pattern); }
  void PenPat(const XNPattern& pattern) override { XQD::PenPat(&pattern); }
  void TextFont(int16_t number) override { XQD::TextFont(number); }
  void TextFace(uint8_t face) override { XQD::TextFace(static_cast<int16_t>(face)); }
  void TextMode(int16_t mode) override { XQD::TextMode(mode); }
  void SpaceExtra(int32_t extra) override { XQD::SpaceExtra(extra); }
  void TextSize(int16_t size) override { XQD::TextSize(size); }
  void PenSize(int16_t width, int16_t height) override { XQD::PenSize(width, height); }
  void PenMode(int16_t mode) override { XQD::PenMode(mode); }
  void ForeColor(int32_t color) override { XQD::ForeColor(color); }
  void BackColor(int32_t color) override { XQD::BackColor(color); }
  void RGBForeColor(const XNRGBColor& color) override { XQD::RGBForeColor(&color); }
  void RGBBackColor(const XNRGBColor& color) override { XQD::RGBBackColor(&color); }

  void MovePen(XNPoint to) override { port_->pnLoc = to; }
  void Line(XNPoint from, XNPoint to) override {
    XQD::MoveTo(from.h, from.v);
    XQD::LineTo(to.h, to.v);
  }
  void LineTo(XNPoint to) override { XQD::LineTo(to.h, to.v); }

  void Text(XNPoint at, const uint8_t* text, int count) override {
    // The pen is put back after the text, so the text's own moves do not change where the next
    // line starts. MoveTo is used both times to keep the record and the device together.
    const XNPoint saved = port_->pnLoc;
    XQD::MoveTo(at.h, at.v);
    XQD::DrawTextA(text, 0, static_cast<int16_t>(count));
    XQD::MoveTo(saved.h, saved.v);
  }

  // The oval sizes matter only for round rectangles, the angles only for arcs and the fill pattern
  // only for kFill; the other cases ignore them. Frame and paint take the port's pen and pattern,
  // which the picture has set through the calls above.
  void Shape(PictShape shape, PictVerb verb, const XNRect& rect, int16_t ovalWidth, int16_t ovalHeight,
             int16_t startAngle, int16_t arcAngle, const XNPattern& fill) override {
    switch (shape) {
      case PictShape::kRect:
        switch (verb) {
          case PictVerb::kFrame: return XQD::FrameRect(&rect);
          case PictVerb::kPaint: return XQD::PaintRect(&rect);
          case PictVerb::kErase: return XQD::EraseRect(&rect);
          case PictVerb::kInvert: return XQD::InvertRect(&rect);
          case PictVerb::kFill: return XQD::FillRect(&rect, &fill);
        }
        return;
      case PictShape::kRoundRect:
        switch (verb) {
          case PictVerb::kFrame: return XQD::FrameRoundRect(&rect, ovalWidth, ovalHeight);
          case PictVerb::kPaint: return XQD::PaintRoundRect(&rect, ovalWidth, ovalHeight);
          case PictVerb::kErase: return XQD::EraseRoundRect(&rect, ovalWidth, ovalHeight);
          case PictVerb::kInvert: return XQD::InvertRoundRect(&rect, ovalWidth, ovalHeight);
          case PictVerb::kFill: return XQD::FillRoundRect(&rect, ovalWidth, ovalHeight, &fill);
        }
        return;
      case PictShape::kOval:
        switch (verb) {
          case PictVerb::kFrame: return XQD::FrameOval(&rect);
          case PictVerb::kPaint: return XQD::PaintOval(&rect);
          case PictVerb::kErase: return XQD::EraseOval(&rect);
          case PictVerb::kInvert: return XQD::InvertOval(&rect);
          case PictVerb::kFill: return XQD::FillOval(&rect, &fill);
        }
        return;
      case PictShape::kArc:
        switch (verb) {
          case PictVerb::kFrame: return XQD::FrameArc(&rect, startAngle, arcAngle);
          case PictVerb::kPaint: return XQD::PaintArc(&rect, startAngle, arcAngle);
          case PictVerb::kErase: return XQD::EraseArc(&rect, startAngle, arcAngle);
          case PictVerb::kInvert: return XQD::InvertArc(&rect, startAngle, arcAngle);
          case PictVerb::kFill: return XQD::FillArc(&rect, startAngle, arcAngle, &fill);
        }
        return;
    }
  }

  void Polygon(PictVerb verb, const XNRect& box, const std::vector<XNPoint>& points,
               const XNPattern& fill) override {
    // Points beyond 4094 are dropped, as the signed size field could not count them: 10 + 8 * 4094
    // is 32762, and one more point would pass 32767.
    const size_t count = std::min(points.size(), kMaxPolygonPoints);
    const int16_t size = static_cast<int16_t>(10 + 8 * count);
    // The handle is laid out as a 2-byte size, the 8-byte box and then 8 bytes a point, horizontal
    // before vertical. Four points make 10 + 32 = 42 bytes. It lives only for the one drawing call
    // and is freed below.
    XNPolyHandle polygon = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
    if (polygon == nullptr) return;
    auto* bytes = static_cast<uint8_t*>(GlobalLock(polygon));
    std::memcpy(bytes, &size, 2);
    std::memcpy(bytes + 2, &box, sizeof box);
    for (size_t i = 0; i < count; ++i) {
      const int32_t xy[2] = {points[i].h, points[i].v};
      std::memcpy(bytes + 10 + 8 * i, xy, sizeof xy);
    }
    GlobalUnlock(polygon);
    switch (verb) {
      case PictVerb::kFrame: XQD::FramePoly(polygon); break;
      case PictVerb::kPaint: XQD::PaintPoly(polygon); break;
      case PictVerb::kErase: XQD::ErasePoly(polygon); break;
      case PictVerb::kInvert: XQD::InvertPoly(polygon); break;
      case PictVerb::kFill: XQD::FillPoly(polygon, &fill); break;
    }
    GlobalFree(polygon);
  }

  void Region(PictVerb verb, const PictRegion& region, const PictScaling& scaling,
              const XNPattern& fill) override {
    // RegionOf hands over a GDI region that has to be deleted here after drawing.
    HRGN shape = RegionOf(region, scaling);
    switch (verb) {
      case PictVerb::kFrame: XQD::FrameRgn(shape); break;
      case PictVerb::kPaint: XQD::PaintRgn(shape); break;
      case PictVerb::kErase: XQD::EraseRgn(shape); break;
      case PictVerb::kInvert: XQD::InvertRgn(shape); break;
      case PictVerb::kFill: XQD::FillRgn(shape, &fill); break;
    }
    DeleteObject(shape);
  }

  void ShortComment(int16_t kind) override { XQD::PicComment(kind, 0, nullptr); }

  void BeginPixels(PictPixelImage& image, const XNRect&) override {
    // An image without a pixel map has no colours of its own: 0 bits take the port's background
    // colour and 1 bits its text colour.
    if (!image.pixelMap) {
      SetColorEntry(image, 0, GetBkColor(port_->drawingDC));
      SetColorEntry(image, 1, GetTextColor(port_->drawingDC));
    }
    if (image.bitCount == 1) CallColorHook(image);
    // Has to follow the hook, which may have changed the mode.
    rasterOp_ = TransferModeRasterOp(image.mode);
    // Taken before the brush and stretch mode go into the DC, so that EndPixels can put back what
    // was there.
    bracket_ = BeginPlaybackBracket(port_);
    // Modes 1 and 3 paint one colour and leave the rest of the destination alone. If the image is
    // not already black on white, that colour goes into a brush and the image becomes a black and
    // white mask. Mode 1 paints the colour of the 1 bits, mode 3 the colour of the 0 bits; in both
    // it lands where the bits are 1.
    if (image.bitCount == 1 && (image.mode == 1 || image.mode == 3) && !BlackOnWhite(image)) {
      const int entry = image.mode == 1 ? 1 : 0;
      const COLORREF color = RGB(image.colors[entry * 4 + 2], image.colors[entry * 4 + 1], image.colors[entry * 4]);
      imageBrush_ = CreateSolidBrush(DeviceSolidColor(port_, color));
      SelectObject(port_->dc, imageBrush_);
      SetColorEntry(image, 0, RGB(255, 255, 255));
      SetColorEntry(image, 1, RGB(0, 0, 0));
      // This operation puts the brush where the source is black and keeps the destination where it
      // is white. With mode 1 and a red entry 1, the 1 bits come out red and the 0 bits leave the
      // background showing.
      rasterOp_ = 0xB8074A;
    }
    // When a two-colour image is shrunk, this mode combines the dropped rows and columns so that
    // black pixels survive and thin lines do not vanish.
    if (image.bitCount < 2) SetStretchBltMode(port_->dc, BLACKONWHITE);
  }

  void PixelBand(const PictPixelImage& image, const struct PixelBand& band, bool suppressed) override {
    if (suppressed || !band.visible) return;
    // Bands wholly above or below the clip box are skipped before their rows are copied.
    if (band.destination.top >= clipBox_.bottom || band.destination.bottom <= clipBox_.top) return;
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + image.colors.size());
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = image.bounds.right - image.bounds.left;
    header->biHeight = band.rows;  // bottom-up: metafiles keep these faithfully
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(image.bitCount);
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(image.dibRowSize * static_cast<size_t>(band.rows));
    // The resolution is 16.16 fixed point, so the shift gives whole dots an inch, and 39 inches
    // are taken as a metre: 72 becomes 2808.
    header->biXPelsPerMeter = (image.hRes >> 16) * 39;
    header->biYPelsPerMeter = (image.vRes >> 16) * 39;
    header->biClrUsed = static_cast<DWORD>(image.colorCount);
    // Cannot exceed the number of colours really in the table, even if the stream stated more.
    header->biClrImportant = static_cast<DWORD>(std::min(image.streamEntryCount, image.colorCount));
    if (!image.colors.empty()) std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), image.colors.data(), image.colors.size());
    // The band's rows arrive top-down; the DIB holds its first row last.
    const size_t rowSize = image.dibRowSize;
    std::vector<uint8_t> bits(rowSize * static_cast<size_t>(band.rows));
    // Turns the rows over: in a band of three, rows 0, 1 and 2 go to places 2, 1 and 0.
    for (int row = 0; row < band.rows; ++row) {
      std::memcpy(&bits[static_cast<size_t>(band.rows - 1 - row) * rowSize], band.bits + row * rowSize, rowSize);
    }
    // The source rectangle counts rows from the top of the band, so its start is turned round for
    // the call: with 16 rows and a source from 4 to 10, it begins at 16 - 10 = 6.
    const XNRect& s = band.source;
    const XNRect& d = band.destination;
    // Source rows of a bottom-up DIB count from its last row.
    StretchDIBits(port_->dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, band.rows - s.bottom,
                  s.right - s.left, s.bottom - s.top, bits.data(), reinterpret_cast<BITMAPINFO*>(info.data()),
                  DIB_RGB_COLORS, rasterOp_);
  }

  void EndPixels() override {
    // The bracket ends first, because the brush may still be selected into the DC and GDI must not
    // be asked to delete it there.
    EndPlaybackBracket(port_, bracket_);
    if (imageBrush_ != nullptr) {
      DeleteObject(imageBrush_);
      imageBrush_ = nullptr;
    }
  }

 private:
  // Lists a DC once when the port uses the same one for both purposes. Otherwise OffsetClip would
  // shift its clipping twice.
  std::vector<HDC> DCs() const {
    std::vector<HDC> dcs{port_->drawingDC};
    if (port_->dc != port_->drawingDC) dcs.push_back(port_->dc);
    return dcs;
  }
  void IntersectBoth(const RECT& box) {
    for (HDC dc : DCs()) IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  }
  void MoveDevicePen(XNPoint to) {
    for (HDC dc : DCs()) MoveToEx(dc, to.h, to.v, nullptr);
  }

  // Joins the scaled runs and cuts the result to the scaled box. A rectangular region needs only
  // the box. The caller deletes the region returned.
  static HRGN RegionOf(const PictRegion& region, const PictScaling& scaling) {
    const XNRect box = scaling.Rect(region.box);
    HRGN shape = CreateRectRgn(box.left, box.top, box.right, box.bottom);
    if (region.rectangular()) return shape;
    // CombineRgn needs an existing region as its target, so the union starts from an empty one.
    HRGN runs = CreateRectRgn(0, 0, 0, 0);
    for (const XNRect& run : region.runs) {
      const XNRect r = scaling.Rect(run);
      HRGN piece = CreateRectRgn(r.left, r.top, r.right, r.bottom);
      CombineRgn(runs, runs, piece, RGN_OR);
      DeleteObject(piece);
    }
    CombineRgn(shape, shape, runs, RGN_AND);
    DeleteObject(runs);
    return shape;
  }

  // Clipping leaves out everything outside the region's runs, within the
  // destination grown by 10 on each side.
  void ExcludeOutsideRuns(const PictRegion& region, const PictScaling& scaling) {
    const XNRect destination = scaling.destination();
    HRGN outside = CreateRectRgn(destination.left - 10, destination.top - 10, destination.right + 10,
                                 destination.bottom + 10);
    // The box is opened to the whole 16-bit range so that only the runs shape this region; Clip
    // applies the real box itself afterwards.
    HRGN inside = RegionOf(PictRegion{region.size, XNRect{-32768, -32768, 32767, 32767}, region.runs},
                           PictScaling(scaling));
    CombineRgn(outside, outside, inside, RGN_DIFF);
    DeleteObject(inside);
    // The first call gives the size of the data and the second fills it. If either fails, nothing
    // is excluded here and the box alone does the clipping.
    const DWORD size = GetRegionData(outside, 0, nullptr);
    std::vector<uint8_t> data(size);
    if (size > 0 && GetRegionData(outside, size, reinterpret_cast<RGNDATA*>(data.data())) == size) {
      const auto* header = reinterpret_cast<const RGNDATAHEADER*>(data.data());
      const auto* rects = reinterpret_cast<const RECT*>(data.data() + header->dwSize);
      for (DWORD i = 0; i < header->nCount; ++i) {
        // Each rectangle of the area outside is cut away from both DCs. This narrows the clipping
        // already there, where selecting a new region would replace it.
        for (HDC dc : DCs()) ExcludeClipRect(dc, rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
      }
    }
    DeleteObject(outside);
  }

  static void SetColorEntry(PictPixelImage& image, int entry, COLORREF color) {
    // Entries are 4 bytes in the order blue, green, red, reserved. A table too short for the entry
    // is left alone.
    if (image.colors.size() < static_cast<size_t>(entry + 1) * 4) return;
    image.colors[entry * 4 + 0] = GetBValue(color);
    image.colors[entry * 4 + 1] = GetGValue(color);
    image.colors[entry * 4 + 2] = GetRValue(color);
  }
  // Entry 1 must be black and entry 0 white. Reads two full entries, so the table needs at least 8
  // bytes.
  static bool BlackOnWhite(const PictPixelImage& image) {
    const uint8_t* c = image.colors.data();
    return c[4] == 0 && c[5] == 0 && c[6] == 0 && c[0] == 255 && c[1] == 255 && c[2] == 255;
  }

  // The port's two-colour image hook may change the colours and the mode.
  void CallColorHook(PictPixelImage& image) {
    if (port_->grafProcs == nullptr || port_->grafProcs->twoColorImageHook == nullptr) return;
    auto hook = reinterpret_cast<XNTwoColorImageHook>(port_->grafProcs->twoColorImageHook);
    // The hook sees mode 0 in place of 36, and 0 stays in the image if the hook does not change
    // it.
    if (image.mode == 36) image.mode = 0;
    // Multiplying by 0x101 spreads a byte over 16 bits, 0xFF to 0xFFFF and 0x80 to 0x8080, so the
    // shift by 8 below gives back the same byte for a colour the hook leaves alone.
    auto widen = [&](int entry) {
      const uint8_t* c = &image.colors[entry * 4];
      return XNRGBColor{static_cast<uint16_t>(c[2] * 0x101), static_cast<uint16_t>(c[1] * 0x101),
                        static_cast<uint16_t>(c[0] * 0x101)};
    };
    XNRGBColor foreground = widen(1), background = widen(0);
    hook(&foreground, &background, &image.mode);
    SetColorEntry(image, 1, RGB(foreground.red >> 8, foreground.green >> 8, foreground.blue >> 8));
    SetColorEntry(image, 0, RGB(background.red >> 8, background.green >> 8, background.blue >> 8));
  }

  GrafPort* port_;
  RECT clipBox_;
  // SRCCOPY, until BeginPixels chooses the operation for the image's mode.
  uint32_t rasterOp_ = 0xCC0020;
  PlaybackBracket bracket_{};
  HBRUSH imageBrush_ = nullptr;
};

RECT PlaybackClipBox(GrafPort* port) {
  RECT box{};
  // A recording port draws into a metafile, whose DC cannot be asked for its clipping, so the
  // port's own clip region supplies the box.
  if (port->portKind == kRecordingPortKind) {
    GetRgnBox(port->clipRgn, &box);
  } else {
    GetClipBox(port->drawingDC, &box);
  }
  // Scales the device's box down to the units the picture is drawn in: with a shift of 3, a right
  // edge of 4800 becomes 600.
  if (port->portKind == kPrinterPortKind) {
    box.left >>= port->printerShiftX;
    box.right >>= port->printerShiftX;
    box.top >>= port->printerShiftY;
    box.bottom >>= port->printerShiftY;
  }
  return box;
}

// Objects playback left in the port's slots go away with the DC states the
// bracket restores; the port's own objects, given up when playback replaced
// them, are counted again, since they come back into the slots.
void ReleasePlaybackObjects(GrafPort* port, const PlaybackBracket& bracket) {
  // An unchanged slot means that nothing was swapped, and its count must stay as it is. This has
  // to run while the slots still hold the objects of the playback, before DrawPicture copies the
  // saved record back.
  if (port->pen != bracket.pen) {
    ReleasePen(port->pen);
    AdjustCachedCounts(bracket.pen, nullptr, nullptr, +1);
  }
  if (port->font != bracket.font) {
    ReleaseFont(port->font);
    AdjustCachedCounts(nullptr, bracket.font, nullptr, +1);
  }
  if (port->brush != bracket.brush) {
    ReleaseBrush(port->brush);
    AdjustCachedCounts(nullptr, nullptr, bracket.brush, +1);
  }
}

// The QuickDraw picture defaults, given to the port before the opcodes run.
void SetPictureDefaults(const XNRect& destination) {
  // All go through the XQD calls and not into the fields, so that the DCs follow the record. They
  // act on the current port, the same one the sink draws to.
  XQD::BackPat(&AllWhitePattern());
  XQD::MoveTo(destination.left, destination.top);
  XQD::PenSize(1, 1);
  XQD::PenMode(kPatCopy);
  XQD::PenPat(&AllBlackPattern());
  XQD::TextFont(0);
  XQD::TextFace(int16_t{0});
  XQD::TextMode(1);
  XQD::ForeColor(kBlackColor);
  XQD::BackColor(kWhiteColor);
  XQD::SpaceExtra(0);
}

}  // namespace

PictStatus LastPictureStatus() { return gLastPictureStatus; }

}  // namespace toolbox

void XQD::DrawPicture(XNPicHandle picture, const XNRect* destination) {
  using namespace toolbox;
  GrafPort* port = ThePort();
  if (port == nullptr || picture == nullptr || *picture == nullptr || destination == nullptr) return;
  // Clipping that is out of date is rebuilt before the bracket and the clip box are taken, as both
  // depend on what the DC holds.
  if (port->clipNeedsReset) RebuildDeviceClipping(port);
  // The lock keeps the data pointer valid while the picture plays; it is released at the end.
  XHLock(picture);
  const auto* data = reinterpret_cast<const uint8_t*>(*picture);
  const size_t size = static_cast<size_t>(XGetHandleSize(picture));
  // The bracket and the copy of the record must both be taken before SetPictureDefaults, which
  // already changes the pen, patterns, colours and text settings that have to come back.
  const PlaybackBracket bracket = BeginPlaybackBracket(port);
  const GrafPort saved = *port;
  port->clipSaveDepth = 0;
  PortSink sink(port, PlaybackClipBox(port));
  SetPictureDefaults(*destination);
  PictReadProcedure procedure;
  PictSourceEnded sourceEnded;
  // A port with its own reading procedure feeds the interpreter through it; without one, procedure
  // stays empty. The procedure that reports the end of the data is looked at only in the first
  // case.
  if (port->grafProcs != nullptr && port->grafProcs->getPicProc != nullptr) {
    if (port->grafProcs->picDataEnded != nullptr) {
      const auto ended = reinterpret_cast<XNPicDataEndedProc>(port->grafProcs->picDataEnded);
      sourceEnded = [ended] { return ended(); };
    }
    const auto read = reinterpret_cast<XNGetPicProc>(port->grafProcs->getPicProc);
    procedure = [read](uint8_t* buffer, size_t count) {
      while (count > 0) {  // the procedure takes 16-bit counts
        // Larger reads are split up: 40000 bytes are read as 16383, 16383 and 7234.
        const size_t piece = count < 16383 ? count : 16383;
        read(buffer, static_cast<int16_t>(piece));
        buffer += piece;
        count -= piece;
      }
    };
  }
  gLastPictureStatus = PlayPicture(data, size, *destination, sink, procedure, sourceEnded);
  // First the counts are settled from the slots as playback left them, then the DCs go back, and
  // last the record. Copying the record first would lose the objects that need releasing.
  ReleasePlaybackObjects(port, bracket);
  EndPlaybackBracket(port, bracket);
  // The depth reached in playback is kept across the copy, which would otherwise overwrite it,
  // since the test below needs it to see whether a clipping state is still pushed.
  const int32_t depth = port->clipSaveDepth;
  *port = saved;
  port->clipSaveDepth = depth;
  if (port->clipSaveDepth != 0) PopDeviceClipping(port);
  XHUnlock(picture);
}
