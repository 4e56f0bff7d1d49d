// The tab stops dialog (template 5024): the list of a paragraph's tab stops
// with New, Set and Clear, each stop's kind, position, alignment and fill
// characters, and Apply while text is edited in place (Cancel then takes
// back what was applied).
#pragma once
#include "text_format_commands.h"

namespace tabulo::app {

// Runs the dialog over the format's tab stops with stop `first` selected
// (-1: the first stop, if any), positions shown in docUnit (0 inches, 1
// centimetres, 2 points). False only on Cancel; on OK the format holds the
// stops and its custom-paragraph flag.
bool RunTabsDialog(int docUnit, int first, shell::TextFormat* format,
                   const fieldtext::TextFormatCommandHost::ParagraphApply& apply);

}  // namespace tabulo::app
