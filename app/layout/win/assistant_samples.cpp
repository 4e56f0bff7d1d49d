// Painting the assistant's kind picture and theme sample.
#include "assistant_samples.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "event_log.h"
#include "layout_assistant_model.h"
#include "resource_picture.h"
#include "raster_canvas.h"
#include "style_sample.h"
#include "style_sample_drawing.h"
#include "xpalettes.h"

namespace tabulo::app {
namespace {

// Each number pairs with one window procedure. Windows finds a subclass by procedure and number
// together, so attaching and removing must use the same pair.
constexpr UINT_PTR kKindSubclass = 5100, kStyleSubclass = 5109, kReportKindSubclass = 5110;
constexpr int kFirstKindPicture = 143;
constexpr uint16_t kFaceBoldBit = 0x0100, kFaceItalicBit = 0x0200, kFaceUnderlineBit = 0x0400;

// Holds the page's pointers, not copies, so the summary and the row must outlive the control. The
// control's subclass owns this object: AttachStyleSample allocates it and PaintStyle deletes it
// when the window goes.
struct StyleSampleData {
  const assistant::ThemeSummary* summary;
  const int32_t* row;
};

RECT WindowsRect(const assistant::SampleRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The first of the style's font names, or the dialogs' own face.
std::string FirstFontName(const assistant::CharStyle& style) {
  // Without a comma find gives npos and substr takes the whole string. " Helvetica , Times" gives
  // "Helvetica"; a blank first name gives Arial even when other names follow it.
  std::string name = style.fontNames.substr(0, style.fontNames.find(','));
  const size_t first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
  return first == std::string::npos ? std::string("Arial") : name.substr(first, last - first + 1);
}

// The sample's bands, fills, effects and border as browse mode's drawing
// paints them, onto a raster of the client area put on the control.
void PaintSampleGround(HDC dc, const RECT& client, const assistant::StyleSample& drawn) {
  const int width = client.right - client.left, height = client.bottom - client.top;
  // A control with no client area has no pixels to paint, so neither the raster nor the bitmap
  // header is made for a zero or negative size.
  if (width <= 0 || height <= 0) return;
  browse::RasterCanvas canvas(width, height);
  // The drawing asks for a fill pattern by number. False tells it that the palette has none, and
  // rows is then left untouched.
  assistant::DrawStyleSample(canvas, drawn, [](int number, uint8_t (&rows)[8]) {
    XPattern found;
    if (!XPatternPalette::CmdIndexToPattern(number, found)) return false;
    // rows is a reference to an array, so sizeof gives its 8 bytes and not the size of a pointer.
    std::memcpy(rows, found.pat, sizeof rows);
    return true;
  });
  browse::PixelImage image;
  canvas.ReadPixels(&image);
  // A top-down 32-bit DIB holds blue, green and red from the low byte.
  for (uint32_t& pixel : image.pixels) pixel = ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  // The negative height is what tells Windows that the rows run from the top; a positive one would
  // show the sample upside down.
  info.bmiHeader.biHeight = -image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc, client.left, client.top, DWORD(image.width), DWORD(image.height), 0, 0, 0,
                      UINT(image.height), image.pixels.data(), &info, DIB_RGB_COLORS);
}

// A sample object's text over its painted ground.
void DrawObjectText(HDC dc, const assistant::SampleObject& object, const assistant::CharStyle& style) {
  // IntersectClipRect can only narrow the clip, so the state is saved here and restored at the
  // end. Otherwise the next object's text would be cut to this object's rectangle as well.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, object.clip.left, object.clip.top, object.clip.right, object.clip.bottom);
  // At the sample's scale a point is a pixel.
  const int size = style.text.size > 0 && style.text.size <= 500 ? style.text.size : 12;
  // A negative height asks for the size of the characters without the internal leading. Sizes
  // outside 1 to 500 have already become 12, so a size of 0 does not reach Windows, which would
  // take it as its own default height.
  HFONT font = ::CreateFontA(-size, 0, 0, 0, (style.text.face & kFaceBoldBit) ? FW_BOLD : FW_NORMAL,
                             (style.text.face & kFaceItalicBit) ? TRUE : FALSE,
                             (style.text.face & kFaceUnderlineBit) ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                             FirstFontName(style).c_str());
  // The old font is kept because the new one has to be selected out of the device context again
  // before it is deleted.
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, object.textColour);
  RECT text = WindowsRect(object.inner);
  text.left += 2;
  ::DrawTextA(dc, object.text, -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, oldFont);
  ::DeleteObject(font);
  ::RestoreDC(dc, saved);
}

// Records where the control was painted in screen coordinates. Mapping to a null window gives
// those, and the RECT is passed as its two corner points.
void LogScreenRect(const char* what, HWND control, int32_t value) {
  RECT client{};
  ::GetClientRect(control, &client);
  ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
  LogEvent("assistant %s %d painted at %ld %ld %ld %ld", what, int(value), client.left, client.top, client.right,
           client.bottom);
}

// A picture resource at the control's top left on the dialog's ground;
// number 0 draws only the ground.
void PaintPicture(HWND control, int number, const char* what, const char* missing) {
  // BeginPaint also validates the area to be painted. Without the BeginPaint and EndPaint pair
  // Windows would keep sending WM_PAINT.
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(control, &paint);
  RECT client{};
  ::GetClientRect(control, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  ResourcePicture picture;
  // Number 0 skips the load and is logged as a normal paint; only a picture that was asked for and
  // could not be loaded is logged with the missing text.
  const bool loaded = number != 0 && LoadResourcePicture(number, &picture);
  if (loaded) DrawResourcePicture(dc, picture, client.left, client.top);
  ::EndPaint(control, &paint);
  LogScreenRect(loaded || number == 0 ? what : missing, control, number);
}

// The data is the address of the page's kind, read at each paint, so a changed kind shows at the
// next redraw without attaching again. With a kind of 2 the picture is 145.
LRESULT CALLBACK PaintKind(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  // The subclass is taken off while the window is being destroyed, and the message still goes on
  // to the next procedure through the line below.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(control, &PaintKind, kKindSubclass);
  if (message != WM_PAINT) return ::DefSubclassProc(control, message, wParam, lParam);
  PaintPicture(control, kFirstKindPicture + *reinterpret_cast<const int32_t*>(data), "kind picture",
               "kind picture missing");
  return 0;
}

LRESULT CALLBACK PaintReportKind(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR data) {
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(control, &PaintReportKind, kReportKindSubclass);
  if (message != WM_PAINT) return ::DefSubclassProc(control, message, wParam, lParam);
  // The report kind is turned into a picture number at each paint; where that number is 0,
  // PaintPicture leaves just the dialog's ground.
  PaintPicture(control, assistant::ReportKindPicture(*reinterpret_cast<const int32_t*>(data)),
               "report kind picture", "report kind picture missing");
  return 0;
}

LRESULT CALLBACK PaintStyle(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(control, &PaintStyle, kStyleSubclass);
    // WM_NCDESTROY is the last message a window gets, so no paint can use the data after this. The
    // page's summary and row are not freed with it.
    delete reinterpret_cast<StyleSampleData*>(data);
    return ::DefSubclassProc(control, message, wParam, lParam);
  }
  if (message != WM_PAINT) return ::DefSubclassProc(control, message, wParam, lParam);
  const StyleSampleData& sample = *reinterpret_cast<const StyleSampleData*>(data);
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(control, &paint);
  RECT client{};
  ::GetClientRect(control, &client);
  // The layout is worked out again at every paint from the current summary and client size;
  // nothing is kept between paints that a change of theme would have to refresh.
  const assistant::StyleSample drawn =
      assistant::LayOutStyleSample({client.left, client.top, client.right, client.bottom}, *sample.summary);
  // The ground has to come first: its bitmap is copied opaquely over the client area and would
  // cover text drawn before it.
  PaintSampleGround(dc, client, drawn);
  const assistant::ThemeSummary& summary = *sample.summary;
  DrawObjectText(dc, drawn.objects[assistant::kSampleBodyLabel], summary.bodyLabel.charStyle);
  DrawObjectText(dc, drawn.objects[assistant::kSampleBodyField], summary.bodyField.charStyle);
  DrawObjectText(dc, drawn.objects[assistant::kSampleHeaderText], summary.headerText.charStyle);
  DrawObjectText(dc, drawn.objects[assistant::kSampleFooterText], summary.footerText.charStyle);
  ::EndPaint(control, &paint);
  LogScreenRect("style sample row", control, *sample.row);
  return 0;
}

}  // namespace

// The pointer itself is stored as the subclass data, so the value must stay at the same address
// for as long as the control lives.
void AttachKindSample(HWND control, const int32_t* kind) {
  ::SetWindowSubclass(control, &PaintKind, kKindSubclass, DWORD_PTR(kind));
}

void AttachReportKindSample(HWND control, const int32_t* kind) {
  ::SetWindowSubclass(control, &PaintReportKind, kReportKindSubclass, DWORD_PTR(kind));
}

// The two pointers do not fit in the single data value of a subclass, so they travel in an
// allocated StyleSampleData that PaintStyle frees.
void AttachStyleSample(HWND control, const assistant::ThemeSummary* summary, const int32_t* row) {
  ::SetWindowSubclass(control, &PaintStyle, kStyleSubclass, DWORD_PTR(new StyleSampleData{summary, row}));
}

// The paint procedures fill the whole client area themselves, so no background erase is asked for,
// which avoids a flicker. UpdateWindow then has the paint done before this returns, not when the
// message queue is next idle.
void RedrawSample(HWND control) {
  ::InvalidateRect(control, nullptr, FALSE);
  ::UpdateWindow(control);
}

}  // namespace tabulo::app
