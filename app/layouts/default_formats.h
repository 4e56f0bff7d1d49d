// A document's default formats as stored: one 460-byte record under the key
// [2][1][24] of the document's own state slot, holding what a new layout
// object takes (text and paragraph style, number, date and time formats,
// picture format, pen, fill, baseline, portal and field settings).
//
// Stored record (offsets of the value; words big-endian, graphic formats'
// colours and keys as bytes):
//    0  18  character style (TextCharStyle: words at 0, 2, 4, 8, 14, 16)
//   18 272  the text engine's paragraph style (its own conversion)
//  290  36  number format (words at 0, 10, 12, 18)
//  326  50  date format (word at 4)
//  376  34  time format (words at 0, 6)
//  410   2  picture format word
//  412   6  pen          418  6  fill
//  424   6  field baseline   430  6  portal row format
//  436   2  portal flags     438  2  portal rows    440  6  portal relationship key
//  446   2  field options    448  1  display kind   449  1  reserved
//  450   2  field repetitions (negative: side by side)
//  452   1  field border flags   453  1  the byte after them
//  454   6  value list key
//
// Items of the record are chosen by format codes in 48-bit item sets (three
// words: codes 32 to 47, 16 to 31, 0 to 15; code c is bit c mod 16).
#pragma once
#include <cstddef>
#include <cstdint>

#include "new_objects.h"

struct XParaStyle;

namespace tabulo::layout {

constexpr size_t kStoredDefaultFormatsSize = 460;
extern const uint8_t kDefaultFormatsKey[3];  // [2][1][24]

struct FormatItemSet {
  uint16_t words[3] = {0, 0, 0};  // codes 32-47, 16-31, 0-15
  void Add(int code) {
    if (code >= 0 && code < 48) words[2 - code / 16] |= uint16_t(1u << (code % 16));
  }
  bool Has(int code) const { return code >= 0 && code < 48 && (words[2 - code / 16] >> (code % 16) & 1u) != 0; }
  bool Empty() const { return words[0] == 0 && words[1] == 0 && words[2] == 0; }
};

// The text engine's paragraph style without the padding of its memory
// form: the reserved word, the 28-byte indents and spacing, the tab count
// and the 20 tab stops, 272 bytes.
constexpr size_t kPackedParagraphSize = 272;
void PackParagraphStyle(const XParaStyle& style, uint8_t out[kPackedParagraphSize]);
void UnpackParagraphStyle(const uint8_t bytes[kPackedParagraphSize], XParaStyle* style);

// Memory order to the stored bytes and back.
void EncodeDefaultFormats(const DefaultFormats& formats, uint8_t out[kStoredDefaultFormatsSize]);
void DecodeDefaultFormats(const uint8_t bytes[kStoredDefaultFormatsSize], DefaultFormats* formats);

// Copies the items of `set` from `from` over `to`: 10 field format, 11
// graphic formats (pen, fill, baseline, border flags), 24 paragraph style,
// 25 character style, 27 number, 28 date, 29 time, 34 picture format, 35
// portal (pen, fill, row format, flags, rows, relationship).
void CopyDefaultFormatItems(const DefaultFormats& from, const FormatItemSet& set, DefaultFormats* to);

// The items a format code changes among the defaults when it is applied
// with nothing selected (empty for codes that change no default).
FormatItemSet DefaultItemsForCode(int code);

// A fill effect needs a pen and a fill to show: with an effect, a solid pen
// of width 0 becomes no pen of width 1, and no fill becomes a solid one.
void NormalizePenFormat(GraphicFormat* pen, GraphicFormat* fill);

// The document's defaults: from `ownSlot`, else (a guest) from `fileSlot`,
// copied into `ownSlot`; else the built-in ones, stored in `ownSlot`.
// The status of the store when it failed; the formats are filled anyway.
[[nodiscard]] int16_t LoadDefaultFormats(int16_t ownSlot, int16_t fileSlot, DefaultFormats* formats);
// Writes the whole record into `slot`; the store's status.
[[nodiscard]] int16_t StoreDefaultFormats(int16_t slot, const DefaultFormats& formats);
// Writes the items of `set` of `formats` over the record stored in `slot`;
// false (nothing written) when the slot holds no record or the write fails.
[[nodiscard]] bool SaveDefaultFormatItems(int16_t slot, const DefaultFormats& formats, const FormatItemSet& set);

}  // namespace tabulo::layout
