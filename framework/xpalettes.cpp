// The colour, pattern and line-width palettes. See xpalettes.h.
#include "xpalettes.h"

#include <algorithm>
#include <cstring>

#include "xresource.h"

namespace {

// Converts command indexes to colours, patterns and line widths, and back. A colour lookup has two
// steps: the command index becomes a palette index, through an index table on screens of few
// colours, and the palette index then selects an entry of the colour table for the choice in use.
// Tables are requested again at each lookup, so a new choice or colour count applies at once,
// while the standard colours stay as the constructor read them. Patterns and line widths do not
// depend on that choice.
constexpr int16_t kSmallIndexTableID = 8;    // screens of fewer than 16 colours; also the standard colours
constexpr int16_t kMediumIndexTableID = 16;  // screens of 16 to 87 colours
constexpr int kPatternHeaderSize = 4;
constexpr int kPatternSize = 8;
constexpr int8_t kLineWidths[XLineWidthsPalette::kCount] = {0, -1, 1, 2, 3, 4, 5, 6, 7, 8, 12};

}  // namespace

#ifdef _WIN32
int32_t XScreenColorCount();  // the screen's palette size or colour count
int32_t (*XColorPalette::s_pfnDeviceColorCount)() = &XScreenColorCount;
#else
// No screen: the class of many colours.
int32_t (*XColorPalette::s_pfnDeviceColorCount)() = [] { return int32_t{-1}; };
#endif

const uint8_t* XColorPaletteEnvironment::GetResource(uint32_t type, int16_t id, uint32_t& size) {
  XResource resource(type, id);
  const void* data = resource.Lock();
  size = data != nullptr ? resource.GetSize() : 0;
  return static_cast<const uint8_t*>(data);
}

// Null data or fewer than 4 bytes leaves a count of 0, so callers that test Count() reject every
// index. The stored count is cut to what fits: a 20-byte resource claiming 10 entries gets min(10,
// (20 - 4) / 4) = 4.
XColorTableView::XColorTableView(const uint8_t* data, uint32_t size) {
  if (data == nullptr || size < 4) return;
  uint16_t count;
  std::memcpy(&count, data + 2, sizeof count);
  fEntries = data + 4;
  fCount = std::min<int>(count, static_cast<int>((size - 4) / 4));
}

// Does not check the index; the caller must keep it from 0 to Count() - 1. Entry bytes FF 80 00
// give 0x0080FF, and the fourth byte is ignored.
XColorRef XColorTableView::ColorRef(int index) const {
  const uint8_t* entry = fEntries + 4 * index;
  return entry[0] | entry[1] << 8 | static_cast<XColorRef>(entry[2]) << 16;
}

// The environment is called here already, so it must be ready before the palette is built; the
// palette keeps the pointer without owning it.
XColorPalette::XColorPalette(XColorPaletteEnvironment* environment) : fEnvironment(environment) {
  fPaletteInUse = fEnvironment->ReadPaletteChoice(1);
  uint32_t size = 0;
  const uint8_t* order = fEnvironment->GetResource(kXPaletteIndexType, kSmallIndexTableID, size);
  // "pltX" 8 names the standard colours in this order.
  static const int kOrder[8] = {kBlack, kYellow, kMagenta, kRed, kCyan, kGreen, kBlue, kWhite};
  // Byte 0 of the order table is the palette index of black, so its colour lands in slot kBlack,
  // and so on. The lookup names the standard table explicitly, which keeps these colours
  // independent of the user's choice. A missing or short order table leaves dark gray in the slots
  // it does not cover.
  for (int i = 0; i < 8; ++i)
    fStandard[kOrder[i]] = order != nullptr && static_cast<uint32_t>(i) < size
                               ? PaletteIndexToColorRef(order[i], true)
                               : kXDarkGrayRef;
}

int16_t XColorPalette::TableIDForChoice(int32_t choice) {
  switch (choice) {
    case 0:
      return kXFullColorTableID;
    case 2:
      return kXCubeColorTableID;
    default:
      return kXStandardColorTableID;
  }
}

XColorTableView XColorPalette::Table(int16_t id) const {
  uint32_t size = 0;
  const uint8_t* data = fEnvironment->GetResource(kXColorTableType, id, size);
  return XColorTableView(data, size);
}

// A negative count falls through both ranges and gives 88, which the build without a screen relies
// on by reporting -1.
int XColorPalette::ColorResOfCount(int32_t colors) {
  if (colors >= 0 && colors <= 15) return 8;
  if (colors >= 16 && colors <= 87) return 16;
  return 88;
}

int XColorPalette::GetColorRes() { return ColorResOfCount(s_pfnDeviceColorCount()); }

XColorRef XColorPalette::PaletteIndexToColorRef(int index, bool useStandardTable) const {
  XColorTableView table = Table(useStandardTable ? kXStandardColorTableID : TableIDForChoice(fPaletteInUse));
  return index >= 0 && index < table.Count() ? table.ColorRef(index) : kXDarkGrayRef;
}

// Searches from the end, so a colour that occurs twice gives its highest index. The mask drops the
// top byte: 0x02333333 finds an entry of 0x333333.
int XColorPalette::ColorRefToPaletteIndex(XColorRef color) const {
  XColorTableView table = Table(TableIDForChoice(fPaletteInUse));
  for (int index = table.Count() - 1; index >= 0; --index)
    if (table.ColorRef(index) == (color & 0xFFFFFF)) return index;
  return -1;
}

const uint8_t* XColorPalette::IndexTable(uint32_t& size) const {
  // Cleared first because the return for class 88 never reaches GetResource, which would set it.
  size = 0;
  int colorClass = GetColorRes();
  if (colorClass == 88) return nullptr;
  return fEnvironment->GetResource(kXPaletteIndexType, colorClass == 8 ? kSmallIndexTableID : kMediumIndexTableID,
                                   size);
}

int XColorPalette::CmdIndexToPaletteIndex(int cmdIndex) const {
  uint32_t size = 0;
  const uint8_t* indexes = IndexTable(size);
  // Null means either a screen of many colours or a missing index table; in both cases command and
  // palette indexes are taken as equal.
  if (indexes == nullptr) return cmdIndex;
  // An index past the table stands for no colour.
  return cmdIndex >= 0 && static_cast<uint32_t>(cmdIndex) < size ? indexes[cmdIndex] : -1;
}

XColorRef XColorPalette::CmdIndexToColorRef(int cmdIndex) const {
  return PaletteIndexToColorRef(CmdIndexToPaletteIndex(cmdIndex), false);
}

// On a small screen the last match wins: with index bytes 0, 5, 5 a colour of palette index 5
// gives command index 2. A colour absent from the colour table stays -1, since no byte can equal
// it.
int XColorPalette::ColorRefToCmdIndex(XColorRef color) const {
  int paletteIndex = ColorRefToPaletteIndex(color);
  uint32_t size = 0;
  const uint8_t* indexes = IndexTable(size);
  if (indexes == nullptr) return paletteIndex;
  for (int i = static_cast<int>(size) - 1; i >= 0; --i)
    if (indexes[i] == paletteIndex) return i;
  return paletteIndex;
}

void XColorPalette::SetPaletteToUse(int32_t choice) {
  if (choice == fPaletteInUse) return;
  fEnvironment->WritePaletteChoice(choice);
  // Must be set before the menus are called, so that a CalcSize that asks the palette sees the new
  // choice.
  fPaletteInUse = choice;
  // A menu may unregister while it relays out: walk a copy.
  std::vector<XColorPaletteClient*> menus = fColorMenus;
  for (XColorPaletteClient* menu : menus) menu->CalcSize();
}

// Removes one registration at a time, so a menu registered twice must be unregistered twice. An
// unknown menu is ignored.
void XColorPalette::UnregisterColorMenu(XColorPaletteClient* menu) {
  auto found = std::find(fColorMenus.begin(), fColorMenus.end(), menu);
  if (found != fColorMenus.end()) fColorMenus.erase(found);
}

bool XPatternPalette::CmdIndexToPattern(int cmdIndex, XPattern& pattern) {
  XResource resource(kXPatternListType, kXPatternListID);
  const uint8_t* data = static_cast<const uint8_t*>(resource.Lock());
  if (data == nullptr) return false;
  return CmdIndexToPattern(data, resource.GetSize(), cmdIndex, pattern);
}

bool XPatternPalette::CmdIndexToPattern(const uint8_t* data, uint32_t size, int cmdIndex, XPattern& pattern) {
  if (data == nullptr || cmdIndex < 0) return false;
  // Index 2 starts at 4 + 8 * 2 = 20 and needs 28 bytes. The 64-bit arithmetic keeps a large index
  // from wrapping past the size test, which goes by the resource's size and not by the count in
  // its header.
  uint64_t offset = kPatternHeaderSize + static_cast<uint64_t>(kPatternSize) * static_cast<uint64_t>(cmdIndex);
  if (offset + kPatternSize > size) return false;
  pattern.Set(data + offset);
  return true;
}

int XLineWidthsPalette::CmdIndexToLineWidth(int cmdIndex) {
  return cmdIndex >= 0 && cmdIndex < kCount ? kLineWidths[cmdIndex] : 0;
}

// Width 12 gives index 10; width 9 is not in the table and gives -1.
int XLineWidthsPalette::LineWidthToCmdIndex(int width) {
  for (int index = kCount - 1; index >= 0; --index)
    if (kLineWidths[index] == width) return index;
  return -1;
}
