// Format codes applied to layout objects: each selected, unlocked object
// takes from the current formats exactly what the code names, in its record
// (lines, shapes, texts and pictures keep their pen and fill there) or in
// its style record (fields and portals).
//
// The pen and fill codes:
//    5 pen width (a line's bounds move by the change of half the width, so
//      that its ends stay where they are)
//    6 pen pattern; a white pen becomes black
//    7 pen colour; no pen (pattern 1) becomes solid (2)
//    8 fill pattern; a white fill becomes black unless the pattern is none or solid
//    9 fill colour; no fill (pattern 1) becomes solid
//   44 fill effect
// A field's pen codes reach its border pen and its baselines, its fill codes its fill.
#pragma once
#include <cstdint>
#include <functional>

#include "default_formats.h"
#include "layout_selection.h"
#include "new_objects.h"
#include "text_style_codes.h"

namespace tabulo::layout {

constexpr int kPenWidthCode = 5, kPenPatternCode = 6, kPenColourCode = 7, kFillPatternCode = 8, kFillColourCode = 9,
              kFillEffectCode = 44;

// Whether a code changes a locked object's look, so that a selection holding
// one is told that the locked objects stay as they are.
bool IsLockSensitiveCode(int code);
// Whether this module applies the code (the pen and fill codes).
bool IsGraphicFormatCode(int code);

// The codes a field object takes into its style record whole from the
// format dialogs: 11 field borders (pen, fill with its own effect kept,
// baseline, border flags), 27 number, 28 date and 29 time format, 34
// picture format (a picture object takes 34 into its picture flags, its
// colour flag 0x40 kept). Other objects ignore them.
constexpr int kFieldBordersCode = 11, kNumberFormatCode = 27, kDateFormatCode = 28, kTimeFormatCode = 29,
              kPictureFormatCode = 34;
bool IsFieldRecordCode(int code);
// The code applied to a field's style.
void ApplyFieldRecordCode(int code, const DefaultFormats& formats, FieldTextStyle* field);

// Code 10, the field format, on a field object: its option bits, its
// display kind (a container or summary field keeps the standard one), the
// value list of its style, and the repetitions shown, cut to what the
// field's definition allows (`limit`; none when empty) and to a span of
// 8000 points, with the bounds grown or shrunk over them (the first
// repetition keeps its size; side by side when negative).
constexpr int kFieldFormatCode = 10;
using RepetitionLimit = std::function<int(const LayoutObjectRecord&)>;
void ApplyFieldFormatCode(const DefaultFormats& formats, const RepetitionLimit& limit, LayoutObjectRecord* record,
                          FieldTextStyle* field);
// A field object shown with `wanted` repetitions (side by side when
// negative), its bounds grown or shrunk over them so that each keeps the
// size of one as the bounds stand, and the whole cut to a span of 8000 points.
void ShowRepetitions(LayoutObjectRecord* record, int wanted);

// The code applied to one pen and fill.
void ApplyGraphicCode(int code, const DefaultFormats& formats, GraphicFormat* pen, GraphicFormat* fill);

// The code applied to object `index` of loaded layout `layoutId` (styles are
// read and written back); false when the object could not take it (its
// style could not be read or stored). The object is marked changed.
// The text format codes measure restyled objects with `measure` (none:
// their bounds stay); a text holding symbols (flag 0x08) takes codes 27 to
// 29 into its 138-byte style.
[[nodiscard]] bool ApplyFormatToObject(int16_t layoutId, int16_t index, int code, const DefaultFormats& formats,
                                       const RepetitionLimit& limit = {}, StyleMeasure* measure = nullptr);

// The code applied to every selected, unlocked object of the layout, from
// the top; the number of objects changed. A rotation code turns selected
// groups whole (records changed, markers included; -1 when a style could
// not be read or stored).
int16_t ApplyFormatToSelection(int16_t layoutId, int code, const DefaultFormats& formats,
                               const RepetitionLimit& limit = {}, StyleMeasure* measure = nullptr);

// A fill code on a selected part's fill: 8 the pattern (a white fill turns
// black), 9 the colour (no pattern, 0 or 1, becomes solid). False for other
// codes: a part has no pen.
bool ApplyPartFillCode(int code, const DefaultFormats& formats, GraphicFormat* fill);

// Code 43, sliding and printing: an object's flags take the sliding and
// printing bits of the chosen word (`DefaultFormats::slidingFlags`: slide up
// 0x10, left 0x20, shrink the part 0x40, do not print 0x200, only objects
// directly above 0x8000) and lose the marks of an earlier pass (0x01, 0x1000
// to 0x4000); the lock, drawing and table-view bits stay.
constexpr int kSlidingCode = 43;
uint16_t SlidObjectFlags(uint16_t objectFlags, uint16_t chosen);

// After a pen code (5, 6, 7) the user is told that fields show lines only
// through their borders when the selection holds fields and no lines or
// shapes, every field is of one display kind, 0 (standard), 1 (pop-up list)
// or 6, with no border and no fill effect, and
// the selected pens are alike. Reads the styles of the selected fields.
bool FieldsShowPenOnlyThroughBorders(int16_t layoutId, int code);

// The pen and fill the selected objects show (the first from the top that
// has them), and which of their parts differ between the objects: pen
// width 5, pen pattern 6, pen colour 7, fill pattern 8, fill colour 9,
// fill effect 44, with 11 for any of them. `any` false when no selected
// object has a pen and fill.
struct GraphicSummary {
  GraphicFormat pen{}, fill{};
  bool any = false;
  bool locked = false;  // some selected object is locked
  FormatItemSet mixed;
};
GraphicSummary SummarizeSelectionGraphics(int16_t layoutId);

// A palette choice made the current format: 5 width, 6 pen pattern, 7 pen
// colour (0x00BBGGRR), 8 fill pattern, 9 fill colour, 44 fill effect; the
// rules of the codes above keep the pen and fill visible. False for other kinds.
bool ApplyPaletteChoice(DefaultFormats* formats, int kind, int32_t value);

}  // namespace tabulo::layout
