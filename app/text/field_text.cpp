// The field text bridge. The engine's records live off screen until a field
// places them; style scraps travel as byte vectors and are read and written
// through the engine's scrap readers, which refuse a damaged scrap rather
// than read past it. Sizes and paragraph lengths are scaled with the
// window's screen scale; fonts are mapped through the document's font table.
#include "field_text.h"

#include <algorithm>
#include <cstring>

#include "core/handle_bytes.h"
#include "scraps.h"
#include "undo_state.h"

namespace tabulo::fieldtext {
namespace {

using shell::ScreenScale;
using shell::TextFormat;
using shell::TextFormatState;

// ParaOf views the format's paraStyle bytes as an XParaStyle in place, so a size change on either
// side has to stop the build.
static_assert(sizeof(XParaStyle) == shell::kParaStyleSize, "the format holds the engine's paragraph style");

// Top, left, bottom, right: a box 1000 units on a side, used as both rectangles of a new record.
constexpr QTERect kOffScreen{-10000, -10000, -9000, -9000};
// The union of the paragraph masks SetFieldTextFormat uses: 0x0001, 0x000E, 0x0070 and 0x8080.
constexpr uint16_t kFullParagraphMask = 0x80FF;

// The one shared state of the bridge. The engine's callbacks other than the zoom ones get no
// context of ours, so they find the host and the records here.
struct Bridge {
  FieldTextHost* host = nullptr;
  QTERecord* editing = nullptr;
  QTERecord* drawing = nullptr;
  // Keeps the last code either record reported, cut to 16 bits, until another report or
  // StopTextEngine replaces it.
  int16_t lastError = 0;
  bool typingRunBroken = true;  // a click: the next key starts a new undo step
  // The scale the zoom callbacks read while a record is laid out.
  ScreenScale scale;
};
Bridge& State() {
  static Bridge bridge;
  return bridge;
}

// `data` must point to a ScreenScale: LayoutFieldText passes the bridge's own, the paragraph
// conversions a local one that outlives their call.
XFixed ZoomToScreen(void* data, XFixed value) {
  return shell::ZoomFixedToScreen(*static_cast<ScreenScale*>(data), value);
}
XFixed ZoomFromScreen(void* data, XFixed value) {
  return shell::ZoomFixedFromScreen(*static_cast<ScreenScale*>(data), value);
}

// Codes 2 to 6 alert the user; any other code is only noted for LastTextEngineError. The code goes
// back to the engine unchanged.
int32_t QTECALL EditingError(int32_t code) {
  State().lastError = static_cast<int16_t>(code);
  if (code >= 2 && code <= 6 && State().host) State().host->ShowErrorAlert(2011);
  return code;
}
// The same record keeping without the alert, so that drawing a field puts up no message.
int32_t QTECALL DrawingError(int32_t code) {
  State().lastError = static_cast<int16_t>(code);
  return code;
}
void QTECALL RulerUpdate() {
  if (State().host) State().host->FlagTextRuler();
}

// The editing record's click loop: the window scrolls toward a mouse beyond
// its content, and the text while the selection is dragged above or below
// the view, only as far as there is text (QTEPinScroll).
int32_t QTECALL SelectionClickLoop() {
  Bridge& bridge = State();
  if (bridge.host == nullptr) return 1;
  ActiveText active = bridge.host->Active();
  // The host's active text may be another record, or one that is not being edited; the loop then
  // scrolls nothing and still returns 1.
  if (active.record != bridge.editing || (active.editingKind != 1 && active.editingKind != 2)) return 1;
  int16_t h = 0, v = 0;
  bool alt = false;
  if (!bridge.host->MouseState(&h, &v, &alt)) return 1;
  bridge.host->SelectionDragged(active.doc, h, v);
  QTERect view{};
  // The view is read after the host has had its turn, so a move of the record made there is
  // already in these edges when the step is worked out.
  QTEGetViewRect(&view, active.record);
  if (int16_t step = SelectionScrollStep(v, view.top, view.bottom, alt)) QTEPinScroll(0, step, active.record);
  return 1;
}

// How far the active text may grow: a field within what its window can
// scroll; a text object of layout mode below the layout's bottom only when
// the layout is enlarged for it. Answers only for the active text.
int32_t QTECALL BottomLimit(int32_t proposedBottom, int32_t* allow) {
  Bridge& bridge = State();
  if (bridge.host == nullptr) return 0;
  ActiveText active = bridge.host->Active();
  // A return of 0 leaves *allow unset; 1 means that *allow holds the answer.
  if (active.record != bridge.editing) return 0;
  if (active.textKind == 2) {
    *allow = bridge.host->EnlargeLayoutForText(active.doc, proposedBottom) ? 1 : 0;
    return 1;
  }
  int32_t contentTop = 0;
  // The host gives both the room and the content's top, and FieldMayGrowTo weighs the proposed
  // bottom against them.
  const int32_t room = bridge.host->FieldGrowthRoom(active.doc, &contentTop);
  *allow = FieldMayGrowTo(proposedBottom, contentTop, room) ? 1 : 0;
  return 1;
}

void QTECALL ControlRequest(int32_t code, int32_t maximum, int32_t value, int32_t point, int32_t state) {
  Bridge& bridge = State();
  if (bridge.host == nullptr) return;
  bridge.host->FieldControl(bridge.host->Active().doc, code, maximum, value, point, state);
}

void QTECALL ScrollToLine(QTERect* lineBox) {
  Bridge& bridge = State();
  if (bridge.host == nullptr || lineBox == nullptr) return;
  ActiveText active = bridge.host->Active();
  if (active.editingKind != 1 && active.editingKind != 2) return;
  // The two rectangle types are separate, so the edges are copied one by one.
  bridge.host->ScrollIntoView(active.doc, shell::XNRect{lineBox->top, lineBox->left, lineBox->bottom, lineBox->right});
}

// A view into the format's own bytes, not a copy: what is written through it changes the format.
XParaStyle& ParaOf(TextFormat& format) { return *reinterpret_cast<XParaStyle*>(format.paraStyle); }
const XParaStyle& ParaOf(const TextFormat& format) { return *reinterpret_cast<const XParaStyle*>(format.paraStyle); }

// Widens one byte of a colour to 16 bits; times 257 repeats the byte, so 0x33 becomes 0x3333 and
// 0xFF becomes 0xFFFF. Shift 0 is red, 8 green, 16 blue.
uint16_t Channel(uint32_t colour, int shift) { return static_cast<uint16_t>(((colour >> shift) & 0xFF) * 257); }
// The way back from Channel: the high byte of each channel is kept, so 0x3333 gives 0x33 and a
// colour made by Channel returns exact.
uint32_t ColourOf(const XTextStyle& style) {
  return static_cast<uint32_t>(style.red >> 8) | static_cast<uint32_t>(style.green >> 8) << 8 |
         static_cast<uint32_t>(style.blue >> 8) << 16;
}

// A handle holding a copy of the bytes; null for none.
XHandle HandleOf(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  // The caller disposes of the handle. A failed allocation also gives null, which then looks the
  // same as an empty scrap.
  XHandle handle = _XNewHandle(static_cast<XSize>(bytes.size()));
  if (handle) std::memcpy(*handle, bytes.data(), bytes.size());
  return handle;
}

bool Unscaled(const ScreenScale& scale) { return scale.zoom == 100 && !scale.screenResolution; }

}  // namespace

bool StartTextEngine(FieldTextHost* host) {
  Bridge& bridge = State();
  if (!QTEInit(kFieldTextLimit)) return false;
  bridge.host = host;
  bridge.editing = QTENew(&kOffScreen, &kOffScreen, nullptr);
  bridge.drawing = QTENew(&kOffScreen, &kOffScreen, nullptr);
  // StopTextEngine disposes of whichever record was made and shuts the engine down again, so a
  // failed start leaves the bridge empty.
  if (!bridge.editing || !bridge.drawing) {
    StopTextEngine();
    return false;
  }
  QTESetErrorProc(&EditingError, bridge.editing);
  QTESetUpdateRulerProc(&RulerUpdate, bridge.editing);
  QTESetClickProc(&SelectionClickLoop, 0, bridge.editing);
  QTESetBotLmtProc(&BottomLimit, bridge.editing);
  QTESetCntrlProc(&ControlRequest, bridge.editing);
  QTESetScrollProc(&ScrollToLine, bridge.editing);
  // The drawing record gets the error callback alone: it neither scrolls the window nor flags the
  // ruler nor asks the host for room.
  QTESetErrorProc(&DrawingError, bridge.drawing);
  return true;
}

void StopTextEngine() {
  Bridge& bridge = State();
  if (bridge.editing) QTEDispose(bridge.editing);
  if (bridge.drawing) QTEDispose(bridge.drawing);
  // Clears the host, both records and the last error, so the accessors return null from here on.
  // The records go before the engine that made them is shut down.
  bridge = Bridge();
  QTEShutdown();
}

QTERecord* EditingRecord() { return State().editing; }
QTERecord* DrawingRecord() { return State().drawing; }
FieldTextHost* Host() { return State().host; }
int16_t LastTextEngineError() { return State().lastError; }

int16_t FieldLineWidth(const ScreenScale& scale) {
  int16_t width = shell::ScaleToScreen(scale, kFieldLineWidthPoints);
  // A scaled width of 4000 is below 8000 and gives 32760; one of 16000 is used as it is.
  return width < kFieldLineWidthPoints ? kWideLineWidth : width;
}

void LayoutFieldText(QTERecord* record, shell::DocRecord* doc, const FieldText& value, const TextFormat& format,
                     const shell::XNRect& rect, uint16_t flags) {
  Bridge& bridge = State();
  // Kept in the bridge rather than in a local because its address goes to QTESetRecord together
  // with ZoomToScreen. Each layout takes the scale anew, so a changed zoom is picked up here.
  bridge.scale = bridge.host->Scale(doc);
  // Recalculation and drawing are held off while the record is filled and its paragraphs are set;
  // the old settings return at the end and one QTECalText does the layout.
  int32_t calcAlways = QTESetCalcAlways(0, record);
  int32_t editDraw = QTEGetEditDraw(record);
  QTESetEditDraw(0, record);

  QTERect area{rect.top, rect.left, rect.bottom, rect.right};
  // The format is still in stored form and is converted here, while the runs in `value` must have
  // been converted by the caller.
  QTETextStyle style{bridge.host->SystemFont(doc, format.font), shell::ScaleToScreen(bridge.scale, format.size),
                     format.style, Channel(format.colour, 0), Channel(format.colour, 8), Channel(format.colour, 16)};
  ActiveText active = bridge.host->Active();
  // Only the record the user is editing is loaded as active; any other gets 0.
  bool isActive = active.record == record && (active.editingKind == 1 || active.editingKind == 2);
  XHandle styleHandle = HandleOf(value.styleScrap);
  XHandle paraHandle = HandleOf(value.paraScrap);
  // The text goes over as a pointer and a length, since the bytes carry no terminator.
  QTESetRecord(&area, &area, FieldLineWidth(bridge.scale), reinterpret_cast<const char*>(value.text.data()),
               static_cast<int32_t>(value.text.size()), &style, shell::JustificationCode(format.flags),
               shell::SpacingCode(format.flags), 0, 0, isActive ? 1 : 0, styleHandle, paraHandle,
               shell::VerticalJustification(format.flags), flags, &ZoomToScreen, &bridge.scale, record);
  XDisposeHandle(styleHandle);
  XDisposeHandle(paraHandle);

  if (format.flags & shell::kCustomParagraph) {
    // Zooming changes the style in place, so it works on a copy and the caller's format keeps its
    // unscaled lengths.
    XParaStyle para = ParaOf(format);
    QTEZoomParaStyle(&ZoomToScreen, &bridge.scale, &para);
    // The paragraph style applies to the selection, so the whole text is selected for the call and
    // the user's selection is put back after it. The end of 100000 is four times the text limit.
    int32_t start = QTEGetSelStart(record), end = QTEGetSelEnd(record);
    QTESetSelect(0, kFieldTextLimit * 4, record);
    QTESetParaStyle(kFullParagraphMask, &para, record);
    QTESetSelect(start, end, record);
  }
  QTESetCalcAlways(calcAlways, record);
  QTESetEditDraw(editDraw, record);
  QTECalText(record);
  // Newly loaded text must not join the undo step of the keys typed before it. Loading the drawing
  // record leaves the typing run alone.
  if (record == bridge.editing) BreakTypingRun();
}

bool ZoomTextStyles(shell::DocRecord* doc, std::vector<uint8_t>* styleScrap, std::vector<uint8_t>* paraScrap,
                    bool toScreen) {
  ScreenScale scale = State().host->Scale(doc);
  // At this scale the scraps are not even read, so true says nothing about whether they are sound.
  if (Unscaled(scale)) return true;
  if (styleScrap && !styleScrap->empty()) {
    std::vector<XStyleScrapElement> runs;
    // The scrap is replaced only after it has been read whole; a damaged one stays as it was. A
    // null or empty scrap is skipped.
    if (!ReadStyleScrap(styleScrap->data(), styleScrap->size(), &runs)) return false;
    for (XStyleScrapElement& run : runs) {
      run.style.size = toScreen ? shell::ScaleToScreen(scale, run.style.size) : shell::ScaleFromScreen(scale, run.style.size);
      // Ascent and line height scale along with the size, so that a run's three measures stay in
      // the same units.
      run.ascent = toScreen ? shell::ScaleToScreen(scale, run.ascent) : shell::ScaleFromScreen(scale, run.ascent);
      run.lineHeight =
          toScreen ? shell::ScaleToScreen(scale, run.lineHeight) : shell::ScaleFromScreen(scale, run.lineHeight);
    }
    *styleScrap = WriteStyleScrap(runs);
  }
  if (paraScrap && !paraScrap->empty()) {
    std::vector<XParaScrapEntry> entries;
    if (!ReadParaScrap(paraScrap->data(), paraScrap->size(), &entries)) return false;
    for (XParaScrapEntry& entry : entries)
      QTEZoomParaStyle(toScreen ? &ZoomToScreen : &ZoomFromScreen, &scale, &entry.format);
    *paraScrap = WriteParaScrap(entries);
  }
  return true;
}

bool ConvertStyleFonts(shell::DocRecord* doc, std::vector<uint8_t>* styleScrap, bool toSystem, bool clearFace) {
  if (styleScrap->empty()) return true;
  std::vector<XStyleScrapElement> runs;
  if (!ReadStyleScrap(styleScrap->data(), styleScrap->size(), &runs)) return false;
  FieldTextHost* host = State().host;
  for (XStyleScrapElement& run : runs) {
    run.style.font = toSystem ? host->SystemFont(doc, run.style.font) : host->DocFontIndex(doc, run.style.font);
    // Keeps the high byte of the face: 0x0103 becomes 0x0100.
    if (clearFace) run.style.face &= 0xFF00;
  }
  *styleScrap = WriteStyleScrap(runs);
  return true;
}

void LoadFieldValueText(QTERecord* record, shell::DocRecord* doc, FieldText value, const TextFormat& format,
                        const shell::XNRect& rect, uint16_t flags) {
  // `value` is a copy, so converting its scraps in place leaves the caller's stored text in
  // document fonts and point sizes.
  ConvertStyleFonts(doc, &value.styleScrap, true, false);
  ZoomTextStyles(doc, &value.styleScrap, &value.paraScrap, true);
  LayoutFieldText(record, doc, value, format, rect, flags);
}

uint16_t ConvertFieldStyles(shell::DocRecord* doc, const std::vector<uint8_t>& styleScrap,
                            const std::vector<uint8_t>& paraScrap, TextFormat* format, const XParaStyle* fieldPara,
                            bool toStorage) {
  FieldTextHost* host = State().host;
  ScreenScale scale = host->Scale(doc);
  uint16_t low = 0;
  std::vector<XStyleScrapElement> runs;
  if (!styleScrap.empty() && ReadStyleScrap(styleScrap.data(), styleScrap.size(), &runs)) {
    // One run means the whole text has one style, so the format takes it over, is measured again
    // for its new font and size, and no difference is reported.
    if (toStorage && runs.size() == 1) {
      const XTextStyle& only = runs[0].style;
      format->font = host->DocFontIndex(doc, only.font);
      format->style = only.face;
      format->size = shell::ScaleFromScreen(scale, only.size);
      format->colour = ColourOf(only);
      SetPortTextStyle(doc, format);
    } else {
      int16_t font = host->SystemFont(doc, format->font);
      int16_t size = shell::ScaleToScreen(scale, format->size);
      // Sends the format's size back from the screen and out again, so that it is compared after
      // the same rounding as a run size that was stored and loaded.
      if (!toStorage) size = shell::ScaleToScreen(scale, shell::ScaleFromScreen(scale, size));
      for (const XStyleScrapElement& run : runs) {
        if (run.style.font != font) low |= 0x1;
        if (run.style.face != format->style) low |= 0x2;
        if (run.style.size != size) low |= 0x4;
        // ColourOf fills only the low 24 bits, so the format's colour is cut to the same width.
        if (ColourOf(run.style) != (format->colour & 0xFFFFFF)) low |= 0x8;
        // All four bits are set, and further runs can add nothing.
        if (low == 0xF) break;
      }
    }
  }
  uint16_t high = 0;
  std::vector<XParaScrapEntry> entries;
  if (!paraScrap.empty() && ReadParaScrap(paraScrap.data(), paraScrap.size(), &entries) && !entries.empty()) {
    int16_t justification = shell::JustificationCode(format->flags), spacing = shell::SpacingCode(format->flags);
    // Paragraphs that only repeat the format's own justification and spacing count as no
    // difference, whatever fieldPara holds.
    bool allDefault = std::all_of(entries.begin(), entries.end(), [&](const XParaScrapEntry& entry) {
      return entry.format.IsDefault(justification, spacing);
    });
    if (!allDefault) {
      if (fieldPara == nullptr) high = 0xFF;
      else
        for (const XParaScrapEntry& entry : entries) {
          // The bits gather over all entries: one entry with other tabs and another with other
          // indents or spacing give 0xFF together.
          if (!(entry.format.sub == fieldPara->sub)) high |= 0x7F;
          if (!(entry.format.tabs == fieldPara->tabs)) high |= 0x80;
        }
    }
  }
  // For example, other tabs (0x80) with a differing font and size (0x5) give 0x8005.
  uint16_t result = static_cast<uint16_t>(high << 8 | low);
  if (toStorage) {
    format->flags &= ~shell::kCustomParagraph;
    // Above 255 means that some paragraph bit is set; LayoutFieldText later applies the format's
    // paragraph style only when this flag is on. The flag is cleared first so that an old one does
    // not linger.
    if (result > 255) format->flags |= shell::kCustomParagraph;
  }
  return result;
}

FieldText StoreFieldText(QTERecord* record, shell::DocRecord* doc, TextFormat* format) {
  FieldText value;
  int32_t length = QTEGetTextLen(record);
  // An empty record gives an empty value and leaves the format as it was, flags included.
  if (length <= 0) return value;
  // The handles start empty, the engine fills them, and they are disposed of once their bytes are
  // copied out.
  XHandle text = _XNewHandle(0), styles = _XNewHandle(0), paragraphs = _XNewHandle(0);
  QTECopyData(record, 0, 64000, text, styles, paragraphs);
  value.text = BytesOfHandle(text);
  value.styleScrap = BytesOfHandle(styles);
  value.paraScrap = BytesOfHandle(paragraphs);
  XDisposeHandle(text);
  XDisposeHandle(styles);
  XDisposeHandle(paragraphs);
  // This has to run before the scraps are converted below, because it compares them with the
  // format in system fonts and screen sizes.
  value.styleInfo = ConvertFieldStyles(doc, value.styleScrap, value.paraScrap, format, nullptr, true);
  std::vector<XStyleScrapElement> runs;
  // The same test as in ConvertFieldStyles. With the style scrap cleared, the two conversions
  // below skip it and only the paragraph lengths are scaled.
  if (ReadStyleScrap(value.styleScrap.data(), value.styleScrap.size(), &runs) && runs.size() == 1)
    value.styleScrap.clear();  // the format took the one style
  ZoomTextStyles(doc, &value.styleScrap, &value.paraScrap, false);
  ConvertStyleFonts(doc, &value.styleScrap, false, false);
  return value;
}

int16_t GetLineSpacing(const TextFormat& format, const XParaStyle& paragraph) {
  // Worked out in 32 bits, so that doubling 20000 gives 40000 and is then held to 32767 instead of
  // wrapping. A height of 0 becomes 1.
  int32_t height = format.lineHeight;
  if (format.flags & shell::kSpacingDouble) height *= 2;
  else if (!(format.flags & shell::kSpacingSingle)) height = QTEAdjustSpaceLeading(&paragraph.sub, height);
  return static_cast<int16_t>(std::clamp<int32_t>(height, 1, 32767));
}

void SetPortTextStyle(shell::DocRecord* doc, TextFormat* format) {
  // Measured at the format's unscaled size, so the ascent and line height written to the format do
  // not depend on the zoom.
  State().host->MeasureFont(State().host->SystemFont(doc, format->font), format->size, format->style, &format->ascent,
                            &format->lineHeight);
}

void SetFieldTextFormat(shell::DocRecord* doc, QTERecord* record, uint16_t code) {
  Bridge& bridge = State();
  // A reference to the shared current format: the measures and paragraph settings changed below
  // stay in it for later calls.
  TextFormat& format = shell::CurrentTextFormat().format;
  ScreenScale scale = bridge.host->Scale(doc);
  QTETextStyle style{bridge.host->SystemFont(doc, format.font), shell::ScaleToScreen(scale, format.size), format.style,
                     Channel(format.colour, 0), Channel(format.colour, 8), Channel(format.colour, 16)};
  // Only the low byte selects what is applied.
  uint8_t low = code & 0xFF;
  int16_t mode = 0;
  if (low == shell::kApplyWhole) {
    // The selection's face is made plain first, so that styles it already had do not stay beside
    // the format's own, which the common call below sets.
    QTETextStyle plain = style;
    plain.face = 0;
    QTESetStyle(kStyleFace, &plain, record);
  }
  // Each code adds its own bits and the whole format adds several, so that one QTESetStyle call
  // sets face, font, size and colour together.
  if (low == shell::kApplyToggleStyle) mode |= kStyleFace | kStyleRemoveFace;
  if (low == shell::kApplyAddStyle || low == shell::kApplyWhole) mode |= kStyleFace;
  if (low == shell::kApplyFont || low == shell::kApplyWhole) mode |= kStyleFont;
  if (low == shell::kApplySize || low == shell::kApplyWhole) mode |= kStyleSize;
  if (low == shell::kApplyAddSize) mode |= kStyleAddSize;
  if (low == shell::kApplyColour || low == shell::kApplyWhole) mode |= kStyleColour;
  if (mode) QTESetStyle(mode, &style, record);
  if (low == shell::kApplyFont || low == shell::kApplySize || low == shell::kApplyAddSize || low == shell::kApplyWhole)
    SetPortTextStyle(doc, &format);
  if (low == shell::kApplyLayoutSetting) QTESetVertJust(record, shell::VerticalJustification(format.flags));

  uint16_t mask = 0;
  XParaStyle& para = ParaOf(format);
  if (low == shell::kApplyAlignment || low == shell::kApplyParagraph) {
    para.sub.alignment = shell::JustificationCode(format.flags);
    mask |= 0x0001;
  }
  if (low == shell::kApplySpacing || low == shell::kApplyParagraph) {
    // Spacing is in lines as a fixed-point number, one or two. With neither flag set, the spacing
    // already in the paragraph style is sent as it is.
    if (format.flags & shell::kSpacingSingle) QTESetSpacingInfo(qte::kFixedOne, kSpacingLine, kUnitLines, &para.sub);
    if (format.flags & shell::kSpacingDouble) QTESetSpacingInfo(2 * qte::kFixedOne, kSpacingLine, kUnitLines, &para.sub);
    mask |= 0x000E;
  }
  // The paragraph code gathers 0x0001, 0x000E and 0x0070 into 0x007F, which leaves the tabs and
  // margins of the selection alone.
  if (low == shell::kApplyParagraphIndents || low == shell::kApplyParagraph) mask |= 0x0070;
  if (low == shell::kApplyParagraphMargins) mask |= 0x8080;
  if (mask) {
    // Only the copy is scaled for the engine; the current format keeps its lengths unscaled.
    XParaStyle zoomed = para;
    QTEZoomParaStyle(&ZoomToScreen, &scale, &zoomed);
    QTESetParaStyle(mask, &zoomed, record);
  }
  bridge.host->FlagTextRuler();
}

void ReadSelectionFormat(shell::DocRecord* doc, QTERecord* record, TextFormatState* state) {
  FieldTextHost* host = State().host;
  ScreenScale scale = host->Scale(doc);
  TextFormat& format = state->format;
  state->mixed1 = state->mixed2 = 0;
  int16_t mode = kStyleFont | kStyleFace | kStyleSize | kStyleColour;
  QTETextStyle style{};
  // `mode` goes in as the attributes asked for and comes back with those the whole selection
  // shares. A missing bit sets the mixed flag and leaves the format's earlier value in place.
  QTEContinuousStyle(&mode, &style, record);
  if (mode & kStyleFont) format.font = host->DocFontIndex(doc, style.font);
  else state->mixed2 |= shell::kMixedFont;
  if (mode & kStyleFace) format.style = style.face;
  else state->mixed1 |= shell::kMixedStyle;
  if (mode & kStyleSize) format.size = shell::ScaleFromScreen(scale, style.size);
  else state->mixed2 |= shell::kMixedSize;
  if (mode & kStyleColour)
    format.colour = static_cast<uint32_t>(style.red >> 8) | static_cast<uint32_t>(style.green >> 8) << 8 |
                    static_cast<uint32_t>(style.blue >> 8) << 16;
  else state->mixed1 |= shell::kMixedColour;

  uint16_t& flags = format.flags;
  int16_t justification = QTEGetJust(record);
  // The engine answers -2 when the selection's paragraphs disagree; the old alignment bits then
  // stay and only the mixed flag tells. Otherwise the bits are cleared first, so at most one
  // alignment is set.
  if (justification == -2) state->mixed1 |= shell::kMixedAlignment;
  else {
    flags &= ~shell::kAlignmentBits;
    flags |= justification == 0 ? shell::kAlignLeft : justification == 1 ? shell::kAlignCentre
                                                     : justification == -1 ? shell::kAlignRight : 0;
  }
  int16_t vertical = QTEGetVertJust(record);
  flags &= ~shell::kLayoutSettingBits;
  flags |= vertical == 1 ? shell::kLayoutSetting1 : vertical == 2 ? shell::kLayoutSetting2 : 0;
  int16_t spacing = QTEGetSpacing(record);
  if (spacing == -2) state->mixed1 |= shell::kMixedSpacing;
  else {
    flags &= ~shell::kSpacingBits;
    // A spacing other than single or double sets neither flag, and GetLineSpacing then works from
    // the paragraph's own spacing.
    flags |= spacing == 0 ? shell::kSpacingSingle : spacing == 1 ? shell::kSpacingDouble : 0;
  }
  // Must follow the reading of the size above, since it tests the value just stored.
  if (shell::IsStandardSize(*state, format.size)) flags &= ~shell::kOtherSize;
  else flags |= shell::kOtherSize;
  uint16_t mask = kFullParagraphMask;
  XParaStyle para;
  QTEContinuousParaStyle(&mask, &para, record);
  // The engine holds paragraph lengths scaled for the screen; this undoes what SetFieldTextFormat
  // did when it applied them.
  QTEZoomParaStyle(&ZoomFromScreen, &scale, &para);
  ParaOf(format) = para;
}

void SetTypingUndoKind(uint8_t kind) {
  Bridge& bridge = State();
  ActiveText active = bridge.host->Active();
  if (active.doc == nullptr) return;
  uint8_t current = active.doc->undoKind;
  bool typingKind = current == kUndoTyping || current == kUndoDelete || current == kUndoClear;
  // Typing, then Backspace, stays one step: the kind changes from typing to delete and SetUndoKind
  // is not called. Typing followed by a clear starts a new step, while a clear after deleting goes
  // on with the run.
  if (typingKind && !bridge.typingRunBroken && !(current == kUndoTyping && kind == kUndoClear)) {
    active.doc->undoKind = kind;  // the run goes on as one undo step
    return;
  }
  SetUndoKind(active.doc, active.record, kind);
  bridge.typingRunBroken = false;
}

void BreakTypingRun() { State().typingRunBroken = true; }

void KeyFieldText(uint16_t key, uint16_t modifiers) {
  Bridge& bridge = State();
  ActiveText active = bridge.host->Active();
  if (active.record == nullptr) return;
  uint8_t character = key & 0xFF;
  // Handled ahead of the read-only check, so these characters work in text that may not be
  // changed, and they record no undo.
  if (character >= 28 && character <= 31) {
    QTEKey(character, modifiers, 0, active.record);
    bridge.host->FlagTextRuler();
    return;
  }
  if (active.stateBits & kActiveReadOnly) {
    bridge.host->ShowErrorAlert(201);
    // Keys still waiting would each bring the alert up again.
    bridge.host->FlushKeyEvents();
    return;
  }
  if (character == 13 && (active.stateBits & kActiveNoReturns)) {
    bridge.host->Beep();
    return;
  }
  // Escape is told by its key code, before any undo step is recorded; a character 27 that gets
  // past this line comes from another key and counts as a clear.
  if ((key >> 8) == 0x35) return;  // Escape
  uint8_t kind = (character == 8 || character == 127) ? kUndoDelete : character == 27 ? kUndoClear : kUndoTyping;
  // The undo step must be set up before QTEKey changes the text.
  SetTypingUndoKind(kind);
  if (character == 8 || character == 127 || character == 27) bridge.host->FlagTextRuler();
  // The host's key timer is off while the engine handles the key and on again afterwards.
  bridge.host->SetKeyTimer(false);
  QTEKey(character, modifiers, bridge.host->CheckAsYouTypeOff(active.doc) ? 1 : 0, active.record);
  bridge.host->SetKeyTimer(true);
}

void ClickFieldText(QTEPoint point, uint16_t modifiers) {
  Bridge& bridge = State();
  ActiveText active = bridge.host->Active();
  if (active.record == nullptr) return;
  QTEClick(point, (modifiers & 0x0200) ? 1 : 0, active.record);
  bridge.host->FlagTextRuler();
  // Done after the click is over, so that the next key starts its own undo step at the new place.
  BreakTypingRun();
}

bool FieldMayGrowTo(int32_t proposedBottom, int32_t contentTop, int32_t room) {
  constexpr int32_t kLargestGrowth = 32000;
  if (room < 0) return true;
  // With the content's top at 40 and room for 500, a bottom of 540 is allowed and 541 is not. A
  // room of 50000 counts as 32000.
  return proposedBottom - contentTop <= std::min(room, kLargestGrowth);
}

int16_t SelectionScrollStep(int16_t mouseV, int16_t viewTop, int16_t viewBottom, bool alt) {
  // The edges themselves count as inside. With the view's top at 100, a mouse at 90 is 10 away and
  // gives 2; at 84 it is 16 away and gives 10, or 20 with Alt. Below the view the step is
  // negative.
  int distance = mouseV < viewTop ? viewTop - mouseV : mouseV > viewBottom ? mouseV - viewBottom : 0;
  if (distance == 0) return 0;
  int step = (distance >= 16 ? 10 : 2) * (alt ? 2 : 1);
  return static_cast<int16_t>(mouseV < viewTop ? step : -step);
}

void DeleteFieldSelection(QTERecord* record) {
  int32_t editDraw = QTEGetEditDraw(record);
  QTESetEditDraw(0, record);
  QTEDelete(0, record);
  // Puts back the setting found, not a fixed one, so a caller that has already suspended drawing
  // keeps it suspended.
  QTESetEditDraw(editDraw, record);
}

bool IsLightTextColour(uint32_t rgb) {
  const uint32_t red = Channel(rgb, 0), green = Channel(rgb, 8), blue = Channel(rgb, 16);
  // Pure green reaches 32767 against the limit of 30464 and is light; pure red reaches 20478 and
  // pure blue 8191, so both are dark.
  return red / 16 + red / 4 + green / 2 + blue / 8 >= 0x7700;
}

void SetFieldTextColors(QTERecord* record, const TextFormat* format, bool noHilite, bool drawNow) {
  constexpr int16_t kWhiteKind = 1, kDarkKind = 2;
  constexpr uint32_t kDarkGrey = 0x333333;  // the palette's constant colour 1
  if (record == nullptr) return;
  FieldTextHost* host = State().host;
  // White stands when there is no host to ask.
  uint32_t rgb = 0xFFFFFF;
  int16_t kind = kWhiteKind;
  if (host != nullptr) host->HighlightColour(&rgb, &kind);
  // A highlight of another kind from the host is kept, and without a format the text colour is
  // unknown and white stays.
  if (kind == kWhiteKind && format != nullptr && IsLightTextColour(format->colour)) {
    rgb = kDarkGrey;
    kind = kDarkKind;
  }
  int32_t frame = 0;
  if (!noHilite && host != nullptr) {
    ActiveText active = host->Active();
    // The frame goes only to the record the host reports as active; any other keeps 0.
    if (active.record == record) frame = active.textKind == 2 ? 1 : 2;
  }
  const uint16_t colour[3] = {Channel(rgb, 0), Channel(rgb, 8), Channel(rgb, 16)};
  int32_t editDraw = QTEGetEditDraw(record);
  QTESetEditDraw(drawNow ? 1 : 0, record);
  QTESetInfo(kind, colour, nullptr, frame, 0, record);
  QTESetEditDraw(editDraw, record);
}

}  // namespace tabulo::fieldtext
