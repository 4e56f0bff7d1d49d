// Text format commands over the current text format. The decisions (which
// size, which style bits, which flags) are the shell's; this file reads the
// selection first and sends the result where it belongs.
#include "text_format_commands.h"

#include <algorithm>
#include <cstdlib>

#include "field_text.h"
#include "qte_record.h"
#include "undo_state.h"

namespace tabulo::fieldtext {
namespace {

// Format > Other Colour: a text colour of any kind, asked of the system.
constexpr uint16_t kOtherColourCommand = 0xD40C;

bool In(uint16_t n, uint16_t low, uint16_t high) { return n >= low && n <= high; }

// The text being edited in the window, or null.
QTERecord* EditedText(shell::DocRecord* doc) {
  if (Host() == nullptr) return nullptr;
  ActiveText active = Host()->Active();
  return active.doc == doc && active.editingKind == 1 ? active.record : nullptr;
}

// What the update rule does before a command: the format of the selection.
void ReadFormatFirst(shell::DocRecord* doc) {
  if (QTERecord* record = EditedText(doc)) ReadSelectionFormat(doc, record, &shell::CurrentTextFormat());
}

void ApplyAndRebuild(shell::DocRecord* doc, uint16_t code, TextFormatCommandHost& commands) {
  ApplyTextFormat(doc, code, commands);
  commands.RebuildMenuBar(doc);
}

// The size shown by the custom size item: its leading number.
int16_t CustomItemSize(const std::string& text) {
  long size = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int16_t>(std::clamp<long>(size, 0, shell::kLargestTextSize));
}

// Another size asks the font size dialog with the custom item's text and
// keeps the answer in the item; the item itself sets the size it shows.
// Without the item the current size is applied again.
void OtherSizeCommand(shell::DocRecord* doc, uint16_t number, TextFormatCommandHost& commands) {
  shell::TextFormatState& state = shell::CurrentTextFormat();
  std::string item;
  if (!commands.CustomSizeItem(&item)) {
    SetTextSize(doc, state.format.size, commands);
    return;
  }
  if (number == 0xC02B) {
    if (!commands.AskOtherSize(&item)) return;
    commands.SetCustomSizeItem(item);
  }
  int16_t size = CustomItemSize(item);
  if (size >= 1) SetTextSize(doc, size, commands);
}

// The largest width an indent may take: the edited text's own width while a
// field is edited in place in browse or find mode, else the widest text.
double IndentWidthLimit(shell::DocRecord* doc) {
  constexpr double kWidestText = 32767;
  QTERecord* record = EditedText(doc);
  if (record == nullptr || doc->mode == shell::kLayoutMode || Host() == nullptr) return kWidestText;
  return shell::ScaleFromScreen(Host()->Scale(doc), record->view.right - record->view.left);
}

// While text is edited in place, the dialogs' Apply puts the values shown
// onto it with the dialog's code at once, and undo takes them back.
TextFormatCommandHost::ParagraphApply ApplyWhileEdited(shell::DocRecord* doc, uint16_t code,
                                                       TextFormatCommandHost& commands) {
  TextFormatCommandHost::ParagraphApply apply;
  if (EditedText(doc) == nullptr) return apply;
  apply.apply = [doc, code, &commands](const shell::TextFormat& format) {
    shell::CurrentTextFormat().format = format;
    ApplyTextFormat(doc, code, commands);
    commands.RedrawWindow(doc);
  };
  apply.undo = [doc, &commands] {
    UndoCommand(doc);
    commands.RedrawWindow(doc);
  };
  apply.stillEdited = [doc] { return EditedText(doc) != nullptr; };
  return apply;
}

}  // namespace

// Whatever the paragraph dialog leaves is applied as a whole paragraph.
void OpenParagraphDialog(shell::DocRecord* doc, TextFormatCommandHost& commands) {
  shell::TextFormatState& state = shell::CurrentTextFormat();
  ReadFormatFirst(doc);
  state.format.flags &= static_cast<uint16_t>(~shell::kSpacingBits);
  shell::TextFormat shown = state.format;
  bool tabsRequested = false;
  if (!commands.AskParagraph(doc, &shown, IndentWidthLimit(doc), ApplyWhileEdited(doc, shell::kApplyParagraph, commands),
                             &tabsRequested))
    return;
  state.format = shown;
  ApplyAndRebuild(doc, shell::kApplyParagraph, commands);
  if (Host()) Host()->FlagTextRuler();
  if (tabsRequested) OpenTabsDialog(doc, -1, commands);
}

void OpenTextFormatDialog(shell::DocRecord* doc, TextFormatCommandHost& commands) {
  shell::TextFormatState& state = shell::CurrentTextFormat();
  ReadFormatFirst(doc);
  shell::TextFormat shown = state.format;
  bool paragraphRequested = false;
  if (!commands.AskTextFormat(doc, &shown, &paragraphRequested)) return;
  state.format = shown;
  ApplyAndRebuild(doc, shell::kApplyWhole, commands);
  if (paragraphRequested) OpenParagraphDialog(doc, commands);
}

void OpenTabsDialog(shell::DocRecord* doc, int tabIndex, TextFormatCommandHost& commands) {
  shell::TextFormatState& state = shell::CurrentTextFormat();
  ReadFormatFirst(doc);
  shell::TextFormat shown = state.format;
  if (!commands.AskTabs(doc, &shown, tabIndex, ApplyWhileEdited(doc, shell::kApplyParagraphMargins, commands)))
    return;
  state.format = shown;
  ApplyAndRebuild(doc, shell::kApplyParagraphMargins, commands);
  if (Host()) Host()->FlagTextRuler();
}

void ApplyRulerParagraph(shell::DocRecord* doc, const XParaStyle& points, uint16_t code,
                         TextFormatCommandHost& commands) {
  shell::TextFormatState& state = shell::CurrentTextFormat();
  ReadFormatFirst(doc);
  *reinterpret_cast<XParaStyle*>(state.format.paraStyle) = points;
  state.format.flags |= shell::kCustomParagraph;
  ApplyAndRebuild(doc, code, commands);
  if (Host()) Host()->FlagTextRuler();
}

void ApplyTextFormat(shell::DocRecord* doc, uint16_t code, TextFormatCommandHost& commands) {
  if (doc == nullptr) return;
  if (!commands.LayoutTextEditing(doc) && !commands.EndOtherEditing(doc)) return;
  if (QTERecord* record = EditedText(doc)) {
    SetUndoKind(doc, record, kUndoFormat);
    SetFieldTextFormat(doc, record, code);
    commands.RebuildMenuBar(doc);
  } else if (doc->mode == shell::kLayoutMode) {
    commands.ApplyFormatCommand(doc, code);
  }
}

void SetTextSize(shell::DocRecord* doc, int16_t size, TextFormatCommandHost& commands) {
  shell::StoreTextSize(shell::CurrentTextFormat(), size);
  ApplyTextFormat(doc, shell::kApplySize, commands);
  if (Host()) Host()->FlagTextRuler();
}

void SetTextFontByName(shell::DocRecord* doc, const std::string& name, TextFormatCommandHost& commands) {
  int16_t font = commands.SystemFontNumber(name);
  if (font < 0 || Host() == nullptr) return;
  shell::CurrentTextFormat().format.font = Host()->DocFontIndex(doc, font);
  ApplyTextFormat(doc, shell::kApplyFont, commands);
}

void SetTextColour(shell::DocRecord* doc, uint32_t rgb, TextFormatCommandHost& commands) {
  shell::TextFormatState& state = shell::CurrentTextFormat();
  state.format.colour = rgb;
  state.lastColour = rgb;
  ApplyTextFormat(doc, shell::kApplyColour, commands);
}

bool TextFormatCommand(shell::DocRecord* doc, uint16_t number, TextFormatCommandHost& commands) {
  shell::TextFormatState& state = shell::CurrentTextFormat();
  if (In(number, 0xC017, 0xC01A) || In(number, 0xC020, 0xC02A)) {
    ReadFormatFirst(doc);
    int16_t size = shell::SizeForCommand(state, number);
    if (size <= 0) return true;
    shell::StoreTextSize(state, size);
    ApplyAndRebuild(doc, shell::kApplySize, commands);
    if (Host()) Host()->FlagTextRuler();
    return true;
  }
  if (number == 0xC02B || number == 0xC02C) {
    OtherSizeCommand(doc, number, commands);
    return true;
  }
  if (number == 0xC02D || shell::FindStyleCommand(number) != nullptr) {
    ReadFormatFirst(doc);
    bool selection = EditedText(doc) != nullptr || commands.LayoutObjectsSelected(doc);
    uint16_t code = shell::ApplyStyleCommand(state, number, selection);
    ApplyAndRebuild(doc, code, commands);
    return true;
  }
  if (number == 0xC045) {
    OpenParagraphDialog(doc, commands);
    return true;
  }
  if (number == 0xC804) {
    OpenTextFormatDialog(doc, commands);
    return true;
  }
  if (uint16_t code = shell::ApplyParagraphCommand(state, number)) {
    ApplyTextFormat(doc, code, commands);
    return true;
  }
  if (number == 0xC458) {
    SetTextColour(doc, state.lastColour, commands);
    return true;
  }
  if (number == kOtherColourCommand) {
    ReadFormatFirst(doc);
    uint32_t chosen = 0;
    if (commands.AskColour(state.format.colour, &chosen)) SetTextColour(doc, chosen & 0xFFFFFF, commands);
    return true;
  }
  uint8_t high = number >> 8;
  if (high == 0xA3) {
    SetTextColour(doc, commands.PaletteColour(number & 0xFF), commands);
    return true;
  }
  if (high == 0xA6) {
    SetTextFontByName(doc, commands.FontMenuItem(number & 0xFF), commands);
    return true;
  }
  return false;
}

}  // namespace tabulo::fieldtext
