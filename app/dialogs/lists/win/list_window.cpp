// The window side of lists: a surface over the list's window and vertical
// scroll bar, row drawing with GDI, the frame, and the tracking loop of
// clicks. Row geometry: the content rectangle (client coordinates of the list
// window) less the vertical bar; row r's top is (r - top row) * row height
// + content top; a check column of 14 pixels, then a handle column of 12.
#include "list_window.h"
#include <algorithm>
#include <cstring>
#include "list_cells.h"
#include "list_interaction.h"
#include "list_surface.h"
#include "afxwin.h"

namespace {

// Shows a list in a window and turns mouse, key and scroll input into calls on the list manager.
// LMNewList lays out the rows, creates the scroll bar and hangs a ListWindowSurface on the
// record's port; later calls get that surface back through SurfaceOf and mostly do nothing when
// there is none. The surface holds the top row and the row that carries the focus frame, while
// selection, focus row and flags stay in the list record. LMClick and LMMoveRowByKeys run their
// own message loops until the button or the Ctrl key is released. LMDisposeList takes the surface
// down before the record is freed.
constexpr int kCheckColumn = 14;
constexpr int kHandleColumn = 12;

LMListRecord& Rec(LMList list) { return **list; }

class ListWindowSurface : public LMSurface {
 public:
  ListWindowSurface(LMList list, HWND window, HWND bar) : list_(list), window_(window), bar_(bar) {}
  int32_t TopRow() override { return top_; }
  void SetTopRow(int32_t row) override {
    // The existing pixels are shifted instead of redrawn: going from top row 2 to 5 with 16-pixel
    // rows moves them up by 48. top_ must already hold the new row when UpdateWindow runs, because
    // the uncovered strip is painted at once and RowRect reads top_.
    int32_t delta = row - top_;
    top_ = row;
    ::SetScrollPos(bar_, SB_CTL, top_, TRUE);
    RECT area = RowArea();
    ::ScrollWindowEx(window_, 0, -delta * Rec(list_).rowHeight, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    ::UpdateWindow(window_);
  }
  void RedrawRow(int32_t row, LMDrawMode mode) override {
    HDC dc = ::GetDC(window_);
    DrawRow(dc, row, mode);
    ::ReleaseDC(window_, dc);
  }
  void RefreshFocus() override {
    // Without the keyboard focus both the frame and framedRow_ stay as they are. When the focus
    // row has not changed, the two XOR draws below cancel out and the frame stays on.
    if (!HasKeyboardFocus()) return;
    HDC dc = ::GetDC(window_);
    DrawFocusFrame(dc);  // off at the old row
    framedRow_ = Rec(list_).focusRow;
    DrawFocusFrame(dc);  // on at the new one
    ::ReleaseDC(window_, dc);
  }
  bool HasKeyboardFocus() override { return ::GetFocus() == window_; }
  bool IsVisible() override { return ::IsWindowVisible(window_) != FALSE; }

  RECT RowArea() const {
    const LMRect& c = Rec(list_).contentRect;
    RECT r{c.left, c.top, c.right, c.bottom};
    // contentRect includes the strip under the scroll bar, so drawing and hit tests must use this
    // narrowed area. Bit 0x4 is the same bit that makes LMNewList place the bar inside the window.
    if (Rec(list_).scrollBarFlags & 0x4) r.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    return r;
  }
  RECT RowRect(int32_t row) const {
    RECT area = RowArea();
    // Nothing is checked here: a row above the top gives a rectangle above the area, so callers
    // test visibility or clip.
    area.top += (row - top_) * Rec(list_).rowHeight;
    area.bottom = area.top + Rec(list_).rowHeight;
    return area;
  }
  int LeadingWidth() const {
    return ((Rec(list_).flags & kLMCheckBoxes) ? kCheckColumn : 0) + ((Rec(list_).flags & kLMHandles) ? kHandleColumn : 0);
  }

  // Toggles the frame of framedRow_, not of the record's focus row, which may already have moved
  // on. DrawFocusRect is an XOR, so a second call with unchanged state restores the pixels; calls
  // therefore come in pairs around anything that repaints the row.
  void DrawFocusFrame(HDC dc) {
    int32_t row = framedRow_;
    if (row < 0 || Rec(list_).selectionBehaviour == 0 || !LMIsRowVisible(list_, row)) return;
    RECT r = RowRect(row);
    ::DrawFocusRect(dc, &r);
  }

  // Draws one row, or just its leading columns or its content, in a fixed order: frame off,
  // background, leading columns, content, selection, frame on. The selection and the frame are
  // inversions of what lies beneath, so they have to follow the painting they cover.
  void DrawRow(HDC dc, int32_t row, LMDrawMode mode) {
    if (!IsVisible() || !Rec(list_).drawingEnabled || !LMIsRowVisible(list_, row)) return;
    // Decided once, so that the removal here and the redraw at the end stay matched.
    bool framed = HasKeyboardFocus() && framedRow_ == row;
    if (framed) DrawFocusFrame(dc);  // XOR: take it off before drawing
    LMListRecord& r = Rec(list_);
    RECT rect = RowRect(row);
    RECT area = RowArea();
    ::IntersectRect(&rect, &rect, &area);
    RECT leading = rect;
    leading.right = leading.left + LeadingWidth();
    RECT content = rect;
    content.left += LeadingWidth();
    // A full draw clears the whole row; a partial draw clears just its own part, so the other part
    // keeps its pixels and, for the content, its inversion.
    if (mode != kLMDrawContent) ::FillRect(dc, mode == kLMDrawLeading ? &leading : &rect, ::GetSysColorBrush(COLOR_WINDOW));
    if (mode == kLMDrawContent) ::FillRect(dc, &content, ::GetSysColorBrush(COLOR_WINDOW));
    bool stored = (r.flags & kLMStoredRows) != 0;
    bool dimmed = stored && (r.flags & kLMDimmable) && LMGetCellFlag(list_, row, kLMCodeDimmed);
    if (mode != kLMDrawContent) {
      int x = rect.left;
      int middle = (rect.top + rect.bottom) / 2;
      if (r.flags & kLMCheckBoxes) {
        // A box of 12 by 12 pixels starting one pixel into the column. LMClick tests the same
        // horizontal span, so the two must change together.
        RECT box{x + 1, middle - 6, x + 13, middle + 6};
        int32_t state = LMGetCellFlag(list_, row, kLMCodeCheckState);
        UINT look = DFCS_BUTTONCHECK | DFCS_FLAT | (state == 1 ? DFCS_CHECKED : 0) |
                    (LMGetCellFlag(list_, row, kLMCodeCheckDisabled) ? DFCS_INACTIVE : 0);
        ::DrawFrameControl(dc, &box, DFC_BUTTON, look);
        if (state >= 2) {  // the further states: a filled box, darker for state 3
          RECT inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
          ::FillRect(dc, &inner, ::GetSysColorBrush(state == 2 ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
        }
        x += kCheckColumn;
      }
      if (r.flags & kLMHandles) {
        bool lockedLook = (r.flags & kLMLockedHandles) && LMGetCellFlag(list_, row, kLMCodeLocked);
        HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(lockedLook ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
        HGDIOBJ old = ::SelectObject(dc, pen);
        // Three grip lines at 3 pixels above, on and 3 below the middle. LineTo leaves out its end
        // point, so each covers 8 pixels, from x + 2 to x + 9.
        for (int line = -3; line <= 3; line += 3) {
          ::MoveToEx(dc, x + 2, middle + line, nullptr);
          ::LineTo(dc, x + 10, middle + line);
        }
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
      }
    }
    if (mode != kLMDrawLeading) {
      unsigned char text[256] = {0};
      LMGetShownRowText(list_, row, text);
      // The text is length-prefixed: text[0] is the count and the characters start at text[1]. A
      // lone "-" becomes a rule only when all three flags are set; in other lists it is drawn as
      // ordinary text.
      bool separator = (r.flags & (kLMPopUpValueList | kLMSeparators | kLMDimmable)) ==
                           (kLMPopUpValueList | kLMSeparators | kLMDimmable) &&
                       text[0] == 1 && text[1] == '-';
      if (r.rowDrawer) {
        // LMRect is filled as top, left, bottom, right, unlike RECT, which starts with left. The
        // drawer gets no device context, and a selected highlightable row is still inverted after
        // it returns.
        LMRect c{static_cast<int16_t>(content.top), static_cast<int16_t>(content.left),
                 static_cast<int16_t>(content.bottom), static_cast<int16_t>(content.right)};
        r.rowDrawer(list_, row, &c, r.selection == row);
      } else if (separator) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ old = ::SelectObject(dc, pen);
        int middle = (content.top + content.bottom) / 2;
        ::MoveToEx(dc, content.left, middle, nullptr);
        ::LineTo(dc, content.right, middle);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
      } else if ((r.flags & kLMMultiColumn) && r.columnFormat) {
        DrawColumns(dc, row, content, dimmed);
      } else {
        HFONT drawn = font_ ? font_ : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        bool bold = false;
        if (r.styleCallback && stored && LMGetCellFlag(list_, row, kLMCodeStyled)) {
          // The callback sets the face for this row only.
          const int16_t face = r.face;
          r.styleCallback(list_, row);
          drawn = StyledFont(drawn, r.face);
          bold = (r.face & kLMFaceBold) != 0;
          r.face = face;
        }
        // The plain font goes in first for two reasons: the context's former font is saved here
        // for the final restore, and the plain width has to be measured before the styled font
        // replaces it.
        HGDIOBJ oldFont = ::SelectObject(dc, font_ ? font_ : ::GetStockObject(DEFAULT_GUI_FONT));
        // A face the system cannot draw heavier (the bold font comes out no
        // wider than the plain one) is drawn twice, a pixel apart.
        SIZE plainExtent{}, drawnExtent{};
        if (bold) ::GetTextExtentPoint32A(dc, reinterpret_cast<char*>(text + 1), text[0], &plainExtent);
        ::SelectObject(dc, drawn);
        if (bold) ::GetTextExtentPoint32A(dc, reinterpret_cast<char*>(text + 1), text[0], &drawnExtent);
        // If "Total" measures 30 pixels in both fonts, the bold one adds no weight and the text is
        // drawn twice; at 30 against 33 it is drawn once. Empty text is left out, since its widths
        // are equal in any font.
        const bool overstrike = bold && text[0] > 0 && drawnExtent.cx <= plainExtent.cx;
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(dimmed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        RECT textRect = content;
        textRect.left += 4;
        // A list window's port draws its own text from the baseline; the
        // row's text is placed from its top.
        UINT align = ::SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        ::DrawTextA(dc, reinterpret_cast<char*>(text + 1), text[0], &textRect,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (overstrike) {
          ::OffsetRect(&textRect, 1, 0);
          ::DrawTextA(dc, reinterpret_cast<char*>(text + 1), text[0], &textRect,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        if (align != GDI_ERROR) ::SetTextAlign(dc, align);
        ::SelectObject(dc, oldFont);
      }
      // Inverts the content alone, so check boxes and handles keep their normal look. It sits
      // inside the content branch because a leading-only draw does not repaint the content, and
      // inverting it again would make the selection vanish.
      if (r.selection == row && LMIsRowHighlightable(list_, row)) ::InvertRect(dc, &content);
    }
    if (framed) DrawFocusFrame(dc);
  }

  // A multi-column row: each column of the format draws its piece of the
  // row's text at its place in the content, text shortened with an ellipsis
  // to the column's width less 5 pixels (or ending at its right edge when
  // right-aligned), an icon as its picture, vertically centred.
  void DrawColumns(HDC dc, int32_t row, const RECT& content, bool dimmed) {
    unsigned char pieces[256] = {0};
    LMGetShownRowPieces(list_, row, pieces);
    // Room for 16 columns, the limit also passed to LMRowColumns, so count must be changed
    // together with this array.
    LMDrawnColumn columns[16];
    const int count =
        LMRowColumns(reinterpret_cast<const unsigned char*>(*Rec(list_).columnFormat), pieces, columns, 16);
    HGDIOBJ oldFont = ::SelectObject(dc, font_ ? font_ : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(dimmed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    UINT align = ::SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    for (int i = 0; i < count; ++i) {
      const LMColumn& column = columns[i].column;
      const int left = content.left + column.x;
      if (column.icon) {
        // The state is added to the base picture: bitmap 200 in state 1 loads resource 201, so the
        // pictures of an icon's states need consecutive ids.
        DrawIcon(dc, int16_t(column.bitmap + column.state), left, (content.top + content.bottom) / 2);
        continue;
      }
      // For a column at x 10, width 80, with the content starting at 4, left is 14 and the text
      // gets 14 to 89; right-aligned text gets 19 to 94. The max keeps a column narrower than 5
      // pixels from having its right edge left of its left edge.
      RECT place{left, content.top, left + std::max(column.width - 5, 0), content.bottom};
      if (column.rightAligned) place = RECT{left + 5, content.top, left + column.width, content.bottom};
      ::IntersectRect(&place, &place, &content);
      ::DrawTextA(dc, reinterpret_cast<const char*>(columns[i].text + 1), columns[i].text[0], &place,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (column.rightAligned ? DT_RIGHT : 0));
    }
    if (align != GDI_ERROR) ::SetTextAlign(dc, align);
    ::SelectObject(dc, oldFont);
  }

  // A picture of the resource library, centred on the middle line, drawn so
  // that its white stays the row's background.
  static void DrawIcon(HDC dc, int16_t bitmapId, int x, int middle) {
    // The cast to unsigned keeps the id within 16 bits: a negative sum would otherwise be
    // sign-extended and no longer be a valid integer resource name.
    const char* name = MAKEINTRESOURCEA(uint16_t(bitmapId));
    HBITMAP bitmap = ::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name);
    // A missing picture leaves the column empty and the rest of the row is still drawn.
    if (!bitmap) return;
    BITMAP size{};
    ::GetObjectA(bitmap, sizeof size, &size);
    HDC source = ::CreateCompatibleDC(dc);
    // GDI does not delete a bitmap that is selected into a context, so the old one is selected
    // back before the cleanup below.
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc, x, middle - size.bmHeight / 2, size.bmWidth, size.bmHeight, source, 0, 0, SRCAND);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    ::DeleteObject(bitmap);
  }

  void DrawFrame(HDC dc) {
    LMListRecord& r = Rec(list_);
    RECT outer;
    ::GetClientRect(window_, &outer);
    // A pop-up list gets a one-pixel black line, other lists a sunken edge of two pixels. The edge
    // fits the 2-pixel inset in LMNewList; a pop-up has no inset, so its line lies over the
    // outermost row pixels and is drawn after the rows.
    if (r.flags & kLMPopUpValueList) {
      ::FrameRect(dc, &outer, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      return;
    }
    ::DrawEdge(dc, &outer, EDGE_SUNKEN, BF_RECT);
  }

  ~ListWindowSurface() override {
    // Only the styled font belongs to the surface. font_ is the dialog's own font and is left
    // alone.
    if (styledFont_) ::DeleteObject(styledFont_);
  }

  // The base font with the face's weight and slant, made once per face.
  HFONT StyledFont(HFONT base, int16_t face) {
    if ((face & (kLMFaceBold | kLMFaceItalic)) == 0) return base;
    // One font is cached, keyed by base font and face, so rows that alternate between two styles
    // create a font at each change. The returned handle stays the surface's property and is valid
    // until the next change of style; it must not remain selected in a context across calls.
    if (styledFont_ && styledBase_ == base && styledFace_ == face) return styledFont_;
    LOGFONTA description{};
    if (!::GetObjectA(base, sizeof description, &description)) return base;
    if (face & kLMFaceBold) description.lfWeight = FW_BOLD;
    if (face & kLMFaceItalic) description.lfItalic = TRUE;
    HFONT made = ::CreateFontIndirectA(&description);
    // The old cached font is replaced only after the new one exists, so a failure falls back to
    // the base font and leaves the cache usable.
    if (!made) return base;
    if (styledFont_) ::DeleteObject(styledFont_);
    styledFont_ = made;
    styledBase_ = base;
    styledFace_ = face;
    return made;
  }

  HWND window() const { return window_; }
  HWND bar() const { return bar_; }
  void set_font(HFONT font) { font_ = font; }
  HFONT font() const { return font_; }

 private:
  LMList list_;
  HWND window_;
  HWND bar_;
  int32_t top_ = 0;
  // The row whose frame is on the screen now, -1 before the first one is drawn. It must change
  // only between an erase and a draw, as in RefreshFocus, or a stale frame remains.
  int32_t framedRow_ = -1;
  HFONT font_ = nullptr;
  HFONT styledFont_ = nullptr;
  HFONT styledBase_ = nullptr;
  int16_t styledFace_ = 0;
};

// The cast is unchecked, so a list passed to these functions must have either no surface or one
// made by LMNewList.
ListWindowSurface* SurfaceOf(LMList list) { return static_cast<ListWindowSurface*>(LMGetSurface(list)); }

void FitScrollBar(LMList list) {
  ListWindowSurface* s = SurfaceOf(list);
  if (!s) return;
  // With a page size of 0 the thumb can reach the maximum itself, so positions equal top rows: a
  // maximum of 6 allows 0 to 6. The position is clamped for a list that has shrunk, and the rows
  // are then scrolled to match.
  int32_t maximum = LMMaxTopRow(list);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, maximum, 0, std::min(s->TopRow(), maximum), 0};
  ::SetScrollInfo(s->bar(), SB_CTL, &info, TRUE);
  if (s->TopRow() > maximum) s->SetTopRow(maximum);
}

}  // namespace

HWND LMGetListWindow(LMList list) { return SurfaceOf(list) ? SurfaceOf(list)->window() : nullptr; }

LMList LMNewList(HWND owner, LMRect* rect, int16_t itemId, int16_t font, int16_t size, int16_t face,
                 uint8_t scrollBarFlags, bool borderless) {
  // Item id 0 stands for the owner's first child window.
  HWND window = itemId ? ::GetDlgItem(owner, itemId) : ::GetWindow(owner, GW_CHILD);
  if (!window) return nullptr;
  LMList list = LMAllocateList(borderless ? static_cast<uint32_t>(kLMPopUpValueList) : 0u, ::GetTickCount() * 60 / 1000);
  if (!list) return nullptr;
  RECT client;
  ::GetClientRect(window, &client);
  // Leaves room for the sunken edge that DrawFrame paints around the rows.
  if (!borderless) ::InflateRect(&client, -2, -2);
  // The size is provisional, as the real place depends on the row height measured below. The bar
  // is created before the surface so that a failure has just the list to free.
  HWND bar = ::CreateWindowExA(0, "scrollbar", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_VERT, 0, 0, 10, 10,
                               window, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  if (!bar) {
    LMFreeList(&list);
    return nullptr;
  }
  LMListRecord& r = Rec(list);
  r.ownerWindow = owner;
  r.itemId = itemId;
  r.font = font;
  r.size = size;
  r.face = face;
  r.scrollBarFlags = scrollBarFlags;
  r.verticalScrollBar = bar;
  auto* surface = new ListWindowSurface(list, window, bar);
  r.port = static_cast<LMSurface*>(surface);
  HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageA(owner, WM_GETFONT, 0, 0));
  surface->set_font(dialogFont);
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, dialogFont ? dialogFont : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  // Rounded up to an even height: 11 + 2 = 13 gives 14, and 12 + 2 = 14 stays 14.
  r.rowHeight = static_cast<int16_t>((metrics.tmAscent + metrics.tmDescent + 1) & ~1);
  int rowsHeight = client.bottom - client.top;
  // Only whole rows count, and the content is cut to them: a height of 100 with 14-pixel rows
  // gives 7 rows and 98 pixels. At least one row is kept, so in a very low window the content can
  // be taller than the client area.
  r.visibleRows = static_cast<int16_t>(std::max(rowsHeight / r.rowHeight, 1));
  client.bottom = client.top + r.visibleRows * r.rowHeight;
  r.contentRect = LMRect{static_cast<int16_t>(client.top), static_cast<int16_t>(client.left),
                         static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
  if (rect) *rect = r.contentRect;
  int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  // The bar reaches one pixel over the frame at top and bottom. A list without a visible bar still
  // owns one, parked far to the right, so the scroll calls need no special case.
  if (scrollBarFlags & 0x4)
    ::MoveWindow(bar, client.right - barWidth, client.top - 1, barWidth, client.bottom - client.top + 2, FALSE);
  else
    ::MoveWindow(bar, 10000, client.top, barWidth, 10, FALSE);
  // Needs the port and visibleRows, so it comes after both are set.
  FitScrollBar(list);
  LMSetCheckStates(list, 1540, 2);
  return list;
}

void LMDisposeList(LMList* list, bool destroyWindow) {
  if (!list || !*list) return;
  ListWindowSurface* s = SurfaceOf(*list);
  if (s) {
    ::DestroyWindow(s->bar());
    if (destroyWindow) ::DestroyWindow(s->window());
    delete s;
  }
  (**list)->port = nullptr;
  LMFreeList(list);
}

void LMUpdate(LMList list) {
  ListWindowSurface* s = SurfaceOf(list);
  if (!s || !Rec(list).drawingEnabled) return;
  // Comes before any painting, since it can change the top row from which the loop below starts.
  FitScrollBar(list);
  HDC dc = ::GetDC(s->window());
  LMDrawMode mode = kLMDrawFull;
  // In this mode neither the background of the whole area nor the frame is drawn, so the content
  // already on the screen survives.
  if (Rec(list).flags & kLMLeadingColumnsOnly) mode = kLMDrawLeading;
  RECT area = s->RowArea();
  if (mode == kLMDrawFull) ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_WINDOW));
  for (int32_t row = s->TopRow(); row < s->TopRow() + Rec(list).visibleRows && row < Rec(list).rowCount; ++row)
    s->DrawRow(dc, row, mode);
  if (mode == kLMDrawFull) s->DrawFrame(dc);
  ::ReleaseDC(s->window(), dc);
  // The rows were drawn with the frame at its old place; this moves it to the current focus row.
  s->RefreshFocus();
}

void LMRedrawRow(LMList list, int32_t row) {
  if (ListWindowSurface* s = SurfaceOf(list)) s->RedrawRow(row, kLMDrawFull);
}

void LMInvalidate(LMList list) {
  ListWindowSurface* s = SurfaceOf(list);
  if (!s || !Rec(list).drawingEnabled) return;
  const LMRect& c = Rec(list).contentRect;
  // The margin of 3 pixels takes in the frame, which lies outside the content rectangle.
  RECT r{c.left - 3, c.top - 3, c.right + 3, c.bottom + 3};
  ::InvalidateRect(s->window(), &r, TRUE);
}

void LMDrawFocus(LMList list) {
  if (ListWindowSurface* s = SurfaceOf(list)) s->RefreshFocus();
}

bool LMGetColumnRect(LMList list, int16_t kind, LMRect* rect) {
  ListWindowSurface* s = SurfaceOf(list);
  if (!s) return false;
  uint32_t flags = Rec(list).flags;
  RECT area = s->RowArea();
  int left = area.left;
  // Kind 1 is the handle column, kind 2 the check column. With both present and the area starting
  // at 2, checks span 2 to 16 and handles 16 to 28. A column the list lacks gives false and leaves
  // rect untouched.
  if (kind == 1 && (flags & kLMHandles)) left += (flags & kLMCheckBoxes) ? kCheckColumn : 0;
  else if (!(kind == 2 && (flags & kLMCheckBoxes))) return false;
  int width = kind == 1 ? kHandleColumn : kCheckColumn;
  *rect = LMRect{static_cast<int16_t>(area.top), static_cast<int16_t>(left), static_cast<int16_t>(area.bottom),
                 static_cast<int16_t>(left + width)};
  return true;
}

bool LMHitScrollBars(LMList list, POINT point) {
  ListWindowSurface* s = SurfaceOf(list);
  if (!s || !(Rec(list).scrollBarFlags & 0x4)) return false;
  RECT bar;
  ::GetWindowRect(s->bar(), &bar);
  ::MapWindowPoints(nullptr, s->window(), reinterpret_cast<POINT*>(&bar), 2);
  if (!::PtInRect(&bar, point)) return false;
  // A disabled bar still swallows the click, so that it does not reach the rows, but it is not
  // reported as an action.
  if (::IsWindowEnabled(s->bar())) LMLastAction = kLMActionScrollBar;
  return true;
}

bool LMNavigationKey(WPARAM virtualKey, uint8_t* charCode, uint8_t* keyCode) {
  *charCode = *keyCode = 0;
  switch (virtualKey) {
    case VK_PRIOR: *keyCode = kLMKeyPageUp; return true;
    case VK_NEXT: *keyCode = kLMKeyPageDown; return true;
    case VK_END: *keyCode = kLMKeyEnd; return true;
    case VK_HOME: *keyCode = kLMKeyHome; return true;
    // Left and right act as up and down. 30 and 31 are the character codes LMKey takes for the
    // arrows; the paging keys go out as key codes instead, with the other output left at 0.
    case VK_LEFT: case VK_UP: *charCode = 30; return true;
    case VK_RIGHT: case VK_DOWN: *charCode = 31; return true;
    default: return false;
  }
}

int16_t LMScrollPartOf(int scrollCode, bool withTracking) {
  switch (scrollCode) {
    case SB_LINEUP: return 20;
    case SB_LINEDOWN: return 21;
    case SB_PAGEUP: return 22;
    case SB_PAGEDOWN: return 23;
    case SB_THUMBPOSITION: return 129;
    // Thumb movement during a drag counts only if the caller asks for it; otherwise the list jumps
    // when the thumb is dropped. Part 0 makes LMScrollAction do nothing.
    case SB_THUMBTRACK: return withTracking ? 129 : 0;
    default: return 0;
  }
}

void LMScrollAction(LMList list, int16_t part, int32_t thumb, int16_t bar) {
  if (!list || bar != 2) return;
  int32_t top = LMTopRow(list);
  int32_t visible = Rec(list).visibleRows;
  switch (part) {
    case 20: LMScrollRows(list, -1); break;
    case 21: LMScrollRows(list, 1); break;
    case 22: LMScrollRows(list, -visible); break;
    case 23: LMScrollRows(list, visible); break;
    // The thumb gives an absolute row while LMScrollRows takes a distance: thumb 10 with top row 3
    // scrolls by 7.
    case 129: LMScrollRows(list, thumb - top); break;
    default: break;
  }
}

// Handles a press up to the release of the button. A single click returns false whatever it did,
// and its outcome is read from LMLastAction; true means a double-click on the selected row.
bool LMClick(LMList list, int32_t point, bool doubleClick) {
  LMLastAction = kLMActionNone;
  ListWindowSurface* s = SurfaceOf(list);
  if (!s) return false;
  // The point is packed with x in the high half and y in the low half. Both are sign-extended, so
  // positions left of or above the window stay negative.
  POINT at{static_cast<int16_t>(point >> 16), static_cast<int16_t>(point & 0xFFFF)};
  if (LMHitScrollBars(list, at) || Rec(list).selectionBehaviour == 0) return false;
  LMListRecord& r = Rec(list);
  RECT area = s->RowArea();
  // Division truncates towards zero, so without the correction a point 5 pixels above the area
  // would count as the top row. TopRow is read on each call, which keeps the result right after
  // the list scrolls during a drag.
  auto rowAt = [&](int y) { return s->TopRow() + (y - area.top) / r.rowHeight - (y < area.top ? 1 : 0); };
  if (doubleClick) {
    // This special point stands for the selected row itself; it is replaced by a spot near that
    // row's right end, away from the check column.
    if (at.x == 0x7FFF && at.y == 0x7FFF) {
      RECT selected = s->RowRect(r.selection);
      at = POINT{selected.right - 2, selected.top + 2};
    }
    int32_t row = rowAt(at.y);
    // Two quick clicks on an enabled check box are meant for the box and must not count as a
    // double-click. A disabled box does not block it.
    bool onCheck = (r.flags & kLMCheckBoxes) && (r.flags & kLMStoredRows) && at.x < area.left + kCheckColumn &&
                   !LMGetCellFlag(list, row, kLMCodeCheckDisabled);
    return LMIsRowVisible(list, row) && row == r.selection && !onCheck && LMIsRowHighlightable(list, row);
  }
  int checkRight = area.left + ((r.flags & kLMCheckBoxes) ? kCheckColumn : 0);
  LMHit hit{};
  hit.row = rowAt(at.y);
  hit.inRowArea = at.x >= area.left && at.x < area.right;
  // Behaviour bit 0x4 makes the whole row act as its check column, and bit 0x2 below extends the
  // handle to everything right of the checks. inCheckBox keeps to the drawn box in either case.
  hit.inCheckColumn = (r.selectionBehaviour & 0x4) ? hit.inRowArea : at.x >= area.left && at.x < checkRight;
  hit.inCheckBox = at.x >= area.left + 1 && at.x < area.left + 13;
  hit.inHandleColumn = (r.flags & kLMHandles) &&
                       ((r.selectionBehaviour & 0x2) ? at.x >= checkRight : at.x >= checkRight && at.x < checkRight + kHandleColumn);
  LMClickTracking tracking(list, hit, ::GetTickCount() * 60 / 1000);
  ::SetCapture(s->window());
  for (;;) {
    MSG message;
    if (!::PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      // Ends the loop if the button is up and no release message is waiting, for instance when
      // another window took it. A waiting release is left in the queue, so that its position is
      // still used.
      if (!(::GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !::PeekMessageA(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) break;
      POINT cursor;
      ::GetCursorPos(&cursor);
      ::ScreenToClient(s->window(), &cursor);
      // Beyond the ends the list scrolls one row per step.
      if (cursor.y < area.top && tracking.CurrentRow() == s->TopRow() && s->TopRow() > 0) {
        // Scrolling comes first so that the row passed to MoveTo is already on the screen. It
        // starts only once tracking has reached the edge row, so no row is skipped.
        LMScrollRows(list, -1);
        tracking.MoveTo(tracking.CurrentRow() - 1, true);
      } else if (cursor.y >= area.bottom && tracking.CurrentRow() == s->TopRow() + r.visibleRows - 1 &&
                 tracking.CurrentRow() < r.rowCount - 1) {
        LMScrollRows(list, 1);
        tracking.MoveTo(tracking.CurrentRow() + 1, true);
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_MOUSE);
      continue;
    }
    if (message.message != WM_MOUSEMOVE && message.message != WM_LBUTTONUP) continue;
    // The release point counts as the last move: a move merged away or
    // still unread must not leave the drop short of where the button rose.
    int x = static_cast<int16_t>(LOWORD(message.lParam)), y = static_cast<int16_t>(HIWORD(message.lParam));
    // Clamped to the rows on the screen: with top row 5 and 4 visible rows, a pointer far below
    // gives row 8. Rows beyond that are reached by the one-row scrolling above.
    int32_t row = std::clamp<int32_t>(rowAt(y), s->TopRow(), s->TopRow() + r.visibleRows - 1);
    tracking.MoveTo(row, x >= area.left && x < area.right);
    if (message.message == WM_LBUTTONUP) break;
  }
  ::ReleaseCapture();
  // Finishes the click, including the drop of a dragged row, once the mouse has been given back.
  tracking.Release();
  return false;
}

bool LMMoveRowByKeys(LMList list, int16_t* keyCode) {
  ListWindowSurface* s = SurfaceOf(list);
  if (!s || !LMCanMoveRowByKeys(list)) return false;
  bool moved = false;
  // GetKeyState follows the messages already read, GetAsyncKeyState the key itself. Testing both
  // keeps the loop going until arrows typed before Ctrl came up have been read.
  while (::GetKeyState(VK_CONTROL) & 0x8000 || ::GetAsyncKeyState(VK_CONTROL) & 0x8000) {
    MSG message;
    if (!::PeekMessageA(&message, s->window(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_KEY);
      continue;
    }
    if (message.message == WM_KEYUP && message.wParam == VK_CONTROL) break;
    // Other keys pressed while Ctrl is held are taken from the queue and dropped.
    if (message.message != WM_KEYDOWN) continue;
    if (message.wParam == VK_UP || message.wParam == VK_LEFT) moved |= LMMoveSelectedRow(list, -1);
    if (message.wParam == VK_DOWN || message.wParam == VK_RIGHT) moved |= LMMoveSelectedRow(list, 1);
  }
  // Clearing the key code keeps the caller from handling the arrow a second time. If no row moved,
  // for example at the end of the list, the code is left as it was.
  if (moved) {
    *keyCode = 0;
    LMLastAction = kLMActionMove;
  }
  return moved;
}
