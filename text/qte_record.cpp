// The text record's shared operations: replacing, inserting and deleting
// text with its runs, selection, recalculation and placing of the lines
// (vertical alignment, page breaks, growth down and sideways) and delivery
// of posted errors.
#include "qte_record.h"

#include <algorithm>

namespace qte {

namespace {

// Measures nothing: the engine stays usable (every width 0) until the
// toolbox binds its port.
class NoMeasuringPort : public XMeasuringPort {
 public:
  int8_t PortKind() override { return kPortScreen; }
  void MeasureFont(int16_t, uint8_t, int16_t, XFontMeasure* out) override { *out = XFontMeasure(); }
  int16_t MinBoldSize(int16_t) override { return 0; }
  int16_t FontCharSet(int16_t) override { return 0; }
  uint32_t TickCount() override { return 0; }
  void CurrentFont(int16_t* font, int16_t* size) override {
    *font = 1;
    *size = 12;
  }
  int32_t PortTextWidth(const uint8_t*, int32_t) override { return 0; }
  bool GetIndexedPattern(int16_t, int16_t, uint8_t*) override { return false; }
};

}  // namespace

Module& TheModule() {
  static Module module;
  return module;
}

// A static cache stands in while the module has none. It is a separate object, so fetch the cache
// through this function instead of keeping the reference.
XMetricCache& ModuleCache() {
  static XMetricCache beforeInit;
  return TheModule().cache ? *TheModule().cache : beforeInit;
}

XMeasuringPort& ModulePort() {
  static NoMeasuringPort none;
  return TheModule().port ? *TheModule().port : none;
}

XTextStyle DefaultTextStyle() {
  XTextStyle style;
  style.font = 1;
  style.size = 12;
  return style;
}

}  // namespace qte

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would turn it into a
// negative coordinate.
int16_t ClampTo16(int32_t value) { return static_cast<int16_t>(std::max(-32768, std::min(32767, value))); }

std::vector<XRunStore<XCharStyle>::ScrapElement> StyleElements(const std::vector<XStyleScrapElement>& scrap) {
  std::vector<XRunStore<XCharStyle>::ScrapElement> elements;
  for (const XStyleScrapElement& e : scrap) elements.emplace_back(e.start, XCharStyle(e.style, 0, 0));
  return elements;
}

}  // namespace

// The measuring function fetches cache and port at each call, not once at construction, so a
// record made before the port is bound still measures with the bound one later.
QTERecord::QTERecord()
    : styleRuns([](const XTextStyle& style) { return MeasureCharStyle(style, qte::ModuleCache(), qte::ModulePort()); }) {
  insertionStyle = qte::DefaultTextStyle();
  hasInsertionStyle = true;
  styleRuns.Reset(insertionStyle, 0);
  paraRuns.Reset(XParaStyle(), 0);
}

QTERecord::~QTERecord() = default;

// The insertion style counts only for a caret or an empty text; with characters selected, the
// style at the selection's start is the answer. The reference points into the record, so copy it
// before changing styles.
const XTextStyle& QTERecord::StyleForTyping() const {
  if (hasInsertionStyle && (selectionStart == selectionEnd || text.Length() == 0)) return insertionStyle;
  return styleRuns.StyleAt(selectionStart).style;
}

XLayoutInput QTERecord::LayoutInput() {
  XLayoutInput input;
  input.text = &text;
  input.styles = &styleRuns;
  input.paras = &paraRuns;
  input.cache = &qte::ModuleCache();
  input.port = &qte::ModulePort();
  input.destinationLeft = destination.left;
  input.destinationRight = destination.right;
  input.noWrap = (expandOptions & kQTENoWrap) != 0;
  input.maximumWidth = maximumWidth;
  input.emptyLineStyle = MeasureCharStyle(StyleForTyping(), *input.cache, *input.port);
  return input;
}

int32_t QTERecord::Replace(const uint8_t* bytes, int32_t length, const std::vector<XStyleScrapElement>* styles,
                           const std::vector<XParaScrapEntry>* formats) {
  length = std::max(0, std::min(length, kMaxTextLength));
  if (bytes == nullptr || !text.Set(bytes, length)) text.Delete(0, text.Length());
  // The length is read back from the buffer because it can differ from the argument: null bytes
  // with a length of 10 leave an empty text, and the runs must cover 0 characters then.
  int32_t n = text.Length();

  bool haveStyles = styles && !styles->empty();
  XTextStyle first = haveStyles ? (*styles)[0].style : qte::DefaultTextStyle();
  if (haveStyles && n > 0) {
    std::vector<XRunStore<XCharStyle>::ScrapElement> elements = StyleElements(*styles);
    // The store starts at length 0 and InsertText brings in the n characters with their elements;
    // resetting to n first would count them twice.
    styleRuns.Reset(first, 0);
    styleRuns.InsertText(0, n, &elements);
    hasInsertionStyle = false;
  } else {
    styleRuns.Reset(first, n);
    insertionStyle = first;
    hasInsertionStyle = true;
  }

  bool haveFormats = formats && !formats->empty();
  XParaStyle firstFormat = haveFormats ? (*formats)[0].format : XParaStyle();
  paraRuns.Reset(firstFormat, haveFormats && n > 0 ? 0 : n);
  if (haveFormats && n > 0) {
    std::vector<XRunStore<XParaStyle>::ScrapElement> elements;
    for (const XParaScrapEntry& e : *formats) elements.emplace_back(e.start, e.format);
    paraRuns.InsertText(0, n, &elements);
  }

  lines.verticalOffset = 0;
  // Set before RecalculateAll, which reads the selection through StyleForTyping and GrowSideways;
  // an old offset could lie beyond the new text.
  selectionStart = selectionEnd = n;
  flags &= ~(kQTESelected | kQTECaretAtLineEnd);
  RecalculateAll();
  return DeliverError();
}

// Inserts at the selection's start and deletes nothing; ReplaceSelection removes the selected text
// first. Null or empty input changes neither text nor selection, but still delivers an error that
// is pending.
int32_t QTERecord::Insert(const uint8_t* bytes, int32_t length, const std::vector<XStyleScrapElement>* styles) {
  int32_t p = selectionStart;
  if (bytes == nullptr || length <= 0) return DeliverError();
  if (length > kMaxTextLength - text.Length()) {
    pendingError = kQTETextTooLong;
    return DeliverError();
  }
  // The bytes go in first: when they cannot, the runs are left as they were.
  if (!text.Insert(p, bytes, length)) {
    pendingError = kQTEMemoryFull;
    SetSelection(0, 0);
    return DeliverError();
  }
  std::vector<XRunStore<XCharStyle>::ScrapElement> elements;
  if (styles && !styles->empty()) {
    elements = StyleElements(*styles);
  } else if (hasInsertionStyle) {
    elements.emplace_back(0, XCharStyle(insertionStyle, 0, 0));
  }
  // The bytes are already in the text, so a refusal here is answered with a second try in the
  // default style, to keep the style runs as long as the text.
  if (!styleRuns.InsertText(p, length, elements.empty() ? nullptr : &elements)) {
    elements.assign(1, {0, XCharStyle(qte::DefaultTextStyle(), 0, 0)});
    styleRuns.InsertText(p, length, &elements);
  }
  paraRuns.InsertText(p, length, nullptr);
  hasInsertionStyle = false;
  flags &= ~kQTECaretAtLineEnd;
  // An insertion replaces the empty range p..p of the old text: 3 bytes at offset 5 give (5, 5,
  // 3).
  Recalculate(p, p, length);
  selectionStart = selectionEnd = p + length;
  flags &= ~kQTESelected;
  return DeliverError();
}

int32_t QTERecord::ReplaceSelection(const uint8_t* bytes, int32_t length,
                                    const std::vector<XStyleScrapElement>* styles) {
  // The selected bytes are about to go and do not count: with 100 bytes of which 30 are selected,
  // up to kMaxTextLength - 70 fit. Insert's own test would come too late to keep the selection.
  if (length > kMaxTextLength - (text.Length() - (selectionEnd - selectionStart))) {
    pendingError = kQTETextTooLong;  // nothing changes, the selection stays
    return DeliverError();
  }
  // RemoveRange leaves a pending error to Insert, so delivery happens once for the whole
  // replacement. It may also keep a style for typing, which Insert uses when no scrap comes along.
  RemoveRange(selectionStart, selectionEnd);
  return Insert(bytes, length, styles);
}

int32_t QTERecord::DeleteRange(int32_t a, int32_t b) {
  RemoveRange(a, b);
  return DeliverError();
}

void QTERecord::RemoveRange(int32_t a, int32_t b) {
  a = std::max(0, std::min(a, text.Length()));
  b = std::max(0, std::min(b, text.Length()));
  if (a >= b) return;
  text.Delete(a, b);
  hasInsertionStyle = false;
  std::optional<XTextStyle> handedBack = styleRuns.DeleteText(a, b);
  if (handedBack) {
    insertionStyle = *handedBack;
    hasInsertionStyle = true;
  }
  paraRuns.DeleteText(a, b);
  // The range is in offsets of the old text and the change is negative: deleting 4..10 passes (4,
  // 10, -6).
  Recalculate(a, b, a - b);
  selectionStart = selectionEnd = a;
  flags &= ~(kQTESelected | kQTECaretAtLineEnd);
}

void QTERecord::SetSelection(int32_t start, int32_t end) {
  int32_t length = text.Length();
  start = std::max(0, std::min(start, length));
  end = std::max(0, std::min(end, length));
  if (start > end) std::swap(start, end);
  // Compared after clamping and ordering, so setting the same selection again counts as no move
  // and keeps a style chosen for typing.
  bool moved = start != selectionStart || end != selectionEnd;
  selectionStart = start;
  selectionEnd = end;
  flags &= ~kQTEAnchorIsEnd;
  if (start != end) flags |= kQTESelected; else flags &= ~kQTESelected;
  if (!moved) return;
  // A style kept for typing belongs to the place where it was chosen; at a
  // paragraph start typing continues that paragraph's style.
  if (length > 0) hasInsertionStyle = false;
  // With "ab", a return and "cd", the caret at 3 takes the style of "c". QTESetStyle and
  // QTEContinuousStyle would otherwise start from offset 2, the return that closes the paragraph
  // above.
  if (start == end && start > 0 && start < length && text.At(start - 1) == kCharReturn) {
    insertionStyle = styleRuns.StyleAt(start).style;
    hasInsertionStyle = true;
  }
}

void QTERecord::Recalculate(int32_t a, int32_t b, int32_t d) {
  // While automatic recalculation is off, only the mark is set; lines, placement and redraw range
  // stay as they were. A partial update needs a table that matches the text before the edit, so a
  // stale one is rebuilt whole.
  if (!(flags & kQTECalcAlways)) {
    linesStale = true;
    return;
  }
  if (linesStale) {
    RecalculateAll();
    return;
  }
  XRedrawRange redraw = RecalculateLines(LayoutInput(), &lines, a, b, d);
  firstRedrawLine = redraw.firstLine;
  lastRedrawLine = redraw.lastLine;
  redrawStartOffset = redraw.startOffset;
  Place();
}

void QTERecord::RecalculateAll() {
  linesStale = false;
  XRedrawRange redraw = RecalculateAllLines(LayoutInput(), &lines);
  firstRedrawLine = redraw.firstLine;
  lastRedrawLine = redraw.lastLine;
  redrawStartOffset = -1;
  Place();
}

// Positions the lines, derives the destination's bottom from them and then grows view and bounds
// where the options ask for it. No text is edited here: a refused growth is only posted, and
// DeliverError does the cutting.
void QTERecord::Place() {
  XPlacement placement;
  placement.verticalAlignment = verticalAlignment;
  placement.viewHeight = view.bottom - view.top;
  placement.pageSize = pageSize;
  placement.initialPageBreak = initialPageBreak;
  placement.destinationTop = destination.top;
  int32_t oldOffset = lines.verticalOffset;
  int32_t textBottom = PlaceLines(&lines, placement);
  growthFlags = 0;
  if (lines.verticalOffset != oldOffset) flags |= kQTEDestinationGrew;

  previousDestination = destination;
  previousBounds = bounds;
  destination.bottom = destination.top + textBottom + lines.verticalOffset;

  if (expandOptions & kQTEGrowDown) {
    int32_t newBottom = std::min(destination.bottom, 32767);
    if (newBottom > view.bottom) {
      // Growth is allowed by default. A callback that returns 0 leaves both this and kQTEAutoView
      // alone; only a nonzero result makes its answer count.
      int32_t allow = 1;
      if (bottomLimitProc) {
        int32_t answer = 1;
        if (bottomLimitProc(newBottom, &answer) != 0) {
          allow = answer;
          if (allow) flags |= kQTEAutoView; else flags &= ~kQTEAutoView;
        }
      }
      if (allow) {
        // View and bounds grow by the same amount, so the margin between them stays: bottoms of
        // 300 and 310 with a new bottom of 340 become 340 and 350.
        int16_t grow = ClampTo16(newBottom - view.bottom);
        view.bottom = ClampTo16(view.bottom + grow);
        bounds.bottom = ClampTo16(bounds.bottom + grow);
        growthFlags |= 0x2;
      } else {
        pendingError = kQTEBottomLimit;
        destination.bottom = view.bottom;  // the text keeps what fits above the limit
      }
    }
  }
  if (expandOptions & kQTENoWrap) GrowSideways();
}

void QTERecord::GrowSideways() {
  int16_t alignment = paraRuns.FormatAt(selectionStart).sub.alignment;
  // The widest line with its paragraph's indents, and one pixel for the
  // caret (a justified line fills whatever width it has).
  int32_t widest = 0;
  if (alignment == kAlignJustify || lines.LineCount() == 0) {
    for (const XLineEntry& line : lines.lines) widest = std::max<int32_t>(widest, line.width);
    widest += 1;
  } else {
    widest = LinesWidth(LayoutInput(), lines, 0, lines.LineCount() - 1);
  }
  int32_t left = destination.left, right = destination.right;
  int32_t newLeft = left, newRight = right;
  // Right-aligned text grows to the left, centred text to both sides, other text to the right.
  // Centred in 0..100 with a widest line of 121, the middle is 50 and half is 61, so the edges
  // become -11 and 111.
  if (alignment == kAlignRight) {
    newLeft = right - widest;
  } else if (alignment == kAlignCentre) {
    int32_t middle = (left + right) / 2, half = (widest + 1) / 2;
    newLeft = middle - half;
    newRight = middle + half;
  } else {
    newRight = left + widest;
  }
  int32_t growLeft = std::min(0, newLeft - left), growRight = std::max(0, newRight - right);
  if (growLeft == 0 && growRight == 0) return;
  destination.left += growLeft;
  destination.right += growRight;
  view.left = ClampTo16(view.left + growLeft);
  view.right = ClampTo16(view.right + growRight);
  bounds.left = ClampTo16(bounds.left + growLeft);
  bounds.right = ClampTo16(bounds.right + growRight);
  growthFlags |= 0x1;
  flags |= kQTEDestinationGrew;
  if (updateRulerProc) updateRulerProc();
  ShiftInsideMaximumWidth();
}

// After a sideways growth, text whose paragraphs agree in alignment is moved
// to stay inside 1 .. maximum width - 1.
void QTERecord::ShiftInsideMaximumWidth() {
  const auto& table = paraRuns.Store().Table();
  int16_t alignment = paraRuns.FormatAt(0).sub.alignment;
  for (const auto& entry : table) {
    if (entry.value.sub.alignment != alignment) return;
  }
  int32_t shift = 0;
  bool movesLeft = alignment != kAlignRight && destination.right >= maximumWidth;
  bool movesRight = alignment != kAlignLeft && alignment != kAlignJustify && destination.left <= 0;
  // The larger value wins, so a move to the left never takes the left edge below 1. With a maximum
  // width of 8000, 100..8050 moves by -51 to 49..7999, but 20..8050 only by -19 to 1..8031.
  if (movesLeft) shift = std::max(1 - destination.left, maximumWidth - 1 - destination.right);
  else if (movesRight) shift = 1 - destination.left;
  if (shift == 0) return;
  for (QTELongRect* r : {&destination, &previousDestination}) {
    r->left += shift;
    r->right += shift;
  }
  for (QTERect* r : {&view, &bounds}) {
    r->left = ClampTo16(r->left + shift);
    r->right = ClampTo16(r->right + shift);
  }
}

std::vector<XStyleScrapElement> QTERecord::CopyStyleScrap(int32_t a, int32_t b) const {
  std::vector<XStyleScrapElement> scrap;
  auto element = [](const XCharStyle& style, int32_t start) {
    XStyleScrapElement e;
    e.start = start;
    e.ascent = ClampTo16(qte::RoundFixed(style.ascent));
    e.lineHeight = ClampTo16(qte::RoundFixed(style.ascent) + qte::RoundFixed(style.heightBelow));
    e.style = style.style;
    return e;
  };
  const XRunStore<XCharStyle>& store = styleRuns.Store();
  if (store.RunCount() == 0) {
    if (hasInsertionStyle) {
      scrap.push_back(element(MeasureCharStyle(insertionStyle, qte::ModuleCache(), qte::ModulePort()), 0));
    }
    return scrap;
  }
  for (const auto& run : store.CopyRange(a, b)) scrap.push_back(element(run.second, run.first));
  return scrap;
}

std::vector<XParaScrapEntry> QTERecord::CopyParaScrap(int32_t a, int32_t b) const {
  std::vector<XParaScrapEntry> scrap;
  const XRunStore<XParaStyle>& store = paraRuns.Store();
  if (store.RunCount() == 0) {
    XParaScrapEntry entry;
    entry.format = paraRuns.FormatAt(0);
    scrap.push_back(entry);
    return scrap;
  }
  int32_t first, last;
  store.RunsCovering(a, b, &first, &last);
  for (int32_t i = first; i <= last; ++i) {
    XParaScrapEntry entry;
    // Starts count from a, and a run that begins before the range gets 0: with a = 25, runs at 10
    // and 40 yield 0 and 15.
    entry.start = std::max(0, store.RunAtIndex(i).start - a);
    entry.format = store.RunValue(i);
    scrap.push_back(entry);
  }
  return scrap;
}

int32_t QTERecord::DeliverError() {
  int32_t code = pendingError;
  pendingError = 0;
  int32_t deletionResult = 0;
  if (code == kQTEBottomLimit) {
    int32_t line = lines.LineAtVertical(destination.bottom - destination.top);
    if (line > 0 && lines.IsEmptyLine(line)) --line;
    int32_t start = lines.lines[line].start;
    if (start < text.Length()) {
      // Growth is switched off, and stays off, because RemoveRange can place the lines again and
      // would otherwise ask for the same growth once more.
      expandOptions &= ~kQTEGrowDown;
      RemoveRange(start, text.Length());
      deletionResult = pendingError;
      pendingError = 0;
    }
  }
  // The callback runs for code 0 too, and its result replaces the code. Without a callback, a
  // bottom limit is answered with the result of the cutting instead.
  if (errorProc) return errorProc(code);
  return code == kQTEBottomLimit ? deletionResult : code;
}

void QTERecord::CallControl(int32_t code, int32_t point) {
  if (!controlProc || !(flags & kQTEDrawingOn) || !(flags & kQTEControlInUse)) return;
  int32_t maximum = 0, value = 0;
  ScrollValues(&maximum, &value);
  // The low nine flag bits are dropped and the rest move down by one, so flag 0x200 arrives as
  // 0x100; bit 0 is then free to say whether the record is active.
  int32_t state = static_cast<int32_t>(((flags & ~0x1FFu) >> 1) | ((flags & kQTEActive) ? 1 : 0));
  controlProc(code, maximum, value, point, state);
}
