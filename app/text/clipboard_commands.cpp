// Clipboard commands of active text. The engine copies, cuts and pastes
// through the scrap port; these commands add the undo step, the "QVST"
// mask and the object descriptor, and read every scrap they take through
// the engine's bounded scrap readers.
#include "clipboard_commands.h"

#include <algorithm>
#include <cstring>

#include "field_text.h"
#include "scraps.h"
#include "undo_state.h"

namespace tabulo::fieldtext {
namespace {

// End offset passed with start 0 to select the whole text, so the commands need not ask the engine
// for its length.
constexpr int32_t kWholeText = 64000;
constexpr size_t kDescriptorHeaderSize = 52;

// The active text of the window, or none.
bool ActiveTextOf(shell::DocRecord* window, ActiveText* out) {
  if (Host() == nullptr) return false;
  *out = Host()->Active();
  // The null test on the window matters: an active text without a document would otherwise match a
  // null window. The output is filled even when the result is false, so callers use it only after
  // true.
  return out->doc == window && window != nullptr && out->record != nullptr;
}

// Windows-1252's characters 0x80 to 0x9F in Unicode (0 for the unused ones).
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Overwrites four bytes in place, lowest first: 52 becomes 34 00 00 00 in hexadecimal. The vector
// must already reach at + 4, since nothing here grows it.
void PutLittle32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// "QVST": which attributes of the copied runs differ from the field's own
// format; the copied fonts are entered in the document's font table.
void PutStyleDifferences(const ActiveText& active) {
  // Runs after the engine's copy or cut, because it reads back the "styl" scrap that this put.
  // Text of another kind, or a copy without styles, gets no "QVST".
  XScrapPort* scrap = Host()->Scrap();
  std::vector<uint8_t> styles;
  if (active.textKind != 1 || !scrap->Get(ScrapType("styl"), &styles) || styles.empty()) return;
  // A text without a field format is compared with the current text format instead. The conversion
  // gets a local copy, so neither source is touched.
  shell::TextFormat format = active.fieldFormat ? *active.fieldFormat : shell::CurrentTextFormat().format;
  uint16_t mask = ConvertFieldStyles(active.doc, styles, {}, &format, nullptr, false);
  std::vector<XStyleScrapElement> runs;
  if (ReadStyleScrap(styles.data(), styles.size(), &runs))
    for (const XStyleScrapElement& run : runs) Host()->DocFontIndex(active.doc, run.style.font);
  uint8_t bytes[2];
  std::memcpy(bytes, &mask, 2);
  scrap->Put(ScrapType("QVST"), bytes, 2);
}

void PutObjectDescriptor(shell::DocRecord* window) {
  XScrapPort* scrap = Host()->Scrap();
  std::vector<uint8_t> existing;
  // A descriptor already in the scrap is kept rather than replaced.
  if (scrap->Get(ScrapType("ODES"), &existing)) return;
  std::vector<uint8_t> descriptor = ObjectDescriptor(Host()->WindowTitle(window));
  scrap->Put(ScrapType("ODES"), descriptor.data(), static_cast<int32_t>(descriptor.size()));
}

}  // namespace

uint32_t ScrapType(const char (&four)[5]) { return QTEScrapType(four); }

std::vector<uint8_t> ObjectDescriptor(const std::string& windowsTitle) {
  std::string title = windowsTitle.substr(0, 255);
  // Two bytes a character plus the terminator: the title "Ab" gives 52 + 2 * 3 = 58 bytes. The
  // zero fill supplies the terminator and the header fields not set below.
  std::vector<uint8_t> out(kDescriptorHeaderSize + 2 * (title.size() + 1), 0);
  PutLittle32(out, 0, static_cast<uint32_t>(out.size()));  // cbSize
  PutLittle32(out, 20, 1);                                  // content aspect
  PutLittle32(out, 48, title.empty() ? 0 : static_cast<uint32_t>(kDescriptorHeaderSize));  // source of copy
  for (size_t i = 0; i < title.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(title[i]);
    // Byte 0x80 becomes 0x20AC, stored as AC 20. A byte whose table entry is 0, such as 0x81,
    // keeps its own value.
    uint16_t wide = (c >= 0x80 && c <= 0x9F && kWindows1252High[c - 0x80]) ? kWindows1252High[c - 0x80] : c;
    out[kDescriptorHeaderSize + 2 * i] = static_cast<uint8_t>(wide);
    out[kDescriptorHeaderSize + 2 * i + 1] = static_cast<uint8_t>(wide >> 8);
  }
  return out;
}

std::string ObjectDescriptorTitle(const std::vector<uint8_t>& descriptor) {
  auto little32 = [&](size_t at) {
    return uint32_t(descriptor[at]) | uint32_t(descriptor[at + 1]) << 8 | uint32_t(descriptor[at + 2]) << 16 |
           uint32_t(descriptor[at + 3]) << 24;
  };
  // Has to precede the calls of little32, which index the header without checking its length.
  if (descriptor.size() < kDescriptorHeaderSize) return {};
  // The scan ends at the smaller of the real size and the size the header declares.
  const size_t end = std::min<size_t>(descriptor.size(), little32(0));
  const size_t at = little32(48);
  std::string title;
  for (size_t i = at; at != 0 && i + 1 < end && title.size() < 255; i += 2) {
    uint16_t wide = uint16_t(descriptor[i] | descriptor[i + 1] << 8);
    if (wide == 0) break;
    char narrow = '?';
    if (wide < 0x80 || (wide >= 0xA0 && wide <= 0xFF)) {
      narrow = char(wide);
    } else {
      // The search undoes the table: index 0 holds 0x20AC, so that character returns as 0x80. The
      // unused entries cannot match, because a zero character has already ended the loop.
      for (int k = 0; k < 32; ++k)
        if (kWindows1252High[k] == wide) narrow = char(0x80 + k);
    }
    title += narrow;
  }
  return title;
}

bool CutCommand(shell::DocRecord* window) {
  ActiveText active;
  if (!ActiveTextOf(window, &active)) return false;
  Host()->Scrap()->Zero();
  // The undo kind is set while the text is still whole, before the engine removes the selection.
  SetUndoKind(window, active.record, kUndoCut);
  bool done = QTECut(active.record) != 0;
  PutStyleDifferences(active);
  PutObjectDescriptor(window);
  return done;
}

bool CopyCommand(shell::DocRecord* window) {
  ActiveText active;
  if (!ActiveTextOf(window, &active)) return false;
  Host()->Scrap()->Zero();
  // These editing kinds copy the whole text whatever was selected. The edit-draw setting is 0 only
  // while the selection changes, then gets its former value back; the wider selection stays.
  // Copying leaves the text as it was, so no undo kind is set.
  if (active.editingKind == 3 || active.editingKind == 4) {
    int32_t editDraw = QTEGetEditDraw(active.record);
    QTESetEditDraw(0, active.record);
    QTESetSelect(0, kWholeText, active.record);
    QTESetEditDraw(editDraw, active.record);
  }
  bool done = QTECopy(active.record) != 0;
  PutStyleDifferences(active);
  PutObjectDescriptor(window);
  return done;
}

bool PasteCommand(shell::DocRecord* window, bool plain) {
  ActiveText active;
  if (!ActiveTextOf(window, &active)) return false;
  SetUndoKind(window, active.record, kUndoPaste);
  bool withStyles = !plain && !(active.stateBits & kActiveNoFormats);
  QTETextStyle style{};
  // The style at the start of the selection is read before the paste replaces that selection. It
  // is handed on only when formats are wanted.
  QTEGetStyle(QTEGetSelStart(active.record), &style, active.record);
  // Zero means success here, while QTECut and QTECopy report success with a nonzero result.
  return QTEStylPaste(withStyles ? &style : nullptr, withStyles ? 1 : 0, active.record) == 0;  // an engine error code
}

bool ClearCommand(shell::DocRecord* window, uint8_t undoKind) {
  ActiveText active;
  if (!ActiveTextOf(window, &active)) return false;
  // Tested before the undo kind is set, so a refused Clear leaves the undo state alone.
  if (active.stateBits & kActiveReadOnly) {
    Host()->ShowErrorAlert(201);
    return false;
  }
  SetUndoKind(window, active.record, undoKind);
  QTEDelete(0, active.record);
  return true;
}

bool SelectAll(shell::DocRecord* window) {
  ActiveText active;
  if (!ActiveTextOf(window, &active)) return false;
  bool quiet = active.editingKind == 4;
  int32_t editDraw = QTEGetEditDraw(active.record);
  if (quiet) QTESetEditDraw(0, active.record);
  QTESetSelect(0, kWholeText, active.record);
  if (quiet) QTESetEditDraw(editDraw, active.record);
  Host()->FlagTextRuler();
  return true;
}

uint32_t UpdateScrapFlags(XScrapPort* scrap) {
  TypeList present;
  std::vector<uint8_t> bytes;
  for (const DataType& type : DataTypes()) {
    // ScrapType takes an array of five characters, which a table pointer cannot bind to. The
    // zeroed fifth byte ends the copied code.
    char four[5] = {};
    std::memcpy(four, type.type, 4);
    // Only the success of the read counts; the bytes fetched are overwritten by the next type's.
    if (scrap->Get(ScrapType(four), &bytes)) present.push_back(type.type);
  }
  return AvailabilityBits(present);
}

}  // namespace tabulo::fieldtext
