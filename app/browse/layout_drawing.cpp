// Parts, fields, texts, lines and shapes of a layout drawn onto a canvas.
#include "layout_drawing.h"

#include "drawing_colours.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "drawing_colours.h"
#include "fields/field_area.h"
#include "fixed_math.h"
#include "layout_parts.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "paragraph_code.h"
#include "portal_rows.h"
#include "rotated_drawing.h"
#include "rotation_transform.h"
#include "scraps.h"
#include "store_key.h"
#include "string_kit.h"
#include "tab_placement.h"
#include "table_drawing.h"

namespace tabulo::browse {
namespace {

using layout::FieldTextStyle;
using layout::GraphicFormat;
using layout::LayoutObjectRecord;
using layout::TextCharStyle;

constexpr uint8_t kTextHoldsSymbols = 0x08;  // a text object's flag
// A text object's flags: its lines do not wrap (its width is kept), and
// it grows to its text's bounds.
constexpr uint8_t kTextKeepsWidth = 0x02, kTextGrowsToText = 0x20;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kLightGrey = 0xC0C0C0, kGrey = 0x808080, kDarkGrey = 0x404040;

uint32_t Colour(const GraphicFormat& f) { return layout::ColourOf(f.colour); }

TextLook LookOf(const TextCharStyle& style, int pixels, const DrawPass& pass) {
  TextLook look;
  look.font = DrawnFont(pass, style.font);
  look.size = pixels > 0 ? pixels : 1;
  look.face = layout::SurfaceFaceOf(style.face);
  look.colour = layout::ColourOf(style.colour);
  return look;
}

// The colour its number format shows negative numbers in, from a field's
// style or a text's with symbols (the format's bytes 14 to 17).
uint32_t NegativeColour(const uint8_t* style) { return layout::ColourOf(style + 32); }

}  // namespace

bool FieldValues::IsEnterable(const LayoutObjectRecord& object) {
  uint8_t kind = object.kind.field.storageKind;
  return (kind == 1 || kind == 5) && !(object.stateFlags & (layout::kStateNoAccess | layout::kStateReadOnly)) &&
         !(object.kind.field.fieldOptions & 0x04);
}

int LayoutDrawing::Scale(int points) const {
  long long scaled = (long long)points * pass_.resolution * pass_.zoom;
  long long unit = 72LL * 100;
  return int(scaled >= 0 ? (scaled + unit / 2) / unit : -((-scaled + unit / 2) / unit));
}

int LayoutDrawing::PenPixels(uint8_t width) const {
  if (width & 0x80) return 1;  // a hairline is one pixel at every zoom
  int points = width & 0x7F;
  if (points == 0) return 0;
  return ScalePenPoints(points);
}

int LayoutDrawing::ScalePenPoints(int points) const {
  return std::max(Scale(pass_.zoom >= 75 ? points : points + 1), 1);
}

PixelRect LayoutDrawing::ToPixels(const layout::LayoutRect& r, int h, int v) const {
  auto clamp = [](int n) { return std::min(n, 0x7FFF); };
  return PixelRect{clamp(pass_.originV + Scale(r.top + v)), clamp(pass_.originH + Scale(r.left + h)),
                   clamp(pass_.originV + Scale(r.bottom + v)), clamp(pass_.originH + Scale(r.right + h))};
}

void LayoutDrawing::FillPartBackground(const layout::PartRecord& part, int h, int v, bool wholeWindow) {
  layout::LayoutRect r{int16_t(0), int16_t(0), part.height, int16_t(8000)};
  PixelRect rect = ToPixels(r, h, v);
  if (wholeWindow) {
    if (pass_.listView && part.type == layout::kHeader) rect.bottom -= Scale(1);
    else if (pass_.listView && part.type == layout::kFooter) rect.top += Scale(1);
    bool last = &part == &layout_.parts.back();
    if ((pass_.listView && part.type == layout::kTrailingGrandSummary) || (!pass_.listView && last))
      rect.bottom = std::max(rect.bottom, pass_.contentBottom);
  }
  canvas_.FillRect(rect, partFill_);
}

void LayoutDrawing::DrawLayoutPart(int16_t index, int h, int v, const PixelRect* clip, bool wholeWindow) {
  if (index < 0 || index >= int16_t(layout_.parts.size())) return;
  const layout::PartRecord& part = layout_.parts[size_t(index)];
  if (part.flags & layout::kPartDeleted) return;
  if (clip != nullptr) canvas_.SetClip(*clip);
  partBody_ = part.type == layout::kBody;
  int objectOffset = v - part.top;
  partFill_ = kWhite;
  if (part.fill.pattern > 1 && Colour(part.fill) != kWhite) {
    partFill_ = Colour(part.fill);
    if (!(pass_.flags & (kDrawMeasuring | kDrawUpdate))) FillPartBackground(part, h, v, wholeWindow);
  }
  // A printed or previewed table view: the header row over the header
  // part's bottom, the grid around each row.
  const bool printedTable = layout_.tableVariantActive && (pass_.flags & kDrawPrintValues) &&
                            !(pass_.flags & (kDrawMeasuring | kDrawUpdate));
  const int partLeft = pass_.originH + Scale(h), partTop = pass_.originV + Scale(v);
  const int partBottom = pass_.originV + Scale(v + part.height);
  if (printedTable && part.type == layout::kHeader)
    DrawPrintedTableHeader(canvas_, layout_, pass_, partLeft, partBottom,
                           [this](const LayoutObjectRecord& column) { return ColumnTitleOf(values_, column); });
  int16_t count = 0;
  LayoutObjectRecord* records = layout::LookupLayoutEntry(layout_.id, &count);
  const bool measuring = slides_ != nullptr && (pass_.flags & kDrawMeasuring);
  partObjects_ = true;
  partSolidWhite_ = part.fill.pattern == 2 && Colour(part.fill) == kWhite;
  for (int16_t object : layout::PartObjects(part, count)) {
    const LayoutObjectRecord& record = records[object];
    if (record.objectType == layout::kGroupEnd || record.objectType == layout::kGroupStart) continue;
    if (record.portalIndex >= 0) continue;  // its portal draws it, once a row
    if (measuring) MeasureObject(record, object);
    else DrawObjectRecord(record, object, h, objectOffset);
  }
  partObjects_ = false;
  if (printedTable && part.type == layout::kBody) DrawPrintedTableGrid(canvas_, layout_, pass_, partLeft, partTop, partBottom);
  // The objects measured, each one's shift and the part's loss follow.
  if (measuring) slides_->ComputePartSlides(part.top + part.height);
  if (clip != nullptr) canvas_.SetClip(PixelRect{});
}

void LayoutDrawing::MeasureObject(const LayoutObjectRecord& given, int16_t index) {
  if (given.stateFlags & layout::kStateRemoved) return;
  // A quarter-turned object is measured as it is drawn, unrotated, and the
  // room it leaves is turned with it below.
  const bool turned = IsTurnedObject(given);
  LayoutObjectRecord flat = given;
  if (turned) {
    flat.rotation = 0;
    flat.bounds = UnrotatedBounds(given.bounds, given.rotation);
  }
  const LayoutObjectRecord& record = flat;
  const layout::LayoutRect& b = record.bounds;
  const bool sliding = (record.objectFlags & (kObjectSlidesUp | kObjectSlidesLeft)) != 0;
  int freeWidth = 0, freeHeight = 0;
  if (record.objectFlags & layout::kObjectNoPrint) {
    // Not printed: a sliding one gives up all of its room.
    if (sliding) {
      freeWidth = b.right - b.left;
      freeHeight = b.bottom - b.top;
    }
  } else if (record.objectType == layout::kFieldObject && StackedRepetitions(record) > 1 &&
             !(record.stateFlags & layout::kStateNoAccess) && !turned) {
    MeasureRepetitions(record, index);
    return;
  } else if (record.objectType == layout::kFieldObject) {
    if (!turned || StackedRepetitions(record) <= 1 || (record.stateFlags & layout::kStateNoAccess))
      MeasureField(record, &freeWidth, &freeHeight);
  } else if (record.objectType == layout::kPortalObject && (record.objectFlags & kObjectSlidesUp)) {
    // A portal gives up the rows its records leave empty.
    int used = 0;
    freeHeight = PortalFreeHeight(record, index, &used);
    slides_->Record(b, index, 1, 0, freeHeight, int16_t(used), record.objectFlags);
    return;
  } else if (record.objectType == layout::kTextObject && sliding && (record.kind.text.flags & kTextHoldsSymbols)) {
    // Only a text with symbols changes from record to record.
    uint8_t buffer[layout::kStyleBufferSize];
    std::string text;
    if (TextObjectText(record, buffer, &text))
      MeasureLines(text, *reinterpret_cast<const TextCharStyle*>(buffer), b, &freeWidth, &freeHeight);
  }
  if (turned) TurnFreeRoom(given.rotation, b, &freeWidth, &freeHeight);
  // Every other object frees nothing; it still stops what lies past it and is moved.
  slides_->Record(given.bounds, index, 1, freeWidth, freeHeight, 0, given.objectFlags);
}

int LayoutDrawing::StackedRepetitions(const LayoutObjectRecord& record) {
  if (record.kind.field.repetitions <= 1) return 1;
  return std::min<int>(record.kind.field.repetitions, std::max(values_.DefinedRepetitions(record), 1));
}

layout::LayoutRect LayoutDrawing::RepetitionBounds(const LayoutObjectRecord& record, int count, int i) {
  layout::LayoutRect r = record.bounds;
  const int extent = r.bottom - r.top;
  r.top = int16_t(record.bounds.top + extent * i / count);
  r.bottom = int16_t(record.bounds.top + extent * (i + 1) / count);
  return r;
}

// Each repetition of a field stacked down the page records what its value
// leaves free; an empty one gives up its separator too. Below the last one
// an entry of no height carries the chain on to what lies under the field,
// and the field itself records the room of all of them.
void LayoutDrawing::MeasureRepetitions(const LayoutObjectRecord& record, int16_t index) {
  const layout::LayoutRect& b = record.bounds;
  const int count = StackedRepetitions(record), width = b.right - b.left, height = b.bottom - b.top;
  uint8_t buffer[layout::kStyleBufferSize];
  LoadFieldStyle(record, buffer);
  const FieldTextStyle& style = *reinterpret_cast<const FieldTextStyle*>(buffer);
  const bool separatorPen = (style.borderFlags & 0x10) && Visible(style.pen) && (style.pen.width & 0x7F);
  const int separator = separatorPen ? (style.pen.width & 0x7F) : 1;
  const uint8_t kind = record.kind.field.displayKind;
  int summed = 0, smallest = 0x7FFF;
  bool allEmpty = true;
  layout::LayoutRect last = b;
  for (int i = 0; i < count; ++i) {
    const layout::LayoutRect r = RepetitionBounds(record, count, i);
    int freeWidth = 0, freeHeight = 0;
    bool empty = false;
    if (kind != kCheckBoxKind && kind != kRadioButtonKind) {
      if (record.kind.field.dataType == core::kContainerType) {
        ContainerPicture picture;
        empty = (pass_.flags & kDrawBlankRecord) || !values_.ContainerPictureOf(record, i + 1, &picture);
        if (empty) {
          freeWidth = r.right - r.left;
          freeHeight = r.bottom - r.top;
        }
      } else {
        bool negative = false;
        const std::string text = FieldDisplayText(record, style, i + 1, Scale(width), &negative);
        empty = text.empty();
        MeasureLines(text, style.text, r, &freeWidth, &freeHeight);
      }
    }
    if (empty && freeHeight > 0) freeHeight += separator;
    allEmpty = allEmpty && empty;
    summed += freeHeight;
    smallest = std::min(smallest, freeWidth);
    slides_->Record(r, index, int16_t(i + 1), freeWidth, freeHeight, 0, record.objectFlags);
    last = r;
  }
  const layout::LayoutRect below{int16_t(last.bottom + 1), b.left, int16_t(last.bottom + 1), b.right};
  slides_->Record(below, index, int16_t(count + 1), width, allEmpty ? height - summed : 0, 0, record.objectFlags);
  if (allEmpty) slides_->Record(b, index, 0, width, height, 0, record.objectFlags);
  else slides_->Record(b, index, 0, smallest, summed, 0, record.objectFlags);
}

// The sliding pass's places of a stacked field and its repetitions: the
// field's top moves by its own shift, its bottom by the shift of the entry
// below its last repetition, each repetition by its own.
void LayoutDrawing::SlideRepetitions(LayoutObjectRecord* record, int16_t index) {
  const int count = StackedRepetitions(*record);
  slidRepetitions_.clear();
  for (int i = 0; i < count; ++i) {
    layout::LayoutRect r = RepetitionBounds(*record, count, i);
    slides_->Apply(&r, index, int16_t(i + 1), record->objectFlags);
    if (r.bottom < r.top) r.bottom = r.top;
    slidRepetitions_.push_back(r);
  }
  const layout::LayoutRect b = record->bounds;
  int left = 0, up = 0;
  slides_->Shifts(b, index, 0, &left, &up);
  if (record->objectFlags & kObjectSlidesLeft) {
    layout::LayoutRect across = b;
    slides_->Apply(&across, index, 0, kObjectSlidesLeft);
    record->bounds.left = across.left;
    record->bounds.right = across.right;
  }
  const layout::LayoutRect last = RepetitionBounds(*record, count, count - 1);
  const layout::LayoutRect below{int16_t(last.bottom + 1), b.left, int16_t(last.bottom + 1), b.right};
  const SlideEntry* end = slides_->VerticalEntry(below, index, int16_t(count + 1));
  record->bounds.top = int16_t(b.top - up);
  if (end != nullptr) {
    record->bounds.bottom = int16_t(b.bottom - end->shift);
    // A field that gives up all of its height vanishes.
    if (b.bottom - b.top == end->free) record->bounds.bottom = record->bounds.top;
  }
  if (record->bounds.bottom < record->bounds.top) record->bounds.bottom = record->bounds.top;
}

int LayoutDrawing::PortalFreeHeight(const LayoutObjectRecord& record, int16_t index, int* used) {
  const int rows = record.kind.portal.rows;
  *used = 0;
  if (rows <= 0) return 0;
  if (!(pass_.flags & kDrawBlankRecord)) {
    bool extraRow = false;
    const int32_t firstRow = std::max<int32_t>(values_.PortalFirstRow(index), 1);
    bool open = values_.BeginPortalRows(index, record.tail.field.relationKey, firstRow, &extraRow);
    while (open && *used < rows && values_.NextPortalRow()) ++*used;
    values_.EndPortalRows();
  }
  return (rows - *used) * PortalRowStep(record);
}

void LayoutDrawing::MeasureField(const LayoutObjectRecord& record, int* freeWidth, int* freeHeight) {
  const layout::LayoutRect& b = record.bounds;
  const int width = b.right - b.left, height = b.bottom - b.top;
  if (record.stateFlags & layout::kStateNoAccess) {
    *freeWidth = width;
    *freeHeight = height;
    return;
  }
  // A field of several repetitions keeps its room and moves as one.
  if (std::abs(int(record.kind.field.repetitions)) > 1 && values_.DefinedRepetitions(record) > 1) return;
  const uint8_t kind = record.kind.field.displayKind;
  if (kind == kCheckBoxKind || kind == kRadioButtonKind) return;
  bool empty = false;
  uint8_t buffer[layout::kStyleBufferSize];
  LoadFieldStyle(record, buffer);
  const FieldTextStyle& style = *reinterpret_cast<const FieldTextStyle*>(buffer);
  std::string text;
  if (record.kind.field.dataType == 5) {
    ContainerPicture picture;
    empty = (pass_.flags & kDrawBlankRecord) || !values_.ContainerPictureOf(record, 1, &picture);
  } else {
    bool negative = false;
    text = FieldDisplayText(record, style, 1, Scale(b.right - b.left), &negative);
    empty = text.empty();
  }
  if (empty) {
    *freeWidth = width;
    *freeHeight = height;
  } else if (record.kind.field.dataType != 5) {
    MeasureLines(text, style.text, b, freeWidth, freeHeight);
    if (record.kind.field.dataType == core::kTextType) MeasureStyledLines(record, style, text, freeHeight);
  }
}

// Text the engine lays out (wrapped, at tab stops, in stored styles) keeps
// the height of the lines it lays out, which plain lines do not measure.
void LayoutDrawing::MeasureStyledLines(const LayoutObjectRecord& record, const FieldTextStyle& style,
                                       const std::string& text, int* freeHeight) {
  if ((pass_.flags & kDrawLayoutNames) || (style.text.paragraphFlags & 0x180)) return;
  std::vector<uint8_t> runs, paragraphs;
  if (!values_.ValueStyles(record, 1, &runs, &paragraphs)) {
    runs.clear();
    paragraphs.clear();
  }
  if (paragraphs.empty()) paragraphs = OwnParagraphs(record, style.text);
  const PixelRect frame = ToPixels(record.bounds, 0, 0);
  StyledTextBlock block;
  int pixels = 0;
  if (!StyledBlockOf(text, style, layout::ColourOf(style.text.colour), runs, paragraphs,
                     LookOf(style.text, Scale(style.text.size), pass_), frame, &block) ||
      !canvas_.StyledTextHeight(block, frame, &pixels))
    return;
  const long long unit = (long long)pass_.resolution * pass_.zoom;
  const int points = int((std::max(pixels, 0) * 7200LL + unit - 1) / unit);
  const int height = record.bounds.bottom - record.bounds.top;
  *freeHeight = std::max(height - points, 0);
}

// Text is measured as it prints: widths at the pass's scale, taken back to
// points and rounded up, so that a slide never cuts into a letter.
void LayoutDrawing::MeasureLines(const std::string& text, const TextCharStyle& style, const layout::LayoutRect& b,
                                 int* freeWidth, int* freeHeight) {
  const int width = b.right - b.left, height = b.bottom - b.top;
  if (text.empty()) {
    *freeWidth = width;
    *freeHeight = height;
    return;
  }
  const TextLook look = LookOf(style, Scale(style.size), pass_);
  const long long unit = (long long)pass_.resolution * pass_.zoom;
  int widest = 0, lines = 0;
  size_t start = 0;
  do {
    const size_t end = text.find('\r', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int pixels = line.empty() ? 0 : canvas_.TextWidth(line, look);
    // An italic line leans past its last letter by half of it.
    if ((look.face & 0x02) && !line.empty()) pixels -= canvas_.TextWidth(line.substr(line.size() - 1), look) / 2;
    widest = std::max(widest, int((std::max(pixels, 0) * 7200LL + unit - 1) / unit));
    ++lines;
    start = end == std::string::npos ? std::string::npos : end + 1;
  } while (start != std::string::npos);
  const int lineHeight = style.lineHeight > 0 ? style.lineHeight : style.size + 3;
  const int textHeight = (style.paragraphFlags & 0x180) ? height : lines * lineHeight;
  *freeWidth = (style.paragraphFlags & 0x01) ? std::max(width - widest - 1, 0) : 0;
  *freeHeight = std::max(height - textHeight, 0);
}

void LayoutDrawing::DrawObjectRecord(const LayoutObjectRecord& given, int16_t index, int h, int v) {
  if (given.stateFlags & layout::kStateRemoved) return;
  slidRepetitions_.clear();
  LayoutObjectRecord record = given;
  if (slides_ != nullptr && (pass_.flags & kDrawSliding) && given.portalIndex < 0 &&
      (given.objectFlags & (kObjectSlidesUp | kObjectSlidesLeft))) {
    if (given.objectType == layout::kPortalObject) {
      // A portal moves with its rows' objects, which are placed from it, and
      // keeps only the rows its records used.
      int left = 0, up = 0;
      slides_->Shifts(given.bounds, index, 1, &left, &up);
      if (given.objectFlags & kObjectSlidesLeft) h -= left;
      if (given.objectFlags & kObjectSlidesUp) {
        v -= up;
        if (const SlideEntry* entry = slides_->VerticalEntry(given.bounds, index, 1)) portalRowsKept_ = entry->extra;
      }
    } else if (given.objectType == layout::kFieldObject && StackedRepetitions(given) > 1 &&
               !(given.stateFlags & layout::kStateNoAccess) && !IsTurnedObject(given)) {
      if (given.objectFlags & kObjectSlidesUp) SlideRepetitions(&record, index);
      else slides_->Apply(&record.bounds, index, 0, given.objectFlags);
      if (record.bounds.bottom <= record.bounds.top) {  // it gave up all of its room
        slidRepetitions_.clear();
        return;
      }
    } else {
      slides_->Apply(&record.bounds, index, 1, given.objectFlags);
    }
  }
  if ((record.objectFlags & layout::kObjectNoPrint) && (pass_.flags & (kDrawMeasuring | kDrawPrintValues))) return;
  if ((pass_.flags & kDrawActiveField) && values_.IsActiveField(index)) return;  // its control draws it
  PixelRect rect = ToPixels(record.bounds, h, v);
  if (IsTurnedObject(record)) DrawRotatedObject(record, index, h, v);
  else DrawObjectBody(record, index, rect, h, v);
  slidRepetitions_.clear();
  if ((record.objectFlags & layout::kObjectNoPrint) && (pass_.flags & kDrawNonPrinting)) {
    PixelRect outset{rect.top - 2, rect.left - 2, rect.bottom + 2, rect.right + 2};
    canvas_.FrameRect(outset, 2, kGrey);
  }
  if ((pass_.flags & kDrawSlideMarks) && (record.objectFlags & (kObjectSlidesUp | kObjectSlidesLeft)))
    DrawSlideMarks(record, rect);
}

void LayoutDrawing::DrawObjectBody(const LayoutObjectRecord& record, int16_t index, const PixelRect& rect, int h,
                                   int v) {
  switch (record.objectType) {
    case layout::kFieldObject: DrawField(record, index, rect, h, v); break;
    case layout::kTextObject: DrawText(record, rect, index); break;
    case layout::kPictureObject: DrawPictureObject(record, rect); break;
    case layout::kPortalObject: DrawPortal(record, index, h, v); break;
    case layout::kRisingLine:
    case layout::kFallingLine:
    case layout::kRectangle:
    case layout::kRoundRectangle:
    case layout::kOval: DrawShape(record, rect); break;
    default: break;
  }
}

ShapeKind LayoutDrawing::KindOf(uint8_t objectType) {
  if (objectType == layout::kOval) return ShapeKind::kOval;
  return objectType == layout::kRoundRectangle ? ShapeKind::kRoundRectangle : ShapeKind::kRectangle;
}

void LayoutDrawing::PatternRows(uint8_t index, uint8_t (&rows)[8]) {
  PatternForFillIndex(index, [this](int number, uint8_t (&found)[8]) { return canvas_.PalettePattern(number, found); },
                      rows);
}

void LayoutDrawing::PenStrip(const PixelRect& r, const GraphicFormat& pen) {
  if (pen.pattern == kSolidFill) return canvas_.FillRect(r, Colour(pen));
  uint8_t rows[8];
  PatternRows(pen.pattern, rows);
  canvas_.FillPattern(r, rows, Colour(pen));
}

void LayoutDrawing::FrameShape(ShapeKind kind, const PixelRect& r, int width, int diameter, const GraphicFormat& pen) {
  const uint32_t colour = Colour(pen);
  if (pen.pattern == kSolidFill) {
    if (kind == ShapeKind::kOval) canvas_.FrameOval(r, width, colour);
    else if (diameter) canvas_.FrameRoundRect(r, width, diameter, colour);
    else canvas_.FrameRect(r, width, colour);
    return;
  }
  uint8_t rows[8];
  PatternRows(pen.pattern, rows);
  if (kind == ShapeKind::kOval) return canvas_.FrameOvalPattern(r, width, rows, colour);
  if (diameter) return canvas_.FrameRoundRectPattern(r, width, diameter, rows, colour);
  // Four strips: top and bottom across, the sides between them.
  const int across = std::min(width, std::max(r.bottom - r.top, 0)), down = std::min(width, std::max(r.right - r.left, 0));
  PenStrip(PixelRect{r.top, r.left, r.top + across, r.right}, pen);
  PenStrip(PixelRect{std::max(r.bottom - across, r.top + across), r.left, r.bottom, r.right}, pen);
  PenStrip(PixelRect{r.top + across, r.left, r.bottom - across, r.left + down}, pen);
  PenStrip(PixelRect{r.top + across, std::max(r.right - down, r.left + down), r.bottom - across, r.right}, pen);
}

void LayoutDrawing::FillShape(ShapeKind kind, const PixelRect& r, int diameter, uint32_t colour, uint8_t pattern) {
  if (pattern != kSolidFill) {
    // The fill's pattern: its set bits in the colour, the others white.
    uint8_t rows[8];
    PatternRows(pattern, rows);
    if (kind == ShapeKind::kOval) canvas_.FillOvalPattern(r, rows, colour);
    else if (kind == ShapeKind::kRoundRectangle && diameter > 0) canvas_.FillRoundRectPattern(r, diameter, rows, colour);
    else canvas_.FillPattern(r, rows, colour);
    return;
  }
  if (kind == ShapeKind::kOval) canvas_.FillOval(r, colour);
  else if (kind == ShapeKind::kRoundRectangle && diameter > 0) canvas_.FillRoundRect(r, diameter, colour);
  else canvas_.FillRect(r, colour);
}

// The two halves of an embossed (effect 1) or engraved (2) frame `width`
// wide: the upper-left in the fill lightened (darkened when engraved), the
// lower-right in the other, each in the fill's pattern (its clear bits
// white), which repeats from the surface's origin across the runs.
void LayoutDrawing::DrawBevel(ShapeKind kind, const PixelRect& r, int diameter, int width, const GraphicFormat& fill) {
  const uint32_t colour = Colour(fill);
  const uint32_t light = LightenedColour(colour), dark = DarkenedColour(colour);
  const bool engraved = fill.width == 2;
  uint8_t rows[8];
  if (fill.pattern != kSolidFill) PatternRows(fill.pattern, rows);
  for (const bool upperLeft : {true, false}) {
    const uint32_t shade = upperLeft != engraved ? light : dark;
    for (const PixelRect& run : FrameHalfRuns(kind, r, width, diameter, upperLeft)) {
      if (fill.pattern == kSolidFill) canvas_.FillRect(run, shade);
      else canvas_.FillPattern(run, rows, shade);
    }
  }
}

int LayoutDrawing::ShadowPixels(const GraphicFormat& pen, bool extra) const {
  const int points = Visible(pen) ? (pen.width & 0x7F) : 0;
  return ScalePenPoints(std::max(points, 1) + (extra ? 1 : 0));
}

void LayoutDrawing::DrawShape(const LayoutObjectRecord& record, const PixelRect& given) {
  const GraphicFormat& pen = record.tail.graphic.pen;
  const GraphicFormat& fill = record.tail.graphic.fill;
  int width = pen.pattern > 1 ? PenPixels(pen.width) : 0;
  PixelRect rect = given;
  if (record.objectType == layout::kRisingLine || record.objectType == layout::kFallingLine) {
    if (width == 0) return;
    bool rising = record.objectType == layout::kRisingLine;
    int right = std::max(rect.left, rect.right - width), bottom = std::max(rect.top, rect.bottom - width);
    const int v1 = rising ? bottom : rect.top, v2 = rising ? rect.top : bottom;
    if (pen.pattern == kSolidFill) return canvas_.Line(rect.left, v1, right, v2, width, Colour(pen));
    uint8_t rows[8];
    PatternRows(pen.pattern, rows);
    canvas_.LinePattern(rect.left, v1, right, v2, width, rows, Colour(pen));
    return;
  }
  const ShapeKind kind = KindOf(record.objectType);
  const bool rounded = kind == ShapeKind::kRoundRectangle;
  // The corner follows the drawn size, so a zoomed rectangle may take the larger one.
  const int diameter = rounded ? RoundRectCorner(rect, Scale(16), Scale(10)) : 0;
  const uint8_t effect = fill.width;
  if (Visible(fill)) {  // without a fill neither the fill nor its effect shows
    const uint32_t colour = Colour(fill);
    if (effect == 4) {
      const int e = ShadowPixels(pen, rounded && width > 0);
      PixelRect shade{rect.top + e, rect.left + e, rect.bottom, rect.right};
      rect.right -= e;
      rect.bottom -= e;
      FillShape(kind, shade, diameter, DarkenedColour(colour));
    }
    FillShape(kind, rect, diameter, colour, fill.pattern);
    if (effect == 1 || effect == 2) {
      const int points = std::max(width > 0 ? (pen.width & 0x7F) : 0, 1) + (rounded && width > 0 ? 1 : 0);
      const int bevel = ScalePenPoints(points);
      PixelRect area = rect;
      int corner = diameter;
      if (effect == 1 && width > 0) {
        // Embossed: the pen frames the edge and the bevel lies inside it.
        const int inset = width - (rounded ? Scale(2) : 0);
        area = PixelRect{rect.top + inset, rect.left + inset, rect.bottom - inset, rect.right - inset};
        if (inset > 2) corner = std::max(diameter - inset - Scale(7), 0);
      }
      DrawBevel(kind, area, corner, bevel, fill);
      if (effect == 2 && width > 0) {
        // Engraved: the bevel lies at the edge and the pen inside it.
        const int inset = rounded ? std::max(bevel - Scale(2), 0) : width;
        rect = PixelRect{rect.top + inset, rect.left + inset, rect.bottom - inset, rect.right - inset};
      }
    }
  }
  if (width == 0) return;
  FrameShape(kind, rect, width, diameter, pen);
}

void LayoutDrawing::DrawBorder(const PixelRect& r, const GraphicFormat& pen, uint8_t sides) {
  if (!Visible(pen) || (pen.width & 0x7F) == 0 || !(sides & 0x0F)) return;
  int w = PenPixels(pen.width);
  if ((sides & 0x0F) == 0x0F) return FrameShape(ShapeKind::kRectangle, r, w, 0, pen);
  if (sides & 0x01) PenStrip(PixelRect{r.top, r.left, r.top + w, r.right}, pen);
  if (sides & 0x02) PenStrip(PixelRect{r.top, r.left, r.bottom, r.left + w}, pen);
  if (sides & 0x04) PenStrip(PixelRect{r.bottom - w, r.left, r.bottom, r.right}, pen);
  if (sides & 0x08) PenStrip(PixelRect{r.top, r.right - w, r.bottom, r.right}, pen);
}

void LayoutDrawing::DrawActiveFieldScrollBar(const LayoutObjectRecord& field, const PixelRect& rect, int32_t value,
                                             int32_t maximum, ScrollBarHit pressed) {
  uint8_t buffer[layout::kStyleBufferSize];
  LoadFieldStyle(field, buffer);
  const GraphicFormat& fill = reinterpret_cast<const FieldTextStyle*>(buffer)->fill;
  const uint32_t background = Visible(fill) ? Colour(fill) : kWhite;
  DrawScrollBar(rect, background == kBlack ? kWhite : kBlack, value, maximum, background, pressed);
}

void LayoutDrawing::DrawScrollBar(const PixelRect& r, uint32_t colour, int32_t value, int32_t maximum,
                                  uint32_t background, ScrollBarHit pressed) {
  ScrollBarParts parts = ScrollBarPartsOf(r, ArrowHeight(), value, maximum);
  canvas_.FillRect(r, background);
  if (maximum > 0 && parts.hasThumb) {
    canvas_.FillRect(parts.track, kGrey);  // the grey pattern's tone
    canvas_.FillRect(parts.thumb, background);
    canvas_.FrameRect(parts.thumb, 1, colour);
  }
  canvas_.FrameRect(r, 1, colour);
  canvas_.FrameRect(parts.up, 1, colour);
  canvas_.FrameRect(parts.down, 1, colour);
  // Each arrow's triangle, centred, pointing the way it scrolls; a pressed
  // arrow is filled and its triangle cut out of the fill.
  const int rows = std::max(Scale(4), 2);
  for (const PixelRect* arrow : {&parts.up, &parts.down}) {
    const bool up = arrow == &parts.up;
    const bool held = pressed == (up ? ScrollBarHit::kUpArrow : ScrollBarHit::kDownArrow);
    if (held) canvas_.FillRect(*arrow, colour);
    const int mid = (arrow->left + arrow->right) / 2, top = (arrow->top + arrow->bottom - rows) / 2;
    for (int row = 0; row < rows; ++row) {
      const int half = up ? row : rows - 1 - row;
      canvas_.FillRect(PixelRect{top + row, mid - half, top + row + 1, mid + half + 1}, held ? background : colour);
    }
  }
}

int LayoutDrawing::RepetitionRects(const LayoutObjectRecord& record, int h, int v, PixelRect* rects, int most) {
  int count = std::abs(int(record.kind.field.repetitions));
  count = std::max(1, std::min(count, values_.DefinedRepetitions(record)));
  count = std::min(count, most);
  if (!slidRepetitions_.empty()) {
    // The places the sliding pass gave them, taken once.
    count = std::min(count, int(slidRepetitions_.size()));
    for (int i = 0; i < count; ++i) rects[i] = ToPixels(slidRepetitions_[size_t(i)], h, v);
    slidRepetitions_.clear();
    return count;
  }
  bool across = record.kind.field.repetitions < 0;
  const layout::LayoutRect& b = record.bounds;
  int extent = across ? b.right - b.left : b.bottom - b.top;
  for (int i = 0; i < count; ++i) {
    layout::LayoutRect r = b;
    int from = extent * i / count, to = extent * (i + 1) / count;
    if (across) {
      r.left = int16_t(b.left + from);
      r.right = int16_t(b.left + to);
    } else {
      r.top = int16_t(b.top + from);
      r.bottom = int16_t(b.top + to);
    }
    rects[i] = ToPixels(r, h, v);
  }
  return count;
}

void LayoutDrawing::DrawTextLine(const std::string& text, const PixelRect& rect, const TextCharStyle& style,
                                 uint32_t colour, int* baseline) {
  TextLook look = LookOf(style, Scale(style.size), pass_);
  look.colour = colour;
  int height = 0;
  DrawTextLine({TextPiece{text, look}}, rect, style.paragraphFlags, baseline, &height);
}

int LayoutDrawing::LineMetrics(const std::vector<TextPiece>& pieces, const PixelRect& rect, uint16_t paragraphFlags,
                               int* baseline, int* height) {
  int ascent = 0, descent = 0, width = 0;
  for (const TextPiece& piece : pieces) {
    int pieceAscent = 0, pieceDescent = 0;
    canvas_.FontMetrics(piece.look, &pieceAscent, &pieceDescent);
    ascent = std::max(ascent, pieceAscent);
    descent = std::max(descent, pieceDescent);
    if (!piece.text.empty()) width += canvas_.TextWidth(piece.text, piece.look);
  }
  *height = ascent + descent;
  *baseline = rect.top + ascent + 1;
  if (paragraphFlags & 0x80) *baseline = rect.top + (rect.bottom - rect.top - ascent - descent) / 2 + ascent;
  return width;
}

int LayoutDrawing::DrawPieces(const std::vector<TextPiece>& pieces, int left, int baseline, const PixelRect& clip) {
  for (const TextPiece& piece : pieces) {
    if (piece.text.empty()) continue;
    canvas_.Text(left, baseline, piece.text, piece.look, clip);
    left += canvas_.TextWidth(piece.text, piece.look);
  }
  return left;
}

void LayoutDrawing::DrawTextLine(const std::vector<TextPiece>& pieces, const PixelRect& rect, uint16_t paragraphFlags,
                                 int* baseline, int* height) {
  const int width = LineMetrics(pieces, rect, paragraphFlags, baseline, height);
  if (width == 0) return;
  int left = rect.left + 1;
  if (paragraphFlags & 0x04) left = rect.right - 1 - width;
  else if (paragraphFlags & 0x02) left = rect.left + (rect.right - rect.left - width) / 2;
  DrawPieces(pieces, left, *baseline, rect);
}

namespace {
// A line's pieces cut at its tabs: the pieces of each tab-separated part.
std::vector<std::vector<TextPiece>> TabParts(const std::vector<TextPiece>& pieces) {
  std::vector<std::vector<TextPiece>> parts(1);
  for (const TextPiece& piece : pieces) {
    size_t from = 0;
    for (size_t tab = piece.text.find('\t'); tab != std::string::npos; tab = piece.text.find('\t', from)) {
      if (tab > from) parts.back().push_back({piece.text.substr(from, tab - from), piece.look});
      parts.emplace_back();
      from = tab + 1;
    }
    if (from < piece.text.size()) parts.back().push_back({piece.text.substr(from), piece.look});
  }
  return parts;
}

}  // namespace

// Each line ends at a return, so each begins a paragraph: the first line's
// indent is every line's, as the text engine lays them out.
void LayoutDrawing::DrawParagraphLine(const std::vector<TextPiece>& pieces, const PixelRect& rect,
                                      const XParaStyle& paragraph, uint16_t paragraphFlags, int* baseline,
                                      int* height, bool firstLine) {
  PixelRect placed = rect;
  const int indent = Scale(qte::RoundFixed(paragraph.sub.leftMargin) +
                           (firstLine ? qte::RoundFixed(paragraph.sub.firstIndent) : 0));
  placed.right -= Scale(qte::RoundFixed(paragraph.sub.rightMargin));
  bool tabbed = false;
  for (const TextPiece& piece : pieces) tabbed = tabbed || piece.text.find('\t') != std::string::npos;
  if (tabbed) return DrawTabbedLine(pieces, placed, paragraph, firstLine, indent, paragraphFlags, baseline, height);
  placed.left += indent;
  if (placed.right < placed.left) placed.right = placed.left;
  DrawTextLine(pieces, placed, paragraphFlags, baseline, height);
}

// Tab stops lie from the line's unindented left edge, so a tabbed line is
// laid out from the left whatever its alignment.
void LayoutDrawing::DrawTabbedLine(const std::vector<TextPiece>& pieces, const PixelRect& rect,
                                   const XParaStyle& paragraph, bool firstLine, int indent, uint16_t paragraphFlags,
                                   int* baseline, int* height) {
  LineMetrics(pieces, rect, paragraphFlags, baseline, height);
  const std::vector<std::vector<TextPiece>> parts = TabParts(pieces);
  std::vector<int> widths;
  for (const std::vector<TextPiece>& part : parts) {
    int width = 0;
    for (const TextPiece& piece : part) width += canvas_.TextWidth(piece.text, piece.look);
    widths.push_back(width);
  }
  const WidthBefore before = [&](size_t n, char character) {
    int width = 0;
    for (const TextPiece& piece : parts[n]) {
      const size_t at = piece.text.find(character);
      if (at != std::string::npos) return width + canvas_.TextWidth(piece.text.substr(0, at), piece.look);
      width += canvas_.TextWidth(piece.text, piece.look);
    }
    return width;
  };
  const int origin = rect.left + 1;
  const std::vector<int> lefts = PlaceTabSegments(paragraph, firstLine, indent, widths, before, rect.right - origin,
                                                  PixelScale{pass_.resolution, pass_.zoom});
  for (size_t n = 0; n < parts.size(); ++n) DrawPieces(parts[n], origin + lefts[n], *baseline, rect);
}

namespace {
// Summary and global fields have no criteria in a find request: their
// values belong to the file, not to the request, and are not shown.
bool OutsideFindRequests(const LayoutObjectRecord& record) {
  uint8_t kind = record.kind.field.storageKind;
  return kind == core::kSummaryField || kind == core::kGlobalField;
}
// The paragraph a plain line is placed by, with its indents in whole points.
struct StoredIndents {
  int left = 0, first = 0, right = 0;
  XParaStyle paragraph;
};

// Takes the first stored paragraph's alignment into the style's flags and
// answers it with its indents; a damaged scrap changes nothing.
StoredIndents ApplyStoredParagraph(const std::vector<uint8_t>& paragraphs, TextCharStyle* style) {
  StoredIndents indents;
  std::vector<XParaScrapEntry> entries;
  if (!ReadParaScrap(paragraphs.data(), paragraphs.size(), &entries) || entries.empty()) return indents;
  indents.paragraph = entries.front().format;
  const XSubParaStyle& sub = indents.paragraph.sub;
  constexpr uint16_t kAlignmentFlags = 0x07;
  uint16_t flag = sub.alignment == kAlignCentre ? 0x02 : sub.alignment == kAlignRight ? 0x04 : 0x01;
  style->paragraphFlags = uint16_t((style->paragraphFlags & ~kAlignmentFlags) | flag);
  indents.left = qte::RoundFixed(sub.leftMargin);
  indents.first = qte::RoundFixed(sub.firstIndent);
  indents.right = qte::RoundFixed(sub.rightMargin);
  return indents;
}

}  // namespace

// A field's own paragraph, which places a value that stores none, or a text's.
std::vector<uint8_t> LayoutDrawing::OwnParagraphs(const LayoutObjectRecord& record, const TextCharStyle& style) {
  if (!(style.paragraphFlags & 0x20)) return {};
  return layout::ObjectParagraphScrap(layout_.id, record);
}

// The looks of a value's style runs: each run's font (a document font),
// point size, face and colour.
std::vector<LookRun> LayoutDrawing::RunLooks(const std::vector<XStyleScrapElement>& runs) {
  std::vector<LookRun> looks;
  for (const XStyleScrapElement& run : runs) {
    const XTextStyle& style = run.style;
    TextLook look;
    look.font = DrawnFont(pass_, style.font);
    look.size = std::max(Scale(style.size), 1);
    look.face = style.QDFace();  // the run's bold, italic, underline... in the port's bits
    look.colour = uint32_t(style.red >> 8) | uint32_t(style.green >> 8) << 8 | uint32_t(style.blue >> 8) << 16;
    looks.push_back({size_t(std::max<int32_t>(run.start, 0)), look});
  }
  return looks;
}

// The parts of text[start, end) in their looks: one piece in the field's
// look without runs, else a piece for each run the line crosses. An empty
// line takes the look of the run it stands in.
std::vector<TextPiece> LayoutDrawing::LinePieces(const std::string& text, size_t start, size_t end,
                                                 const std::vector<LookRun>& runs, const TextLook& fieldLook) {
  if (runs.empty()) return {{text.substr(start, end - start), fieldLook}};
  std::vector<TextPiece> pieces;
  for (size_t n = 0; n < runs.size(); ++n) {
    const size_t from = std::max(start, runs[n].start);
    const size_t to = n + 1 < runs.size() ? std::min(end, runs[n + 1].start) : end;
    const bool holdsEmptyLine =
        start == end && runs[n].start <= start && (n + 1 == runs.size() || runs[n + 1].start > start);
    if (from >= to && !holdsEmptyLine) continue;
    pieces.push_back({from < to ? text.substr(from, to - from) : std::string(), runs[n].look});
  }
  if (pieces.empty()) pieces.push_back({std::string(), fieldLook});
  return pieces;
}

std::string LayoutDrawing::FieldDisplayText(const LayoutObjectRecord& record, const FieldTextStyle& style,
                                            int repetition, int pixelWidth, bool* negative) {
  std::string text;
  *negative = false;
  if (pass_.flags & kDrawLayoutNames) {
    if (repetition == 1) text = (record.tail.field.relationKey[0] ? "::" : "") + values_.FieldName(record);
  } else if (!(pass_.flags & kDrawBlankRecord) && !((pass_.flags & kDrawFindMode) && OutsideFindRequests(record))) {
    bool read = values_.ValueText(record, repetition, &text);
    // Sample data: a repetition that holds nothing shows the field's sample.
    if ((pass_.flags & kDrawSampleData) && (!read || text.empty())) {
      text = values_.SampleText(record, repetition);
      read = !text.empty();
    }
    if (read)
      *negative = FormatValueByType(&text, reinterpret_cast<const uint8_t*>(&style), record.kind.field.dataType,
                                    !(pass_.flags & kDrawFindMode), pass_.formats);
  }
  // A number too wide for its field shows as "?".
  if (record.kind.field.dataType == 2 && !text.empty() && !(pass_.flags & kDrawLayoutNames)) {
    TextLook look = LookOf(style.text, Scale(style.text.size), pass_);
    if (canvas_.TextWidth(text, look) > pixelWidth - 1) text = "?";
  }
  return text;
}

void LayoutDrawing::DrawFieldText(const LayoutObjectRecord& record, const FieldTextStyle& style,
                                  const PixelRect& rect, int repetition) {
  bool negative = false;
  std::string text = FieldDisplayText(record, style, repetition, rect.right - rect.left, &negative);
  uint32_t colour = layout::ColourOf(style.text.colour);
  if (negative) colour = NegativeColour(reinterpret_cast<const uint8_t*>(&style));
  // A paragraph stored with a text value places its lines: its alignment
  // in place of the field's, its indents inside the field's edges. Its
  // style runs give each part of a line its font, size, face and colour.
  TextCharStyle charStyle = style.text;
  StoredIndents indents;
  std::vector<uint8_t> runBytes, paragraphs;
  std::vector<XStyleScrapElement> runs;
  if (record.kind.field.dataType == core::kTextType && !(pass_.flags & kDrawLayoutNames) && !text.empty() &&
      values_.ValueStyles(record, repetition, &runBytes, &paragraphs)) {
    if (!runBytes.empty() && !ReadStyleScrap(runBytes.data(), runBytes.size(), &runs)) runs.clear();
  }
  // A value without a paragraph of its own is placed by the field's: a
  // text, number, date or time value alike, and in layout mode the name
  // the field shows in its place.
  const bool ownParagraph = record.kind.field.dataType != core::kContainerType && !text.empty() && paragraphs.empty();
  if (ownParagraph) paragraphs = OwnParagraphs(record, style.text);
  if (!paragraphs.empty()) indents = ApplyStoredParagraph(paragraphs, &charStyle);
  TextLook fieldLook = LookOf(style.text, Scale(style.text.size), pass_);
  fieldLook.colour = colour;
  const bool styledValue = record.kind.field.dataType == core::kTextType && !(pass_.flags & kDrawLayoutNames);
  if ((styledValue || (ownParagraph && !paragraphs.empty())) &&
      DrawStyledFieldText(text, style, colour, runBytes, paragraphs, fieldLook, rect))
    return;
  const std::vector<LookRun> looks = RunLooks(runs);
  // A line per carriage return, down the repetition.
  PixelRect line = rect;
  size_t start = 0;
  int lineHeight = std::max(Scale(style.text.lineHeight > 0 ? style.text.lineHeight : style.text.size + 3), 1);
  int baseline = 0, height = 0;
  do {
    size_t end = text.find('\r', start);
    PixelRect placed = Intersect(line, rect);
    DrawParagraphLine(LinePieces(text, start, end == std::string::npos ? text.size() : end, looks, fieldLook), placed,
                      indents.paragraph, charStyle.paragraphFlags, &baseline, &height);
    DrawBaselineRule(style, rect, baseline);
    // A line with taller runs than the field's own text takes their height.
    line.top += runs.empty() ? lineHeight : std::max(lineHeight, height);
    start = end == std::string::npos ? std::string::npos : end + 1;
  } while (start != std::string::npos && line.top < rect.bottom);
}

namespace {
// Whether any line between returns is wider than `width` pixels.
bool LineTooWide(DrawCanvas& canvas, const std::string& text, const TextLook& look, int width) {
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    if (end > start && canvas.TextWidth(text.substr(start, end - start), look) > width) return true;
    start = end + 1;
  }
  return false;
}
}  // namespace

// Text that the plain lines cannot show as the field editor does (style
// runs, stored paragraphs, tabs, or a line wider than the field, which
// wraps) is laid out by the surface's text engine when it has one.
bool LayoutDrawing::StyledBlockOf(const std::string& text, const FieldTextStyle& style, uint32_t colour,
                                  const std::vector<uint8_t>& runs, const std::vector<uint8_t>& paragraphs,
                                  const TextLook& look, const PixelRect& rect, StyledTextBlock* block) {
  if (text.empty()) return false;
  if (runs.empty() && paragraphs.empty() && text.find('\t') == std::string::npos &&
      !LineTooWide(canvas_, text, look, rect.right - rect.left - 2))
    return false;
  block->text = text;
  block->font = style.text.font;
  block->size = style.text.size > 0 ? style.text.size : 12;
  block->face = style.text.face;
  block->colour = colour;
  block->paragraphFlags = style.text.paragraphFlags;
  block->runs = runs;
  block->paragraphs = paragraphs;
  block->zoom = Scale(100);
  return true;
}

bool LayoutDrawing::DrawStyledFieldText(const std::string& text, const FieldTextStyle& style, uint32_t colour,
                                        const std::vector<uint8_t>& runs, const std::vector<uint8_t>& paragraphs,
                                        const TextLook& look, const PixelRect& rect) {
  StyledTextBlock block;
  if (!StyledBlockOf(text, style, colour, runs, paragraphs, look, rect, &block)) return false;
  std::vector<int> baselines;
  if (!canvas_.StyledText(block, rect, &baselines)) return false;
  for (int baseline : baselines) DrawBaselineRule(style, rect, baseline);
  return true;
}

// The field's baseline under a line of text, or the rule of a blank form.
void LayoutDrawing::DrawBaselineRule(const FieldTextStyle& style, const PixelRect& rect, int baseline) {
  if ((style.borderFlags & 0x40) && Visible(style.baseline) && !(pass_.flags & kDrawEmphasis))
    canvas_.FillRect(PixelRect{baseline + 1, rect.left, baseline + 2, rect.right}, Colour(style.baseline));
  else if (pass_.flags & kDrawBlankUnderlines)
    canvas_.FillRect(PixelRect{baseline + 1, rect.left, baseline + 2, rect.right}, kBlack);
}

void LayoutDrawing::LoadFieldStyle(const LayoutObjectRecord& record, uint8_t* buffer) {
  if (layout::LoadObjectTextStyle(layout_.id, record, buffer)) return;
  std::memset(buffer, 0, layout::kStyleBufferSize);
  reinterpret_cast<FieldTextStyle*>(buffer)->text.size = 12;
  reinterpret_cast<FieldTextStyle*>(buffer)->pen = GraphicFormat{1, 0, {0, 0, 0, 0}};
  reinterpret_cast<FieldTextStyle*>(buffer)->fill = GraphicFormat{1, 0, {255, 255, 255, 0}};
  reinterpret_cast<FieldTextStyle*>(buffer)->baseline = GraphicFormat{1, 0, {0, 0, 0, 0}};
}

void LayoutDrawing::DrawField(const LayoutObjectRecord& record, int16_t index, const PixelRect& given, int h,
                              int v) {
  bool layoutMode = (pass_.flags & (kDrawLayoutNames | kDrawSampleData)) != 0;
  if (!layoutMode && (record.stateFlags & layout::kStateNoAccess)) {
    canvas_.FillRect(given, kLightGrey);
    return;
  }
  uint8_t buffer[layout::kStyleBufferSize];
  LoadFieldStyle(record, buffer);
  FieldTextStyle& style = *reinterpret_cast<FieldTextStyle*>(buffer);
  uint8_t kind = record.kind.field.displayKind;
  bool enterable = values_.IsEnterable(record);
  bool emphasis = (pass_.flags & kDrawEmphasis) && enterable;
  GraphicFormat pen = style.pen;
  uint8_t sides = style.borderFlags;
  if (pass_.flags & kDrawBlankBoxes) {
    sides |= 0x1F;
    pen = GraphicFormat{2, 1, {0, 0, 0, 0}};
  }
  if (pass_.flags & kDrawBlankUnderlines) sides |= 0x40;
  PixelRect rect = given;
  uint8_t effect = style.fill.width;
  int shadow = effect == 4 ? ShadowPixels(pen, false) : 0;
  if (shadow) {
    canvas_.FillRect(PixelRect{rect.top + shadow, rect.left + shadow, rect.bottom, rect.right},
                     DarkenedColour(Colour(style.fill)));
    rect.right -= shadow;
    rect.bottom -= shadow;
  }
  if (kind != 2) {
    if (Visible(style.fill)) FillShape(ShapeKind::kRectangle, rect, 0, Colour(style.fill), style.fill.pattern);
    else if ((pass_.flags & kDrawRecordDisplay) && (record.objectFlags & 0x404) == 0x004 && partBody_)
      canvas_.FillRect(rect, partFill_);
  }
  int penWidth = Visible(pen) && (pen.width & 0x7F) ? PenPixels(pen.width) : 0;
  PixelRect textArea = rect;
  PixelRect reps[64];
  int count = RepetitionRects(record, h, v, reps, 64);
  if (kind == 5 && count == 1) {
    PixelRect bar{rect.top, rect.right - Scale(13), rect.bottom, rect.right};
    textArea.right = bar.left + 1;
    reps[0].right = textArea.right;
    if (emphasis || (pass_.flags & kDrawFieldBoundaries) || (sides & 0x08)) DrawScrollBar(bar, Colour(pen));
  }
  if ((effect == 1 || effect == 2) && Visible(style.fill)) {
    // The bevel at the edge in the fill's shades, the border's sides inside it.
    const int bevel = ShadowPixels(pen, false);
    DrawBevel(ShapeKind::kRectangle, rect, 0, bevel, style.fill);
    DrawBorder(PixelRect{textArea.top + bevel, textArea.left + bevel, textArea.bottom - bevel, textArea.right - bevel},
               pen, sides);
  } else {
    DrawBorder(textArea, pen, sides);
  }
  if (emphasis) canvas_.FrameRect(textArea, 1, kGrey);
  else if (pass_.flags & kDrawFieldBoundaries) canvas_.FrameRect(textArea, 1, kBlack);
  // The text keeps clear of the border's sides.
  PixelRect inner = textArea;
  if (penWidth > 0) {
    if (sides & 0x01) inner.top += penWidth;
    if (sides & 0x02) inner.left += penWidth;
    if (sides & 0x04) inner.bottom -= penWidth;
    if (sides & 0x08) inner.right -= penWidth;
  }
  for (int i = 0; i < count; ++i) {
    if (reps[i].Empty() && count > 1) continue;  // slid away: nothing of it is left
    PixelRect rep = Intersect(reps[i], inner);
    if (i > 0) {
      bool across = record.kind.field.repetitions < 0;
      uint32_t colour = (sides & 0x10) && penWidth ? Colour(pen) : kBlack;
      int w = (sides & 0x10) && penWidth ? penWidth : 1;
      if ((sides & 0x10 && penWidth) || (pass_.flags & kDrawFieldBoundaries)) {
        if (across) canvas_.FillRect(PixelRect{rep.top, rep.left - w, rep.bottom, rep.left}, colour);
        else canvas_.FillRect(PixelRect{rep.top - w, rep.left, rep.top, rep.right}, colour);
      }
    }
    if (record.kind.field.dataType == 5) {
      if (!layoutMode && !(pass_.flags & (kDrawBlankRecord | kDrawFindMode))) DrawContainer(record, style, rep, i + 1);
      continue;
    }
    if (kind == kCheckBoxKind || kind == kRadioButtonKind) {
      DrawChoices(record, index, style, reps[i], rep, i + 1);
      continue;
    }
    if (kind == 6) continue;                          // frame and background only
    if (kind == 1 || kind == 2) {
      PixelRect arrow{rep.top, rep.right - Scale(12), rep.bottom, rep.right};
      if (kind == 2) canvas_.FrameRect(rep, 1, Colour(pen));
      int mid = (arrow.left + arrow.right) / 2, top = (arrow.top + arrow.bottom) / 2 - Scale(2);
      for (int row = 0; row < Scale(4); ++row)
        canvas_.FillRect(PixelRect{top + row, mid - Scale(4) + row, top + row + 1, mid + Scale(4) - row}, kBlack);
      rep.right = arrow.left;
    }
    DrawFieldText(record, style, rep, i + 1);
  }
  (void)index;
}

ChoiceLayout LayoutDrawing::ChoiceLayoutOf(const layout::FieldTextStyle& style, const PixelRect& rect,
                                           const std::vector<std::string>& items) {
  TextLook look = LookOf(style.text, Scale(style.text.size), pass_);
  int lineHeight = std::max(Scale(style.text.lineHeight > 0 ? style.text.lineHeight : style.text.size + 3), 1);
  int box = std::max(std::min(Scale(10), lineHeight - 2), 5);
  return LayOutChoices(rect, items, lineHeight, box, [&](const std::string& item) {
    return canvas_.TextWidth(item, look);
  });
}

// Each item of the field's value list with a box (check boxes) or a round
// button (radio buttons) in front, marked when a line of the value equals it.
void LayoutDrawing::DrawChoices(const LayoutObjectRecord& record, int16_t index, const FieldTextStyle& style,
                                const PixelRect& frame, const PixelRect& rect, int repetition) {
  std::vector<std::string> items;
  if (!values_.ValueListItems(style.valueList, record.kind.field.dataType, &items)) {
    // A list that cannot be read says why, rather than leaving the field blank.
    const std::string refused = values_.RefusedValueListText();
    int baseline = 0;
    if (!refused.empty()) DrawTextLine(refused, rect, style.text, layout::ColourOf(style.text.colour), &baseline);
    return;
  }
  std::string value;
  if (!(pass_.flags & (kDrawLayoutNames | kDrawBlankRecord)) &&
      !((pass_.flags & kDrawFindMode) && OutsideFindRequests(record)))
    values_.ValueText(record, repetition, &value);
  // The "other" item comes last, marked while the value holds more than the items.
  const std::string other =
      (record.kind.field.fieldOptions & kOffersOtherItem) != 0 ? values_.OtherItemText() : std::string();
  const bool otherChecked = !other.empty() && TextBeyondItems(value, items);
  if (!other.empty()) items.push_back(other);
  if (items.empty()) return;
  ChoiceLayout layout = ChoiceLayoutOf(style, rect, items);
  bool radio = record.kind.field.displayKind == kRadioButtonKind;
  uint32_t colour = layout::ColourOf(style.text.colour);
  int focus = values_.ChoiceFocus(index, repetition);
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const std::string& item = items[i];
    if (IsChoiceGap(item)) continue;
    const ChoiceItemRect& r = layout.items[i];
    bool checked = !other.empty() && i + 1 == items.size() ? otherChecked : HasValueLine(value, item);
    if (radio) {
      canvas_.FillOval(r.box, kWhite);
      canvas_.FrameOval(r.box, 1, colour);
      int inset = std::max(layout.boxSize / 4, 2);
      if (checked) canvas_.FillOval(PixelRect{r.box.top + inset, r.box.left + inset, r.box.bottom - inset,
                                              r.box.right - inset}, colour);
    } else {
      canvas_.FillRect(r.box, kWhite);
      canvas_.FrameRect(r.box, 1, colour);
      if (checked) {
        canvas_.Line(r.box.left + 1, r.box.top + 1, r.box.right - 2, r.box.bottom - 2, 1, colour);
        canvas_.Line(r.box.left + 1, r.box.bottom - 2, r.box.right - 2, r.box.top + 1, 1, colour);
      }
    }
    PixelRect text{r.area.top, r.box.right + std::max(layout.boxSize / 3, 2) - 1, r.area.bottom, rect.right};
    int baseline = 0;
    DrawTextLine(item, text, style.text, colour, &baseline);
    if (focus == int(i + 1)) canvas_.FrameRect(r.area, 1, kGrey);
  }
  values_.ChoicesDrawn(index, repetition, frame, rect, layout, items);
}

// A portal: its rows filled (even rows with the alternate fill when asked),
// its frame and separators, then, row by row, the objects placed in its first
// row with the values of one related record each; a relationship that makes
// records offers one more, empty row. Layout mode shows the first row and a
// grey area below it; find mode one request row.
layout::PortalStyle LayoutDrawing::PortalStyleOf(const LayoutObjectRecord& record) {
  layout::PortalStyle style{GraphicFormat{2, 1, {0, 0, 0, 0}}, GraphicFormat{1, 0, {255, 255, 255, 0}},
                            GraphicFormat{1, 0, {255, 255, 255, 0}}};
  uint8_t buffer[layout::kStyleBufferSize];
  if (layout::LoadObjectTextStyle(layout_.id, record, buffer)) std::memcpy(&style, buffer, sizeof style);
  return style;
}

int LayoutDrawing::PortalRowStep(const LayoutObjectRecord& record, const layout::PortalStyle& style,
                                 const PixelRect& points, PixelRect* first) {
  int rows = record.kind.portal.rows;
  bool bar = (record.kind.portal.flags & 0x01) && rows > 0;
  int pen = Visible(style.pen) ? (style.pen.width & 0x7F) : 0;
  int step = 0;
  PortalRowBounds(points, rows, pen, false, bar, 13, 1, &step, first);
  return step;
}

int LayoutDrawing::PortalRowStep(const LayoutObjectRecord& record) {
  const layout::LayoutRect& b = record.bounds;
  PixelRect first;
  return PortalRowStep(record, PortalStyleOf(record), PixelRect{b.top, b.left, b.bottom, b.right}, &first);
}

PixelRect LayoutDrawing::PortalRowRect(const LayoutObjectRecord& record, int h, int v, int row) {
  const layout::LayoutRect& b = record.bounds;
  PixelRect points{b.top + v, b.left + h, b.bottom + v, b.right + h}, first;
  int step = PortalRowStep(record, PortalStyleOf(record), points, &first);
  int top = first.top + (row - 1) * step, bottom = first.bottom + (row - 1) * step;
  return ToPixels(layout::LayoutRect{int16_t(top), int16_t(points.left), int16_t(bottom), int16_t(points.right)}, 0, 0);
}

PixelRect LayoutDrawing::PortalScrollBarRect(const LayoutObjectRecord& record, int h, int v) {
  const layout::LayoutRect& b = record.bounds;
  PixelRect points{b.top + v, b.left + h, b.bottom + v, b.right + h}, first;
  int step = PortalRowStep(record, PortalStyleOf(record), points, &first);
  int rowsBottom = first.bottom + (std::max<int>(record.kind.portal.rows, 1) - 1) * step;
  return ToPixels(layout::LayoutRect{int16_t(first.top - 1), int16_t(first.right - 1), int16_t(rowsBottom + 1),
                                     int16_t(first.right + 12)},
                  0, 0);
}

void LayoutDrawing::PortalScrollRange(const LayoutObjectRecord& record, int16_t index, int32_t* value,
                                      int32_t* maximum, int* rowHeight) {
  int rowPixels = std::max(Scale(PortalRowStep(record)), 1);
  if (rowHeight != nullptr) *rowHeight = rowPixels;
  int32_t lastFirst = std::max<int32_t>(values_.PortalRecordCount(record.tail.field.relationKey) -
                                            std::max<int>(record.kind.portal.rows, 1) + 1,
                                        1);
  int32_t firstRow = std::clamp<int32_t>(values_.PortalFirstRow(index), 1, lastFirst);
  *value = (firstRow - 1) * rowPixels;
  *maximum = (lastFirst - 1) * rowPixels;
}

void LayoutDrawing::DrawPortal(const LayoutObjectRecord& record, int16_t index, int h, int v) {
  layout::PortalStyle style = PortalStyleOf(record);
  int rows = record.kind.portal.rows;
  uint16_t flags = record.kind.portal.flags;
  bool bar = (flags & 0x01) && rows > 0;
  int pen = Visible(style.pen) ? (style.pen.width & 0x7F) : 0;
  // Row geometry in points; drawn through the zoom.
  const layout::LayoutRect& b = record.bounds;
  PixelRect points{b.top + v, b.left + h, b.bottom + v, b.right + h};
  auto pixels = [&](const PixelRect& p) {
    return ToPixels(layout::LayoutRect{int16_t(p.top), int16_t(p.left), int16_t(p.bottom), int16_t(p.right)}, 0, 0);
  };
  PixelRect first;
  int step = PortalRowStep(record, style, points, &first);
  // A sliding portal ends below the last row it keeps.
  const int kept = portalRowsKept_;
  portalRowsKept_ = -1;
  if (kept >= 0 && kept < rows) {
    points.bottom -= (rows - kept) * step;
    rows = kept;
  }
  int shown = std::max(rows, 1);
  bool layoutMode = (pass_.flags & (kDrawLayoutNames | kDrawSampleData)) != 0;
  // A framed and filled portal's effect; its shadow lies under the rows,
  // which keep to the body above it.
  const uint8_t effect = pen > 0 && Visible(style.fill) ? style.fill.width : 0;
  const PixelRect frame = pixels(points);
  PixelRect body = frame;
  if (effect == 4) {
    const int e = ShadowPixels(style.pen, false);
    canvas_.FillRect(PixelRect{frame.top + e, frame.left + e, frame.bottom, frame.right},
                     DarkenedColour(Colour(style.fill)));
    body.right -= e;
    body.bottom -= e;
  }
  for (int row = 1; row <= shown; ++row) {
    const GraphicFormat& fill = (row % 2 == 0 && (flags & 0x02)) ? style.row : style.fill;
    PixelRect r{first.top + (row - 1) * step, points.left, first.bottom + (row - 1) * step, points.right};
    if (Visible(fill)) FillShape(ShapeKind::kRectangle, Intersect(pixels(r), body), 0, Colour(fill), fill.pattern);
  }
  if (layoutMode && rows > 1) {
    PixelRect grey = pixels(PixelRect{first.bottom + pen, points.left + std::max(pen, 1), points.bottom - std::max(pen, 1),
                                      points.right - std::max(pen, 1)});
    canvas_.FillRect(grey, kLightGrey);
    // The relationship's name in the grey area, its baseline a little above the second row's bottom.
    std::string name = values_.RelationshipName(record.tail.field.relationKey);
    if (!name.empty()) {
      TextLook look;
      look.size = Scale(9);
      look.colour = 0;
      PixelRect second = pixels(PixelRect{first.top + step, points.left, first.bottom + step, points.right});
      canvas_.Text(second.left + Scale(4), second.bottom - Scale(4), name, look, grey);
    }
  }
  if (pen > 0) {
    int w = std::max(Scale(pen), 1);
    if (effect == 1 || effect == 2) {
      DrawFrameEffects(frame, style.pen, style.fill);
    } else {
      FrameShape(ShapeKind::kRectangle, body, w, 0, style.pen);
    }
    for (int row = 1; row < shown; ++row) {
      PixelRect line = pixels(PixelRect{first.bottom + (row - 1) * step, points.left, first.bottom + (row - 1) * step + pen,
                                        points.right});
      PenStrip(Intersect(line, body), style.pen);
    }
  }
  if (bar) {
    int32_t value = 0, maximum = 0;
    // Only the records shown have a range: not requests, blank or measured records.
    if (!layoutMode && !(pass_.flags & (kDrawFindMode | kDrawBlankRecord | kDrawMeasuring)))
      PortalScrollRange(record, index, &value, &maximum);
    DrawScrollBar(PortalScrollBarRect(record, h, v), Colour(style.pen), value, maximum,
                  Visible(style.fill) ? Colour(style.fill) : kWhite,
                  layoutMode ? ScrollBarHit::kOutside : values_.PortalArrowPressed(index));
  }
  // The objects of the portal, in their order in the layout.
  int16_t count = 0;
  LayoutObjectRecord* records = layout::LookupLayoutEntry(layout_.id, &count);
  std::vector<int16_t> members;
  for (int16_t i = 0; i < count; ++i)
    if (records[i].portalIndex == index && !(records[i].stateFlags & layout::kStateRemoved)) members.push_back(i);
  if (members.empty()) return;
  bool withRecords = !layoutMode && !(pass_.flags & (kDrawFindMode | kDrawBlankRecord | kDrawMeasuring));
  bool extraRow = false;
  int32_t firstRow = withRecords ? std::max<int32_t>(values_.PortalFirstRow(index), 1) : 1;
  bool open = withRecords && values_.BeginPortalRows(index, record.tail.field.relationKey, firstRow, &extraRow);
  for (int row = 0; row < (withRecords ? shown : 1); ++row) {
    if (withRecords && !(open && values_.NextPortalRow())) {
      if (!extraRow) break;
      extraRow = false;  // one row more, without a record
      open = false;
      values_.EmptyPortalRow();
    }
    for (int16_t member : members) DrawObjectRecord(records[member], member, h, v + row * step);
  }
  values_.EndPortalRows();
}

bool LayoutDrawing::TextObjectText(const LayoutObjectRecord& record, uint8_t* buffer, std::string* text,
                                   std::vector<ColouredSpan>* coloured) {
  if (!layout::LoadObjectTextStyle(layout_.id, record, buffer)) return false;
  if (!layout::ReadObjectText(layout_.id, record, text)) return false;
  if (record.kind.text.flags & kTextHoldsSymbols) {
    TextSymbolValues symbols = values_.TextSymbols();
    // Only a printed or previewed page has a number; layout mode's sample data shows 1.
    if (pass_.flags & kDrawSampleData) symbols.page = "1";
    else if ((pass_.flags & kDrawPrintValues) && pass_.shownPage > 0) symbols.page = std::to_string(pass_.shownPage);
    else if (!(pass_.flags & kDrawPrintValues) || symbols.page.empty()) symbols.page = "?";
    if (pass_.flags & kDrawBlankRecord) symbols.record.clear();
    // The date and time come in the file's formats, shown in the object's.
    FormatValueByType(&symbols.date, buffer, core::kDateType, true, pass_.formats);
    FormatValueByType(&symbols.time, buffer, core::kTimeType, true, pass_.formats);
    const bool names = (pass_.flags & kDrawLayoutNames) != 0;
    symbols.mergeField = [&](const std::string& between, MergedValue* value) {
      return MergeFieldText(record, buffer, between, names, value);
    };
    *text = SubstituteTextSymbols(*text, symbols, names, coloured);
  }
  return true;
}

bool LayoutDrawing::MergeFieldText(const LayoutObjectRecord& record, const uint8_t* styleBuffer,
                                   const std::string& between, bool names, MergedValue* value) {
  // Between the brackets: a marker and the field's value key, a letter for
  // each half byte.
  uint8_t valueKey[16] = {}, relation[core::kStoreKeyBytes] = {}, field[core::kStoreKeyBytes] = {};
  if (!DecodeMergeFieldKey(between, valueKey, relation, field)) return false;
  // Inside a portal only a field of the portal's relationship comes from its row.
  int16_t portal = -1;
  int16_t count = 0;
  LayoutObjectRecord* records = layout::LookupLayoutEntry(layout_.id, &count);
  if (record.portalIndex >= 0 && record.portalIndex < count && relation[0] != 0 &&
      std::memcmp(records[record.portalIndex].tail.field.relationKey, relation, size_t(relation[0]) + 1) == 0)
    portal = record.portalIndex;
  uint8_t dataType = 0;
  if (!values_.MergeFieldText(valueKey, portal, names, &value->text, &dataType)) return false;
  if (names) return true;
  if (pass_.flags & kDrawBlankRecord) {
    value->text.clear();
  } else if (FormatValueByType(&value->text, styleBuffer, dataType, !(pass_.flags & kDrawFindMode), pass_.formats)) {
    // A negative number whose format shows negatives in colour.
    value->coloured = true;
    value->colour = NegativeColour(styleBuffer);
  }
  return true;
}

std::vector<std::pair<size_t, size_t>> LayoutDrawing::TextLines(const std::string& text,
                                                                const std::vector<LookRun>& looks,
                                                                const TextLook& look, const XParaStyle& paragraph,
                                                                int width, bool wrap) {
  std::vector<std::pair<size_t, size_t>> lines;
  const int first = Scale(qte::RoundFixed(paragraph.sub.leftMargin) + qte::RoundFixed(paragraph.sub.firstIndent));
  const int rest = Scale(qte::RoundFixed(paragraph.sub.leftMargin));
  const int right = Scale(qte::RoundFixed(paragraph.sub.rightMargin));
  const auto measure = [&](size_t from, size_t to) {
    int w = 0;
    for (const TextPiece& piece : LinePieces(text, from, to, looks, look))
      if (!piece.text.empty()) w += canvas_.TextWidth(piece.text, piece.look);
    return w;
  };
  size_t start = 0;
  do {
    const size_t found = text.find('\r', start);
    const size_t end = found == std::string::npos ? text.size() : found;
    size_t line = start;
    bool firstLine = true;
    // A line takes words while they fit, its trailing blanks not counted;
    // a word wider than the line stands on a line of its own.
    while (wrap && line < end && text.find('\t', start) >= end) {
      const int room = width - (firstLine ? first : rest) - right;
      size_t fits = line, at = line;
      while (at < end) {
        size_t wordEnd = at;
        while (wordEnd < end && text[wordEnd] == ' ') ++wordEnd;
        while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
        if (fits > line && measure(line, wordEnd) > room) break;
        fits = wordEnd;
        at = wordEnd;
      }
      size_t next = fits;
      while (next < end && text[next] == ' ') ++next;
      if (next >= end) break;
      lines.push_back({line, fits});
      line = next;
      firstLine = false;
    }
    lines.push_back({line, end});
    start = found == std::string::npos ? std::string::npos : found + 1;
  } while (start != std::string::npos);
  return lines;
}

PixelRect LayoutDrawing::GrowToTextBounds(const PixelRect& rect, size_t lines, int lineHeight) const {
  // The text's lines and a point above and below them.
  PixelRect grown = rect;
  grown.bottom = rect.top + int(lines) * lineHeight + 2 * std::max(Scale(1), 1);
  return grown;
}

void LayoutDrawing::DrawText(const LayoutObjectRecord& record, const PixelRect& given, int16_t index) {
  uint8_t buffer[layout::kStyleBufferSize] = {};
  std::string text;
  std::vector<ColouredSpan> coloured;
  const bool read = TextObjectText(record, buffer, &text, &coloured);
  TextCharStyle style = *reinterpret_cast<const TextCharStyle*>(buffer);
  // The text in its own look, or its own style runs; a merged value that
  // asked for a colour in a run of that colour. Lines break at returns and,
  // unless the text keeps its width (0x02) or holds symbols (0x08), where
  // its words no longer fit; each is placed by the text's own paragraph
  // when it keeps one.
  const std::vector<uint8_t> paragraphs = read ? OwnParagraphs(record, style) : std::vector<uint8_t>();
  const XParaStyle paragraph = ApplyStoredParagraph(paragraphs, &style).paragraph;
  const TextLook look = LookOf(style, Scale(style.size), pass_);
  std::vector<LookRun> looks;
  layout::TextRuns runs;
  std::vector<XStyleScrapElement> elements;
  if (read && !(record.kind.text.flags & kTextHoldsSymbols) && layout::ReadObjectTextRuns(layout_.id, record, &runs) &&
      ReadStyleScrap(runs.table.data(), runs.table.size(), &elements))
    looks = RunLooks(elements);
  else
    for (const ColourRun& run : TextColourRuns(text.size(), coloured, look.colour)) {
      looks.push_back({run.start, look});
      looks.back().look.colour = run.colour;
    }
  int lineHeight = std::max(Scale(style.lineHeight > 0 ? style.lineHeight : style.size + 3), 1);
  const bool wrap = !(record.kind.text.flags & (kTextKeepsWidth | kTextHoldsSymbols));
  const std::vector<std::pair<size_t, size_t>> lines =
      read ? TextLines(text, looks, look, paragraph, given.right - given.left - 2, wrap)
           : std::vector<std::pair<size_t, size_t>>();
  // A text that grows to its text is drawn, frame and all, in its lines' height.
  const PixelRect box = read && (record.kind.text.flags & kTextGrowsToText)
                            ? GrowToTextBounds(given, lines.size(), lineHeight)
                            : given;
  DrawShape([&] {
    LayoutObjectRecord frame = record;
    frame.objectType = record.kind.text.flags & 0x10 ? layout::kRoundRectangle : layout::kRectangle;
    return frame;
  }(), box);
  if ((pass_.flags & kDrawTextBoundaries) && !Visible(record.tail.graphic.pen)) canvas_.FrameRect(box, 1, kGrey);
  if (!read) return;
  PixelRect line = box;
  // A text of several lines centred top to bottom is centred as a block,
  // each line in its own line's height (centring each line in what is
  // left below the one before would draw them over each other).
  const bool block = (style.paragraphFlags & 0x80) && lines.size() > 1;
  if (block) line.top = box.top + (box.bottom - box.top - int(lines.size()) * lineHeight) / 2;
  int baseline = 0, height = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    if (block) line.bottom = line.top + lineHeight;
    // A line that follows a return begins a paragraph; a wrapped one does not.
    const bool first = n == 0 || (lines[n].first > 0 && text[lines[n].first - 1] == '\r');
    DrawParagraphLine(LinePieces(text, lines[n].first, lines[n].second, looks, look), line, paragraph,
                      style.paragraphFlags, &baseline, &height, first);
    line.top += lineHeight;
  }
  (void)index;
}

void LayoutDrawing::DrawContainer(const LayoutObjectRecord& record, const FieldTextStyle& style,
                                  const PixelRect& rect, int repetition) {
  ContainerPicture picture;
  if (rect.Empty()) return;
  if ((pass_.flags & (kDrawRefreshLinks | kDrawPrintValues)) == (kDrawRefreshLinks | kDrawPrintValues) &&
      !(pass_.flags & kDrawMeasuring))
    values_.RefreshOleLink(record, repetition);
  if (!values_.ContainerPictureOf(record, repetition, &picture)) return;
  // A field's fill is drawn with the field: its colour only tells whether
  // white in two-colour images covers it.
  DrawValuePicture(picture, rect, uint16_t(style.graphicFormat), false, style.fill.pattern, Colour(style.fill), 0);
}

void LayoutDrawing::DrawPictureObject(const LayoutObjectRecord& record, const PixelRect& given) {
  if (given.Empty() || (pass_.flags & kDrawMeasuring)) return;
  const GraphicFormat& fill = record.tail.graphic.fill;
  const PixelRect rect = DrawFrameEffects(given, record.tail.graphic.pen, fill);
  // A linked object shown by a picture object is brought up to date as it prints, as a container's is.
  if ((pass_.flags & (kDrawRefreshLinks | kDrawPrintValues)) == (kDrawRefreshLinks | kDrawPrintValues) && !rect.Empty())
    values_.RefreshOleLink(record, 0);
  ContainerPicture picture;
  if (rect.Empty() || !values_.PictureObjectPicture(record, &picture)) return;
  DrawValuePicture(picture, rect, record.kind.picture.flags, true, fill.pattern, Colour(fill),
                   layout::ColourOf(record.kind.picture.colour));
}

PixelRect LayoutDrawing::DrawFrameEffects(const PixelRect& given, const GraphicFormat& pen, const GraphicFormat& fill) {
  auto inset = [](const PixelRect& r, int by) { return PixelRect{r.top + by, r.left + by, r.bottom - by, r.right - by}; };
  const int width = Visible(pen) && (pen.width & 0x7F) ? PenPixels(pen.width) : 0;
  const uint8_t effect = Visible(fill) && width > 0 ? fill.width : 0;
  const uint32_t colour = Colour(fill);
  PixelRect rect = given;
  if (effect == 4) {
    // The shadow below and right, the body above it in the fill.
    const int e = ShadowPixels(pen, false);
    canvas_.FillRect(PixelRect{rect.top + e, rect.left + e, rect.bottom, rect.right}, DarkenedColour(colour));
    rect.right -= e;
    rect.bottom -= e;
    FillShape(ShapeKind::kRectangle, rect, 0, colour, fill.pattern);
  }
  const int bevel = effect == 1 || effect == 2 ? ScalePenPoints(std::max(pen.width & 0x7F, 1)) : 0;
  if (effect == 2) {
    // Engraved: the bevel at the edge, the pen inside it.
    DrawBevel(ShapeKind::kRectangle, rect, 0, bevel, fill);
    rect = inset(rect, bevel);
  }
  if (width > 0) {
    FrameShape(ShapeKind::kRectangle, rect, width, 0, pen);
    rect = inset(rect, width);
  }
  if (effect == 1) {
    // Embossed: the pen at the edge, the bevel inside it.
    DrawBevel(ShapeKind::kRectangle, rect, 0, bevel, fill);
    rect = inset(rect, bevel);
  }
  return rect;
}

void LayoutDrawing::DrawValuePicture(const ContainerPicture& picture, const PixelRect& rect, uint16_t format,
                                     bool filled, uint8_t fillPattern, uint32_t fillColour, uint32_t keyColour) {
  if (!picture.eps.empty() && (pass_.flags & kDrawPostScript) && !(pass_.flags & kDrawMeasuring)) {
    // The printer draws the code itself, fitted like the picture it stands for.
    const PixelRect& b = picture.epsBounds;
    PixelRect source{0, 0, Scale(b.bottom - b.top), Scale(b.right - b.left)};
    canvas_.PostScriptPicture(picture.eps, FitPictureRect(source, rect, format), rect);
    return;
  }
  PixelRect frame;
  const bool isPicture = (picture.kind == ContainerDrawKind::kPicture || picture.kind == ContainerDrawKind::kSoundIcon) &&
                         PictureFrame(picture.picture.data(), picture.picture.size(), &frame) && !frame.Empty();
  if ((isPicture || picture.kind == ContainerDrawKind::kSoundIcon) && filled && fillPattern > 1 &&
      fillColour != kWhite) {
    uint8_t pattern[8];
    PatternRows(fillPattern, pattern);
    canvas_.FillPattern(rect, pattern, fillColour);
  }
  if (isPicture) {
    PixelRect source{0, 0, Scale(frame.bottom - frame.top), Scale(frame.right - frame.left)};
    const PictureColourRule colours = PictureColourRuleFor(!picture.eps.empty(), filled, format, fillColour, keyColour);
    const PixelRect fitted = FitPictureRect(source, rect, format);
    canvas_.Picture(picture.picture, fitted, rect, colours, picture.stream.get());
    // An OLE object's frame: the drawn rectangle grown by the pen to the
    // right and bottom, on the screen only.
    if (picture.oleObject && (pass_.flags & kDrawOleFrames) && !(pass_.flags & kDrawPrintValues))
      DrawOleObjectFrame(picture, Intersect(PixelRect{fitted.top, fitted.left, fitted.bottom + 1, fitted.right + 1}, rect));
  } else if (picture.kind == ContainerDrawKind::kSoundIcon) {
    DrawSoundIcon(FitPictureRect(PixelRect{0, 0, Scale(32), Scale(32)}, rect, format));
  } else if (picture.kind == ContainerDrawKind::kPlaceholder || picture.kind == ContainerDrawKind::kReference) {
    // A box of the stored bounds (100 points square without them) with its text.
    PixelRect box = picture.bounds.Empty() ? PixelRect{0, 0, Scale(100), Scale(100)}
                                           : PixelRect{0, 0, Scale(picture.bounds.bottom - picture.bounds.top),
                                                       Scale(picture.bounds.right - picture.bounds.left)};
    box = FitPictureRect(box, rect, format);
    box = Intersect(box, rect);
    canvas_.FrameRect(box, std::max(Scale(1), 1), kBlack);
    const int inset = Scale(4);
    PixelRect inner{box.top + inset, box.left + inset, box.bottom - inset, box.right - inset};
    TextLook look;
    look.size = std::max(Scale(10), 1);
    int ascent = 0, descent = 0;
    canvas_.FontMetrics(look, &ascent, &descent);
    canvas_.Text(inner.left, inner.top + ascent, picture.text, look, Intersect(inner, rect));
  }
}

// A link's frame is drawn with the palette's link pattern, in grey while
// the link updates only when asked; other objects' frames are black.
void LayoutDrawing::DrawOleObjectFrame(const ContainerPicture& picture, const PixelRect& r) {
  constexpr int kLinkFramePattern = 48;
  uint8_t pattern[8];
  if (r.Empty()) return;
  if (!picture.oleLinked || !canvas_.PalettePattern(kLinkFramePattern, pattern)) {
    canvas_.FrameRect(r, 1, kBlack);
    return;
  }
  const uint32_t colour = picture.oleManualUpdate ? canvas_.GreyTextColour() : kBlack;
  for (const PixelRect& edge : {PixelRect{r.top, r.left, r.top + 1, r.right}, PixelRect{r.bottom - 1, r.left, r.bottom, r.right},
                                PixelRect{r.top, r.left, r.bottom, r.left + 1}, PixelRect{r.top, r.right - 1, r.bottom, r.right}})
    canvas_.FillPattern(edge, pattern, colour);
}

// The sound icon: a speaker in a frame, drawn from rectangles.
void LayoutDrawing::DrawSoundIcon(const PixelRect& box) {
  canvas_.FrameRect(box, 1, kBlack);
  const int w = box.right - box.left, h = box.bottom - box.top;
  PixelRect magnet{box.top + h * 3 / 8, box.left + w / 5, box.bottom - h * 3 / 8, box.left + w * 2 / 5};
  canvas_.FillRect(magnet, kBlack);
  // The cone widens to the right, one column at a time.
  for (int x = magnet.right; x < box.left + w * 7 / 10; ++x) {
    int grow = (x - magnet.right + 1);
    canvas_.FillRect(PixelRect{magnet.top - grow, x, magnet.bottom + grow, x + 1}, kBlack);
  }
}

}  // namespace tabulo::browse
