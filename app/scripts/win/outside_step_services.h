// The outside steps' platform in the running program: the shell's open
// and print, the system's DDE library, assisted telephony and Simple MAPI,
// the last two loaded by their full path in the system folder (never from
// the current folder, where a document's folder could put another).
#pragma once
#include <string>
#include <vector>

#include "outside_steps.h"

namespace tabulo::app {

scripts::OutsideStepServices& ProgramOutsideSteps();

// Simple MAPI's address book over the recipients `typed` holds (split as
// the mail step splits them), owned by the window `owner`: true with the
// names chosen; false, with nothing chosen, when the library or its entry
// is missing or the call answers an error or the user's cancel.
bool MapiAddressBook(void* owner, const std::string& caption, const std::string& label, const std::string& typed,
                     std::vector<std::string>* names);

}  // namespace tabulo::app
