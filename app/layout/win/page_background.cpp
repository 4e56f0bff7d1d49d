// The page background: the window's printer page and layout turned into the
// drawing steps of the shell's plan, drawn with the toolbox's pens.
#include "page_background.h"

#include <windows.h>

#include "browse_window.h"
#include "colors_patterns.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "layout_parts.h"
#include "page_composition.h"
#include "port_scaling.h"
#include "preview_window.h"
#include "print_commands.h"
#include "ruler_drawing.h"
#include "xcolor.h"
#include "xsysenv.h"

namespace tabulo::app {
namespace {

constexpr uint16_t kMarginGrey = 0xEEEE;
constexpr uint16_t kViewPartLabelColumn = 0x0800;
constexpr uint32_t kGreyProbe = 0x888888;

bool ColourScreen() { return XGetSysEnv().HasColorQD(); }

// The toolbox's constant colour the dark fill paints with: grey, or light
// grey where the screen would show grey as the window frame's colour.
XRGBColor DarkFillColour() {
  HDC screen = ::GetDC(nullptr);
  // GetNearestColor answers with the colour the screen's device can really show, so the comparison
  // is made with the mapped grey and not with the one asked for.
  COLORREF nearest = ::GetNearestColor(screen, kGreyProbe);
  ::ReleaseDC(nullptr, screen);
  return XRGBColor(nearest == ::GetSysColor(COLOR_WINDOWFRAME) ? kConstLightGray : kConstGray);
}

::XNRect Toolbox(const shell::XNRect& r) { return ::XNRect{r.top, r.left, r.bottom, r.right}; }

// The paper starts at (0, 0) and the page lies inside it, moved by the top and left margins. With
// margins of 36 above and 40 below and a height of 700, the paper is 776 high and the page runs
// from 36 to 736. The sums must fit in 16 bits.
shell::PrinterPage ShellPrinterPage(const browse::PrinterPage& p) {
  shell::PrinterPage page;
  page.paper = shell::XNRect{0, 0, int16_t(p.marginTop + p.height + p.marginBottom),
                             int16_t(p.marginLeft + p.width + p.marginRight)};
  page.page = shell::XNRect{p.marginTop, p.marginLeft, int16_t(p.marginTop + p.height),
                            int16_t(p.marginLeft + p.width)};
  return page;
}

}  // namespace

// The foreground colour is put back afterwards, but on colour screens the pen pattern stays black.
// DrawPageBackgroundSteps copes with this: its own painting steps each set their pattern, and it
// restores the pen state at the end.
void DarkFill(const ::XNRect& rect) {
  if (!ColourScreen()) {
    XQD::FillRect(&rect, toolbox::kGrayPatternCode);
    return;
  }
  XNRGBColor saved{};
  XQD::GetForeColor(&saved);
  XRGBColor colour = DarkFillColour();
  XQD::RGBForeColor(&colour);
  // PaintRect paints with the pen pattern, and an earlier printable edge step may have left the
  // grey one, which would turn the solid fill into dots.
  XQD::PenPat(toolbox::kBlackPatternCode);
  XQD::PaintRect(&rect);
  XQD::RGBForeColor(&saved);
}

// The steps are drawn in the order given, so a later one covers an earlier one where they overlap.
// The pen state is restored at the end; the black foreground and white background stay set in the
// port.
void DrawPageBackgroundSteps(const std::vector<shell::PageBackgroundOp>& ops) {
  XNPenState pen{};
  XQD::GetPenState(&pen);
  XQD::PenNormal();
  XQD::ForeColor(kBlackColor);
  const XRGBColor white(kConstWhite), grey(kMarginGrey, kMarginGrey, kMarginGrey);
  XQD::RGBBackColor(&white);
  for (const shell::PageBackgroundOp& op : ops) {
    ::XNRect rect = Toolbox(op.rect);
    switch (op.step) {
      case shell::PageBackgroundStep::kErase: XQD::EraseRect(&rect); break;
      case shell::PageBackgroundStep::kMarginGrey:
        // EraseRect fills with the background colour. White is put back at once because the kErase
        // steps rely on it.
        XQD::RGBBackColor(&grey);
        XQD::EraseRect(&rect);
        XQD::RGBBackColor(&white);
        break;
      case shell::PageBackgroundStep::kPrintableEdge:
        XQD::PenPat(toolbox::kGrayPatternCode);
        XQD::PaintRect(&rect);
        break;
      case shell::PageBackgroundStep::kDarkFill: DarkFill(rect); break;
      case shell::PageBackgroundStep::kLayoutEdge:
      case shell::PageBackgroundStep::kColumnEdge:
        XQD::PenPat(toolbox::kBlackPatternCode);
        XQD::PaintRect(&rect);
        break;
    }
  }
  XQD::SetPenState(&pen);
}

namespace {

// The page and margins of the window's current layout, as the draw
// rectangles are computed from them.
struct PageArea {
  shell::ScreenScale scale;
  shell::PrinterPage page;
  shell::LayoutMargins margins;
  shell::DrawAreaState state;
};

// Gathers once what GetDocDrawRect needs, so that the drawing and the callers asking for the
// origin or the rectangle work from the same numbers.
PageArea PageAreaOf(shell::DocRecord* doc, const layout::LayoutSettings& settings) {
  PageArea area;
  area.margins.fixed = (settings.viewFlags & browse::kViewFixedMargins) != 0;
  area.margins.facingPages = (settings.viewFlags & browse::kViewFacingPages) != 0;
  area.margins.margins =
      shell::XNRect{settings.margins[0], settings.margins[1], settings.margins[2], settings.margins[3]};
  area.state.mode = doc->mode;
  // Vertical part labels stand in a column left of the layout.
  area.state.partLabelColumn = doc->mode == shell::kLayoutMode && (settings.viewFlags & kViewPartLabelColumn) != 0;
  // The width is filled in whether or not the column stands; partLabelColumn says if it does.
  area.state.partLabelWidth = PartLabelWidth();
  area.state.pageMarginsShown = (doc->docFlags & shell::kViewPageMargins) != 0;
  // Outside layout mode, or with the graphic rulers off, the width keeps the struct's own default.
  if (doc->mode == shell::kLayoutMode && (doc->docFlags & shell::kViewGraphicRulers)) area.state.rulerWidth = RulerThickness();
  area.state.pageNumber = doc->mode == shell::kPreviewMode ? browse::PreviewCurrentPage(doc) : 1;
  area.scale = ScaleOfDoc(doc);
  area.page = ShellPrinterPage(browse::DocumentPrinterPage(doc));
  return area;
}

}  // namespace

// On false the rectangle is left untouched. The last argument of GetDocDrawRect chooses between
// the printable area, as here, and the whole sheet, as DrawPageBackground asks for in preview.
bool LayoutDrawRectOf(shell::DocRecord* doc, shell::XNRect* printable) {
  browse::BrowseSources sources;
  if (doc == nullptr || !browse::BrowseSourcesOf(doc, &sources)) return false;
  const PageArea area = PageAreaOf(doc, sources.layout->settings);
  *printable = shell::GetDocDrawRect(area.scale, area.page, area.margins, area.state, false);
  return true;
}

bool LayoutOriginOf(shell::DocRecord* doc, shell::XNPoint* origin) {
  shell::XNRect printable{};
  if (!LayoutDrawRectOf(doc, &printable)) return false;
  *origin = shell::XNPoint{printable.top, printable.left};
  return true;
}

// Only collects the input: PlanPageBackground decides on the steps and DrawPageBackgroundSteps
// carries them out. A change to what is drawn where belongs in the plan, a change to how it looks
// in the steps.
bool DrawPageBackground(shell::DocRecord* doc) {
  browse::BrowseSources sources;
  if (doc == nullptr || !browse::BrowseSourcesOf(doc, &sources)) return false;
  const bool preview = doc->mode == shell::kPreviewMode;
  const PageArea area = PageAreaOf(doc, sources.layout->settings);
  const shell::ScreenScale& scale = area.scale;
  const shell::PrinterPage& page = area.page;
  const shell::LayoutMargins& margins = area.margins;
  const shell::DrawAreaState& state = area.state;
  shell::PageBackgroundInput in;
  in.mode = doc->mode;
  in.pageMarginsShown = state.pageMarginsShown;
  in.colour = ColourScreen();
  in.content = GetDocContentRect(doc);
  in.partLabelColumn = state.partLabelColumn;
  in.partLabelWidth = int16_t(state.partLabelWidth + state.rulerWidth);  // the column stands inside the rulers
  in.printable = shell::GetDocDrawRect(scale, page, margins, state, false);
  if (preview) {
    // The sheet is the page as printed: its edges close the page.
    shell::XNRect paper = shell::GetDocDrawRect(scale, page, margins, state, true);
    in.layoutRight = paper.right;
    in.layoutBottom = paper.bottom;
  } else {
    in.layoutRight = in.printable.right;
    // The parts' bottom is in layout units and counts from the layout's top, so it is scaled first
    // and then moved down by the printable top: a top of 20 and a scaled height of 600 give 620.
    in.layoutBottom = int16_t(in.printable.top + shell::ScaleToScreen(scale, layout::GetLayoutBottom(sources.layout->parts)));
  }
  DrawPageBackgroundSteps(shell::PlanPageBackground(in));
  // The screen position is worked out for the log line alone; the drawing is already done.
  POINT origin{doc->contentRect.left, doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &origin);
  LogEvent("page-background mode %d margins %d printable %d %d %d %d layout %d %d at %ld %ld size %d %d zoom %d",
           doc->mode, in.pageMarginsShown ? 1 : 0, in.printable.top, in.printable.left, in.printable.bottom,
           in.printable.right, in.layoutRight, in.layoutBottom, origin.x, origin.y, in.content.right - in.content.left,
           in.content.bottom - in.content.top, doc->zoom);
  return true;
}

}  // namespace tabulo::app
