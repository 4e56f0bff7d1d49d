// The text commands the dispatcher reaches: the Format menu's text commands
// (its Font and Text Colour menus, Repeat Text Colour and Other Colour among
// them), Paste Special and opening the link at the selection.
#include "text_command_seams.h"

#include "subsystem_seams.h"
#include "text_command_wiring.h"
#include "format_bar_wiring.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

constexpr uint16_t kTextColourItems = 0xA300, kFontItems = 0xA600, kRepeatTextColour = 0xC458,
                   kOtherColour = 0xD40C;

int32_t TextFormat(shell::DocRecord* given, const SeamCall& call) {
  return FieldTextCommand(CommandTarget(given), uint16_t(call.a));
}
// The Font and Text Colour menus come as item numbers: the command number
// of the item is what the text format commands take.
int32_t TextColourItem(shell::DocRecord* given, const SeamCall& call) {
  return FieldTextCommand(CommandTarget(given), uint16_t(kTextColourItems | (call.a & 0xFF)));
}
int32_t FontItem(shell::DocRecord* given, const SeamCall& call) {
  return FieldTextCommand(CommandTarget(given), uint16_t(kFontItems | (call.a & 0xFF)));
}
int32_t RepeatTextColour(shell::DocRecord* given, const SeamCall&) {
  return FieldTextCommand(CommandTarget(given), kRepeatTextColour);
}
int32_t OtherColour(shell::DocRecord* given, const SeamCall&) {
  return FieldTextCommand(CommandTarget(given), kOtherColour);
}
int32_t OpenLink(shell::DocRecord* given, const SeamCall&) { return OpenLinkCommand(CommandTarget(given)); }
int32_t PasteSpecial(shell::DocRecord* given, const SeamCall&) { return PasteSpecialCommand(CommandTarget(given)); }

}  // namespace

bool RegisterTextCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::TextFormatCommand, TextFormat},
      {Seam::SetTextColourIndex, TextColourItem},
      {Seam::SetTextFontFromMenu, FontItem},
      {Seam::ReapplyTextColour, RepeatTextColour},
      {Seam::OtherColourDialog, OtherColour},
      {Seam::OpenLinkAtSelection, OpenLink},
      {Seam::PasteSpecialCommand, PasteSpecial},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

void TextMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts) { facts.textFormat = TextFormatMarks(doc); }

}  // namespace tabulo::app
