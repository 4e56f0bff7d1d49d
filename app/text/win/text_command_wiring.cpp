// Insert and text format commands reach the field through the browse
// window (browse_field_calls.h), which makes the field's port current while
// the text engine works and redraws the window afterwards.
#include "text_command_wiring.h"

#include <windows.h>

#include <string>
#include <vector>

#include "browse_field_calls.h"
#include "clipboard_commands.h"
#include "drawing_port.h"
#include "event_log.h"
#include "field_text.h"
#include "format_bar_wiring.h"
#include "frame_placement.h"
#include "index_list_dialog.h"
#include "locale_formats.h"
#include "paste_special_dlg.h"
#include "text_inserts.h"
#include "url_finding.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// Holds no state, so FieldTextCommand makes a fresh one for each command.
class ProgramTextInserts : public fieldtext::TextInsertHost {
 public:
  TFileFormatRec Formats(shell::DocRecord* doc) override {
    // A null doc goes on as a null core instead of being dereferenced here, and the formats are
    // returned as a copy.
    return *shell::FileFormatsOf(doc != nullptr ? &doc->core : nullptr);
  }
  // The program keeps no preferences of its own yet: the name the system
  // knows the user by.
  std::string UserName() override {
    char name[256] = {};
    DWORD size = sizeof name;
    // When the lookup fails the system name is empty, so ChooseUserName then gets two empty names
    // to choose from.
    std::string system = ::GetUserNameA(name, &size) ? std::string(name) : std::string();
    return shell::ChooseUserName(std::string(), system);
  }
  void IndexDialog(shell::DocRecord* doc) override { RunIndexListDialog(doc); }
  void InsertFromOtherRecord(shell::DocRecord* doc, bool nextField) override {
    InsertFromBrowseLastRecord(doc, nextField);
  }
};

// A text of the Paste Special list (counted from 0), in the Windows
// character set.
std::string PasteSpecialText(int index) {
  constexpr int16_t kPasteSpecialTexts = 1058;
  XString text;
  XGetIndString(text, kPasteSpecialTexts, index, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// The name labels the call to RunOnBrowseField and also gates TraceSelectionFormat, which traces
// just the numbers that fall to the default. Giving a number its own case here therefore ends its
// trace.
const char* CommandName(uint16_t number) {
  switch (number) {
    case 0xC05B: return "insert-date";
    case 0xC05C: return "insert-time";
    case 0xC060: return "insert-user-name";
    case 0xC05E: return "insert-from-index";
    case 0xC05A: return "insert-from-last-record";
    case 0xC05F: return "insert-from-last-record-next";
    case 0xC02B: return "other-size";
    default: return "text-format";
  }
}

// For the tests: the format the text being edited has at its selection
// after a format command (read from the text, not from the command).
void TraceSelectionFormat(shell::DocRecord* doc, uint16_t number) {
  fieldtext::FieldTextHost* host = fieldtext::Host();
  if (host == nullptr || std::string(CommandName(number)) != "text-format") return;
  // Nothing is traced unless the text being edited belongs to this doc; editingKind 1 is the same
  // test PasteSpecialCommand makes before it pastes into the text.
  const fieldtext::ActiveText active = host->Active();
  if (active.doc != doc || active.editingKind != 1 || active.record == nullptr) return;
  // The current format is the starting value; ReadSelectionFormat then writes what it reads from
  // the selection over it.
  shell::TextFormatState read = shell::CurrentTextFormat();
  fieldtext::ReadSelectionFormat(doc, active.record, &read);
  LogEvent("browse text command 0x%X selection style 0x%04X size %d colour 0x%06X", unsigned(number),
           unsigned(read.format.style), int(read.format.size), unsigned(read.format.colour & 0xFFFFFF));
}

}  // namespace

namespace {
// While this is null, commands given in layout mode take the browse field path too.
int32_t (*gLayoutTextCommand)(shell::DocRecord* doc, uint16_t number) = nullptr;
}  // namespace

void SetLayoutTextCommand(int32_t (*command)(shell::DocRecord* doc, uint16_t number)) { gLayoutTextCommand = command; }

// Layout mode hands the number over whole and returns that function's own result. Otherwise the
// number is offered to the insert commands first, and to the format commands only when those
// return false, so one number is not performed twice.
int32_t FieldTextCommand(shell::DocRecord* doc, uint16_t number) {
  if (doc == nullptr) return 0;
  if (doc->mode == shell::kLayoutMode && gLayoutTextCommand != nullptr) return gLayoutTextCommand(doc, number);
  ProgramTextInserts inserts;
  ProgramTextFormatCommands formats;
  bool done = RunOnBrowseField(doc, CommandName(number), [&] {
    return fieldtext::TextInsertCommand(doc, number, inserts) || fieldtext::TextFormatCommand(doc, number, formats);
  });
  if (done) TraceSelectionFormat(doc, number);
  return done ? 1 : 0;
}

// The lambda reports true whatever ApplyRulerParagraph did, so a result of 1 does not say that the
// paragraph changed. Unlike FieldTextCommand, this does not turn to the layout function in layout
// mode.
int32_t TextRulerParagraphCommand(shell::DocRecord* doc, const XParaStyle& points, uint16_t code) {
  if (doc == nullptr) return 0;
  ProgramTextFormatCommands formats;
  const bool done = RunOnBrowseField(doc, "text-ruler", [&] {
    fieldtext::ApplyRulerParagraph(doc, points, code, formats);
    return true;
  });
  return done ? 1 : 0;
}

int32_t TextRulerDialogCommand(shell::DocRecord* doc, int tabStop) {
  if (doc == nullptr) return 0;
  // Without a stop the command goes through FieldTextCommand and so follows its layout routing. A
  // tabStop of -1 takes this way, while 0 or 2 opens the tab stops dialog on the browse field with
  // that stop.
  if (tabStop < 0) return FieldTextCommand(doc, 0xC045);
  ProgramTextFormatCommands formats;
  const bool done = RunOnBrowseField(doc, "text-ruler-tabs", [&] {
    fieldtext::OpenTabsDialog(doc, tabStop, formats);
    return true;
  });
  return done ? 1 : 0;
}

namespace {

// The dialog's rows for the types, in their order.
std::vector<PasteSpecialEntry> PasteSpecialEntries(const fieldtext::TypeList& types) {
  std::vector<PasteSpecialEntry> entries;
  for (const std::string& type : types) {
    // Each type has two neighbouring texts in the list: an index of 4 gives the row texts 4 and 5.
    const int index = fieldtext::PasteSpecialTextIndex(type);
    entries.push_back({PasteSpecialText(index), PasteSpecialText(index + 1)});
  }
  return entries;
}

// Paste Special with a container selected: its types, the one chosen pasted.
int32_t ContainerPasteSpecial(shell::DocRecord* doc, const fieldtext::TypeList& types) {
  std::string offered;
  for (const std::string& type : types) offered += " [" + type + "]";
  LogEvent("browse container paste-special offers%s", offered.c_str());
  // With nothing to offer no dialog opens; the log line above still records the empty offer.
  if (types.empty()) return 0;
  const int chosen = RunPasteSpecialDialog(PasteSpecialEntries(types), "");
  if (chosen < 0) return 0;
  return PasteBrowseContainerType(doc, types[size_t(chosen)]) ? 1 : 0;
}

// The clipboard object's own description, shown as the source.
std::string ClipboardSource(XScrapPort* scrap) {
  std::vector<uint8_t> descriptor;
  // A clipboard without this type gives an empty source.
  return scrap->Get(fieldtext::ScrapType("ODES"), &descriptor) ? fieldtext::ObjectDescriptorTitle(descriptor) : "";
}

// Both members stay null until SetLayoutPasteSpecial copies a set in; with either one null,
// LayoutPasteSpecial returns 0 before it looks at the clipboard.
LayoutPasteSpecialCalls gLayoutPasteSpecial;

// Paste Special in layout mode: the layout's forms the clipboard holds and
// the layout can paste, the one chosen pasted.
int32_t LayoutPasteSpecial(shell::DocRecord* doc, XScrapPort* scrap) {
  if (gLayoutPasteSpecial.takes == nullptr || gLayoutPasteSpecial.paste == nullptr) return 0;
  fieldtext::TypeList types;
  std::string offered;
  for (const std::string& type :
       fieldtext::OfferedPasteSpecialTypes(fieldtext::PasteContext::kLayout, fieldtext::UpdateScrapFlags(scrap)))
    if (gLayoutPasteSpecial.takes(type)) {
      // The list is filtered before the rows are made, so the chosen row counts among the accepted
      // types. If the second of three offered types is refused, row 1 is the third one.
      types.push_back(type);
      offered += " [" + type + "]";
    }
  LogEvent("layout paste-special offers%s", offered.c_str());
  if (types.empty()) return 0;
  const int chosen = RunPasteSpecialDialog(PasteSpecialEntries(types), ClipboardSource(scrap));
  LogEvent("layout paste-special chose %s", chosen < 0 ? "none" : types[size_t(chosen)].c_str());
  // A negative row means nothing was chosen; otherwise the paste function's own result is passed
  // on.
  return chosen < 0 ? 0 : gLayoutPasteSpecial.paste(doc, types[size_t(chosen)]);
}

}  // namespace

void SetLayoutPasteSpecial(const LayoutPasteSpecialCalls& calls) { gLayoutPasteSpecial = calls; }

// The targets are tried in a fixed order: a selected container, then the text being edited in this
// doc, then the layout when the doc is in layout mode. The first that applies ends the search, so
// a container wins even while other text is active.
int32_t PasteSpecialCommand(shell::DocRecord* doc) {
  if (doc == nullptr) return 0;
  if (fieldtext::TypeList types; BrowseContainerPasteTypes(doc, &types)) return ContainerPasteSpecial(doc, types);
  fieldtext::FieldTextHost* host = fieldtext::Host();
  if (host == nullptr) return 0;
  fieldtext::ActiveText active = host->Active();
  XScrapPort* scrap = host->Scrap();
  if (active.doc != doc || active.editingKind != 1 || active.record == nullptr)
    return doc->mode == shell::kLayoutMode ? LayoutPasteSpecial(doc, scrap) : 0;
  const fieldtext::TypeList types =
      fieldtext::OfferedPasteSpecialTypes(fieldtext::PasteContext::kActiveText, fieldtext::UpdateScrapFlags(scrap));
  const std::vector<PasteSpecialEntry> entries = PasteSpecialEntries(types);
  const std::string source = ClipboardSource(scrap);
  LogEvent("browse paste-special offers %zu", entries.size());
  const int chosen = RunPasteSpecialDialog(entries, source);
  if (chosen < 0) return 0;
  // The type chosen matters here just for this flag: WTXT pastes the text alone, and
  // PasteInBrowseField is not told which other type was picked.
  const bool plain = types[size_t(chosen)] == "WTXT";
  return PasteInBrowseField(doc, plain) ? 1 : 0;
}

int32_t OpenLinkCommand(shell::DocRecord* doc) {
  if (doc == nullptr || !BrowseFieldIsActive(doc)) return 0;
  // The handle starts with no bytes; QTEGetURLText puts the address into it, and its size
  // afterwards is the length of the address.
  XHandle handle = _XNewHandle(0);
  int32_t opened = 0;
  if (handle != nullptr && QTEGetURLText(fieldtext::EditingRecord(), handle)) {
    const int32_t length = int32_t(XGetHandleSize(handle));
    // The text is taken by length, since nothing here relies on a closing zero in the handle.
    const std::string link(reinterpret_cast<const char*>(*handle), size_t(length));
    opened = XOpenURL(link.data(), length);
    LogEvent("open link %s %s", link.c_str(), opened != 0 ? "opened" : "not opened");
  }
  // No return stands between making the handle and this line, so it is freed whether or not an
  // address was found or opened.
  if (handle != nullptr) XDisposeHandle(handle);
  return opened;
}

}  // namespace tabulo::app
