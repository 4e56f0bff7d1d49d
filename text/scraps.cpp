// Writing, reading and byte-swapping the style and paragraph scraps.
#include "scraps.h"

#include <cstring>

#include "core/byte_order.h"

namespace {

// Copies through memcpy because `at` need not be aligned for T. The argument's type alone sets how
// many bytes are written, so a caller must pass exactly the field's width.
template <class T>
void PutNative(uint8_t* at, T value) { std::memcpy(at, &value, sizeof value); }

// T can't be deduced from the arguments, so each caller names the field's width and signedness.
template <class T>
T GetNative(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Sub-style fields in native order at `at` (28 bytes).
void PutSubParaNative(uint8_t* at, const XSubParaStyle& s) {
  PutNative(at + 0, s.leftMargin);
  PutNative(at + 4, s.firstIndent);
  PutNative(at + 8, s.rightMargin);
  PutNative(at + 12, s.lineSpacing);
  PutNative(at + 16, s.spaceBefore);
  PutNative(at + 20, s.spaceAfter);
  PutNative(at + 24, s.alignment);
  PutNative(at + 26, s.units);
}

// Offsets and widths mirror PutSubParaNative; a change to one must be made in the other.
XSubParaStyle GetSubParaNative(const uint8_t* at) {
  XSubParaStyle s;
  s.leftMargin = GetNative<int32_t>(at + 0);
  s.firstIndent = GetNative<int32_t>(at + 4);
  s.rightMargin = GetNative<int32_t>(at + 8);
  s.lineSpacing = GetNative<int32_t>(at + 12);
  s.spaceBefore = GetNative<int32_t>(at + 16);
  s.spaceAfter = GetNative<int32_t>(at + 20);
  s.alignment = GetNative<int16_t>(at + 24);
  s.units = GetNative<uint16_t>(at + 26);
  return s;
}

// Fills 12 bytes, four 16-bit fields and then the 32-bit position; GetTabNative reads the same
// offsets.
void PutTabNative(uint8_t* at, const XTabSpec& t) {
  PutNative(at + 0, t.kind);
  PutNative(at + 2, t.fill);
  PutNative(at + 4, t.alignChar);
  PutNative(at + 6, t.reserved);
  PutNative(at + 8, t.position);
}

XTabSpec GetTabNative(const uint8_t* at) {
  XTabSpec t;
  t.kind = GetNative<int16_t>(at + 0);
  t.fill = GetNative<int16_t>(at + 2);
  t.alignChar = GetNative<int16_t>(at + 4);
  t.reserved = GetNative<int16_t>(at + 6);
  t.position = GetNative<int32_t>(at + 8);
  return t;
}

}  // namespace

// The array of five is four characters plus the terminator, which is not copied. The number
// depends on the machine: "abcd" gives 0x64636261 on a little-endian one.
uint32_t QTEScrapType(const char (&fourCharacters)[5]) {
  uint32_t code;
  std::memcpy(&code, fourCharacters, 4);
  return code;
}

std::vector<uint8_t> WriteStyleScrap(const std::vector<XStyleScrapElement>& elements) {
  std::vector<uint8_t> bytes(2 + kStyleScrapElementSize * elements.size());
  // Without the cast a size_t would be written, running past the 2-byte count into the first
  // element.
  PutNative(bytes.data(), static_cast<int16_t>(elements.size()));
  uint8_t* at = bytes.data() + 2;
  for (const XStyleScrapElement& e : elements) {
    PutNative(at + 0, e.start);
    PutNative(at + 4, e.lineHeight);
    PutNative(at + 6, e.ascent);
    PutNative(at + 8, e.style.font);
    PutNative(at + 10, e.style.face);
    PutNative(at + 12, e.style.size);
    PutNative(at + 14, e.style.red);
    PutNative(at + 16, e.style.green);
    PutNative(at + 18, e.style.blue);
    at += kStyleScrapElementSize;
  }
  return bytes;
}

// `out` is emptied first, so a refused scrap leaves it empty rather than holding old elements.
bool ReadStyleScrap(const uint8_t* bytes, size_t size, std::vector<XStyleScrapElement>* out) {
  out->clear();
  if (bytes == nullptr || size < 2) return false;
  int16_t count = GetNative<int16_t>(bytes);
  // The one bounds test for the loop below. A count of 2 needs 42 bytes: 41 are refused, while 50
  // are accepted and the last 8 ignored.
  if (count < 0 || 2 + size_t(count) * kStyleScrapElementSize > size) return false;
  const uint8_t* at = bytes + 2;
  for (int i = 0; i < count; ++i, at += kStyleScrapElementSize) {
    XStyleScrapElement e;
    e.start = GetNative<int32_t>(at + 0);
    e.lineHeight = GetNative<int16_t>(at + 4);
    e.ascent = GetNative<int16_t>(at + 6);
    e.style.font = GetNative<int16_t>(at + 8);
    e.style.face = GetNative<uint16_t>(at + 10);
    e.style.size = GetNative<int16_t>(at + 12);
    e.style.red = GetNative<uint16_t>(at + 14);
    e.style.green = GetNative<uint16_t>(at + 16);
    e.style.blue = GetNative<uint16_t>(at + 18);
    out->push_back(e);
  }
  return true;
}

// Works in place, and both refusals come before the first write, so a refused scrap is unchanged.
bool ClearExtendedStyles(uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 2) return false;
  int16_t count = GetNative<int16_t>(bytes);
  if (count < 0 || 2 + size_t(count) * kStyleScrapElementSize > size) return false;
  for (int i = 0; i < count; ++i) {
    uint8_t* at = bytes + 2 + i * kStyleScrapElementSize;
    // The & yields an int; without the cast back, four bytes would be written and the size at +12
    // overwritten. A face of 0x0103 becomes 0x0100.
    PutNative(at + 10, static_cast<uint16_t>(GetNative<uint16_t>(at + 10) & 0xFF00));
    // int16_t keeps the write to two bytes; a plain 12 would also overwrite red at +14.
    if (GetNative<int16_t>(at + 12) <= 0) PutNative(at + 12, int16_t(12));
  }
  return true;
}

// Two passes: the first adds up the size and the tab total, the second fills the buffer. One entry
// with 2 tabs gives 38 + 34 + 24 = 96 bytes, of which the entry takes 4 to 61.
std::vector<uint8_t> WriteParaScrap(const std::vector<XParaScrapEntry>& entries) {
  size_t size = kParaScrapInitialSize;
  int tabTotal = 0;
  for (const XParaScrapEntry& e : entries) {
    int tabs = e.format.tabs.count;
    size += kParaEntryFixedSize + size_t(tabs) * kTabSpecSize;
    tabTotal += tabs;
  }
  std::vector<uint8_t> bytes(size);
  PutNative(bytes.data(), static_cast<int16_t>(entries.size()));
  PutNative(bytes.data() + 2, static_cast<int16_t>(tabTotal));
  uint8_t* at = bytes.data() + kParaScrapHeaderSize;
  for (const XParaScrapEntry& e : entries) {
    PutNative(at, e.start);
    PutSubParaNative(at + 4, e.format.sub);
    // Written at the width of the count's own type; ReadParaScrap expects 16 bits here, with the
    // tabs starting at +34.
    PutNative(at + 32, e.format.tabs.count);
    // Entries vary in length, so the position is carried along: past the fixed part here, then
    // past each tab.
    at += kParaEntryFixedSize;
    for (int t = 0; t < e.format.tabs.count; ++t, at += kTabSpecSize) PutTabNative(at, e.format.tabs.stops[t]);
  }
  return bytes;
}

bool ReadParaScrap(const uint8_t* bytes, size_t size, std::vector<XParaScrapEntry>* out) {
  out->clear();
  if (bytes == nullptr || size < kParaScrapHeaderSize) return false;
  int entryCount = GetNative<int16_t>(bytes);
  int headerTabs = GetNative<int16_t>(bytes + 2);
  int tabTotal = 0;
  // Order matters: a negative count is refused before the walk over the entries, and tabTotal is
  // compared only after that walk has filled it. The lambda supplies the byte order, here the
  // machine's.
  if (entryCount < 0 ||
      !CheckParaScrapEntries(size, entryCount, [&](size_t at) { return int(GetNative<int16_t>(bytes + at)); },
                        &tabTotal) ||
      tabTotal != headerTabs) {
    return false;
  }
  const uint8_t* at = bytes + kParaScrapHeaderSize;
  // Tests no bounds itself: both the reads and the index into `stops` rely on the check above
  // having passed.
  for (int i = 0; i < entryCount; ++i) {
    XParaScrapEntry e;
    e.start = GetNative<int32_t>(at);
    e.format.sub = GetSubParaNative(at + 4);
    e.format.tabs.count = GetNative<int16_t>(at + 32);
    at += kParaEntryFixedSize;
    for (int t = 0; t < e.format.tabs.count; ++t, at += kTabSpecSize) e.format.tabs.stops[t] = GetTabNative(at);
    out->push_back(e);
  }
  return true;
}

// Same offsets as PutSubParaNative, but big-endian whatever the machine: a leftMargin of
// 0x00010000 is stored as 00 01 00 00.
void StoreSubParaStyle(const XSubParaStyle& style, uint8_t out[kSubParaStyleSize]) {
  // The position in this array fixes the offset, 4 * i: lineSpacing, at 3, goes to byte 12.
  // LoadSubParaStyle must list the fields in the same order.
  const XFixed values[6] = {style.leftMargin, style.firstIndent, style.rightMargin,
                            style.lineSpacing, style.spaceBefore, style.spaceAfter};
  for (int i = 0; i < 6; ++i) tabulo::WriteBig32(out + 4 * i, static_cast<uint32_t>(values[i]));
  tabulo::WriteBig16(out + 24, static_cast<uint16_t>(style.alignment));
  tabulo::WriteBig16(out + 26, style.units);
}

XSubParaStyle LoadSubParaStyle(const uint8_t in[kSubParaStyleSize]) {
  XSubParaStyle s;
  // Pointers into `s`, so the loop below fills the fields themselves.
  XFixed* values[6] = {&s.leftMargin, &s.firstIndent, &s.rightMargin, &s.lineSpacing, &s.spaceBefore, &s.spaceAfter};
  for (int i = 0; i < 6; ++i) *values[i] = static_cast<XFixed>(tabulo::ReadBig32(in + 4 * i));
  // The cast restores the sign: a stored 0xFFFF comes back as -1.
  s.alignment = static_cast<int16_t>(tabulo::ReadBig16(in + 24));
  s.units = tabulo::ReadBig16(in + 26);
  return s;
}

// `reserved` is stored too, so a spec comes back from LoadTabSpec with all its fields.
void StoreTabSpec(const XTabSpec& spec, uint8_t out[kTabSpecSize]) {
  tabulo::WriteBig16(out + 0, static_cast<uint16_t>(spec.kind));
  tabulo::WriteBig16(out + 2, static_cast<uint16_t>(spec.fill));
  tabulo::WriteBig16(out + 4, static_cast<uint16_t>(spec.alignChar));
  tabulo::WriteBig16(out + 6, static_cast<uint16_t>(spec.reserved));
  tabulo::WriteBig32(out + 8, static_cast<uint32_t>(spec.position));
}

XTabSpec LoadTabSpec(const uint8_t in[kTabSpecSize]) {
  XTabSpec t;
  t.kind = static_cast<int16_t>(tabulo::ReadBig16(in + 0));
  t.fill = static_cast<int16_t>(tabulo::ReadBig16(in + 2));
  t.alignChar = static_cast<int16_t>(tabulo::ReadBig16(in + 4));
  t.reserved = static_cast<int16_t>(tabulo::ReadBig16(in + 6));
  t.position = static_cast<XFixed>(tabulo::ReadBig32(in + 8));
  return t;
}
