// Codes 24 (paragraph) and 22 (tab stops) on layout objects. A field or a
// text object keeps its paragraph as a paragraph scrap item below its
// object key (stored big-endian) and its alignment and spacing flags in its
// character style. An object whose paragraph ends up the default one for
// its alignment and spacing keeps no scrap and has its custom-paragraph
// flag (0x0020) cleared; any other has it set.
#pragma once
#include <cstdint>
#include <vector>

#include "default_formats.h"
#include "layout_records.h"
#include "scraps.h"
#include "style_values.h"

namespace tabulo::layout {

constexpr int kTabStopsCode = 22, kParagraphCode = 24;
bool IsParagraphCode(int code);
// A stored paragraph also follows the alignment (18) and spacing
// (20) codes: every entry takes the alignment or line spacing of the
// formats' character flags (single 1.0, double 2.0), nothing else.
constexpr int kParagraphAlignmentCode = 18, kParagraphSpacingCode = 20;

// The paragraph a field or text object holds now: its stored first
// paragraph, else the default paragraph of the object's alignment and
// spacing flags. What the paragraph and tab stops dialogs start from.
XParaStyle ObjectParagraph(int16_t layoutId, const LayoutObjectRecord& record, uint16_t flags);

// A field's or a text's stored paragraph scrap item in machine order, as
// drawing hands it to the text engine; empty when it has none or it is damaged.
std::vector<uint8_t> ObjectParagraphScrap(int16_t layoutId, const LayoutObjectRecord& record);

// A paragraph scrap (machine order) with the code applied from `chosen`:
// 24 gives every entry the chosen indents, spacings and alignment, keeping
// its tab stops; 22 gives every entry the chosen tab stops, keeping the
// rest; 18 and 20 give the chosen alignment or line spacing alone. A
// missing or damaged scrap starts as one paragraph, `start`.
std::vector<XParaScrapEntry> ApplyParagraphToScrap(int code, const XParaStyle& chosen, const XParaStyle& start,
                                                   const std::vector<uint8_t>& scrap);

// The code on object `index` of loaded layout `layoutId` from the
// formats' paragraph style and character flags (the style and scrap read
// and written back, the object marked changed); false for objects that
// cannot take it or whose style or scrap could not be read or stored.
[[nodiscard]] bool ApplyParagraphToObject(int16_t layoutId, int16_t index, int code, const DefaultFormats& formats);

}  // namespace tabulo::layout
