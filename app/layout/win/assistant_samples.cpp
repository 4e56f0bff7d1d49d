// Painting the assistant's kind picture and theme sample.
#include "assistant_samples.h"

#include <commctrl.h>

#include <string>

#include "event_log.h"
#include "layout_assistant_model.h"
#include "resource_picture.h"
#include "style_sample.h"

namespace tabulo::app {
namespace {

constexpr UINT_PTR kKindSubclass = 5100, kStyleSubclass = 5109, kReportKindSubclass = 5110;
constexpr int kFirstKindPicture = 143;
constexpr uint16_t kFaceBoldBit = 0x0100, kFaceItalicBit = 0x0200, kFaceUnderlineBit = 0x0400;

struct StyleSampleData {
  const assistant::ThemeSummary* summary;
  const int32_t* row;
};

RECT WindowsRect(const assistant::SampleRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

void Fill(HDC dc, const assistant::SampleRect& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  const RECT rect = WindowsRect(r);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

// The first of the style's font names, or the dialogs' own face.
std::string FirstFontName(const assistant::CharStyle& style) {
  std::string name = style.fontNames.substr(0, style.fontNames.find(','));
  const size_t first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
  return first == std::string::npos ? std::string("Arial") : name.substr(first, last - first + 1);
}

void DrawObject(HDC dc, const assistant::SampleObject& object, const assistant::CharStyle& style) {
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, object.clip.left, object.clip.top, object.clip.right, object.clip.bottom);
  if (object.fill.painted) Fill(dc, object.inner, object.fill.colour);
  if (object.bordered) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, object.borderColour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    const assistant::SampleRect& r = object.inner;
    auto line = [&](int x0, int y0, int x1, int y1) {
      ::MoveToEx(dc, x0, y0, nullptr);
      ::LineTo(dc, x1, y1);
    };
    if (object.sides & 1) line(r.left, r.top, r.right, r.top);
    if (object.sides & 2) line(r.left, r.top, r.left, r.bottom);
    if (object.sides & 4) line(r.left, r.bottom - 1, r.right, r.bottom - 1);
    if (object.sides & 8) line(r.right - 1, r.top, r.right - 1, r.bottom);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  // At the sample's scale a point is a pixel.
  const int size = style.text.size > 0 && style.text.size <= 500 ? style.text.size : 12;
  HFONT font = ::CreateFontA(-size, 0, 0, 0, (style.text.face & kFaceBoldBit) ? FW_BOLD : FW_NORMAL,
                             (style.text.face & kFaceItalicBit) ? TRUE : FALSE,
                             (style.text.face & kFaceUnderlineBit) ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                             FirstFontName(style).c_str());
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
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(control, &paint);
  RECT client{};
  ::GetClientRect(control, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  ResourcePicture picture;
  const bool loaded = number != 0 && LoadResourcePicture(number, &picture);
  if (loaded) DrawResourcePicture(dc, picture, client.left, client.top);
  ::EndPaint(control, &paint);
  LogScreenRect(loaded || number == 0 ? what : missing, control, number);
}

LRESULT CALLBACK PaintKind(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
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
  PaintPicture(control, assistant::ReportKindPicture(*reinterpret_cast<const int32_t*>(data)),
               "report kind picture", "report kind picture missing");
  return 0;
}

LRESULT CALLBACK PaintStyle(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(control, &PaintStyle, kStyleSubclass);
    delete reinterpret_cast<StyleSampleData*>(data);
    return ::DefSubclassProc(control, message, wParam, lParam);
  }
  if (message != WM_PAINT) return ::DefSubclassProc(control, message, wParam, lParam);
  const StyleSampleData& sample = *reinterpret_cast<const StyleSampleData*>(data);
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(control, &paint);
  RECT client{};
  ::GetClientRect(control, &client);
  const assistant::StyleSample drawn =
      assistant::LayOutStyleSample({client.left, client.top, client.right, client.bottom}, *sample.summary);
  for (const assistant::SampleBand& band : drawn.bands)
    Fill(dc, band.rect, band.fill.painted ? band.fill.colour : RGB(255, 255, 255));
  const assistant::ThemeSummary& summary = *sample.summary;
  DrawObject(dc, drawn.objects[assistant::kSampleBodyLabel], summary.bodyLabel.charStyle);
  DrawObject(dc, drawn.objects[assistant::kSampleBodyField], summary.bodyField.charStyle);
  DrawObject(dc, drawn.objects[assistant::kSampleHeaderText], summary.headerText.charStyle);
  DrawObject(dc, drawn.objects[assistant::kSampleFooterText], summary.footerText.charStyle);
  ::EndPaint(control, &paint);
  LogScreenRect("style sample row", control, *sample.row);
  return 0;
}

}  // namespace

void AttachKindSample(HWND control, const int32_t* kind) {
  ::SetWindowSubclass(control, &PaintKind, kKindSubclass, DWORD_PTR(kind));
}

void AttachReportKindSample(HWND control, const int32_t* kind) {
  ::SetWindowSubclass(control, &PaintReportKind, kReportKindSubclass, DWORD_PTR(kind));
}

void AttachStyleSample(HWND control, const assistant::ThemeSummary* summary, const int32_t* row) {
  ::SetWindowSubclass(control, &PaintStyle, kStyleSubclass, DWORD_PTR(new StyleSampleData{summary, row}));
}

void RedrawSample(HWND control) {
  ::InvalidateRect(control, nullptr, FALSE);
  ::UpdateWindow(control);
}

}  // namespace tabulo::app
