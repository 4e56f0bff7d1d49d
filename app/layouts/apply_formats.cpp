// Format codes applied to layout objects (apply_formats.h).
#include "apply_formats.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "char_style_code.h"
#include "paragraph_code.h"
#include "default_formats.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "portal_setup.h"
#include "object_rotation.h"
#include "text_objects.h"

namespace tabulo::layout {
namespace {

// Applies one format code at a time to layout objects or to the current formats, and summarises
// the selection's pens and fills. ApplyFormatToSelection passes each eligible object to
// ApplyFormatToObject, which chooses by code, then by object type. Fields and portals keep pen and
// fill in a stored style, the other drawn types in the record itself, so changes are made in local
// copies and written back, the style before the record. ApplyGraphicCode holds the pen and fill
// rules for objects and palette choices alike.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr uint8_t kNoPattern = 1, kSolidPattern = 2;

bool IsLine(uint8_t type) { return type == kRisingLine || type == kFallingLine; }

// A line drawn with a wider pen keeps its ends: its bounds grow by the
// change of half the width on every side.
void KeepLineEnds(LayoutRect* bounds, uint8_t oldWidth, uint8_t newWidth) {
  // Each half is truncated before subtracting: going from width 1 to 2 grows the bounds by 1, from
  // 2 to 3 by 0. A narrower pen gives a negative value and the bounds shrink.
  const int16_t grow = int16_t(newWidth / 2 - oldWidth / 2);
  bounds->top = int16_t(bounds->top - grow);
  bounds->left = int16_t(bounds->left - grow);
  bounds->bottom = int16_t(bounds->bottom + grow);
  bounds->right = int16_t(bounds->right + grow);
}

bool IsDataFormatCode(int code) {
  return code == kNumberFormatCode || code == kDateFormatCode || code == kTimeFormatCode;
}

// A text shows numbers, dates and times only through its symbols: the
// formats live in its 138-byte style, laid out as a field's first bytes.
bool ApplySymbolTextFormat(int16_t layoutId, int16_t index, int code, const DefaultFormats& formats) {
  int16_t count = 0;
  // The lookup is not tested here, as ApplyFormatToObject has already checked the layout and the
  // index; another caller would have to do the same.
  LayoutObjectRecord record = LookupLayoutEntry(layoutId, &count)[index];
  if (!(record.kind.text.flags & kTextHasSymbols)) return false;
  uint8_t style[kStyleBufferSize];
  if (!LoadObjectTextStyle(layoutId, record, style)) return false;
  // Only the number, date and time codes reach this call, so it writes one of those three members
  // and leaves the border and picture members alone.
  ApplyFieldRecordCode(code, formats, reinterpret_cast<FieldTextStyle*>(style));
  if (!SaveObjectTextStyle(layoutId, &record, style)) return false;
  // Saving the style is given the record to change, so the record is stored only afterwards.
  return PutChangedObjectRecord(layoutId, index, record);
}

// One object turned about its centre, with the fill its turned drawing needs.
bool TurnObject(int16_t layoutId, int16_t index, int code) {
  int16_t count = 0;
  LayoutObjectRecord record = LookupLayoutEntry(layoutId, &count)[index];
  if (!TurnObjectRecord(code, &record)) return false;
  // FixTurnedFill finds the object by its index, not through this copy, so the turned record has
  // to be stored first.
  return PutChangedObjectRecord(layoutId, index, record) && FixTurnedFill(layoutId, index);
}

}  // namespace

bool IsLockSensitiveCode(int code) { return code == 2 || (code >= 5 && code <= 35) || code == 43 || code == 44; }

// The range test relies on the pen and fill codes being numbered in one run; a new code numbered
// inside it would count as graphic too.
bool IsGraphicFormatCode(int code) { return (code >= kPenWidthCode && code <= kFillColourCode) || code == kFillEffectCode; }

// Copies one property from the formats and then adjusts its partner where the choice would
// otherwise not show. Codes that are not graphic change nothing.
void ApplyGraphicCode(int code, const DefaultFormats& f, GraphicFormat* pen, GraphicFormat* fill) {
  switch (code) {
    case kPenWidthCode:
      pen->width = f.pen.width;
      break;
    case kPenPatternCode:
      pen->pattern = f.pen.pattern;
      // A pattern drawn in white would not show on white, so a white pen turns black.
      if (ColourOf(pen->colour) == kWhite) SetColour(pen->colour, kBlack);
      break;
    case kPenColourCode:
      std::memcpy(pen->colour, f.pen.colour, sizeof pen->colour);
      // A colour chosen for a pen without a pattern would stay unseen, so the pen becomes solid as
      // well.
      if (pen->pattern == kNoPattern) pen->pattern = kSolidPattern;
      break;
    case kFillPatternCode:
      fill->pattern = f.fill.pattern;
      // White is kept with no pattern or a solid one, since a solid white fill is a proper choice.
      // Pattern 5 on a white fill turns it black; pattern 2 leaves it white.
      if (ColourOf(fill->colour) == kWhite && fill->pattern != kNoPattern && fill->pattern != kSolidPattern)
        SetColour(fill->colour, kBlack);
      break;
    case kFillColourCode:
      std::memcpy(fill->colour, f.fill.colour, sizeof fill->colour);
      if (fill->pattern == kNoPattern) fill->pattern = kSolidPattern;
      break;
    case kFillEffectCode:
      // The fill has no line width; its width byte holds the effect.
      fill->width = f.fill.width;
      break;
    default:
      break;
  }
}

// Stricter than ApplyGraphicCode: a white fill turns black whatever pattern is chosen, and pattern
// 0 counts as none when a colour is chosen. False means the code is not a fill pattern or colour
// and the fill is untouched.
bool ApplyPartFillCode(int code, const DefaultFormats& formats, GraphicFormat* fill) {
  if (code == kFillPatternCode) {
    fill->pattern = formats.fill.pattern;
    if (ColourOf(fill->colour) == kWhite) SetColour(fill->colour, kBlack);
    return true;
  }
  if (code == kFillColourCode) {
    std::memcpy(fill->colour, formats.fill.colour, sizeof fill->colour);
    if (fill->pattern == 0 || fill->pattern == kNoPattern) fill->pattern = kSolidPattern;
    return true;
  }
  return false;
}

bool IsFieldRecordCode(int code) {
  return code == kFieldBordersCode || code == kNumberFormatCode || code == kDateFormatCode ||
         code == kTimeFormatCode || code == kPictureFormatCode;
}

void ApplyFieldRecordCode(int code, const DefaultFormats& formats, FieldTextStyle* field) {
  switch (code) {
    case kNumberFormatCode: std::memcpy(field->numberFormat, formats.numberFormat, sizeof field->numberFormat); break;
    case kDateFormatCode: std::memcpy(field->dateFormat, formats.dateFormat, sizeof field->dateFormat); break;
    case kTimeFormatCode: std::memcpy(field->timeFormat, formats.timeFormat, sizeof field->timeFormat); break;
    case kPictureFormatCode: field->graphicFormat = formats.pictureFormat; break;
    case kFieldBordersCode: {
      // The borders code takes over the whole fill, but the effect in its width byte has a code of
      // its own, so the field's effect is set aside and put back.
      const uint8_t effect = field->fill.width;
      field->pen = formats.pen;
      field->fill = formats.fill;
      field->fill.width = effect;
      field->baseline = formats.baseline;
      field->borderFlags = formats.borderFlags;
      break;
    }
    default: break;
  }
}

void ApplyFieldFormatCode(const DefaultFormats& formats, const RepetitionLimit& limit, LayoutObjectRecord* record,
                          FieldTextStyle* field) {
  constexpr uint8_t kContainer = 5, kSummary = 3;
  auto& f = record->kind.field;
  f.fieldOptions = formats.fieldOptions;
  // Container and summary fields always get display kind 0, whatever kind the formats hold.
  f.displayKind = f.dataType == kContainer || f.storageKind == kSummary ? 0 : formats.displayKind;
  std::memcpy(field->valueList, formats.valueList, sizeof field->valueList);
  // The sign gives the direction, positive down and negative across, and 0 counts as 1. Only the
  // size is limited: -10 with a limit of 4 becomes -4.
  int wanted = formats.repetitions == 0 ? 1 : formats.repetitions;
  // An empty limit function allows up to 32767; a limit below 1 is raised to 1 so that a field
  // keeps at least one repetition.
  const int most = limit ? std::max(1, limit(*record)) : 32767;
  const int sign = wanted < 0 ? -1 : 1;
  ShowRepetitions(record, sign * std::min(std::abs(wanted), most));
}

// Resizes the bounds from their top left corner so that each repetition keeps its size while their
// number or direction changes.
void ShowRepetitions(LayoutObjectRecord* record, int wanted) {
  constexpr int kLongestSpan = 8000;
  auto& f = record->kind.field;
  const int old = f.repetitions == 0 ? 1 : f.repetitions;
  const int sign = wanted < 0 ? -1 : 1;
  // A stored 0 reads as 1, so asking for 1 then leaves both the 0 and the bounds alone.
  if (wanted == old) return;
  // One repetition's size from the bounds as they stand.
  LayoutRect& b = record->bounds;
  // Only the direction the repetitions run in is divided, and a remainder is dropped: two
  // repetitions in a height of 41 count as 20 each.
  const int height = old > 0 ? (b.bottom - b.top) / old : b.bottom - b.top;
  const int width = old < 0 ? (b.right - b.left) / -old : b.right - b.left;
  const int step = wanted < 0 ? width : height;
  int count = std::abs(wanted);
  // Keeps the whole span within 8000 where one repetition fits: at 20 high, 900 wanted become 400.
  // A single repetition longer than 8000 divides to 0 and is raised to 1. The test on step avoids
  // dividing by zero for an empty box.
  if (step > 0) count = std::max(1, std::min(count, kLongestSpan / step));
  wanted = sign * count;
  f.repetitions = static_cast<int16_t>(wanted);
  // Two repetitions down in 40 by 100 are 20 by 100 each; changed to -3 the bounds become 20 high
  // and 300 wide.
  b.bottom = static_cast<int16_t>(b.top + height * (wanted > 0 ? wanted : 1));
  b.right = static_cast<int16_t>(b.left + width * (wanted < 0 ? -wanted : 1));
}

// The two masks are complements, so each bit comes from exactly one side. Flags 0x0FFF with a
// choice of 0x0001 give 0x0D8F. A bit moved from one mask must be added to the other.
uint16_t SlidObjectFlags(uint16_t objectFlags, uint16_t chosen) {
  constexpr uint16_t kChosenBits = 0xF271, kKeptBits = 0x0D8E;
  return uint16_t((objectFlags & kKeptBits) | (chosen & kChosenBits));
}

bool ApplyFormatToObject(int16_t layoutId, int16_t index, int code, const DefaultFormats& formats,
                         const RepetitionLimit& limit, StyleMeasure* measure) {
  // The character, paragraph and text style codes have their own functions and leave before the
  // index is checked here.
  if (code == kCharStyleCode) return ApplyCharStyleToObject(layoutId, index, formats.text);
  if (IsParagraphCode(code)) return ApplyParagraphToObject(layoutId, index, code, formats);
  if (IsTextStyleCode(code)) return ApplyTextStyleCodeToObject(layoutId, index, code, formats, measure);
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (records == nullptr || index < 0 || index >= count) return false;
  // The changes go into a copy, so when a style fails to load or save the function returns with
  // the stored record not rewritten.
  LayoutObjectRecord record = records[index];
  // This has to come before the type test below, which lets number, date and time codes through
  // for fields only.
  if (record.objectType == kTextObject && IsDataFormatCode(code)) return ApplySymbolTextFormat(layoutId, index, code, formats);
  if (RotationCodeAngle(code) != 0) return TurnObject(layoutId, index, code);
  // Sliding lives in the flags every record has, so it applies to any object type and needs no
  // style.
  if (code == kSlidingCode) {
    record.objectFlags = SlidObjectFlags(record.objectFlags, formats.slidingFlags);
    return PutChangedObjectRecord(layoutId, index, record);
  }
  const bool fieldRecordCode = IsFieldRecordCode(code) || code == kFieldFormatCode;
  const bool pictureCode = code == kPictureFormatCode && record.objectType == kPictureObject;
  const bool portalCode = code == kPortalSetupCode && record.objectType == kPortalObject;
  // Refuses code and object pairs that do not belong together before a style is loaded. The
  // picture format code passes for fields and pictures, the portal setup code for portals alone.
  if (!IsGraphicFormatCode(code) && !(fieldRecordCode && record.objectType == kFieldObject) && !pictureCode &&
      !portalCode)
    return false;
  uint8_t style[kStyleBufferSize];
  switch (record.objectType) {
    case kFieldObject: {
      if (!LoadObjectTextStyle(layoutId, record, style)) return false;
      auto* field = reinterpret_cast<FieldTextStyle*>(style);
      if (fieldRecordCode) {
        if (code == kFieldFormatCode)
          ApplyFieldFormatCode(formats, limit, &record, field);
        else
          ApplyFieldRecordCode(code, formats, field);
        if (!SaveObjectTextStyle(layoutId, &record, style)) return false;
        break;
      }
      ApplyGraphicCode(code, formats, &field->pen, &field->fill);
      // The baselines are drawn with the pen: they take its codes.
      GraphicFormat unusedFill = field->fill;
      if (code == kPenWidthCode || code == kPenPatternCode || code == kPenColourCode)
        ApplyGraphicCode(code, formats, &field->baseline, &unusedFill);
      if (!SaveObjectTextStyle(layoutId, &record, style)) return false;
      break;
    }
    case kPortalObject: {
      if (!LoadObjectTextStyle(layoutId, record, style)) return false;
      auto* portal = reinterpret_cast<PortalStyle*>(style);
      if (portalCode) {
        if (!ApplyPortalSetup(formats, &record, portal)) return false;
      } else {
        // The old width must be read before the code is applied; KeepPortalRowsForPen needs both
        // widths to adjust the record.
        const int oldPen = PortalPenWidth(*portal);
        ApplyGraphicCode(code, formats, &portal->pen, &portal->fill);
        if (code == kPenWidthCode) KeepPortalRowsForPen(oldPen, PortalPenWidth(*portal), &record);
      }
      if (!SaveObjectTextStyle(layoutId, &record, style)) return false;
      break;
    }
    case kTextObject: case kPictureObject: case kRisingLine: case kFallingLine: case kRectangle:
    case kRoundRectangle: case kOval: {
      if (pictureCode) {
        // The picture's own colour flag stays.
        constexpr uint16_t kColourFlag = 0x40;
        // Stored flags 0x41 with a chosen format of 0x06 give 0x46.
        record.kind.picture.flags = static_cast<uint16_t>((record.kind.picture.flags & kColourFlag) |
                                                          (uint16_t(formats.pictureFormat) & ~kColourFlag));
        break;
      }
      // Taken before ApplyGraphicCode overwrites it, because KeepLineEnds works from the change in
      // width.
      const uint8_t oldWidth = record.tail.graphic.pen.width;
      ApplyGraphicCode(code, formats, &record.tail.graphic.pen, &record.tail.graphic.fill);
      if (code == kPenWidthCode && IsLine(record.objectType))
        KeepLineEnds(&record.bounds, oldWidth, record.tail.graphic.pen.width);
      break;
    }
    default:
      return false;
  }
  return PutChangedObjectRecord(layoutId, index, record);
}

int16_t ApplyFormatToSelection(int16_t layoutId, int code, const DefaultFormats& formats,
                               const RepetitionLimit& limit, StyleMeasure* measure) {
  // A turn moves a selected group's members with it.
  if (RotationCodeAngle(code) != 0) return RotateSelection(layoutId, code);
  int16_t count = 0;
  LookupLayoutEntry(layoutId, &count);
  int16_t changed = 0;
  // The records are looked up anew on each turn, since applying a code writes to the store and a
  // pointer from before might no longer hold. If the list has become shorter than the index, the
  // loop ends.
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    int16_t now = 0;
    const LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &now);
    if (records == nullptr || i >= now) break;
    const LayoutObjectRecord& r = records[i];
    // Locked objects are passed over without a message, and group markers have nothing to format;
    // the answer counts only objects that were really changed.
    if (!(r.stateFlags & kStateSelected) || (r.stateFlags & kStateRemoved) || (r.objectFlags & kObjectLocked) ||
        r.objectType == kGroupStart || r.objectType == kGroupEnd)
      continue;
    if (ApplyFormatToObject(layoutId, i, code, formats, limit, measure)) ++changed;
  }
  return changed;
}

namespace {

// The pen and fill of one object: in its record or its style.
bool GraphicsOf(int16_t layoutId, const LayoutObjectRecord& r, GraphicFormat* pen, GraphicFormat* fill) {
  uint8_t style[kStyleBufferSize];
  // False leaves pen and fill unset: either the type has none, as with group markers, or its style
  // did not load. Callers must not read them then.
  switch (r.objectType) {
    case kFieldObject:
      if (!LoadObjectTextStyle(layoutId, r, style)) return false;
      *pen = reinterpret_cast<const FieldTextStyle*>(style)->pen;
      *fill = reinterpret_cast<const FieldTextStyle*>(style)->fill;
      return true;
    case kPortalObject:
      if (!LoadObjectTextStyle(layoutId, r, style)) return false;
      *pen = reinterpret_cast<const PortalStyle*>(style)->pen;
      *fill = reinterpret_cast<const PortalStyle*>(style)->fill;
      return true;
    case kTextObject: case kPictureObject: case kRisingLine: case kFallingLine: case kRectangle:
    case kRoundRectangle: case kOval:
      *pen = r.tail.graphic.pen;
      *fill = r.tail.graphic.fill;
      return true;
    default:
      return false;
  }
}

}  // namespace

// True when at least one field is selected and none of the selected fields shows borders or a fill
// effect, so a pen code would have nothing visible to act on. Any doubt, such as a style that does
// not load, gives false.
bool FieldsShowPenOnlyThroughBorders(int16_t layoutId, int code) {
  if (code != kPenWidthCode && code != kPenPatternCode && code != kPenColourCode) return false;
  int16_t count = 0;
  LookupLayoutEntry(layoutId, &count);
  bool fields = false;
  uint8_t firstKind = 0;
  for (int16_t i = 0; i < count; ++i) {
    int16_t now = 0;
    const LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &now);
    if (records == nullptr || i >= now) break;
    const LayoutObjectRecord r = records[i];
    if (!(r.stateFlags & kStateSelected) || (r.stateFlags & kStateRemoved)) continue;
    // A selected line or shape shows the pen by itself, which settles the answer. The test relies
    // on those types being numbered in one run.
    if (r.objectType >= kRisingLine && r.objectType <= kOval) return false;
    if (r.objectType != kFieldObject) continue;
    const uint8_t kind = r.kind.field.displayKind;
    if (kind != 0 && kind != 1 && kind != 6) return false;
    // The summarised kind: fields of different kinds summarise as mixed.
    if (fields && kind != firstKind) return false;
    firstKind = kind;
    uint8_t style[kStyleBufferSize];
    if (!LoadObjectTextStyle(layoutId, r, style)) return false;
    const auto* field = reinterpret_cast<const FieldTextStyle*>(style);
    if (field->borderFlags != 0 || field->fill.width != 0) return false;
    fields = true;
  }
  if (!fields) return false;
  // The summary covers the whole selection, so a text object or portal passed over above still
  // gives false when its pen differs from the fields'.
  const FormatItemSet mixed = SummarizeSelectionGraphics(layoutId).mixed;
  return !mixed.Has(kPenWidthCode) && !mixed.Has(kPenPatternCode) && !mixed.Has(kPenColourCode);
}

GraphicSummary SummarizeSelectionGraphics(int16_t layoutId) {
  GraphicSummary summary;
  int16_t count = 0;
  LookupLayoutEntry(layoutId, &count);
  // Running from the end makes the last selected object with a pen and fill the one whose values
  // are reported; all earlier ones are only compared with it.
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    int16_t now = 0;
    const LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &now);
    if (records == nullptr || i >= now) break;
    const LayoutObjectRecord r = records[i];
    if (!(r.stateFlags & kStateSelected) || (r.stateFlags & kStateRemoved)) continue;
    // Set before the pen and fill are looked for, so a locked object without either is reported as
    // well.
    if (r.objectFlags & kObjectLocked) summary.locked = true;
    GraphicFormat pen, fill;
    if (!GraphicsOf(layoutId, r, &pen, &fill)) continue;
    if (!summary.any) {
      summary.pen = pen;
      summary.fill = fill;
      summary.any = true;
      continue;
    }
    const struct {
      int code;
      bool differs;
    } parts[] = {{kPenWidthCode, pen.width != summary.pen.width},
                 {kPenPatternCode, pen.pattern != summary.pen.pattern},
                 {kPenColourCode, ColourOf(pen.colour) != ColourOf(summary.pen.colour)},
                 {kFillPatternCode, fill.pattern != summary.fill.pattern},
                 {kFillColourCode, ColourOf(fill.colour) != ColourOf(summary.fill.colour)},
                 {kFillEffectCode, fill.width != summary.fill.width}};
    for (const auto& part : parts) {
      if (!part.differs) continue;
      summary.mixed.Add(part.code);
      // Code 11 goes in with any difference, so it alone tells whether anything is mixed. Pen
      // widths 1, 1 and 2 add the pen width code and 11.
      summary.mixed.Add(11);
    }
  }
  return summary;
}

bool ApplyPaletteChoice(DefaultFormats* f, int kind, int32_t value) {
  if (!IsGraphicFormatCode(kind)) return false;
  // The choice goes into a copy, from which the current formats take it by the code's rules.
  DefaultFormats chosen = *f;
  // Patterns, widths and the effect keep only the low byte of the value, so 256 would be stored as
  // 0. The default case is the fill effect, the one graphic code left after the test above.
  switch (kind) {
    case kPenWidthCode: chosen.pen.width = uint8_t(value); break;
    case kPenPatternCode: chosen.pen.pattern = uint8_t(value); break;
    case kPenColourCode: SetColour(chosen.pen.colour, uint32_t(value)); break;
    case kFillPatternCode: chosen.fill.pattern = uint8_t(value); break;
    case kFillColourCode: SetColour(chosen.fill.colour, uint32_t(value)); break;
    default: chosen.fill.width = uint8_t(value); break;
  }
  // Going through the code's rules adjusts the partner value too: a pen colour chosen while the
  // current pattern is 1 also sets the pattern to 2.
  ApplyGraphicCode(kind, chosen, &f->pen, &f->fill);
  // A pattern chosen for a white fill shows in black, even a solid one.
  if (kind == kFillPatternCode && ColourOf(f->fill.colour) == kWhite) SetColour(f->fill.colour, kBlack);
  if (kind == kFillEffectCode) NormalizePenFormat(&f->pen, &f->fill);
  return true;
}

}  // namespace tabulo::layout
