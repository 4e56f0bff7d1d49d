// The paragraph dialog (template 5023): alignment, indents and the three
// spacings of the current format's paragraph style, with Apply while text is
// edited in place (Cancel then takes back what was applied).
#pragma once
#include "text_format_commands.h"

namespace tabulo::app {

// Runs the dialog over the format's paragraph style and flags, the indents
// shown in docUnit (0 inches, 1 centimetres, 2 points) and held within
// widthLimit points. True on OK (the format holds the values) and when the
// dialog ended through Tabs (then tabsRequested is set).
bool RunParagraphDialog(int docUnit, double widthLimit, shell::TextFormat* format,
                        const fieldtext::TextFormatCommandHost::ParagraphApply& apply, bool* tabsRequested);

}  // namespace tabulo::app
