// The single text format codes on layout objects (text_style_codes.h).
#include "text_style_codes.h"

#include <algorithm>
#include <cstring>

#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "new_objects.h"
#include "paragraph_code.h"
#include "style_values.h"

namespace tabulo::layout {
namespace {

// Changes one part of a character style at a time and carries the change into a loaded layout
// object. ApplyTextStyleCodeToObject works on a copy of the object's record: it loads the style
// into a byte buffer, lets ApplyTextStyleCode change the TextCharStyle at its front, and refits
// the bounds when a measure is given. The style is stored first and the record put back after it,
// so a style that cannot be loaded or stored ends the call before the record is replaced.
constexpr uint16_t kOtherSizeFlag = 0x0040, kAlignmentFlags = 0x0007, kVerticalFlags = 0x0180,
                   kSpacingFlags = 0x0018, kCustomParagraphFlag = 0x0020;
constexpr uint16_t kMultiLineText = 0x01, kFixedWidthText = 0x02;
constexpr uint16_t kPictureColourFlag = 0x40;

// Bits under the mask come from chosen, the others stay: mine 0x0021, chosen 0x0042 and mask
// 0x0007 give 0x0022.
uint16_t Take(uint16_t mine, uint16_t chosen, uint16_t mask) { return uint16_t((mine & ~mask) | (chosen & mask)); }

// Rotations count in tenths of a degree; at 1800 a text still runs across, so it is measured like
// an unturned one.
bool Turned(int16_t rotation) { return rotation == 900 || rotation == 2700; }

}  // namespace

bool IsTextStyleCode(int code) {
  return code == kFontCode || code == kSizeCode || (code >= kAddFaceCode && code <= kTextColourCode);
}

bool ChangesTextMeasures(int code) {
  return code == kFontCode || code == kSizeCode || code == kAddFaceCode || code == kRemoveFaceCode;
}

// Bits that are being added never count as conflicts, even when two of them exclude each other.
uint16_t FaceConflicts(uint16_t bits) { return uint16_t(FaceExclusionMask(bits) & ~bits); }

bool ApplyTextStyleCode(int code, const TextCharStyle& chosen, TextCharStyle* style) {
  switch (code) {
    case kFontCode: style->font = chosen.font; return true;
    case kSizeCode:
      style->size = chosen.size;
      style->paragraphFlags = Take(style->paragraphFlags, chosen.paragraphFlags, kOtherSizeFlag);
      return true;
    case kAddFaceCode:
      // Conflicts go before the new bits come in; with no bits chosen the whole face is cleared.
      style->face = chosen.face == 0 ? 0 : uint16_t((style->face & ~FaceConflicts(chosen.face)) | chosen.face);
      return true;
    case kRemoveFaceCode:
      style->face = uint16_t(style->face & ~(chosen.face | FaceConflicts(chosen.face)));
      return true;
    case kAlignmentCode: style->paragraphFlags = Take(style->paragraphFlags, chosen.paragraphFlags, kAlignmentFlags); return true;
    case kVerticalAlignmentCode:
      style->paragraphFlags = Take(style->paragraphFlags, chosen.paragraphFlags, kVerticalFlags);
      return true;
    case kSpacingCode: style->paragraphFlags = Take(style->paragraphFlags, chosen.paragraphFlags, kSpacingFlags); return true;
    case kTextColourCode: std::memcpy(style->colour, chosen.colour, sizeof style->colour); return true;
    default: return false;
  }
}

void FitTextBounds(const std::string& text, const TextCharStyle& style, StyleMeasure& measure,
                   LayoutObjectRecord* record) {
  int widest = 0, lines = 0;
  size_t start = 0;
  // The body runs at least once, so an empty text counts as one line, and a closing carriage
  // return adds an empty last line.
  do {
    const size_t end = text.find('\r', start);
    widest = std::max<int>(widest, measure.Width(text.substr(start, end == std::string::npos ? end : end - start), style));
    ++lines;
    start = end == std::string::npos ? end : end + 1;
  } while (start != std::string::npos);
  LayoutRect& b = record->bounds;
  const bool turned = Turned(record->rotation);
  // Measured unturned: a turned text's width runs down the layout.
  const int oldWidth = turned ? b.bottom - b.top : b.right - b.left;
  // At line height 12 a widest line of 50 gives 53, while one of 10 gives the minimum 22.
  const int width = (record->kind.text.flags & kFixedWidthText)
                        ? oldWidth
                        : std::max(widest + 3, style.lineHeight + 10);
  const int height = lines * style.lineHeight + 2;
  if (lines > 1)
    record->kind.text.flags |= kMultiLineText;
  else
    record->kind.text.flags &= uint16_t(~kMultiLineText);
  b.bottom = int16_t(b.top + (turned ? width : height));
  b.right = int16_t(b.left + (turned ? height : width));
}

void FollowFieldLineHeight(const TextCharStyle& oldStyle, const TextCharStyle& newStyle, const FieldTextStyle& field,
                           LayoutObjectRecord* record) {
  const int16_t repetitions = record->kind.field.repetitions;
  const PointExtent one = FieldFrameExtent(record->rotation, oldStyle, field.borderFlags, field.pen, field.fill,
                                           repetitions);
  LayoutRect& b = record->bounds;
  const bool turned = Turned(record->rotation);
  // Repetitions stacked downward share the height (across for a turned field).
  const int stacked = repetitions > 1 ? repetitions : 1;
  const int span = turned ? b.right - b.left : b.bottom - b.top;
  const int oneLine = turned ? one.h : one.v;
  if (span != oneLine * stacked) return;
  const int change = (newStyle.lineHeight - oldStyle.lineHeight) * stacked;
  if (turned)
    b.right = int16_t(b.right + change);
  else
    b.bottom = int16_t(b.bottom + change);
}

bool ApplyTextStyleCodeToObject(int16_t layoutId, int16_t index, int code, const DefaultFormats& formats,
                                StyleMeasure* measure) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (!IsTextStyleCode(code) || records == nullptr || index < 0 || index >= count) return false;
  LayoutObjectRecord record = records[index];
  if (record.objectType == kPictureObject) {
    if (code != kTextColourCode) return false;
    std::memcpy(record.kind.picture.colour, formats.text.colour, sizeof record.kind.picture.colour);
    // Only a picture drawn in a colour other than black is tinted.
    if (ColourOf(formats.text.colour) == 0)
      record.kind.picture.flags &= uint16_t(~kPictureColourFlag);
    else
      record.kind.picture.flags |= kPictureColourFlag;
  } else if (record.objectType == kFieldObject || record.objectType == kTextObject) {
    uint8_t style[kStyleBufferSize];
    if (!LoadObjectTextStyle(layoutId, record, style)) return false;
    TextCharStyle text;
    std::memcpy(&text, style, sizeof text);
    const TextCharStyle old = text;
    ApplyTextStyleCode(code, formats.text, &text);
    if (measure != nullptr && ChangesTextMeasures(code)) {
      // Sets the new ascent and line height in text only; old keeps the former ones for the
      // comparison in FollowFieldLineHeight.
      measure->Measure(&text);
      if (record.objectType == kFieldObject)
        FollowFieldLineHeight(old, text, *reinterpret_cast<const FieldTextStyle*>(style), &record);
      std::string typed;
      if (record.objectType == kTextObject && ReadObjectText(layoutId, record, &typed))
        FitTextBounds(typed, text, *measure, &record);
    }
    // Only the TextCharStyle at the front is replaced; what follows it in the buffer is stored as
    // it was loaded.
    std::memcpy(style, &text, sizeof text);
    // The record is passed by pointer, so this must come before PutChangedObjectRecord, or a
    // change made to it here would be lost.
    if (!SaveObjectTextStyle(layoutId, &record, style)) return false;
    // An object's own paragraph follows its alignment and spacing.
    if ((text.paragraphFlags & kCustomParagraphFlag) &&
        (code == kAlignmentCode || code == kSpacingCode)) {
      // ApplyParagraphToObject gets the index and not this copy, so the record has to be put back
      // first; if that fails the paragraph is left alone.
      return PutChangedObjectRecord(layoutId, index, record) && ApplyParagraphToObject(layoutId, index, code, formats);
    }
  } else {
    return false;
  }
  return PutChangedObjectRecord(layoutId, index, record);
}

}  // namespace tabulo::layout
