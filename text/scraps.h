// The two scrap formats through which styled text leaves and enters a text
// record (clipboard, drag and drop, stored styled text, record set-up).
//
// Style scrap, machine byte order: a 16-bit element count n, then n elements
// of 20 bytes: start (32-bit, relative to the scrap's text, ascending, the
// first 0), line height (rounded ascent + rounded height below), ascent
// (rounded), font, face word, size, red, green, blue (16-bit each). Total
// 2 + 20n. Readers take font, face, size and colour; heights are measured
// again.
//
// Paragraph scrap, machine order in memory and big-endian when stored: the
// 16-bit entry count, the 16-bit total of tab stops, then the entries one
// after another: start (32-bit), the 28-byte sub-style, a 16-bit tab count t
// and t 12-byte tab specs (34 + 12t bytes). A scrap made here starts as 38
// bytes and grows by each entry, entries written from offset 4, so it ends
// with 34 unused bytes: readers go by the counts, never by the size.
//
// Readers check every count against the bytes they were given: a damaged or
// hostile scrap is refused, never read past its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/para_scrap_order.h"
#include "style_values.h"

constexpr int kStyleScrapElementSize = 20;
constexpr int kParaScrapInitialSize = 38;

// Clipboard scrap types: the bytes in memory spell the four characters.
uint32_t QTEScrapType(const char (&fourCharacters)[5]);

struct XStyleScrapElement {
  int32_t start = 0;
  int16_t lineHeight = 0;
  int16_t ascent = 0;
  XTextStyle style;
};

struct XParaScrapEntry {
  int32_t start = 0;
  XParaStyle format;
};

std::vector<uint8_t> WriteStyleScrap(const std::vector<XStyleScrapElement>& elements);
// False for a scrap shorter than its count says or with a negative count.
bool ReadStyleScrap(const uint8_t* bytes, size_t size, std::vector<XStyleScrapElement>* out);

std::vector<uint8_t> WriteParaScrap(const std::vector<XParaScrapEntry>& entries);
// False when an entry passes the end, a tab count is negative or above 20,
// or the header's tab total disagrees with the entries.
bool ReadParaScrap(const uint8_t* bytes, size_t size, std::vector<XParaScrapEntry>* out);

static_assert(kParaScrapMaxTabs == kMaxTabStops, "a paragraph scrap holds a style's tab stops");

// Removes the extended styles (lower face byte) of every element and gives
// size 12 to elements whose size is not positive; false for a damaged scrap.
bool ClearExtendedStyles(uint8_t* bytes, size_t size);

// The stored (big-endian) forms of the paragraph values.
void StoreSubParaStyle(const XSubParaStyle& style, uint8_t out[kSubParaStyleSize]);
XSubParaStyle LoadSubParaStyle(const uint8_t in[kSubParaStyleSize]);
void StoreTabSpec(const XTabSpec& spec, uint8_t out[kTabSpecSize]);
XTabSpec LoadTabSpec(const uint8_t in[kTabSpecSize]);
