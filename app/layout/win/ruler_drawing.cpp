// Ruler metrics and numbers. The digits of the vertical ruler are drawn
// once in the label font into a one-bit bitmap and turned by 90 degrees, so
// a number reads upward without a rotated font.
#include "ruler_drawing.h"

#include "event_log.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content_geometry.h"
#include "doc_window_drawing.h"
#include "drawing_geometry.h"
#include "intl/xintl.h"
#include "ruler_label_text.h"
#include "string_kit.h"
#include "xml_window.h"
#include "xqd.h"

namespace tabulo::app {
namespace {

// Digit d stands at index d, so its place in the drawn text lies between gDigitEnds[d] and
// gDigitEnds[d + 1].
constexpr char kDigits[] = "0123456789";

int16_t gPartLabelWidth = 0;
// Owned here: InitRulerMetrics makes it and FreeRulerMetrics deletes it. Null sends
// DrawRulerTextOn to its plain text branch.
HBITMAP gDigitsBitmap = nullptr;
int gDigitsLength = 0;  // the text's width: the turned bitmap's height
int gDigitsHeight = 0;  // the font's height: the turned bitmap's width
// Eleven entries bound ten digits. If each digit were 6 pixels wide they would run 0, 6, 12 up to
// 60, and digit 3 would span 18 to 24.
int gDigitEnds[11] = {};  // the text's width up to digit d

int16_t Width(const shell::XNRect& r) { return int16_t(r.right - r.left); }
int16_t Height(const shell::XNRect& r) { return int16_t(r.bottom - r.top); }

shell::ScreenScale ScaleOf(const shell::DocRecord* doc) { return ScaleOfDoc(doc); }
shell::XNRect VisibleContent(const shell::DocRecord* doc) { return GetDocContentRect(doc); }

// The rectangle is in content coordinates, so the content must be focused before InvalRect. The
// saver is made first, while the caller's port is still current. The fields are copied one by one
// because InvalRect takes the global XNRect, a different type from the shell's.
void InvalLocal(shell::DocRecord* doc, const shell::XNRect& rect) {
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusContent);
  ::XNRect local{rect.top, rect.left, rect.bottom, rect.right};
  XMLWindow::InvalRect(&local);
}

// A stock font, so it is never deleted. Measuring and drawing the ruler digits both use it, which
// keeps the widths in gDigitEnds true to the bitmap.
HFONT LabelFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

// BITMAPINFO has room for one colour only, while a one-bit bitmap needs two. This struct has the
// same layout with the second entry added, and is cast when passed to GDI.
struct MonoInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[2];
};
// Colour 0 stays black from the zeroed struct and colour 1 becomes white. With the negative
// height, row y starts at y * DibRowBytes(width).
MonoInfo MonoHeader(int width, int height) {
  MonoInfo info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;  // top row first
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.colours[1] = RGBQUAD{255, 255, 255, 0};
  return info;
}
// Bitmap rows are padded to whole 32-bit words: a width of 33 gives 64 / 32 * 4 = 8 bytes, a width
// of 32 gives 4.
int DibRowBytes(int width) { return (width + 31) / 32 * 4; }

// A text in black on white in `font`, turned by 90 degrees to read upward:
// a one-bit bitmap as wide as the font is high and as tall as the text is
// long, its ink bit 1. Null when it cannot be made.
struct TurnedText {
  // Passes to the caller, who must delete it: DrawVerticalTextOn does so after copying, while the
  // digits' bitmap is kept in gDigitsBitmap.
  HBITMAP bitmap = nullptr;
  int length = 0;  // the text's width: the bitmap's height
  int height = 0;  // the font's height: the bitmap's width
};
// Draws the text upright into a work bitmap, repacks its bits for TurnBitsUpward and copies the
// turned rows into a second bitmap. An empty text has no width, so it gives the null result
// without any drawing.
TurnedText MakeTurnedText(HDC screen, HFONT font, const char* text, int count) {
  TurnedText result;
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  SIZE extent{};
  ::GetTextExtentPoint32A(dc, text, count, &extent);
  int width = extent.cx, height = metrics.tmHeight;
  if (width > 0 && height > 0) {
    MonoInfo info = MonoHeader(width, height);
    void* bits = nullptr;
    HBITMAP work = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (work != nullptr) {
      HGDIOBJ oldBitmap = ::SelectObject(dc, work);
      RECT all{0, 0, width, height};
      ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      ::SetTextColor(dc, RGB(0, 0, 0));
      ::SetBkMode(dc, TRANSPARENT);
      ::TextOutA(dc, 0, 0, text, count);
      ::GdiFlush();
      // To rows of 16-bit words with the ink set.
      int row = shell::TurnedRowBytes(width);
      // GDI may hold drawing calls back in a batch, so the flush must come before `bits` is read
      // directly.
      std::vector<uint8_t> source(size_t(row) * size_t(height));
      // Black ink was drawn as bit 0 on paper of bit 1, so the bytes are inverted to make ink 1.
      // The two buffers pad their rows differently, and each is indexed with its own row length.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < row; ++x)
          source[size_t(y) * row + x] = uint8_t(~static_cast<const uint8_t*>(bits)[y * DibRowBytes(width) + x]);
      // The text now lives in the vectors, so the work bitmap can go. It is deselected first,
      // because a bitmap must not be deleted while a device context holds it.
      std::vector<uint8_t> turned = shell::TurnBitsUpward(source.data(), width, height);
      ::SelectObject(dc, oldBitmap);
      ::DeleteObject(work);
      // Turning swaps the sides: a text 60 wide and 13 high becomes 60 rows of 13 bits, so rows
      // are now measured by `height` and counted by `width`.
      int turnedRow = shell::TurnedRowBytes(height);
      MonoInfo turnedInfo = MonoHeader(height, width);
      void* turnedBits = nullptr;
      result.bitmap = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&turnedInfo), DIB_RGB_COLORS, &turnedBits,
                                         nullptr, 0);
      if (result.bitmap != nullptr) {
        for (int y = 0; y < width; ++y)
          for (int x = 0; x < turnedRow; ++x)
            static_cast<uint8_t*>(turnedBits)[y * DibRowBytes(height) + x] = turned[size_t(y) * turnedRow + x];
        // Set only once the bitmap exists, so a null bitmap comes with zero sizes.
        result.length = width;
        result.height = height;
      }
    }
  }
  ::SelectObject(dc, oldFont);
  ::DeleteDC(dc);
  return result;
}

// Copies a turned text's rows from `sliceTop` on into `dc` at (left, top)
// in `ink`: ink bits (1) map to the back colour, all ones, so the operation
// takes the brush there and keeps the destination elsewhere.
void CopyTurnedInk(HDC dc, HBITMAP turned, int left, int top, int width, int height, int sliceTop, COLORREF ink) {
  // A bitmap can be selected into only one device context at a time, so `turned` must not be held
  // by another one during the copy.
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = ::SelectObject(source, turned);
  HBRUSH brush = ::CreateSolidBrush(ink);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  // The colours steer how the one-bit source is mapped, so the caller's are put back after the
  // copy. `ink` was passed by value and is not touched by the change.
  COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
  COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
  ::BitBlt(dc, left, top, width, height, source, 0, sliceTop, 0x00E20746);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(brush);
  ::SelectObject(source, oldBitmap);
  ::DeleteDC(source);
}

// The digits turned upward, with the width of the text up to each digit.
HBITMAP MakeDigitsBitmap(HDC screen) {
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ oldFont = ::SelectObject(dc, LabelFont());
  // Measures growing prefixes, from the empty text to all ten digits, rather than single digits,
  // so the ends match the text drawn as one string.
  for (int d = 0; d <= 10; ++d) {
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, kDigits, d, &extent);
    gDigitEnds[d] = extent.cx;
  }
  ::SelectObject(dc, oldFont);
  ::DeleteDC(dc);
  TurnedText digits = MakeTurnedText(screen, LabelFont(), kDigits, 10);
  gDigitsLength = digits.length;
  gDigitsHeight = digits.height;
  return digits.bitmap;
}

}  // namespace

void InitRulerMetrics() {
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(screen, LabelFont());
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(screen, &metrics);
  // An ascent of 11, a descent of 2 and no external leading give 18.
  gPartLabelWidth = int16_t(metrics.tmAscent + metrics.tmDescent + metrics.tmExternalLeading + 5);
  ::SelectObject(screen, old);
  // Frees the bitmap of an earlier call before the handle is overwritten, so the metrics can be
  // made again without a leak.
  FreeRulerMetrics();
  gDigitsBitmap = MakeDigitsBitmap(screen);
  ::ReleaseDC(nullptr, screen);
}

// The handle is cleared after deletion, so a second call does nothing and HasDigitsBitmap turns
// false. The digit widths stay as measured.
void FreeRulerMetrics() {
  if (gDigitsBitmap != nullptr) ::DeleteObject(gDigitsBitmap);
  gDigitsBitmap = nullptr;
}

int16_t PartLabelWidth() { return gPartLabelWidth; }
bool HasDigitsBitmap() { return gDigitsBitmap != nullptr; }
// The difference of two neighbouring ends; a value outside 0 to 9 has width 0.
int16_t DigitWidth(int digit) {
  return digit >= 0 && digit < 10 ? int16_t(gDigitEnds[digit + 1] - gDigitEnds[digit]) : int16_t(0);
}

void DrawRulerNumber(bool horizontal, int16_t position, int16_t rulerEdge, int16_t baseline, int32_t value,
                     uint8_t unit) {
  HDC dc = XQD::GetSafeDC();
  if (dc != nullptr) DrawRulerNumberOn(dc, horizontal, position, rulerEdge, baseline, value, unit);
}

void DrawRulerNumberOn(HDC dc, bool horizontal, int16_t position, int16_t rulerEdge, int16_t baseline,
                       int32_t value, uint8_t unit, std::vector<RECT>* cells) {
  shell::DocRecord* doc = CurrentDocRecord();
  // Without a current document the number is counted at a zoom of 100.
  value = shell::RulerNumberValue(value, unit, doc != nullptr ? doc->zoom : 100, ScaleFromScreen(1));
  DrawRulerTextOn(dc, horizontal, position, rulerEdge, baseline, std::to_string(value), cells);
}

void DrawRulerTextOn(HDC dc, bool horizontal, int16_t position, int16_t rulerEdge, int16_t baseline,
                     const std::string& text, std::vector<RECT>* cells) {
  // This branch leaves `cells` untouched; only digits copied from the turned bitmap are reported.
  if (horizontal) {
    DrawHorizontalRulerText(dc, position, baseline, text);
    return;
  }
  HGDIOBJ oldFont = ::SelectObject(dc, LabelFont());
  COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
  UINT oldAlign = ::SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  COLORREF oldText = ::SetTextColor(dc, ink);
  // Without the turned digits the whole number is written upright, right-aligned at the ruler's
  // edge, and no cells are reported.
  if (gDigitsBitmap == nullptr) {
    ::SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
    ::TextOutA(dc, rulerEdge - 2, position - 2, text.data(), int(text.size()));
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      int digit = text[i] - '0';
      int16_t width = DigitWidth(digit);
      shell::XNRect cell = shell::VerticalDigitCell(position, rulerEdge, int(i), int16_t(gDigitsHeight));
      // The slice of the turned text: the digit's columns read upward.
      int sliceTop = gDigitsLength - gDigitEnds[digit + 1];
      // The cell's bottom stays fixed and its top follows from the digit's own width. In the
      // bitmap the text starts at the bottom, so a digit's right edge is its top row: with a
      // length of 60 and digits 6 wide, digit 3 ends at 24 and its slice covers rows 36 to 41.
      int cellTop = cell.bottom - width;
      CopyTurnedInk(dc, gDigitsBitmap, cell.left, cellTop, gDigitsHeight, width, sliceTop, ink);
      if (cells != nullptr) cells->push_back(RECT{cell.left, cellTop, cell.left + gDigitsHeight, cell.bottom});
    }
  }
  ::SetTextColor(dc, oldText);
  ::SetBkMode(dc, oldMode);
  ::SetTextAlign(dc, oldAlign);
  ::SelectObject(dc, oldFont);
}

void DrawVerticalText(const uint8_t* text, int16_t maxLength, int16_t columnLeft, int16_t columnRight,
                      int16_t bottom) {
  HDC dc = XQD::GetSafeDC();
  if (dc != nullptr) DrawVerticalTextOn(dc, text, maxLength, columnLeft, columnRight, bottom);
}

RECT DrawVerticalTextOn(HDC dc, const uint8_t* text, int16_t maxLength, int16_t columnLeft, int16_t columnRight,
                        int16_t bottom) {
  // MakeTurnedText draws in a device context of its own, so the caller's font has to be fetched
  // here and handed over.
  HFONT font = static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT));
  // No label runs longer than thirty of the font's widest characters.
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  // With a widest character of 14 pixels the cap is 420, so a `maxLength` of 200 stands and one of
  // 500 is cut to 420.
  const int longest = std::min<int>(maxLength, 30 * metrics.tmMaxCharWidth);
  shell::PChar label[shell::kPStringSize] = {};
  // Copies the length byte and the characters, up to 256 bytes in all, since the cutting changes
  // the label in place.
  std::memcpy(label, text, size_t(text[0]) + 1);
  // Each candidate is converted before it is measured, because the converted characters are the
  // ones drawn. The conversion works on a copy, so the label itself stays in the documents'
  // character set.
  shell::TruncatePStringToWidth(label, longest, [dc](const shell::PChar* part, int length) {
    std::string shown(reinterpret_cast<const char*>(part), size_t(length));
    XMapText(reinterpret_cast<unsigned char*>(shown.data()), int32_t(shown.size()), kXMapMacToWin, -1);
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, shown.data(), length, &extent);
    return int(extent.cx);
  });
  std::string shown(reinterpret_cast<const char*>(label + 1), label[0]);
  if (!shown.empty()) XMapText(reinterpret_cast<unsigned char*>(shown.data()), int32_t(shown.size()), kXMapMacToWin, -1);
  // An empty rectangle at the column's bottom left, returned as it is when the label is empty or
  // no bitmap could be made.
  RECT placed{columnLeft, bottom, columnLeft, bottom};
  TurnedText turned = MakeTurnedText(dc, font, shown.data(), int(shown.size()));
  if (turned.bitmap == nullptr) return placed;
  // The font's height centred across the column; the text's start at the bottom.
  int left = columnLeft + (columnRight - columnLeft - turned.height) / 2;
  placed = RECT{left, bottom - turned.length, left + turned.height, bottom};
  CopyTurnedInk(dc, turned.bitmap, placed.left, placed.top, turned.height, turned.length, 0, ::GetTextColor(dc));
  ::DeleteObject(turned.bitmap);
  return placed;
}

void DrawTSquares(shell::DocRecord* doc) {
  if (doc == nullptr) return;
  shell::PortSaver saver(PortStack());
  // The content is focused before the device context is fetched, as DrawTSquaresOn takes its
  // coordinates to be the content's.
  FocusDocWindow(doc, kFocusContent);
  HDC dc = XQD::GetSafeDC();
  if (dc != nullptr) DrawTSquaresOn(dc, doc);
}

void DrawTSquaresOn(HDC dc, const shell::DocRecord* doc) {
  shell::TSquareLines lines = shell::TSquareScreenLines(ScaleOf(doc), doc->tSquarePosition);
  shell::XNRect content = VisibleContent(doc);
  // A stock pen, so it is only deselected afterwards. LineTo leaves out its end point, so the
  // lines stop just short of the content's right and bottom edges.
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::MoveToEx(dc, lines.x, content.top, nullptr);
  ::LineTo(dc, lines.x, content.bottom);
  ::MoveToEx(dc, content.left, lines.y, nullptr);
  ::LineTo(dc, content.right, lines.y);
  ::SelectObject(dc, oldPen);
}

void CentreTSquares(shell::DocRecord* doc) {
  if (doc == nullptr) return;
  shell::XNRect content = VisibleContent(doc);
  // The old lines must be worked out and invalidated before tSquarePosition changes, or their
  // place would be lost and they would stay on screen.
  shell::TSquareLines old = shell::TSquareScreenLines(ScaleOf(doc), doc->tSquarePosition);
  InvalLocal(doc, shell::TSquareBand(old, shell::TSquareHit::kVertical, content));
  InvalLocal(doc, shell::TSquareBand(old, shell::TSquareHit::kHorizontal, content));
  doc->tSquarePosition =
      shell::CentredTSquarePosition(ScaleOf(doc), doc->scrollOrigin, Width(doc->contentRect), Height(doc->contentRect));
  // Worked out from the stored position, by the same call DrawTSquaresOn uses, so the invalidated
  // bands lie where the lines will be drawn.
  shell::TSquareLines now = shell::TSquareScreenLines(ScaleOf(doc), doc->tSquarePosition);
  LogEvent("t-squares centred at %d %d", int(doc->tSquarePosition.v), int(doc->tSquarePosition.h));
  InvalLocal(doc, shell::TSquareBand(now, shell::TSquareHit::kVertical, content));
  InvalLocal(doc, shell::TSquareBand(now, shell::TSquareHit::kHorizontal, content));
}

void InvalRulers(shell::DocRecord* doc) {
  if (doc == nullptr) return;
  shell::XNRect content = VisibleContent(doc);
  bool layout = doc->mode == shell::kLayoutMode;
  // This case includes the ruler bands, so it returns without looking at the ruler flags.
  if (layout && (doc->docFlags & shell::kViewRulerLines)) {
    InvalLocal(doc, content);
    return;
  }
  // Each mode has its own flag: the graphic rulers count in layout mode, the text ruler in browse
  // mode. In other modes nothing is invalidated.
  bool shown = layout ? (doc->docFlags & shell::kViewGraphicRulers) != 0
                      : doc->mode == shell::kBrowseMode && (doc->docFlags & shell::kViewTextRuler) != 0;
  if (!shown) return;
  int16_t thickness = RulerThickness();
  // The top and side bands both start at the content's top left corner and overlap there in a
  // square of the ruler's thickness.
  InvalLocal(doc, shell::XNRect{content.top, content.left, int16_t(content.top + thickness), content.right});
  InvalLocal(doc, shell::XNRect{content.top, content.left, content.bottom, int16_t(content.left + thickness)});
}

}  // namespace tabulo::app
