// The stored default formats of a document (default_formats.h).
#include "default_formats.h"

#include <cstring>

#include "core/byte_order.h"
#include "qte.h"
#include "storage_facade.h"
#include "style_values.h"

namespace tabulo::layout {

// The one key that both StoreDefaultFormats and ReadStored use. With another value, existing
// records would no longer be found and LoadDefaultFormats would fall back as if nothing had been
// stored.
const uint8_t kDefaultFormatsKey[3] = {2, 1, 24};

namespace {

// Places of the stored record.
constexpr size_t kParagraphAt = 18, kNumberAt = 290, kDateAt = 326, kTimeAt = 376, kPictureAt = 410, kPenAt = 412,
                 kFillAt = 418, kBaselineAt = 424, kPortalRowAt = 430, kPortalFlagsAt = 436, kPortalRowsAt = 438,
                 kPortalRelationAt = 440, kFieldOptionsAt = 446, kDisplayKindAt = 448, kRepetitionsAt = 450,
                 kBorderFlagsAt = 452, kBorderSpareAt = 453, kValueListAt = 454;

// The character style and the three value formats in the order of a text
// object's 138-byte style, whose conversion they share.
void SymbolStyleOf(const DefaultFormats& f, uint8_t out[kTextSymbolStyleSize]) {
  // The four parts fill the 138 bytes without a gap: 18 + 36 + 50 + 34, starting at 0, 18, 54 and
  // 104. The stored record differs in that the paragraph lies between the first part and the
  // others.
  std::memcpy(out, &f.text, sizeof f.text);
  std::memcpy(out + 18, f.numberFormat, sizeof f.numberFormat);
  std::memcpy(out + 54, f.dateFormat, sizeof f.dateFormat);
  std::memcpy(out + 104, f.timeFormat, sizeof f.timeFormat);
}

// Copied byte for byte with no change of byte order, in contrast to the 16-bit values written
// beside it.
void PutGraphic(uint8_t* at, const GraphicFormat& g) { std::memcpy(at, &g, sizeof g); }
GraphicFormat GetGraphic(const uint8_t* at) {
  GraphicFormat g;
  std::memcpy(&g, at, sizeof g);
  return g;
}

}  // namespace

// The parts are copied one by one, so that the packed form has no padding: 2 + 28 + 2 + 240 = 272
// bytes, the distance from kParagraphAt (18) to kNumberAt (290).
void PackParagraphStyle(const XParaStyle& style, uint8_t out[kPackedParagraphSize]) {
  static_assert(sizeof style.sub == 28 && sizeof style.tabs.stops == 240, "the stored paragraph's parts");
  std::memcpy(out, &style.reserved, 2);
  std::memcpy(out + 2, &style.sub, 28);
  std::memcpy(out + 30, &style.tabs.count, 2);
  std::memcpy(out + 32, style.tabs.stops, 240);
}

void UnpackParagraphStyle(const uint8_t bytes[kPackedParagraphSize], XParaStyle* style) {
  std::memcpy(&style->reserved, bytes, 2);
  std::memcpy(&style->sub, bytes + 2, 28);
  std::memcpy(&style->tabs.count, bytes + 30, 2);
  std::memcpy(style->tabs.stops, bytes + 32, 240);
}

void EncodeDefaultFormats(const DefaultFormats& f, uint8_t out[kStoredDefaultFormatsSize]) {
  // Bytes that no field claims, such as 449 after the display kind, are stored as zero rather than
  // as leftovers of the caller's buffer.
  std::memset(out, 0, kStoredDefaultFormatsSize);
  uint8_t symbols[kTextSymbolStyleSize];
  SymbolStyleOf(f, symbols);
  SwapTextSymbolStyle(symbols);
  std::memcpy(out, symbols, 18);
  std::memcpy(out + kNumberAt, symbols + 18, sizeof f.numberFormat);
  std::memcpy(out + kDateAt, symbols + 54, sizeof f.dateFormat);
  std::memcpy(out + kTimeAt, symbols + 104, sizeof f.timeFormat);
  XParaStyle paragraph;
  UnpackParagraphStyle(f.paragraphStyle, &paragraph);
  QTESwapParaStyle(&paragraph);
  PackParagraphStyle(paragraph, out + kParagraphAt);
  WriteBig16(out + kPictureAt, uint16_t(f.pictureFormat));
  PutGraphic(out + kPenAt, f.pen);
  PutGraphic(out + kFillAt, f.fill);
  PutGraphic(out + kBaselineAt, f.baseline);
  PutGraphic(out + kPortalRowAt, f.portalRow);
  WriteBig16(out + kPortalFlagsAt, f.portalFlags);
  WriteBig16(out + kPortalRowsAt, uint16_t(f.portalRows));
  std::memcpy(out + kPortalRelationAt, f.portalRelation, sizeof f.portalRelation);
  WriteBig16(out + kFieldOptionsAt, f.fieldOptions);
  out[kDisplayKindAt] = f.displayKind;
  WriteBig16(out + kRepetitionsAt, uint16_t(f.repetitions));
  out[kBorderFlagsAt] = f.borderFlags;
  out[kBorderSpareAt] = f.borderSpare;
  std::memcpy(out + kValueListAt, f.valueList, sizeof f.valueList);
}

void DecodeDefaultFormats(const uint8_t bytes[kStoredDefaultFormatsSize], DefaultFormats* f) {
  std::memset(f, 0, sizeof *f);
  uint8_t symbols[kTextSymbolStyleSize];
  std::memcpy(symbols, bytes, 18);
  std::memcpy(symbols + 18, bytes + kNumberAt, sizeof f->numberFormat);
  std::memcpy(symbols + 54, bytes + kDateAt, sizeof f->dateFormat);
  std::memcpy(symbols + 104, bytes + kTimeAt, sizeof f->timeFormat);
  // The same swap as in EncodeDefaultFormats, which it has to undo; it works on the gathered 138
  // bytes, so it comes after the parts are collected and before they are handed out.
  SwapTextSymbolStyle(symbols);
  std::memcpy(&f->text, symbols, 18);
  std::memcpy(f->numberFormat, symbols + 18, sizeof f->numberFormat);
  std::memcpy(f->dateFormat, symbols + 54, sizeof f->dateFormat);
  std::memcpy(f->timeFormat, symbols + 104, sizeof f->timeFormat);
  XParaStyle paragraph;
  UnpackParagraphStyle(bytes + kParagraphAt, &paragraph);
  QTESwapParaStyle(&paragraph);
  PackParagraphStyle(paragraph, f->paragraphStyle);
  f->pictureFormat = int16_t(ReadBig16(bytes + kPictureAt));
  f->pen = GetGraphic(bytes + kPenAt);
  f->fill = GetGraphic(bytes + kFillAt);
  f->baseline = GetGraphic(bytes + kBaselineAt);
  f->portalRow = GetGraphic(bytes + kPortalRowAt);
  f->portalFlags = ReadBig16(bytes + kPortalFlagsAt);
  f->portalRows = int16_t(ReadBig16(bytes + kPortalRowsAt));
  std::memcpy(f->portalRelation, bytes + kPortalRelationAt, sizeof f->portalRelation);
  f->fieldOptions = ReadBig16(bytes + kFieldOptionsAt);
  f->displayKind = bytes[kDisplayKindAt];
  f->repetitions = int16_t(ReadBig16(bytes + kRepetitionsAt));
  f->borderFlags = bytes[kBorderFlagsAt];
  f->borderSpare = bytes[kBorderSpareAt];
  std::memcpy(f->valueList, bytes + kValueListAt, sizeof f->valueList);
  // A key longer than a key may be is none.
  if (f->valueList[0] > 5) std::memset(f->valueList, 0, sizeof f->valueList);
  if (f->portalRelation[0] > 5) std::memset(f->portalRelation, 0, sizeof f->portalRelation);
}

// Items overlap: 10 and 11 both carry borderFlags, 11 and 35 both carry the pen and fill. The
// values come from the same `from`, so a set holding both gives one result in whatever order they
// are copied. What no item of the set covers keeps its value in `to`.
void CopyDefaultFormatItems(const DefaultFormats& from, const FormatItemSet& set, DefaultFormats* to) {
  if (set.Has(10)) {
    to->fieldOptions = from.fieldOptions;
    to->displayKind = from.displayKind;
    to->repetitions = from.repetitions;
    to->borderFlags = from.borderFlags;
    to->borderSpare = from.borderSpare;
    std::memcpy(to->valueList, from.valueList, sizeof to->valueList);
  }
  if (set.Has(11)) {
    to->pen = from.pen;
    to->fill = from.fill;
    to->baseline = from.baseline;
    to->borderFlags = from.borderFlags;
  }
  if (set.Has(35)) {
    to->pen = from.pen;
    to->fill = from.fill;
    to->portalRow = from.portalRow;
    to->portalFlags = from.portalFlags;
    to->portalRows = from.portalRows;
    std::memcpy(to->portalRelation, from.portalRelation, sizeof to->portalRelation);
  }
  if (set.Has(24)) std::memcpy(to->paragraphStyle, from.paragraphStyle, sizeof to->paragraphStyle);
  if (set.Has(25)) to->text = from.text;
  if (set.Has(27)) std::memcpy(to->numberFormat, from.numberFormat, sizeof to->numberFormat);
  if (set.Has(28)) std::memcpy(to->dateFormat, from.dateFormat, sizeof to->dateFormat);
  if (set.Has(29)) std::memcpy(to->timeFormat, from.timeFormat, sizeof to->timeFormat);
  if (set.Has(34)) to->pictureFormat = from.pictureFormat;
}

// Maps a format code to the items CopyDefaultFormatItems knows, which can be coarser: code 5, the
// pen width, gives item 11 and so carries the whole pen, fill, baseline and border flags. A code
// outside the ranges, such as 26, gives an empty set.
FormatItemSet DefaultItemsForCode(int code) {
  FormatItemSet set;
  if ((code >= 5 && code <= 9) || code == 11 || code == 44) set.Add(11);
  else if (code == 10) set.Add(10);
  else if ((code >= 12 && code <= 21) || code == 25) set.Add(25);
  else if (code >= 22 && code <= 24) {
    set.Add(24);
    set.Add(25);
  } else if (code >= 27 && code <= 35) set.Add(code);
  return set;
}

// Acts only when the fill's width is not 0. A pen of width 0 and pattern 2 with a fill of width 3
// and pattern 1 becomes a pen of width 1 and pattern 1 and a fill of pattern 2.
void NormalizePenFormat(GraphicFormat* pen, GraphicFormat* fill) {
  if (fill->width == 0) return;
  if (pen->width == 0) {
    // Pattern 2 is solid and 1 is none; without this step the new width of 1 would make a line
    // appear.
    if (pen->pattern == 2) pen->pattern = 1;
    pen->width = 1;
  }
  if (fill->pattern == 1) fill->pattern = 2;
}

int16_t StoreDefaultFormats(int16_t slot, const DefaultFormats& formats) {
  uint8_t bytes[kStoredDefaultFormatsSize];
  // The whole record is written each time, so a caller that changes a few items has to start from
  // the stored ones, as SaveDefaultFormatItems does.
  EncodeDefaultFormats(formats, bytes);
  return core::StorePutData(slot, kDefaultFormatsKey, bytes, int32_t(sizeof bytes));
}

namespace {

// The stored record of a slot; false when it holds none of the right size.
bool ReadStored(int16_t slot, DefaultFormats* formats) {
  uint8_t bytes[kStoredDefaultFormatsSize + 1];
  uint16_t length = 0;
  // `formats` is touched only when a record of the exact size was read, so LoadDefaultFormats can
  // pass the same struct to a second attempt.
  if (!core::StoreGetData(slot, kDefaultFormatsKey, bytes, &length) || length != kStoredDefaultFormatsSize)
    return false;
  DecodeDefaultFormats(bytes, formats);
  return true;
}

}  // namespace

// Tries the own slot, then the file's, then the built-in formats, and stores the result in the own
// slot unless it came from there. When storing fails its code is returned, but `formats` is filled
// all the same.
int16_t LoadDefaultFormats(int16_t ownSlot, int16_t fileSlot, DefaultFormats* formats) {
  if (ReadStored(ownSlot, formats)) return 0;
  // A guest keeps its own copy of the host's defaults.
  if (fileSlot != ownSlot && ReadStored(fileSlot, formats)) return StoreDefaultFormats(ownSlot, *formats);
  FillBuiltInDefaultFormats(formats);
  return StoreDefaultFormats(ownSlot, *formats);
}

bool SaveDefaultFormatItems(int16_t slot, const DefaultFormats& formats, const FormatItemSet& set) {
  DefaultFormats stored;
  // Fails on a slot without a record, so LoadDefaultFormats has to have stored one there before.
  // Items outside the set keep their stored values even where `formats` differs.
  if (!ReadStored(slot, &stored)) return false;
  CopyDefaultFormatItems(formats, set, &stored);
  return StoreDefaultFormats(slot, stored) == 0;
}

}  // namespace tabulo::layout
