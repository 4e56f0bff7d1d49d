// Text in ports: the port's text settings become a Windows font request,
// realised through the font cache; text in the Macintosh character set is
// converted on a private copy before it reaches GDI. Three drawing paths:
// plain; condensed and extended styles emulated with character spacing; and
// very small raster-font text drawn at a legible size and shrunk.
#include <algorithm>
#include <cstring>
#include <string>

#include "font_table.h"
#include "gdi_caches.h"
#include "port_clipping.h"
#include "toolbox_state.h"
#include "type_manager.h"
#include "xfont.h"
#include "intl/xintl.h"
#include "xqd.h"

using toolbox::ThePort;

namespace {

// Drawing calls funnel into DrawPortText and width calls into MeasureText, both working on the
// current port. The setters only store values; RealizeFont later compares them with the realised
// ones and asks the cache for a font when something differs. The metrics of that font then decide
// the drawing path, so realisation has to come before the metrics, the character conversion and
// the path test. Drawing ends by moving the port's pen and both DC positions, and by putting the
// DC's text settings back.
constexpr uint8_t kBold = 0x01, kItalic = 0x02, kUnderline = 0x04, kCondense = 0x20,
                  kExtend = 0x40, kStrikeOut = 0x80;
constexpr int16_t kSourceCopyMode = 0, kSourceBicMode = 3, kGrayTextMode = 16;

int gEscapement = 0;  // tenths of a degree; set only during DrawAngleText

// Each port setting is compared with its realised twin, and a font is acquired only if one
// differs, so repeated calls with unchanged settings cost little.
void RealizeFont(GrafPort* port) {
  LOGFONTA& request = port->logFont;
  bool changed = false;
  if (port->txFont != port->realisedFont) {
    unsigned char name[256];
    XFont::GetFontName(port->txFont, name);
    // The name is a Pascal string with its length in byte 0. A 40-character name is cut to 31,
    // which leaves room for the terminator in lfFaceName.
    const size_t length = std::min<size_t>(name[0], LF_FACESIZE - 1);
    std::memcpy(request.lfFaceName, name + 1, length);
    request.lfFaceName[length] = '\0';
    std::memcpy(port->fontName, request.lfFaceName, length + 1);
    uint8_t pitchAndFamily = 0, charSet = 0;
    XFont::GetWinFontInfo(port->txFont, &pitchAndFamily, &charSet);
    request.lfPitchAndFamily = pitchAndFamily;
    request.lfCharSet = charSet;
    port->realisedFont = port->txFont;
    changed = true;
  }
  // Asked on every call, not just when the font number changes, so a different answer for the same
  // font also leads to a new request. It overrides the value from GetWinFontInfo.
  const uint8_t charSet = XFont::GetCharSet(port->realisedFont);
  if (charSet != port->realisedCharSet) {
    request.lfCharSet = charSet;
    port->realisedCharSet = charSet;
    changed = true;
  }
  if (port->txSize != port->realisedSize) {
    // A negative height asks GDI for the character height without internal leading; size 12
    // becomes -12.
    request.lfHeight = -port->txSize;
    port->realisedSize = port->txSize;
    changed = true;
  }
  if (port->txFace != port->realisedFace) {
    // Condense and extend have no field in the request. They come from character spacing when the
    // text is measured or drawn.
    request.lfWeight = (port->txFace & kBold) ? 700 : 400;
    request.lfItalic = (port->txFace & kItalic) ? 1 : 0;
    request.lfUnderline = (port->txFace & kUnderline) ? 1 : 0;
    request.lfStrikeOut = (port->txFace & kStrikeOut) ? 1 : 0;
    port->realisedFace = port->txFace;
    changed = true;
  }
  // The request itself remembers the last angle. After angled text the next call finds gEscapement
  // at 0 and asks for the upright font again.
  if (request.lfEscapement != gEscapement) {
    request.lfEscapement = request.lfOrientation = gEscapement;
    changed = true;
  }
  if (!changed) return;
  HFONT font = toolbox::AcquireFont(port, request);
  if (font == nullptr) return;  // the previous font stays selected
  int16_t type = 0;
  XFont::GetFontType(port->realisedFont, &type);
  // The forced width covers just the selection of the font and is cleared straight after it.
  if (type == 3) toolbox::TypeManagerForceExactWidth();
  HFONT previous = toolbox::SelectFontIntoPort(port, font);
  if (type == 3) toolbox::TypeManagerClearAllForce();
  // Released only after the new font has taken its place in the port.
  toolbox::ReleaseFont(previous);
}

// Bold below the font's minimum bold size on a window port is realised
// without bold; the plain path draws such text twice, one pixel apart.
class EmulatedBold {
 public:
  // Must be constructed before RealizeFont, which reads txFace. The bit stays cleared for the
  // object's lifetime and the destructor sets it again on every return path. With a minimum bold
  // size of 10, size 9 is emulated and size 10 is not.
  explicit EmulatedBold(GrafPort* port) : port_(port) {
    active_ = port->portKind == kWindowPortKind && (port->txFace & kBold) &&
              port->txSize < XFont::GetMinBoldSize(port->txFont);
    if (active_) port->txFace &= static_cast<uint8_t>(~kBold);
  }
  ~EmulatedBold() {
    if (active_) port_->txFace |= kBold;
  }
  bool active() const { return active_; }

 private:
  GrafPort* port_;
  bool active_;
};

// The text in the Windows character set (a private copy: the caller's
// bytes never change).
std::string WindowsText(GrafPort* port, const unsigned char* text, int count) {
  std::string copy(reinterpret_cast<const char*>(text), static_cast<size_t>(count));
  // Depends on realisedCharSet, so RealizeFont must have run. Double-byte text is left alone
  // because mapping single bytes would break up its pairs.
  if (port->mapText && !toolbox::IsDoubleByteCharSet(port->realisedCharSet) && count > 0) {
    XMapText(reinterpret_cast<unsigned char*>(&copy[0]), count, kXMapMacToWin, 0);
  }
  return copy;
}

bool UsesScaledPath(GrafPort* port, const TEXTMETRICA& metrics) {
  // Size 7 can take the scaled path, size 8 cannot. Printer ports never do, nor do fonts of type 2
  // or 3 or those GDI reports as vector fonts.
  if (port->txSize >= 8 || port->portKind == kPrinterPortKind) return false;
  int16_t type = 0;
  XFont::GetFontType(port->txFont, &type);
  return type != 2 && type != 3 && !(metrics.tmPitchAndFamily & TMPF_VECTOR);
}

// txSize over the realised font's pixel height, 16.16 fixed.
int32_t ScaleRatio(GrafPort* port, const TEXTMETRICA& metrics) {
  // At least 1, so that empty metrics cannot cause a division by zero. Size 6 with ascent 9 and
  // descent 3 gives (6 << 16) / 12 = 32768, which is one half.
  const int height = std::max<int>(1, metrics.tmAscent + metrics.tmDescent);
  return static_cast<int32_t>((static_cast<int64_t>(port->txSize) << 16) / height);
}

int Scale(int32_t ratio, int value) {
  // Adding 0x8000 rounds to nearest: a ratio of 32768 times 7 is 3.5 and comes out as 4. The
  // product is taken in 64 bits so that it cannot overflow.
  return static_cast<int>((static_cast<int64_t>(ratio) * value + 0x8000) >> 16);
}

int CharacterExtraFor(uint8_t face, int averageWidth) {
  // Width 16 gives 3 and width 8 gives 1. At 7 the formula would give 0 and the style would not
  // show, so narrower fonts use 1. If both style bits are set, condense wins.
  const int extra = averageWidth > 7 ? averageWidth / 4 - 1 : 1;
  return (face & kCondense) ? -extra : extra;
}

SIZE Extent(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

// The width of the text the measuring calls report.
int MeasureText(GrafPort* port, const unsigned char* text, int count) {
  if (count < 1) return 0;
  // Declared before RealizeFont so that small bold text is measured with the same non-bold font
  // that draws it.
  EmulatedBold bold(port);
  RealizeFont(port);
  const std::string converted = WindowsText(port, text, count);
  TEXTMETRICA metrics{};
  GetTextMetricsA(port->drawingDC, &metrics);
  if (UsesScaledPath(port, metrics)) {
    // GDI adds the overhang of a synthesised bold or italic once per string. It is taken off so
    // that strings set one after another join without a gap.
    return Scale(ScaleRatio(port, metrics), Extent(port->drawingDC, converted).cx - metrics.tmOverhang);
  }
  if (port->txFace & (kCondense | kExtend)) {
    // The extent call counts character spacing, so it has to be set while measuring. The DC is
    // also used for drawing, hence the old value goes back afterwards.
    const int previous = SetTextCharacterExtra(
        port->drawingDC, CharacterExtraFor(port->txFace, metrics.tmAveCharWidth));
    const int width = Extent(port->drawingDC, converted).cx - metrics.tmOverhang;
    SetTextCharacterExtra(port->drawingDC, previous);
    return width;
  }
  return Extent(port->drawingDC, converted).cx - metrics.tmOverhang;
}

void TextOutBoth(GrafPort* port, int x, int y, const std::string& text) {
  ExtTextOutA(port->dc, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
  // A recording port's memory DC receives the same output as its metafile DC. The comparison keeps
  // text from being drawn twice when both fields name one DC.
  if (port->portKind == kRecordingPortKind && port->drawingDC != port->dc) {
    ExtTextOutA(port->drawingDC, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
  }
}

// Takes a plain function pointer, so a lambda passed here cannot capture; its values travel
// through a and b.
void ForBothDCs(GrafPort* port, void (*apply)(HDC, int, int), int a, int b) {
  apply(port->dc, a, b);
  if (port->portKind == kRecordingPortKind && port->drawingDC != port->dc) apply(port->drawingDC, a, b);
}

// The scaled path: draw at the realised size into a bitmap and shrink it.
int DrawScaled(GrafPort* port, const std::string& text, const TEXTMETRICA& metrics) {
  const int32_t ratio = ScaleRatio(port, metrics);
  const SIZE extent = Extent(port->drawingDC, text);
  const int ascent = Scale(ratio, metrics.tmAscent);
  const int height = std::max(1, Scale(ratio, extent.cy));
  INT widths[256];
  // One call fetches the widths of all 256 byte values; if it fails, each character is measured on
  // its own.
  const bool haveWidths = GetCharWidth32A(port->drawingDC, 0, 255, widths) != 0;
  int width = 0;
  for (unsigned char c : text) {
    int w = 0;
    if (haveWidths) {
      w = widths[c];
    } else {
      w = Extent(port->drawingDC, std::string(1, static_cast<char>(c))).cx;
    }
    // Characters are rounded one by one and get at least one pixel. Three characters of width 5 at
    // one half add up to 9, while scaling their total of 15 would give 8.
    width += std::max(1, Scale(ratio, w - metrics.tmOverhang));
  }
  HDC memory = CreateCompatibleDC(port->drawingDC);
  HBITMAP bitmap = CreateCompatibleBitmap(port->drawingDC, std::max<LONG>(1, extent.cx), std::max<LONG>(1, extent.cy));
  // If either object could not be made, nothing is drawn, but the width is still returned and the
  // pen still advances.
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    // A new memory DC starts with the system font, so the port's font, or else the one in the
    // drawing DC, is selected to match the measured extent.
    HGDIOBJ previousFont = SelectObject(memory, port->font != nullptr ? static_cast<HGDIOBJ>(port->font)
                                                                      : GetCurrentObject(port->drawingDC, OBJ_FONT));
    PatBlt(memory, 0, 0, extent.cx, extent.cy, WHITENESS);
    SetTextAlign(memory, TA_TOP | TA_LEFT);
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    TextOutA(memory, 0, 0, text.data(), static_cast<int>(text.size()));
    // This mode combines dropped pixels with AND, so thin black strokes survive the shrinking.
    const int previousStretch = SetStretchBltMode(port->dc, BLACKONWHITE);
    // The bitmap starts at the top of the character cell, so the scaled ascent is subtracted to
    // put the baseline on the pen.
    const int x = port->pnLoc.h, y = port->pnLoc.v - ascent;
    if (port->txMode == kSourceCopyMode) {
      StretchBlt(port->dc, x, y, width, height, memory, 0, 0, extent.cx, extent.cy, SRCCOPY);
    } else {
      // The bitmap is only black on white; the colour to draw in is supplied by a brush on the
      // target DC.
      const COLORREF color = port->txMode == kSourceBicMode ? port->backColorRef : port->textColorRef;
      HBRUSH brush = CreateSolidBrush(color);
      HGDIOBJ previousBrush = SelectObject(port->dc, brush);
      // In this block the name text means the saved colour and hides the string parameter. Black
      // and white are set because GDI uses these two colours when it converts a monochrome source.
      const COLORREF text = SetTextColor(port->dc, RGB(0, 0, 0));
      const COLORREF back = SetBkColor(port->dc, RGB(255, 255, 255));
      StretchBlt(port->dc, x, y, width, height, memory, 0, 0, extent.cx, extent.cy, 0xB8074A);
      SetTextColor(port->dc, text);
      SetBkColor(port->dc, back);
      SelectObject(port->dc, previousBrush);
      DeleteObject(brush);
    }
    SetStretchBltMode(port->dc, previousStretch);
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(memory, previousFont);
    SelectObject(memory, previousBitmap);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  return width - Scale(ratio, metrics.tmOverhang);
}

int CountBreaks(const std::string& text, char breakChar) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == breakChar) --end;
  // Trailing breaks are left out so that no extra space is spent after the last word: "a b"
  // followed by two spaces counts one break.
  return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(end), breakChar));
}

void DrawPortText(const unsigned char* text, int count) {
  GrafPort* port = ThePort();
  if (count < 1) return;
  if (text[count - 1] == 13) --count;  // a trailing return is not drawn
  if (count < 1) return;
  EmulatedBold bold(port);
  RealizeFont(port);
  TEXTMETRICA metrics{};
  GetTextMetricsA(port->drawingDC, &metrics);
  // Copy and gray text keep the background mode as it is; other modes draw only the letters.
  const bool transparent = port->txMode != kSourceCopyMode && port->txMode != kGrayTextMode;
  if (transparent) {
    SetBkMode(port->dc, TRANSPARENT);
    if (port->drawingDC != port->dc) SetBkMode(port->drawingDC, TRANSPARENT);
  }
  // This mode draws in the background colour; the text colour returns after the pen has moved.
  if (port->txMode == kSourceBicMode) SetTextColor(port->dc, port->backColorRef);
  const std::string converted = WindowsText(port, text, count);
  const bool justified = port->spExtra != 0;
  if (justified) {
    const int breaks = CountBreaks(converted, static_cast<char>(metrics.tmBreakChar));
    // spExtra is 16.16 fixed point per break. Three breaks at 1.5 (0x18000) make 4.5, cut to 4
    // pixels, which GDI spreads over the breaks.
    const int extra = static_cast<int>((static_cast<int64_t>(breaks) * port->spExtra) >> 16);
    ForBothDCs(port, [](HDC dc, int a, int b) { SetTextJustification(dc, a, b); }, extra, breaks);
  }
  const bool forced = port->portKind == kPrinterPortKind && (port->printerShiftX || port->printerShiftY);
  // Done by hand instead of with a DrawingBracket, which neither passes the text flag nor forces a
  // rebuild for a shifted printer port. PopDeviceClipping below is the other half.
  if (port->clipNeedsReset || forced) toolbox::RebuildDeviceClipping(port, true);
  int advance = 0;
  if (UsesScaledPath(port, metrics)) {
    advance = DrawScaled(port, converted, metrics);
  } else if (port->txFace & (kCondense | kExtend)) {
    const int extra = CharacterExtraFor(port->txFace, metrics.tmAveCharWidth);
    const int previous = SetTextCharacterExtra(port->dc, extra);
    // Output goes to one DC and the advance is measured on the other, so both need the spacing,
    // and it must stay set until the extent has been taken.
    if (port->drawingDC != port->dc) SetTextCharacterExtra(port->drawingDC, extra);
    TextOutBoth(port, port->pnLoc.h, port->pnLoc.v, converted);
    advance = Extent(port->drawingDC, converted).cx - metrics.tmOverhang;
    SetTextCharacterExtra(port->dc, previous);
    if (port->drawingDC != port->dc) SetTextCharacterExtra(port->drawingDC, previous);
  } else {
    if (port->txMode == kGrayTextMode) {
      // With no callback, GrayString draws the string itself. It expects the top of the text, not
      // the baseline, so the ascent is subtracted.
      GrayStringA(port->dc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), nullptr,
                  reinterpret_cast<LPARAM>(converted.c_str()), static_cast<int>(converted.size()),
                  port->pnLoc.h, port->pnLoc.v - metrics.tmAscent, 0, 0);
    } else {
      TextOutBoth(port, port->pnLoc.h, port->pnLoc.v, converted);
      // The second pass, one pixel to the right, makes the text look bold; the advance below grows
      // by the same pixel.
      if (bold.active()) TextOutBoth(port, port->pnLoc.h + 1, port->pnLoc.v, converted);
    }
    advance = Extent(port->drawingDC, converted).cx - metrics.tmOverhang + (bold.active() ? 1 : 0);
  }
  if (port->clipSaveDepth != 0) toolbox::PopDeviceClipping(port);
  // Justification persists in a DC and would widen later text and measurements.
  if (justified) ForBothDCs(port, [](HDC dc, int, int) { SetTextJustification(dc, 0, 0); }, 0, 0);
  port->pnLoc.h = static_cast<int16_t>(port->pnLoc.h + advance);
  // The DC positions follow the port's pen, so that the three agree for the next drawing call.
  MoveToEx(port->dc, port->pnLoc.h, port->pnLoc.v, nullptr);
  if (port->drawingDC != port->dc) MoveToEx(port->drawingDC, port->pnLoc.h, port->pnLoc.v, nullptr);
  if (port->txMode == kSourceBicMode) SetTextColor(port->dc, port->textColorRef);
  if (transparent) {
    // Opaque is taken as the resting mode: it is set outright, not restored from a saved value.
    SetBkMode(port->dc, OPAQUE);
    if (port->drawingDC != port->dc) SetBkMode(port->drawingDC, OPAQUE);
  }
}

const unsigned char* Bytes(const void* buffer, int16_t first) {
  return static_cast<const unsigned char*>(buffer) + first;
}

}  // namespace

namespace toolbox {
void RealizePortFont(GrafPort* port) { RealizeFont(port); }
}  // namespace toolbox

// Setters only touch the port, so several changes in a row lead to a single font request at the
// next drawing or measuring call.
void XQD::TextFont(int16_t font) { ThePort()->txFont = font; }
void XQD::TextFace(int16_t face) { ThePort()->txFace = static_cast<uint8_t>(face); }
// The overload is picked by the signedness of the argument: an unsigned style word is converted,
// while a signed value is stored as its low eight bits.
void XQD::TextFace(uint16_t styleWord) { ThePort()->txFace = XStyleToQDStyle(styleWord); }
void XQD::TextMode(int16_t mode) { ThePort()->txMode = mode; }
// Size 0 stands for the default of 12, so the stored size is never 0 through this call.
void XQD::TextSize(int16_t size) { ThePort()->txSize = size == 0 ? 12 : size; }
int16_t XQD::GetTextFont() { return ThePort()->txFont; }
int16_t XQD::GetTextFace() { return ThePort()->txFace; }
int16_t XQD::GetTextMode() { return ThePort()->txMode; }
int16_t XQD::GetTextSize() { return ThePort()->txSize; }
void XQD::SpaceExtra(int32_t extra) { ThePort()->spExtra = extra; }

void XQD::DrawChar(unsigned char character) { DrawPortText(&character, 1); }
// A Pascal string: byte 0 is the length and the characters follow it.
void XQD::DrawString(const unsigned char* text) { DrawPortText(text + 1, text[0]); }
void XQD::DrawTextA(const void* buffer, int16_t first, int16_t count) {
  DrawPortText(Bytes(buffer, first), count);
}

void XQD::DrawAngleText(const void* buffer, int16_t first, int16_t count, int16_t angle) {
  // RealizeFont reads this global during the call. It must return to 0, or all later text would be
  // drawn at the angle.
  gEscapement = angle;
  DrawPortText(Bytes(buffer, first), count);
  gEscapement = 0;
}

int16_t XQD::CharWidth(unsigned char character) {
  return static_cast<int16_t>(MeasureText(ThePort(), &character, 1));
}

int16_t XQD::StringWidth(const unsigned char* text) {
  return static_cast<int16_t>(MeasureText(ThePort(), text + 1, text[0]));
}

int16_t XQD::TextWidth(const void* buffer, int16_t first, int16_t count) {
  return static_cast<int16_t>(MeasureText(ThePort(), Bytes(buffer, first), count));
}

void XQD::GetFontInfo(XNFontInfo* info) {
  GrafPort* port = ThePort();
  RealizeFont(port);
  TEXTMETRICA metrics{};
  GetTextMetricsA(port->drawingDC, &metrics);
  int ascent = metrics.tmAscent, descent = metrics.tmDescent, widest = metrics.tmMaxCharWidth,
      leading = metrics.tmExternalLeading;
  // Each value is scaled and rounded separately: at one half, ascent 9 and descent 3 are reported
  // as 5 and 2.
  if (UsesScaledPath(port, metrics)) {
    const int32_t ratio = ScaleRatio(port, metrics);
    ascent = Scale(ratio, ascent);
    descent = Scale(ratio, descent);
    widest = Scale(ratio, widest);
    leading = Scale(ratio, leading);
  }
  info->ascent = static_cast<int16_t>(ascent);
  info->descent = static_cast<int16_t>(descent);
  info->widMax = static_cast<int16_t>(widest);
  info->leading = static_cast<int16_t>(leading);
}

int32_t XQD::TextScaleValue(int16_t size) {
  GrafPort* port = ThePort();
  RealizeFont(port);
  TEXTMETRICA metrics{};
  GetTextMetricsA(port->drawingDC, &metrics);
  // Zero tells the caller that no scaling applies, and the test on size also prevents a division
  // by zero. A port size of 6 against 12 returns 32768.
  if (size == 0 || !UsesScaledPath(port, metrics)) return 0;
  return static_cast<int32_t>((static_cast<int64_t>(port->txSize) << 16) / size);
}

int16_t XQD::TextCharExtra(int16_t averageWidth) {
  GrafPort* port = ThePort();
  RealizeFont(port);
  TEXTMETRICA metrics{};
  GetTextMetricsA(port->drawingDC, &metrics);
  // Zero means no added spacing. Otherwise the caller's average width is used, not that of the
  // realised font.
  if (UsesScaledPath(port, metrics) || !(port->txFace & (kCondense | kExtend))) return 0;
  return static_cast<int16_t>(CharacterExtraFor(port->txFace, averageWidth));
}
