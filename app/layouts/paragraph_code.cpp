// Codes 22 and 24 on layout objects (paragraph_code.h).
#include "paragraph_code.h"

#include <cstring>

#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layouts.h"

namespace tabulo::layout {
namespace {

// The character style's paragraph flags.
constexpr uint16_t kLeftFlag = 0x0001, kCentreFlag = 0x0002, kRightFlag = 0x0004, kAlignmentFlags = 0x0007;
// kSpacingFlags is 0x0008 | 0x0010. The custom flag lies outside both masks, so taking alignment
// and spacing from other flags leaves it as it was.
constexpr uint16_t kSingleFlag = 0x0008, kDoubleFlag = 0x0010, kSpacingFlags = 0x0018, kCustomFlag = 0x0020;

// With more than one alignment bit set, centre wins over right and right over left: 0x0006 gives
// centre. No bit at all means justified.
int16_t AlignmentOfFlags(uint16_t flags) {
  if (flags & kCentreFlag) return kAlignCentre;
  if (flags & kRightFlag) return kAlignRight;
  if (flags & kLeftFlag) return kAlignLeft;
  return kAlignJustify;
}

// 1 double, 0 single, -1 neither, as the default paragraph is judged.
int16_t SpacingCodeOfFlags(uint16_t flags) { return (flags & kDoubleFlag) ? 1 : (flags & kSingleFlag) ? 0 : -1; }

// Without the double flag the line spacing stays as a new XParaStyle has it, so single and neither
// give the same paragraph here.
XParaStyle DefaultParagraph(uint16_t flags) {
  XParaStyle paragraph;
  paragraph.sub.alignment = AlignmentOfFlags(flags);
  if (flags & kDoubleFlag) paragraph.sub.lineSpacing = 2 * qte::kFixedOne;
  return paragraph;
}

// The object's scrap item read into entries; empty when it has none or it is damaged.
std::vector<XParaScrapEntry> StoredParagraphs(int16_t layoutId, const LayoutObjectRecord& record) {
  const std::vector<uint8_t> bytes = ObjectParagraphScrap(layoutId, record);
  std::vector<XParaScrapEntry> entries;
  if (!bytes.empty() && !ReadParaScrap(bytes.data(), bytes.size(), &entries)) entries.clear();
  return entries;
}

}  // namespace

// The tests run in this order so that an empty item is not handed to the swap, and a failure at
// any step gives an empty vector. The swap works in place; true turns stored order into machine
// order, false the other way.
std::vector<uint8_t> ObjectParagraphScrap(int16_t layoutId, const LayoutObjectRecord& record) {
  std::vector<uint8_t> bytes;
  if (!KeepsOwnParagraph(record.objectType) || !ReadObjectTextItem(layoutId, record, kParaScrapItemKey, &bytes) ||
      bytes.empty() || !SwapParaScrap(bytes.data(), bytes.size(), true))
    bytes.clear();
  return bytes;
}

bool IsParagraphCode(int code) { return code == kTabStopsCode || code == kParagraphCode; }

XParaStyle ObjectParagraph(int16_t layoutId, const LayoutObjectRecord& record, uint16_t flags) {
  const std::vector<XParaScrapEntry> entries = StoredParagraphs(layoutId, record);
  if (!entries.empty()) return entries.front().format;
  return DefaultParagraph(flags);
}

std::vector<XParaScrapEntry> ApplyParagraphToScrap(int code, const XParaStyle& chosen, const XParaStyle& start,
                                                   const std::vector<uint8_t>& scrap) {
  std::vector<XParaScrapEntry> entries;
  std::vector<uint8_t> bytes = scrap;
  // The list returned has at least one entry, whatever the scrap held; ApplyParagraphToObject
  // relies on that when it calls front().
  if (bytes.empty() || !ReadParaScrap(bytes.data(), bytes.size(), &entries) || entries.empty())
    entries.assign(1, XParaScrapEntry{0, start});
  // Tab stops lie outside sub, so replacing sub whole for code 24 leaves them alone, and code 22
  // leaves the rest alone.
  for (XParaScrapEntry& entry : entries) {
    if (code == kParagraphCode) entry.format.sub = chosen.sub;
    if (code == kTabStopsCode) entry.format.tabs = chosen.tabs;
    if (code == kParagraphAlignmentCode) entry.format.sub.alignment = chosen.sub.alignment;
    if (code == kParagraphSpacingCode) entry.format.sub.lineSpacing = chosen.sub.lineSpacing;
  }
  return entries;
}

// Works on a copy of the record and puts it back by index at the end, because storing the style
// may move the array that records points into.
bool ApplyParagraphToObject(int16_t layoutId, int16_t index, int code, const DefaultFormats& formats) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  const bool flagCode = code == kParagraphAlignmentCode || code == kParagraphSpacingCode;
  if (!(IsParagraphCode(code) || flagCode) || records == nullptr || index < 0 || index >= count) return false;
  LayoutObjectRecord record = records[index];
  if (!KeepsOwnParagraph(record.objectType)) return false;
  uint8_t style[kStyleBufferSize];
  if (!LoadObjectTextStyle(layoutId, record, style)) return false;
  // Only the leading character style is taken out and later laid back, so the rest of a field's
  // style bytes go back as they were read.
  TextCharStyle text;
  std::memcpy(&text, style, sizeof text);
  constexpr uint16_t kTaken = kAlignmentFlags | kSpacingFlags;
  // Object flags 0x0029 with format flags 0x0012 become 0x0032: centre and double replace left and
  // single, and the custom bit stays until it is judged below. Codes 18 and 20 leave the object's
  // own alignment and spacing bits alone.
  if (code == kParagraphCode)
    text.paragraphFlags = uint16_t((text.paragraphFlags & ~kTaken) | (formats.text.paragraphFlags & kTaken));
  std::vector<uint8_t> stored;
  if (!ReadObjectTextItem(layoutId, record, kParaScrapItemKey, &stored)) stored.clear();
  if (!stored.empty() && !SwapParaScrap(stored.data(), stored.size(), true)) stored.clear();
  XParaStyle chosen;
  if (flagCode)
    chosen = DefaultParagraph(formats.text.paragraphFlags);
  else
    UnpackParagraphStyle(formats.paragraphStyle, &chosen);
  const std::vector<XParaScrapEntry> entries =
      ApplyParagraphToScrap(code, chosen, DefaultParagraph(text.paragraphFlags), stored);
  // One default paragraph is no paragraph of the object's own.
  const bool custom = entries.size() > 1 || !entries.front().format.IsDefault(AlignmentOfFlags(text.paragraphFlags),
                                                                               SpacingCodeOfFlags(text.paragraphFlags));
  text.paragraphFlags = uint16_t(custom ? text.paragraphFlags | kCustomFlag : text.paragraphFlags & ~kCustomFlag);
  std::vector<uint8_t> written;
  // For a default paragraph written stays empty, and storing the empty item is how the object ends
  // up without a scrap.
  if (custom) {
    written = WriteParaScrap(entries);
    if (!SwapParaScrap(written.data(), written.size(), false)) return false;
  }
  // Item, then style, then record: both stores are handed the record copy and may alter it, so it
  // goes back into the layout last.
  if (!WriteObjectTextItem(layoutId, &record, kParaScrapItemKey, written)) return false;
  std::memcpy(style, &text, sizeof text);
  if (!SaveObjectTextStyle(layoutId, &record, style)) return false;
  return PutChangedObjectRecord(layoutId, index, record);
}

}  // namespace tabulo::layout
