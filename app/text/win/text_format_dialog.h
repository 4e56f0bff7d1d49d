// The text format dialog (template 5010): font, size, style, case and
// colour of one character format, with a live sample and a Paragraph button
// that leads on to the paragraph dialog.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "text_format_commands.h"

class CQVDialog;

namespace tabulo::app {

// What fills the dialog's title with what it formats (the defaults, a field,
// objects or the text edited): layout mode's, which knows the selection,
// set at start-up; without it the title keeps its placeholders empty.
void SetTextFormatCaption(void (*fill)(CQVDialog* dialog, shell::DocRecord* doc));

// The sample of a number, date or time format dialog's values: the value
// as that dialog formats it now; `ownColour` set (with `colour`, 0x00BBGGRR)
// when it is drawn in a colour of its format rather than the text's.
using FormattedSample = std::function<std::string(bool* ownColour, uint32_t* colour)>;

// Runs the dialog over the format's font, size, style and colour (the
// other-size flag kept in step with the size). True on OK and when the
// dialog ended through its Paragraph button (then paragraphRequested is
// set); Cancel leaves the format as it was given. The Paragraph button is
// enabled when the caller asks to be told of it and `paragraphEnabled`.
// The sample is the sample text, or the values of `formatted` when given,
// those aligned by the format's flags.
bool RunTextFormatDialog(shell::DocRecord* doc, shell::TextFormat* format, bool* paragraphRequested,
                         bool paragraphEnabled = true, const FormattedSample& formatted = {});

}  // namespace tabulo::app
