// The text format tool bar's host in the program (see format_bar_wiring.h).
#include "format_bar_wiring.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "command_wiring.h"
#include "field_text.h"
#include "font_size_dlg.h"
#include "menu_bar_wiring.h"
#include "paragraph_dialog.h"
#include "paragraph_rules.h"
#include "subsystem_seams.h"
#include "xfont.h"

namespace tabulo::app {
namespace {

// Connects the text format commands and the format tool bar to the front document, the current
// text format, the fonts and the dialogs. The tool bar host reads and changes the front document's
// format through the field text functions, passing fCommands along for what the program must do.
// Both sides work on the one shared CurrentTextFormat, which is refreshed from the selection
// before a command's enabling is judged.
constexpr uint16_t kFontCommand = 0xA600, kSizeCommand = 0xC024;
constexpr uint8_t kRebuildForFormat = 6;

// The enabling rule of a text format command for the front window; the
// format of the text being edited there is read first, as the rule does.
bool FrontCommandEnabled(uint16_t command) {
  shell::DocRecord* doc = FrontDocument();
  if (fieldtext::FieldTextHost* host = fieldtext::Host()) {
    // Only text edited in the front document itself may refresh the current format; otherwise the
    // rule is judged on the format as it stands.
    fieldtext::ActiveText active = host->Active();
    if (doc != nullptr && active.doc == doc && active.editingKind == 1 && active.record != nullptr)
      fieldtext::ReadSelectionFormat(doc, active.record, &shell::CurrentTextFormat());
  }
  ResourceMenuTexts texts;
  return shell::IsCommandEnabled(doc, command, false, GatherMenuFacts(doc), texts);
}

}  // namespace

void ProgramTextFormatCommands::RebuildMenuBar(shell::DocRecord* doc) { app::RebuildMenuBar(doc, kRebuildForFormat); }

int16_t ProgramTextFormatCommands::SystemFontNumber(const std::string& name) {
  // XFont takes names with a length byte in front, so at most 255 characters fit and no terminator
  // is written.
  unsigned char nameText[256];
  const size_t length = std::min<size_t>(name.size(), 255);
  nameText[0] = static_cast<unsigned char>(length);
  std::memcpy(nameText + 1, name.data(), length);
  int16_t number = -1;
  XFont::GetFNum(nameText, &number);
  return number;
}

namespace {
// One text for the whole program, created at first use; empty means that no custom size has been
// set.
std::string& CustomSizeText() {
  static std::string text;
  return text;
}
}  // namespace

// Without a custom text the current size is offered, so a size of 12 gives "12".
bool ProgramTextFormatCommands::CustomSizeItem(std::string* text) {
  *text = CustomSizeText().empty() ? std::to_string(shell::CurrentTextFormat().format.size) : CustomSizeText();
  return true;
}

void ProgramTextFormatCommands::SetCustomSizeItem(const std::string& text) { CustomSizeText() = text; }

// The text goes in as the dialog's starting value, cut to 63 bytes, and comes back from the same
// buffer. When the dialog returns false the caller's text is left unchanged.
bool ProgramTextFormatCommands::AskOtherSize(std::string* text) {
  unsigned char item[64] = {};
  const size_t length = std::min<size_t>(text->size(), sizeof item - 1);
  item[0] = static_cast<unsigned char>(length);
  std::memcpy(item + 1, text->data(), length);
  if (!RunFontSizeDialog(item, sizeof item)) return false;
  text->assign(reinterpret_cast<const char*>(item + 1), item[0]);
  return true;
}

// Marks the whole client area for repainting without erasing the background; the painting itself
// comes with a later paint message.
void ProgramTextFormatCommands::RedrawWindow(shell::DocRecord* doc) {
  if (doc != nullptr && doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
}

bool ProgramTextFormatCommands::AskParagraph(shell::DocRecord*, shell::TextFormat* format, double widthLimit,
                                             const ParagraphApply& apply) {
  return RunParagraphDialog(fieldtext::kDocInches, widthLimit, format, apply, nullptr);
}

// One font command and one size command stand for their whole groups on the tool bar.
bool ProgramFormatToolBarHost::FontCommandsEnabled() { return FrontCommandEnabled(kFontCommand); }
bool ProgramFormatToolBarHost::SizeCommandsEnabled() { return FrontCommandEnabled(kSizeCommand); }

std::string ProgramFormatToolBarHost::CurrentFontName() {
  shell::DocRecord* doc = FrontDocument();
  fieldtext::FieldTextHost* host = fieldtext::Host();
  if (doc == nullptr || host == nullptr) return {};
  // The document's own font number is first turned into the system's, since XFont knows only the
  // latter; a negative number gives an empty name.
  const int16_t number = host->SystemFont(doc, shell::CurrentTextFormat().format.font);
  if (number < 0) return {};
  unsigned char name[256] = {};
  XFont::GetFontName(number, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

void ProgramFormatToolBarHost::ApplyFont(const std::string& name) {
  // Without a front document the choice is dropped.
  if (shell::DocRecord* doc = FrontDocument()) fieldtext::SetTextFontByName(doc, name, fCommands);
}

void ProgramFormatToolBarHost::ApplySize(int16_t size) {
  if (shell::DocRecord* doc = FrontDocument()) fieldtext::SetTextSize(doc, size, fCommands);
}

// Created at first use and shared by all callers until the program ends.
ProgramFormatToolBarHost& FormatToolBarHost() {
  static ProgramFormatToolBarHost host;
  return host;
}

void LoadProgramStandardSizes() {
  std::vector<std::pair<uint16_t, std::string>> items;
  // The menu's command numbers are narrowed to the 16 bits that LoadStandardSizes takes.
  for (const auto& [command, text] : fieldtext::SizeMenuItems()) items.emplace_back(uint16_t(command), text);
  shell::LoadStandardSizes(shell::CurrentTextFormat(), items);
}

}  // namespace tabulo::app
