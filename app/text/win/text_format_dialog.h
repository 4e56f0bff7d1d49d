// The text format dialog (template 5010): font, size, style, case and
// colour of one character format, with a live sample and a Paragraph button
// that leads on to the paragraph dialog.
#pragma once
#include "text_format_commands.h"

namespace tabulo::app {

// Runs the dialog over the format's font, size, style and colour (the
// other-size flag kept in step with the size). True on OK and when the
// dialog ended through its Paragraph button (then paragraphRequested is
// set); Cancel leaves the format as it was given. The Paragraph button is
// enabled when the caller asks to be told of it and `paragraphEnabled`.
bool RunTextFormatDialog(shell::DocRecord* doc, shell::TextFormat* format, bool* paragraphRequested,
                         bool paragraphEnabled = true);

}  // namespace tabulo::app
