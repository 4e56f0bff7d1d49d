// The insert commands. Inserted text goes through the text engine at the
// selection of the active text, saved for Undo first, so that an insert is
// undone like a paste; what a field will not take is refused with the
// field's error rather than written.
#include "text_inserts.h"

#include <algorithm>

#include "conversion/clock_values.h"
#include "field_text.h"
#include "undo_state.h"

namespace tabulo::fieldtext {
namespace {

std::string FromPascal(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The layout symbols by command: items of the symbols list.
int LayoutSymbolItem(uint16_t number) {
  switch (number) {
    case 0xC81D: return 1;
    case 0xC81F: return 4;
    case 0xC820: return 5;
    case 0xC821: return 2;
    case 0xC822: return 3;
    default: return -1;
  }
}

}  // namespace

void TextInsertHost::Now(XNDateTimeRec* clock) { core::LocalNow(clock); }

int16_t InsertTextInActiveText(shell::DocRecord* doc, const std::string& text, uint8_t undoKind) {
  if (Host() == nullptr) return 408;
  ActiveText active = Host()->Active();
  if (doc == nullptr || active.doc != doc || active.editingKind != 1 || active.record == nullptr) return 408;
  if (active.stateBits & kActiveReadOnly) return 201;
  // The engine holds at most its limit: what the selection frees counts.
  int32_t start = 0, end = 0;
  QTEGetSelRange(&start, &end, active.record);
  int32_t room = kFieldTextLimit - (QTEGetTextLen(active.record) - (end - start));
  int32_t length = std::min<int32_t>(static_cast<int32_t>(text.size()), std::max(room, 0));
  if (length <= 0 && !text.empty()) {
    Host()->Beep();
    return 0;
  }
  SetUndoKind(doc, active.record, undoKind);
  BreakTypingRun();
  QTEInsert(text.data(), length, nullptr, 0, active.record);
  Host()->FlagTextRuler();
  return 0;
}

namespace {

// The insert once layout mode allowed it: a text object is started when
// none is being edited.
int16_t InsertAllowedText(shell::DocRecord* doc, const std::string& text, TextInsertHost& host) {
  if (doc->mode == shell::kLayoutMode) {
    ActiveText active = Host() ? Host()->Active() : ActiveText();
    bool editing = active.doc == doc && active.editingKind == 1;
    if (!editing && !host.StartLayoutText(doc)) return 408;
  }
  return InsertTextInActiveText(doc, text, kUndoInsert);
}

}  // namespace

int16_t InsertTextIntoField(shell::DocRecord* doc, const std::string& text, TextInsertHost& host) {
  if (doc == nullptr) return 408;
  if (doc->mode == shell::kLayoutMode && !host.MayEditLayout(doc)) return 0;
  return InsertAllowedText(doc, text, host);
}

std::string DateInsertText(const XNDateTimeRec& clock, const TFileFormatRec& formats) {
  uint8_t text[256] = {};
  core::DateTimeToDateText(&clock, text, &formats);
  return FromPascal(text);
}

std::string TimeInsertText(const XNDateTimeRec& clock, const TFileFormatRec& formats) {
  uint8_t text[256] = {};
  core::DateTimeToTimeText(&clock, text, &formats);
  return FromPascal(text);
}

bool TextInsertCommand(shell::DocRecord* doc, uint16_t number, TextInsertHost& host) {
  switch (number) {
    case 0xC05B:
    case 0xC05C: {
      XNDateTimeRec now{};
      host.Now(&now);
      TFileFormatRec formats = host.Formats(doc);
      InsertTextIntoField(doc, number == 0xC05B ? DateInsertText(now, formats) : TimeInsertText(now, formats), host);
      return true;
    }
    case 0xC060:
      InsertTextIntoField(doc, host.UserName(), host);
      return true;
    case 0xC05E:
      host.IndexDialog(doc);
      return true;
    case 0xC05A:
    case 0xC05F:
      host.InsertFromOtherRecord(doc, number == 0xC05F);
      return true;
    case 0xC81E: {
      if (doc == nullptr || (doc->mode == shell::kLayoutMode && !host.MayEditLayout(doc))) return true;
      std::string name;
      if (host.ChooseMergeField(doc, &name) && !name.empty()) InsertAllowedText(doc, "<<" + name + ">>", host);
      return true;
    }
    case 0xC823:
      if (host.EndOtherEditing(doc)) host.LayoutPartCommand(doc);
      return true;
    case 0xC824:
      host.LayoutObjectFromFormat(doc);
      return true;
    default:
      break;
  }
  int item = LayoutSymbolItem(number);
  if (item < 0) return false;
  InsertTextIntoField(doc, host.LayoutSymbol(item), host);
  return true;
}

}  // namespace tabulo::fieldtext
