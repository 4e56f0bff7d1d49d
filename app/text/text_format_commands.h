// The text format commands: size, font, style, alignment, spacing, layout
// text setting, baseline and colour. Each first reads the format of the
// selection being edited (so that a toggle sees what is selected), changes
// the current text format, and applies it: to the text being edited
// through the field text bridge (recorded for Undo as a format change), to
// the selected layout objects through the layout code, or, with nothing
// selected, only to the current format that new text takes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "field_text_host.h"
#include "style_values.h"

namespace tabulo::fieldtext {

// What the commands ask beyond the field text host.
class TextFormatCommandHost {
 public:
  virtual ~TextFormatCommandHost() = default;
  // Ends editing activities other than the text being formatted, without
  // committing; false when refused.
  virtual bool EndOtherEditing(shell::DocRecord* doc) { return true; }
  // A text object of layout mode is being edited in the window.
  virtual bool LayoutTextEditing(shell::DocRecord* doc) { return false; }
  virtual bool LayoutObjectsSelected(shell::DocRecord* doc) { return false; }
  // Sends a format code to the selected layout objects.
  virtual void ApplyFormatCommand(shell::DocRecord* doc, uint16_t code) {}
  virtual void RebuildMenuBar(shell::DocRecord* doc) {}
  // Has the window drawn again once it can: a format applied while a
  // dialog is open shows at once.
  virtual void RedrawWindow(shell::DocRecord* doc) {}
  // The colour of palette item n (0xA300 + n) and the font named by font
  // menu item n (0xA600 + n), with its system font number (-1: none).
  virtual uint32_t PaletteColour(int item) { return 0; }
  // The system's colour dialog opened on `start`; true with the colour
  // chosen on OK.
  virtual bool AskColour(uint32_t start, uint32_t* chosen) { return false; }
  virtual std::string FontMenuItem(int item) { return {}; }
  virtual int16_t SystemFontNumber(const std::string& name) { return -1; }
  // The text of the size menus' custom size item (0xC02C); false when the
  // menu bar has no such item.
  virtual bool CustomSizeItem(std::string* text) { return false; }
  virtual void SetCustomSizeItem(const std::string& text) {}
  // The font size dialog on the item's text; true with the new text on OK.
  virtual bool AskOtherSize(std::string* text) { return false; }
  // The paragraph dialog over the format's paragraph style and flags, its
  // indents held within widthLimit points; true on OK and when it ended
  // through its Tabs button (then *tabsRequested is set). While text is
  // being edited, apply puts the values shown onto the text at once (the
  // dialog's Apply button) and undo takes back what was applied; otherwise
  // both are empty.
  struct ParagraphApply {
    std::function<void(const shell::TextFormat&)> apply;
    std::function<void()> undo;
    // Whether the text is still edited in place: a dialog whose Apply left
    // nothing edited ends as cancelled.
    std::function<bool()> stillEdited;
  };
  virtual bool AskParagraph(shell::DocRecord* doc, shell::TextFormat* format, double widthLimit,
                            const ParagraphApply& apply, bool* tabsRequested) {
    return false;
  }
  // The text format dialog over the format's font, size, style and colour,
  // with its Paragraph button; true on OK and when it ended through that
  // button (then *paragraphRequested is set).
  virtual bool AskTextFormat(shell::DocRecord* doc, shell::TextFormat* format, bool* paragraphRequested) {
    return false;
  }
  // The tab stops dialog over the format's tab stops, stop `first` selected
  // (-1: the first stop, if any); true on OK. Apply as for the paragraph.
  virtual bool AskTabs(shell::DocRecord* doc, shell::TextFormat* format, int first, const ParagraphApply& apply) {
    return false;
  }
};

void ApplyTextFormat(shell::DocRecord* doc, uint16_t code, TextFormatCommandHost& commands);
void SetTextSize(shell::DocRecord* doc, int16_t size, TextFormatCommandHost& commands);
void SetTextFontByName(shell::DocRecord* doc, const std::string& name, TextFormatCommandHost& commands);
void SetTextColour(shell::DocRecord* doc, uint32_t rgb, TextFormatCommandHost& commands);
// The paragraph dialog (with the text's own flag while it is edited), and
// the tab stops dialog it leads to through its Tabs button.
void OpenParagraphDialog(shell::DocRecord* doc, TextFormatCommandHost& commands);
// The text format dialog: its font, size, style and colour go onto the
// text as one change, and its Paragraph button leads on to the paragraph
// dialog (whose Cancel leaves the text format applied).
void OpenTextFormatDialog(shell::DocRecord* doc, TextFormatCommandHost& commands);
// The tab stops dialog on stop tabIndex (-1 for none given); on OK the tab
// stops go onto the text or the selected objects.
void OpenTabsDialog(shell::DocRecord* doc, int tabIndex, TextFormatCommandHost& commands);
// The paragraph the text ruler changed (in points) goes onto the selected
// paragraphs as the paragraph dialog's does: its indents with code
// kApplyParagraphIndents, its tab stops with kApplyParagraphMargins.
void ApplyRulerParagraph(shell::DocRecord* doc, const XParaStyle& points, uint16_t code,
                         TextFormatCommandHost& commands);
// Performs a text format command number; false for numbers it does not take.
// Other Colour (0xD40C) asks the host's colour dialog from the current text
// colour and, on OK, makes the colour chosen the text colour.
bool TextFormatCommand(shell::DocRecord* doc, uint16_t number, TextFormatCommandHost& commands);

}  // namespace tabulo::fieldtext
