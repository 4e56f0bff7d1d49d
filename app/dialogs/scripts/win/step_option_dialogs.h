// The option dialogs Specify opens for the dial (5502), open-URL (5504),
// pause (5510) and show-message (5511) steps, over their items as stored
// (step_items.h), and the field choice they and the editor share.
#pragma once
#include <string>

#include "step_option_panel.h"

class CWnd;

namespace tabulo::scripts_dialog {

// The field choice on a field reference of a step (a length byte and at
// most 15 bytes); false when cancelled or when the field chosen needs a
// longer key than a step holds.
bool ChooseStepFieldRef(core::DocRecord* document, std::string* reference, CWnd* parent);
// The field's name in the run-time quotes, cut to `maximum`; empty for none.
std::string StepFieldRefName(core::DocRecord* document, const std::string& reference, size_t maximum);

// Runs the dialog on the step's item (empty for a step that has none yet);
// true when it was confirmed and `item` holds what it stored. False, with
// the item untouched, when cancelled or when the code has no dialog here.
bool RunStepItemDialog(core::DocRecord* document, SpecifyDialog dialog, std::string* item, CWnd* parent);

}  // namespace tabulo::scripts_dialog
