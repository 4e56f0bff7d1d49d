// The text format tool bar's host in the program (see format_bar_wiring.h).
#include "format_bar_wiring.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "command_wiring.h"
#include "event_log.h"
#include "field_text.h"
#include "font_size_dlg.h"
#include "menu_bar_wiring.h"
#include "paragraph_dialog.h"
#include "tabs_dialog.h"
#include "text_format_dialog.h"
#include "paragraph_rules.h"
#include "subsystem_seams.h"
#include "xfont.h"
#include "xfontmenu.h"
#include "xpalettes.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// One command stands for each list: whether it is enabled decides for the whole font list or the
// whole size list.
constexpr uint16_t kFontCommand = 0xA600, kSizeCommand = 0xC024;
constexpr uint8_t kRebuildForFormat = 6;

// The size suffix: item 9 (from 0) of the menu texts list.
constexpr int16_t kMenuTexts = 5002;
// XGetIndString counts items from 1, so item 9 counted from 0 is asked for as 10.
constexpr int32_t kSizeSuffixFromOne = 10;

// The current format becomes that of the selection of the text being edited
// in the window, as the text format rules read it first.
void ReadEditedSelection(shell::DocRecord* doc) {
  // The current format is left as it was unless the active text belongs to this very document, is
  // of editing kind 1 and has a record. With nothing being edited, the format last chosen
  // therefore stands.
  fieldtext::FieldTextHost* host = fieldtext::Host();
  if (doc == nullptr || host == nullptr) return;
  const fieldtext::ActiveText active = host->Active();
  if (active.doc == doc && active.editingKind == 1 && active.record != nullptr)
    fieldtext::ReadSelectionFormat(doc, active.record, &shell::CurrentTextFormat());
}

// The enabling rule of a text format command for the front window.
bool FrontCommandEnabled(uint16_t command) {
  // Reading the selection first does double duty: the tool bar asks this rule before it asks for
  // the current font name and size, and both of those come from the format refreshed here.
  shell::DocRecord* doc = FrontDocument();
  ReadEditedSelection(doc);
  ResourceMenuTexts texts;
  return shell::IsCommandEnabled(doc, command, false, GatherMenuFacts(doc), texts);
}

}  // namespace

// The app:: is needed: inside the class the bare name finds this member, not the free function
// with two arguments.
void ProgramTextFormatCommands::RebuildMenuBar(shell::DocRecord* doc) { app::RebuildMenuBar(doc, kRebuildForFormat); }

// The toolbox takes a length byte followed by the characters, so "Arial" goes in as 5 and five
// letters, and a name is cut at 255. The number starts at -1, which is returned if GetFNum leaves
// it alone.
int16_t ProgramTextFormatCommands::SystemFontNumber(const std::string& name) {
  unsigned char nameText[256];
  const size_t length = std::min<size_t>(name.size(), 255);
  nameText[0] = static_cast<unsigned char>(length);
  std::memcpy(nameText + 1, name.data(), length);
  int16_t number = -1;
  XFont::GetFNum(nameText, &number);
  return number;
}

// Items count from 0 over the shown faces alone: with three faces and the second hidden, item 1 is
// the third face. An item past the end, or no font list, gives an empty name.
std::string ProgramTextFormatCommands::FontMenuItem(int item) {
  XMenuFontList* list = GetGlobalMenuFontList();
  for (long index = 0, shown = 0; list != nullptr && index < list->GetListSize(); ++index) {
    if (list->FontInMenu(index) == 0) continue;
    if (shown++ == item) return list->GetFontName(index);
  }
  return {};
}

// Masked to the 24 colour bits. Without a global palette the answer is 0, black.
uint32_t ProgramTextFormatCommands::PaletteColour(int item) {
  XColorPalette* palette = XColorPalette::GetGlobalColorPalette();
  return palette != nullptr ? uint32_t(palette->CmdIndexToColorRef(item)) & 0xFFFFFF : 0;
}

// `chosen` is written only when the dialog is accepted, so after a cancel the caller's value
// stands.
bool ProgramTextFormatCommands::AskColour(uint32_t start, uint32_t* chosen) {
  XColorRef colour = 0;
  const bool accepted = XDoColorDialog(XColorRef(start & 0xFFFFFF), colour);
  LogEvent("text other colour %s %06X", accepted ? "ok" : "cancel", unsigned(colour & 0xFFFFFF));
  if (accepted) *chosen = uint32_t(colour) & 0xFFFFFF;
  return accepted;
}

namespace {
// One text for the whole program, shared by every ProgramTextFormatCommands object.
std::string& CustomSizeText() {
  static std::string text;
  return text;
}
}  // namespace

// An empty stored text means that none was set, so the item follows the current size: at size 12
// it reads "12".
bool ProgramTextFormatCommands::CustomSizeItem(std::string* text) {
  *text = CustomSizeText().empty() ? std::to_string(shell::CurrentTextFormat().format.size) : CustomSizeText();
  return true;
}

void ProgramTextFormatCommands::SetCustomSizeItem(const std::string& text) { CustomSizeText() = text; }

// The dialog edits a string with a length byte in place, in a 64-byte buffer, so at most 63
// characters go in. On cancel `text` is untouched.
bool ProgramTextFormatCommands::AskOtherSize(std::string* text) {
  unsigned char item[64] = {};
  const size_t length = std::min<size_t>(text->size(), sizeof item - 1);
  item[0] = static_cast<unsigned char>(length);
  std::memcpy(item + 1, text->data(), length);
  if (!RunFontSizeDialog(item, sizeof item)) return false;
  text->assign(reinterpret_cast<const char*>(item + 1), item[0]);
  return true;
}

void ProgramTextFormatCommands::RedrawWindow(shell::DocRecord* doc) {
  // Only marks the whole window for a later WM_PAINT, and without erasing its background.
  if (doc != nullptr && doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
}

bool ProgramTextFormatCommands::AskParagraph(shell::DocRecord*, shell::TextFormat* format, double widthLimit,
                                             const ParagraphApply& apply, bool* tabsRequested) {
  return RunParagraphDialog(fieldtext::kDocInches, widthLimit, format, apply, tabsRequested);
}

bool ProgramTextFormatCommands::AskTabs(shell::DocRecord*, shell::TextFormat* format, int first,
                                        const ParagraphApply& apply) {
  return RunTabsDialog(fieldtext::kDocInches, first, format, apply);
}

bool ProgramTextFormatCommands::AskTextFormat(shell::DocRecord* doc, shell::TextFormat* format,
                                              bool* paragraphRequested) {
  return RunTextFormatDialog(doc, format, paragraphRequested);
}

// The result points to a static that the next call overwrites, and its `state` is the live current
// format, not a copy. Use it at once and don't keep it.
const shell::TextFormatMarkFacts* TextFormatMarks(shell::DocRecord* doc) {
  static shell::TextFormatMarkFacts facts;
  shell::TextFormatState& state = shell::CurrentTextFormat();
  fieldtext::FieldTextHost* host = fieldtext::Host();
  ReadEditedSelection(doc);
  facts.state = &state;
  facts.layoutMode = doc != nullptr && doc->mode == shell::kLayoutMode;
  // Runs when the marks are worked out, so it reads the text the menu bar holds at that moment.
  // Without a main window or a text for the command it gives an empty string.
  facts.fontItemText = [](uint16_t command) {
    char text[256] = {};
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || ::GetMenuStringA(::GetMenu(main->m_hWnd), command, text, sizeof text - 1, MF_BYCOMMAND) <= 0)
      return std::string();
    return std::string(text);
  };
  // Stays -1 without a host; the name then keeps its zero length byte and fontKnown becomes false.
  const int16_t systemFont = host != nullptr ? host->SystemFont(doc, state.format.font) : -1;
  unsigned char name[256] = {};
  if (systemFont >= 0) XFont::GetFontName(systemFont, name);
  facts.currentFontName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  facts.fontKnown = systemFont >= 0 && name[0] > 0;
  // The palette's item of the colour, only when the palette holds it as it is.
  facts.paletteIndex = -1;
  if (XColorPalette* palette = XColorPalette::GetGlobalColorPalette()) {
    const XColorRef colour = XColorRef(state.format.colour & 0xFFFFFF);
    const int index = palette->ColorRefToCmdIndex(colour);
    // The index is turned back into a colour and compared, so an index whose colour differs leaves
    // paletteIndex at -1 and no palette item is named.
    if (index >= 0 && palette->CmdIndexToColorRef(index) == colour) facts.paletteIndex = index;
  }
  unsigned char suffix[256] = {};
  XGetIndString(suffix, kMenuTexts, kSizeSuffixFromOne);
  facts.pointsText.assign(reinterpret_cast<const char*>(suffix + 1), suffix[0]);
  return &facts;
}

bool ProgramFormatToolBarHost::FontCommandsEnabled() { return FrontCommandEnabled(kFontCommand); }
bool ProgramFormatToolBarHost::SizeCommandsEnabled() { return FrontCommandEnabled(kSizeCommand); }

// Every failure gives an empty name, which the tool bar's list shows as no choice.
std::string ProgramFormatToolBarHost::CurrentFontName() {
  shell::DocRecord* doc = FrontDocument();
  fieldtext::FieldTextHost* host = fieldtext::Host();
  if (doc == nullptr || host == nullptr) return {};
  const int16_t number = host->SystemFont(doc, shell::CurrentTextFormat().format.font);
  if (number < 0) return {};
  // Zeroed so that the length byte reads 0 if no name is written.
  unsigned char name[256] = {};
  XFont::GetFontName(number, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

void ProgramFormatToolBarHost::ApplyFont(const std::string& name) {
  if (shell::DocRecord* doc = FrontDocument()) fieldtext::SetTextFontByName(doc, name, fCommands);
}

void ProgramFormatToolBarHost::ApplySize(int16_t size) {
  if (shell::DocRecord* doc = FrontDocument()) fieldtext::SetTextSize(doc, size, fCommands);
}

ProgramFormatToolBarHost& FormatToolBarHost() {
  static ProgramFormatToolBarHost host;
  return host;
}

void LoadProgramStandardSizes() {
  std::vector<std::pair<uint16_t, std::string>> items;
  // Separators come along as command 0 with the rest; the command numbers are cut to 16 bits.
  for (const auto& [command, text] : fieldtext::SizeMenuItems()) items.emplace_back(uint16_t(command), text);
  shell::LoadStandardSizes(shell::CurrentTextFormat(), items);
}

}  // namespace tabulo::app
