// Drawing a layout's parts and objects with the values of one record: part
// fills, fields of every display kind with their repetitions, borders,
// separators, baselines and scroll bars, texts, lines and shapes with pens,
// fills and effects, at a zoom, onto any drawing surface. The pass's
// DrawFlags say what it is for (screen, layout mode, blank reports...).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container_pictures.h"
#include "choice_list.h"
#include "draw_canvas.h"
#include "layout_records.h"
#include "portal_rows.h"
#include "shape_effects.h"
#include "slide_tables.h"
#include "text_symbols.h"
#include "value_formats.h"
#include "window_layout.h"

struct XStyleScrapElement;  // a style run of the text engine
struct XParaStyle;          // a paragraph of the text engine

namespace tabulo::browse {

// The pattern index of a solid pen or fill (1 is none).
constexpr uint8_t kSolidFill = 2;

enum DrawFlag : uint32_t {
  kDrawActiveField = 0x1, kDrawEmphasis = 0x2, kDrawUpdate = 0x4, kDrawLayoutNames = 0x8, kDrawSampleData = 0x10,
  kDrawFieldBoundaries = 0x20, kDrawTextBoundaries = 0x40, kDrawButtons = 0x80, kDrawNonPrinting = 0x100,
  kDrawSlideMarks = 0x200, kDrawBlankUnderlines = 0x400, kDrawFindMode = 0x800, kDrawBlankRecord = 0x2000,
  kDrawBlankBoxes = 0x4000, kDrawLayoutMode = 0x8000, kDrawMeasuring = 0x10000, kDrawPostScript = 0x20000,
  kDrawSliding = 0x40000, kDrawPreview = 0x80000, kDrawPrintValues = 0x100000, kDrawRefreshLinks = 0x400000,
  kDrawRecordDisplay = 0x800000,
  kDrawOleFrames = 0x1000000  // an OLE object's presentation is framed (on the screen)
};

// What a container value shows: a QuickDraw picture's bytes (pictures, and
// GIF and JPEG data converted), a placeholder with its text and the stored
// bounds of a picture file reference, the sound icon, or nothing. A large
// stored picture keeps only its header in `picture`; `stream` gives the rest
// while it is drawn.
struct ContainerPicture {
  ContainerDrawKind kind = ContainerDrawKind::kNothing;
  std::vector<uint8_t> picture;
  std::shared_ptr<PictureDataSource> stream;
  PixelRect bounds;
  std::string text;
  // The value's PostScript code ('EPS ' item) and the bounds its stored
  // pictures give (points): a PostScript printer gets the code itself.
  std::string eps;
  PixelRect epsBounds;
  // The presentation of an OLE object ('EMBO' beside its metafile), and
  // whether its 'OLER' record says it is a link, updated manually.
  bool oleObject = false;
  bool oleLinked = false, oleManualUpdate = false;
};

// A piece of a line drawn in one look (a style run's part of the line).
struct TextPiece {
  std::string text;
  TextLook look;
};

// A text's look from byte `start` up to the next run's start.
struct LookRun {
  size_t start = 0;
  TextLook look;
};

// Where the values of fields come from: the display text (unformatted) of
// one repetition of a field object, its field's repetition count, and
// whether the object is the active field (drawn by its field control).
class FieldValues {
 public:
  virtual ~FieldValues() = default;
  virtual bool ValueText(const layout::LayoutObjectRecord& object, int repetition, std::string* text) = 0;
  // The style runs and paragraph styles stored with a text value, in
  // machine order (the text engine's scraps); false when it has neither.
  virtual bool ValueStyles(const layout::LayoutObjectRecord& object, int repetition, std::vector<uint8_t>* runs,
                           std::vector<uint8_t>* paragraphs) {
    return false;
  }
  virtual std::string FieldName(const layout::LayoutObjectRecord& object) = 0;
  // What layout mode's sample data shows for a repetition without a value
  // (sample_text.h); empty by default.
  virtual std::string SampleText(const layout::LayoutObjectRecord& object, int repetition) { return {}; }
  // The values of text objects' symbols for the record drawn (its number,
  // the date and time now); none by default. The page number is the pass's.
  virtual TextSymbolValues TextSymbols() { return TextSymbolValues(); }
  virtual int DefinedRepetitions(const layout::LayoutObjectRecord& object) = 0;
  virtual bool IsActiveField(int16_t objectIndex) { return false; }
  // Whether the field can be entered in the window's mode.
  virtual bool IsEnterable(const layout::LayoutObjectRecord& object);
  // The picture of a container field's repetition; false when it shows nothing.
  // Printing with links refreshed: a container value that is a link updated
  // by itself is brought up to date with its source before it is drawn.
  virtual void RefreshOleLink(const layout::LayoutObjectRecord& object, int repetition) {}
  virtual bool ContainerPictureOf(const layout::LayoutObjectRecord& object, int repetition, ContainerPicture* picture) {
    return false;
  }
  // The picture of a picture object (the value its style key names); false
  // when it shows nothing.
  virtual bool PictureObjectPicture(const layout::LayoutObjectRecord& object, ContainerPicture* picture) {
    return false;
  }
  // The items of the value list a field's style names (its key), as they
  // are drawn: another file the list names is opened without a word, and
  // when it cannot be the list has no items. Numbers, dates and times come
  // in the file's formats for a field of that data type. False when it has
  // none or they cannot be read.
  virtual bool ValueListItems(const uint8_t* listKey, uint8_t dataType, std::vector<std::string>* items) {
    return false;
  }
  // After ValueListItems gave false for a list the field names: the message
  // of why the list was refused, shown in place of its items; empty when
  // nothing is to be shown.
  virtual std::string RefusedValueListText() { return std::string(); }
  // The text of the "other" item that fields offering it show after the
  // items; empty when none is shown.
  virtual std::string OtherItemText() { return std::string(); }
  // Check boxes and radio buttons as drawn, for clicks to hit what was drawn.
  // `frame` is the repetition's whole rectangle, `rect` the part inside its borders.
  virtual void ChoicesDrawn(int16_t objectIndex, int repetition, const PixelRect& frame, const PixelRect& rect,
                            const ChoiceLayout& layout, const std::vector<std::string>& items) {}
  // The item of a choice field with the keyboard focus (1-based), 0 none.
  virtual int ChoiceFocus(int16_t objectIndex, int repetition) { return 0; }
  // The rows of a portal: its relationship's records from the first row
  // shown. Begin opens them (false when there are none to read; *extraRow
  // tells whether the relationship lets a record be made in one more row);
  // NextPortalRow makes the next record the one the portal's fields show
  // (false past the last); EmptyPortalRow shows no record; End closes them.
  virtual bool BeginPortalRows(int16_t portalIndex, const uint8_t* relationKey, int32_t firstRow, bool* extraRow) {
    return false;
  }
  virtual bool NextPortalRow() { return false; }
  // The related record a portal shows in its first row (1 unless scrolled).
  virtual int32_t PortalFirstRow(int16_t portalIndex) { return 1; }
  // The arrow of a portal's scroll bar held down with the mouse on it,
  // drawn pressed; kOutside when none is.
  virtual ScrollBarHit PortalArrowPressed(int16_t portalIndex) { return ScrollBarHit::kOutside; }
  // The related records a portal of the relationship has to show (its scroll
  // bar's range); 0 when unknown.
  virtual int32_t PortalRecordCount(const uint8_t* relationKey) { return 0; }
  virtual void EmptyPortalRow() {}
  virtual void EndPortalRows() {}
  // The name of a relationship (layout mode shows it in a portal); empty when unknown.
  virtual std::string RelationshipName(const uint8_t* relationKey) { return std::string(); }
  // A text object's merge field: the field its value key names (relationship,
  // field, repetition), read as a field object of the portal `portalIndex`
  // (-1: none) would be: its unformatted text and data type. With names,
  // its display name instead (the relationship's name and "::" before a
  // related field's, "-n" after a repetition above 1). False when the key
  // names no field, leaving the merge field as stored.
  virtual bool MergeFieldText(const uint8_t* valueKey, int16_t portalIndex, bool names, std::string* text,
                              uint8_t* dataType) {
    return false;
  }
  // The part a printed page draws next: summary fields of a sub-summary
  // part show the value over their record's group, of any other part over
  // the found set (null: the found set).
  virtual void SummariesOfPart(const layout::PartRecord* part) {}
  // An alert of the drawing (a rotated object the device cannot turn, no
  // memory for its bitmap): the window shows it; drawing goes on.
  virtual void DrawingAlert(int16_t code) {}
};

struct DrawPass {
  uint32_t flags = kDrawRecordDisplay;
  int zoom = 100;         // percent
  int resolution = 72;    // pixels per inch at zoom 100
  int originH = 0, originV = 0;  // pixel position of layout point (0, 0)
  bool listView = false;
  int contentBottom = 0x7FFF;  // pixels: the last part (or the trailing summary in list view) fills to here
  DocFormats formats;
  int32_t shownPage = 0;  // the number of the printed or previewed page being drawn; 0 none
  FontNumberMap fonts;  // the document's font list; none: stored fonts are system numbers
};

inline int16_t DrawnFont(const DrawPass& pass, int16_t stored) { return pass.fonts ? pass.fonts(stored) : stored; }

class LayoutDrawing {
 public:
  LayoutDrawing(layout::WindowLayout& layout, DrawCanvas& canvas, FieldValues& values, const DrawPass& pass)
      : layout_(layout), canvas_(canvas), values_(values), pass_(pass) {}

  int Scale(int points) const;
  // The tables a measuring pass fills and a sliding pass moves objects by;
  // null: nothing slides.
  void SetSlideTables(SlideTables* tables) { slides_ = tables; }
  // A pen's width in pixels: one for a hairline (bit 7), none for 0, at
  // least one otherwise; below zoom 75 a point thicker before it is scaled,
  // so that thin pens stay apart from hairlines when zoomed out.
  int PenPixels(uint8_t width) const;
  int ScalePenPoints(int points) const;  // a pen of that many points, at least a pixel
  // A layout rectangle moved by (h, v) points, in pixels.
  PixelRect ToPixels(const layout::LayoutRect& r, int h, int v) const;
  // Draws part `index` with its top at layout position v (points), objects moved by h.
  void DrawLayoutPart(int16_t index, int h, int v, const PixelRect* clip, bool wholeWindow = true);
  // Draws one object record moved by (h, v) points.
  void DrawObjectRecord(const layout::LayoutObjectRecord& record, int16_t index, int h, int v);
  // The pixel rectangles of each repetition of a field object moved by (h, v).
  int RepetitionRects(const layout::LayoutObjectRecord& record, int h, int v, PixelRect* rects, int most);
  // Where the items of a check-box or radio-button field lie in a
  // repetition's rectangle, measured on this drawing's canvas.
  // The distance in points from one row of a portal object to the next:
  // where its fields lie in row n is their place in row 1 moved down by
  // (n - 1) steps.
  int PortalRowStep(const layout::LayoutObjectRecord& portal);
  // Row n (1-based) of a portal moved by (h, v) points, in pixels: the
  // whole width of the portal, as its fill is drawn.
  PixelRect PortalRowRect(const layout::LayoutObjectRecord& portal, int h, int v, int row);
  // The scroll bar of a portal that has one (flag 0x01) moved by (h, v) points, in pixels.
  PixelRect PortalScrollBarRect(const layout::LayoutObjectRecord& portal, int h, int v);
  // The portal's scroll value and maximum in pixels: the rows scrolled out
  // above the first one shown, and above the last first row there can be,
  // times the row height (given in *rowPixels).
  void PortalScrollRange(const layout::LayoutObjectRecord& portal, int16_t index, int32_t* value, int32_t* maximum,
                         int* rowPixels = nullptr);
  int ArrowHeight() { return Scale(13); }
  // The scroll bar of a portal or scrolling field in `colour` on
  // `background`: with a value and maximum above 0 the track is grey and
  // shows the thumb. The arrow `pressed` names (an arrow held down with
  // the mouse inside it) shows pressed: filled in `colour`, its triangle in
  // `background`.
  void DrawScrollBar(const PixelRect& rect, uint32_t colour, int32_t value = 0, int32_t maximum = 0,
                     uint32_t background = 0xFFFFFF, ScrollBarHit pressed = ScrollBarHit::kOutside);
  // The scroll bar of the scrolling field being edited: black on the
  // field's fill (white without one), white on a black fill.
  void DrawActiveFieldScrollBar(const layout::LayoutObjectRecord& field, const PixelRect& rect, int32_t value,
                                int32_t maximum, ScrollBarHit pressed = ScrollBarHit::kOutside);
  // Layout mode's frame of every button (layout_mode_marks.cpp): with
  // kDrawButtons each group carrying a button step is framed in grey, two
  // pixels outside its bounds. Group markers are no part's drawing.
  void DrawButtonFrames();
  ChoiceLayout ChoiceLayoutOf(const layout::FieldTextStyle& style, const PixelRect& rect,
                              const std::vector<std::string>& items);

 private:
  void FillPartBackground(const layout::PartRecord& part, int h, int v, bool wholeWindow);
  // The marks of a sliding object drawn at `rect` (layout_mode_marks.cpp):
  // an arrow pointing left at its right edge (a field's or a text's with
  // symbols, else its left edge) when it slides left, one pointing up at
  // its bottom (else its top) when it slides up.
  void DrawSlideMarks(const layout::LayoutObjectRecord& record, const PixelRect& rect);
  // The measuring pass: what an object's value leaves free of its rectangle.
  void MeasureObject(const layout::LayoutObjectRecord& record, int16_t index);
  void MeasureField(const layout::LayoutObjectRecord& record, int* freeWidth, int* freeHeight);
  void MeasureStyledLines(const layout::LayoutObjectRecord& record, const layout::FieldTextStyle& style,
                          const std::string& text, int* freeHeight);
  // Stacked repetitions (repetitions above 1) shown; 1 for any other field.
  int StackedRepetitions(const layout::LayoutObjectRecord& record);
  layout::LayoutRect RepetitionBounds(const layout::LayoutObjectRecord& record, int count, int i);
  void MeasureRepetitions(const layout::LayoutObjectRecord& record, int16_t index);
  void SlideRepetitions(layout::LayoutObjectRecord* record, int16_t index);
  // The points of the rows a portal's records leave empty; used: the rows they fill.
  int PortalFreeHeight(const layout::LayoutObjectRecord& record, int16_t index, int* used);
  // The free width and height (points) of lines of text in a rectangle.
  void MeasureLines(const std::string& text, const layout::TextCharStyle& style, const layout::LayoutRect& bounds,
                    int* freeWidth, int* freeHeight);
  // A field's style, or the plain one when it has none stored.
  void LoadFieldStyle(const layout::LayoutObjectRecord& record, uint8_t* buffer);
  // The text a repetition of a field shows, formatted ("?" for a number
  // wider than pixelWidth); *negative for a negative number.
  std::string FieldDisplayText(const layout::LayoutObjectRecord& record, const layout::FieldTextStyle& style,
                               int repetition, int pixelWidth, bool* negative);
  // A text object's text with its symbols replaced, and its style; the
  // merged values drawn in a colour of their own go to `coloured`.
  bool TextObjectText(const layout::LayoutObjectRecord& record, uint8_t* styleBuffer, std::string* text,
                      std::vector<ColouredSpan>* coloured = nullptr);
  // The text a merge field of the text object shows: the formatted value of
  // the field its brackets encode (in the format's negative colour when it
  // asks for one), or in layout mode the field's name.
  bool MergeFieldText(const layout::LayoutObjectRecord& record, const uint8_t* styleBuffer,
                      const std::string& between, bool names, MergedValue* value);
  // The object drawn by its type, unrotated, in `rect`.
  void DrawObjectBody(const layout::LayoutObjectRecord& record, int16_t index, const PixelRect& rect, int h, int v);
  // A field, text or picture turned by a quarter turn (rotated_drawing.cpp).
  void DrawRotatedObject(const layout::LayoutObjectRecord& record, int16_t index, int h, int v);
  // The part's state an object is drawn in, given to a drawing of it elsewhere.
  void ShareObjectState(LayoutDrawing* inner) const;
  void DrawField(const layout::LayoutObjectRecord& record, int16_t index, const PixelRect& rect, int h, int v);
  void DrawFieldText(const layout::LayoutObjectRecord& record, const layout::FieldTextStyle& style,
                     const PixelRect& rect, int repetition);
  bool DrawStyledFieldText(const std::string& text, const layout::FieldTextStyle& style, uint32_t colour,
                           const std::vector<uint8_t>& runs, const std::vector<uint8_t>& paragraphs,
                           const TextLook& look, const PixelRect& rect);
  // The block the surface's text engine lays a field's text out from; false
  // when plain lines show it as the engine would.
  bool StyledBlockOf(const std::string& text, const layout::FieldTextStyle& style, uint32_t colour,
                     const std::vector<uint8_t>& runs, const std::vector<uint8_t>& paragraphs, const TextLook& look,
                     const PixelRect& rect, StyledTextBlock* block);
  void DrawBaselineRule(const layout::FieldTextStyle& style, const PixelRect& rect, int baseline);
  void DrawChoices(const layout::LayoutObjectRecord& record, int16_t index, const layout::FieldTextStyle& style,
                   const PixelRect& frame, const PixelRect& rect, int repetition);
  void DrawPortal(const layout::LayoutObjectRecord& record, int16_t index, int h, int v);
  layout::PortalStyle PortalStyleOf(const layout::LayoutObjectRecord& record);
  int PortalRowStep(const layout::LayoutObjectRecord& record, const layout::PortalStyle& style,
                    const PixelRect& points, PixelRect* first);
  void DrawText(const layout::LayoutObjectRecord& record, const PixelRect& rect, int16_t index);
  void DrawContainer(const layout::LayoutObjectRecord& record, const layout::FieldTextStyle& style,
                     const PixelRect& rect, int repetition);
  void DrawSoundIcon(const PixelRect& box);
  void DrawOleObjectFrame(const ContainerPicture& picture, const PixelRect& r);
  void DrawPictureObject(const layout::LayoutObjectRecord& record, const PixelRect& rect);
  // A value's picture, sound icon or placeholder in `rect` by `format`; a
  // picture object's (`filled`) picture or icon first fills the rectangle
  // with its fill pattern in `fillColour`, unless that is white.
  void DrawValuePicture(const ContainerPicture& picture, const PixelRect& rect, uint16_t format, bool filled,
                        uint8_t fillPattern, uint32_t fillColour, uint32_t keyColour);
  void DrawShape(const layout::LayoutObjectRecord& record, const PixelRect& rect);
  void DrawBorder(const PixelRect& rect, const layout::GraphicFormat& pen, uint8_t sides);
  // The frame of a picture or portal: with a pen and a fill, its drop
  // shadow (the body filled above it) or its bevel in the fill's shades
  // (embossed inside the pen, engraved outside it); then the pen. The
  // rectangle left inside them.
  PixelRect DrawFrameEffects(const PixelRect& rect, const layout::GraphicFormat& pen, const layout::GraphicFormat& fill);
  static ShapeKind KindOf(uint8_t objectType);
  // The 8 x 8 pattern of a pen or fill pattern index.
  void PatternRows(uint8_t index, uint8_t (&rows)[8]);
  // A strip of a pen (a border's side, a separator) and a shape's frame of
  // the given width, solid or in the pen's pattern (Visible pens only).
  void PenStrip(const PixelRect& r, const layout::GraphicFormat& pen);
  void FrameShape(ShapeKind kind, const PixelRect& r, int width, int diameter, const layout::GraphicFormat& pen);
  // Filled solid, or with the fill pattern of that index (Visible patterns only).
  void FillShape(ShapeKind kind, const PixelRect& r, int diameter, uint32_t colour, uint8_t pattern = kSolidFill);
  // The bevel `width` wide of an embossed or engraved fill (its effect),
  // drawn in the fill's pattern.
  void DrawBevel(ShapeKind kind, const PixelRect& r, int diameter, int width, const layout::GraphicFormat& fill);
  // A drop shadow's offset: the pen's width (at least a point), one more
  // for `extra` (a rounded rectangle's visible pen), scaled as pens are.
  int ShadowPixels(const layout::GraphicFormat& pen, bool extra) const;
  std::vector<LookRun> RunLooks(const std::vector<XStyleScrapElement>& runs);
  std::vector<TextPiece> LinePieces(const std::string& text, size_t start, size_t end,
                                    const std::vector<LookRun>& runs, const TextLook& fieldLook);
  // Draws a line's pieces one after the other on one baseline, placed by
  // the paragraph flags' alignment; answers the baseline and the height of
  // the tallest piece.
  void DrawTextLine(const std::vector<TextPiece>& pieces, const PixelRect& rect, uint16_t paragraphFlags,
                    int* baseline, int* height);
  // A line's baseline and tallest height in `rect`; answers its width.
  int LineMetrics(const std::vector<TextPiece>& pieces, const PixelRect& rect, uint16_t paragraphFlags,
                  int* baseline, int* height);
  // Pieces one after the other from `left`; answers where they end.
  int DrawPieces(const std::vector<TextPiece>& pieces, int left, int baseline, const PixelRect& clip);
  // A line holding tabs: its parts at the paragraph's tab stops, the first
  // at `indent` pixels.
  // A line that begins a paragraph, placed by its indents (16.16 points)
  // and tab stops; the default paragraph leaves it as DrawTextLine does.
  void DrawParagraphLine(const std::vector<TextPiece>& pieces, const PixelRect& rect, const XParaStyle& paragraph,
                         uint16_t paragraphFlags, int* baseline, int* height, bool firstLine = true);
  // A text object's lines as [start, end) of its text: broken at returns
  // and, with `wrap`, after the last word that fits `width` pixels less the
  // paragraph's indents (the blanks where a line breaks belong to neither).
  std::vector<std::pair<size_t, size_t>> TextLines(const std::string& text, const std::vector<LookRun>& looks,
                                                   const TextLook& look, const XParaStyle& paragraph, int width,
                                                   bool wrap);
  // A text object that grows to its text (text flag 0x20): its rectangle
  // given the height of its lines and its margins.
  PixelRect GrowToTextBounds(const PixelRect& rect, size_t lines, int lineHeight) const;
  void DrawTabbedLine(const std::vector<TextPiece>& pieces, const PixelRect& rect, const XParaStyle& paragraph,
                      bool firstLine, int indent, uint16_t paragraphFlags, int* baseline, int* height);
  // A field's own stored paragraph scrap (machine order) when its style
  // says it has one; empty otherwise.
  std::vector<uint8_t> OwnParagraphs(const layout::LayoutObjectRecord& record, const layout::TextCharStyle& style);
  // A line in one look: the style's, in the colour given.
  void DrawTextLine(const std::string& text, const PixelRect& rect, const layout::TextCharStyle& style,
                    uint32_t colour, int* baseline);

  layout::WindowLayout& layout_;
  DrawCanvas& canvas_;
  FieldValues& values_;
  DrawPass pass_;
  uint32_t partFill_ = 0xFFFFFF;
  bool partBody_ = false;
  // While a part's objects are drawn, and whether that part is filled solid white.
  bool partObjects_ = false, partSolidWhite_ = false;
  SlideTables* slides_ = nullptr;
  // In a sliding pass, the rows a sliding portal keeps (the rows its
  // records used when measured); -1 all of them.
  int portalRowsKept_ = -1;
  // In a sliding pass, the places of the repetitions of the field being drawn.
  std::vector<layout::LayoutRect> slidRepetitions_;
};

// Whether a fill or pen draws anything: pattern 1 is none.
inline bool Visible(const layout::GraphicFormat& f) { return f.pattern > 1; }

}  // namespace tabulo::browse
