// The program's side of the text format tool bar and the text format
// commands: the enabling rule of font and size commands for the front
// window, the current font's name through the toolbox's font numbers, and
// applying a font or a size to the front window's text.
#pragma once
#include "format_toolbar.h"
#include "text_format_commands.h"

namespace tabulo::app {

// Font names and palette colours of the format commands through the toolbox.
class ProgramTextFormatCommands : public fieldtext::TextFormatCommandHost {
 public:
  void RebuildMenuBar(shell::DocRecord* doc) override;
  void RedrawWindow(shell::DocRecord* doc) override;
  int16_t SystemFontNumber(const std::string& name) override;
  // Font menu item n is the nth face the font menus show; palette item n
  // the global colour palette's colour n.
  std::string FontMenuItem(int item) override;
  uint32_t PaletteColour(int item) override;
  bool AskColour(uint32_t start, uint32_t* chosen) override;
  // The menus carry no custom size item: its text is kept here, the
  // current size at first, and asked of the font size dialog.
  bool CustomSizeItem(std::string* text) override;
  void SetCustomSizeItem(const std::string& text) override;
  bool AskOtherSize(std::string* text) override;
  // The paragraph and tab stops dialogs, lengths in inches: no window
  // keeps another measurement unit yet.
  bool AskParagraph(shell::DocRecord* doc, shell::TextFormat* format, double widthLimit,
                    const ParagraphApply& apply, bool* tabsRequested) override;
  bool AskTabs(shell::DocRecord* doc, shell::TextFormat* format, int first, const ParagraphApply& apply) override;
  bool AskTextFormat(shell::DocRecord* doc, shell::TextFormat* format, bool* paragraphRequested) override;
};

class ProgramFormatToolBarHost : public fieldtext::FormatToolBarHost {
 public:
  bool FontCommandsEnabled() override;
  bool SizeCommandsEnabled() override;
  std::string CurrentFontName() override;
  void ApplyFont(const std::string& name) override;
  void ApplySize(int16_t size) override;

 private:
  ProgramTextFormatCommands fCommands;
};

ProgramFormatToolBarHost& FormatToolBarHost();

// What the marks of the text format items read: the current format, first
// read from the selection of the text being edited in the window.
const shell::TextFormatMarkFacts* TextFormatMarks(shell::DocRecord* doc);

// Fills the current format's table of standard sizes from the size menu's
// numbered items; once, after the main menu bar exists.
void LoadProgramStandardSizes();

}  // namespace tabulo::app
