#include "preview_window.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "alert_wiring.h"
#include "browse_scroll_bar.h"
#include "browse_window.h"
#include "core_field_store.h"
#include "doc_fonts.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "feature_calls.h"
#include "field_text_canvas.h"
#include "layout_scroll_bars.h"
#include "page_composition.h"
#include "page_drawing.h"
#include "port_canvas.h"
#include "print_commands.h"
#include "table_drawing.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;

constexpr int32_t kFarthestPage = 99999999;
constexpr int16_t kAlertPageRecordMissing = 3852;
constexpr uint32_t kGrey = 0x808080;

struct PreviewWindow {
  RunRecords run;
  std::vector<layout::PartRecord> parts;  // what the composer composes, kept while it lives
  std::unique_ptr<PageComposer> composer;
  std::vector<ComposedPage> pages;
  int32_t current = 1;
  uint8_t flags = 0;
  // The printer's page (the sheet every document has without a printer:
  // 540 x 720 points with 36-point margins).
  PrinterPage printer;
  // The bars' ranges as the trace last gave them.
  layout::LayoutScrollBars loggedBars{{0, -1, 0}, {0, -1, 0}};
};

DrawPass PreviewPass(shell::DocRecord* doc, int zoom) {
  DrawPass pass;
  pass.flags = kDrawPrintValues | kDrawPreview;
  pass.formats = DisplayFormatsOf(doc->core);
  pass.zoom = zoom;
  pass.resolution = 72;
  pass.fonts = app::DocFontMap(doc);
  return pass;
}

// The record composed onto a page, found again by its key: a record deleted
// since (from another document's portal) moves those after it to other
// positions, but only the deleted one is missing.
bool SelectPreviewRecord(const PreviewWindow& p, BrowseSources& sources, int32_t record) {
  const std::string& key = p.run.keys[size_t(record)];
  core::RecordSet* set = sources.records->RowSetOfKey(reinterpret_cast<const uint8_t*>(key.data()));
  if (set == nullptr) return false;
  sources.values->SetRecordSet(set);
  return true;
}

// The points a sliding part loses for a record, measured in the window's
// port at the size a page is drawn at (100 %).
int MeasurePreviewPart(shell::DocRecord* doc, int16_t partIndex, int32_t record) {
  BrowseSources sources;
  const PreviewWindow* found = doc != nullptr ? doc->views.Find<PreviewWindow>() : nullptr;
  if (found == nullptr || !BrowseSourcesOf(doc, &sources)) return 0;
  const PreviewWindow& p = *found;
  FieldTextCanvas canvas(doc);
  const int reduction = MeasurePartForRecord(*sources.layout, canvas, *sources.values, PreviewPass(doc, 100), partIndex,
                                             record, [&](int32_t r) { return SelectPreviewRecord(p, sources, r); });
  sources.values->SetRecordSet(sources.records->set());
  return reduction;
}

// Composes pages until `page` exists or the records are done. The first call
// sets the run up over the window's records in the order they are browsed,
// with the sub-summaries of their sort order.
void ComposeUpTo(shell::DocRecord* doc, PreviewWindow& p, int32_t page) {
  if (p.flags & (kPreviewEndKnown | kPreviewFailed)) return;
  BrowseSources sources;
  if (!BrowseSourcesOf(doc, &sources)) {
    p.flags |= kPreviewFailed;
    return;
  }
  if (!p.composer) {
    if (!RunRecordsOf(doc, sources, &p.run)) {
      p.flags |= kPreviewFailed;
      return;
    }
    p.printer = DocumentPrinterPage(doc);
    p.parts = ComposedPartsOf(*sources.layout);
    p.composer = std::make_unique<PageComposer>(
        p.parts, sources.layout->settings, p.run.records, p.run.levelOf, p.printer,
        PageComposer::Options{true, 1},
        [doc](int16_t partIndex, int32_t record) { return MeasurePreviewPart(doc, partIndex, record); });
    if (int16_t alert = p.composer->Prepare()) {
      LogEvent("preview refused %d", alert);
      // Failed first, so that paints while the alert shows draw no page.
      p.flags |= kPreviewFailed;
      app::ShowErrorAlert(alert);
      return;
    }
  }
  int32_t before = int32_t(p.pages.size());
  while (int32_t(p.pages.size()) < page && !p.composer->done()) {
    ComposedPage composed;
    if (int16_t alert = p.composer->ComposePage(&composed)) {
      LogEvent("preview nothing %d", alert);
      break;
    }
    p.pages.push_back(std::move(composed));
  }
  if (p.composer->done()) p.flags |= kPreviewEndKnown;
  LogEvent("preview composed %d to %d end %d", before + 1, int(p.pages.size()),
           (p.flags & kPreviewEndKnown) ? 1 : 0);
}

PreviewWindow* PreviewOf(shell::DocRecord* doc) {
  if (doc == nullptr || doc->mode != shell::kPreviewMode) return nullptr;
  return &doc->views.Get<PreviewWindow>();
}

int Scaled(int points, int zoom) { return (points * zoom + 50) / 100; }

int ZoomOf(const shell::DocRecord* doc) { return doc->zoom > 0 ? doc->zoom : 100; }

// The bars over the sheet: the paper at the window's zoom (the printer's
// page inside its unprintable margins) against the content shown.
layout::LayoutScrollBars PreviewBars(shell::DocRecord* doc, const PreviewWindow& p) {
  const PrinterPage& printer = p.printer;
  const int zoom = ZoomOf(doc);
  const shell::XNPoint extent{int16_t(Scaled(printer.marginTop + printer.height + printer.marginBottom, zoom)),
                              int16_t(Scaled(printer.marginLeft + printer.width + printer.marginRight, zoom))};
  const shell::XNRect visible{0, 0, int16_t(doc->contentRect.bottom - doc->contentRect.top),
                              int16_t(doc->contentRect.right - doc->contentRect.left)};
  return layout::LayoutScrollBarRanges(extent, visible, doc->scrollOrigin);
}

void LogBars(PreviewWindow& p, const layout::LayoutScrollBars& bars) {
  layout::LayoutScrollBars& last = p.loggedBars;
  if (bars.across.maximum == last.across.maximum && bars.across.page == last.across.page &&
      bars.down.maximum == last.down.maximum && bars.down.page == last.down.page)
    return;
  last = bars;
  LogEvent("preview scroll bars across %d page %d down %d page %d", int(bars.across.maximum), int(bars.across.page),
           int(bars.down.maximum), int(bars.down.page));
}

}  // namespace

void UpdatePreviewScrollBars(shell::DocRecord* doc) {
  PreviewWindow* p = PreviewOf(doc);
  if (p == nullptr || doc->window == nullptr) return;
  const layout::LayoutScrollBars bars = PreviewBars(doc, *p);
  // A zoom or a smaller window may leave the origin past the new ends.
  if (bars.across.value != doc->scrollOrigin.h || bars.down.value != doc->scrollOrigin.v)
    ScrollPreview(doc, int(bars.across.value - doc->scrollOrigin.h), int(bars.down.value - doc->scrollOrigin.v));
  SetWindowScrollBars(doc, bars);
  LogBars(*p, bars);
}

bool PreviewScrollMessage(shell::DocRecord* doc, bool horizontal, int code) {
  PreviewWindow* p = PreviewOf(doc);
  if (p == nullptr || doc->window == nullptr) return false;
  const layout::LayoutScrollBars bars = PreviewBars(doc, *p);
  const layout::ScrollBarRange& bar = horizontal ? bars.across : bars.down;
  int32_t target = bar.value;
  if (code == SB_THUMBPOSITION) {
    int32_t released = 0;
    if (!WindowScrollThumb(doc, horizontal, &released)) return false;
    target = layout::LayoutScrollThumbTarget(bar, released);
  } else if (const int part = layout::ScrollPartOfMessageCode(code)) {
    target = layout::LayoutScrollPartTarget(bar, part);
  } else {
    return true;  // the release or the end of a drag does the work
  }
  const int32_t delta = target - bar.value;
  ScrollPreview(doc, horizontal ? int(delta) : 0, horizontal ? 0 : int(delta));
  SetWindowScrollBars(doc, PreviewBars(doc, *p));
  return true;
}

void ScrollPreview(shell::DocRecord* doc, int dx, int dy) {
  if (doc == nullptr || doc->window == nullptr || (dx == 0 && dy == 0)) return;
  doc->scrollOrigin = shell::XNPoint{int16_t(doc->scrollOrigin.v + dy), int16_t(doc->scrollOrigin.h + dx)};
  // The port takes the new origin at its next focus; the whole content is
  // drawn again (the page is replayed from its list, not kept as pixels).
  doc->focusKind = app::kFocusNone;
  ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
  LogEvent("preview scrolled to %d %d", doc->scrollOrigin.h, doc->scrollOrigin.v);
}

void EnterPreview(shell::DocRecord* doc) {
  doc->views.Drop<PreviewWindow>();
  doc->scrollOrigin = shell::XNPoint{0, 0};
  LogEvent("preview entered");
}

void LeavePreview(shell::DocRecord* doc) {
  doc->views.Drop<PreviewWindow>();
  // The other modes scroll inside their own displays.
  doc->scrollOrigin = shell::XNPoint{0, 0};
  doc->focusKind = app::kFocusNone;
}

void ResetPreview(shell::DocRecord* doc) {
  if (PreviewOf(doc) == nullptr) return;
  doc->views.Drop<PreviewWindow>();
  LogEvent("preview reset");
  ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
}

int32_t PreviewPageCount(shell::DocRecord* doc, bool exact) {
  PreviewWindow* p = PreviewOf(doc);
  if (p == nullptr) return 0;
  if (p->flags & kPreviewFailed) {
    p->current = 1;
    p->pages.clear();
    return 0;
  }
  int32_t count = int32_t(p->pages.size());
  return count + (!exact && !(p->flags & kPreviewEndKnown) ? 1 : 0);
}

int32_t PreviewCurrentPage(shell::DocRecord* doc) {
  PreviewWindow* p = PreviewOf(doc);
  return p != nullptr ? p->current : 0;
}

uint8_t PreviewFlags(shell::DocRecord* doc) {
  PreviewWindow* p = PreviewOf(doc);
  return p != nullptr ? p->flags : 0;
}

int32_t GoToPreviewPage(shell::DocRecord* doc, int32_t page) {
  PreviewWindow* p = PreviewOf(doc);
  if (p == nullptr) return 0;
  int32_t target = std::clamp<int32_t>(page, 1, (p->flags & kPreviewEndKnown) ? int32_t(p->pages.size()) : kFarthestPage);
  if (target > int32_t(p->pages.size())) ComposeUpTo(doc, *p, target);
  p->current = std::max<int32_t>(1, std::min<int32_t>(target, int32_t(p->pages.size())));
  LogEvent("preview page %d of %d", p->current, int(p->pages.size()));
  ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
  return p->current;
}

bool DrawPreviewContent(shell::DocRecord* doc) {
  PreviewWindow* p = PreviewOf(doc);
  if (p == nullptr) return false;
  // Fields are laid out by the text engine as the window shows them.
  FieldTextCanvas canvas(doc);
  const int width = doc->contentRect.right - doc->contentRect.left;
  const int height = doc->contentRect.bottom - doc->contentRect.top;
  const int zoom = ZoomOf(doc);
  // The content shown, in the sheet's coordinates (the port's origin).
  const PixelRect shown =
      PixelRect{0, 0, height, width}.Offset(doc->scrollOrigin.h, doc->scrollOrigin.v);
  BrowseSources sources;
  if (!BrowseSourcesOf(doc, &sources) || sources.records->Count() == 0) {
    canvas.FillRect(shown, kGrey);
    LogEvent("preview empty");
    return true;
  }
  if (p->pages.empty()) ComposeUpTo(doc, *p, 1);
  if ((p->flags & kPreviewFailed) || p->pages.empty()) {
    canvas.FillRect(shown, kGrey);
    LogEvent("preview failed");
    return true;
  }
  p->current = std::min<int32_t>(p->current, int32_t(p->pages.size()));
  // The sheet with its margins, the printable area's edge and the dark
  // fill around it; the page is drawn onto it.
  DrawPageBackground(doc);
  // The sheet from the window's top left; the page's printable area inside
  // it by the printer's unprintable margins.
  const PrinterPage& printer = p->printer;
  DrawPass pass = PreviewPass(doc, zoom);
  SheetOffset offset = PreviewPageOrigin(sources.layout->settings, printer, p->current);
  pass.originH = Scaled(offset.h, zoom);
  pass.originV = Scaled(offset.v, zoom);
  RecordState* records = sources.records;
  CoreFieldValues* values = sources.values;
  const ComposedPage& page = p->pages[size_t(p->current - 1)];
  bool complete = DrawComposedPage(*sources.layout, canvas, *values, pass, page,
                                   [&](int32_t record) { return SelectPreviewRecord(*p, sources, record); });
  values->SetRecordSet(records->set());
  if (!complete) {
    // A record of the page is gone: the pages are composed anew from page 1.
    LogEvent("preview page %d record missing", p->current);
    ResetPreview(doc);
    app::ShowErrorAlert(kAlertPageRecordMissing);
    return true;
  }
  POINT origin{doc->contentRect.left, doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &origin);
  // Where layout point (0, 0) of the page's first part lies in the content.
  LogEvent("preview layout origin %d %d", pass.originH, pass.originV);
  LogEvent("preview drawn page %d of %d end %d parts %d complete %d at %ld %ld zoom %d", p->current,
           int(p->pages.size()), (p->flags & kPreviewEndKnown) ? 1 : 0, int(page.parts.size()), complete ? 1 : 0,
           origin.x, origin.y, zoom);
  UpdatePreviewScrollBars(doc);
  return true;
}

}  // namespace tabulo::browse
