// The text commands the dispatcher reaches: the Format menu's text commands,
// Paste Special and opening the link at the selection.
#include "text_command_seams.h"

#include "subsystem_seams.h"
#include "text_command_wiring.h"
#include "format_bar_wiring.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

int32_t TextFormat(shell::DocRecord* given, const SeamCall& call) {
  return FieldTextCommand(CommandTarget(given), uint16_t(call.a));
}
int32_t OpenLink(shell::DocRecord* given, const SeamCall&) { return OpenLinkCommand(CommandTarget(given)); }
int32_t PasteSpecial(shell::DocRecord* given, const SeamCall&) { return PasteSpecialCommand(CommandTarget(given)); }

}  // namespace

bool RegisterTextCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::TextFormatCommand, TextFormat},
      {Seam::OpenLinkAtSelection, OpenLink},
      {Seam::PasteSpecialCommand, PasteSpecial},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

void TextMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts) { facts.textFormat = TextFormatMarks(doc); }

}  // namespace tabulo::app
