// The syntax of the address filter list the configuration dialog accepts:
// entries separated by ',', each a full dotted IPv4 address or a prefix of
// one to three groups ending in ".*" (5.5.5.5, 5.5.5.*, 5.*). Blanks, tabs
// and '<' before an entry and blanks and tabs after it are ignored; empty
// entries are skipped. Group values are not range-checked (999 passes).
#pragma once
#include <string>

namespace tabulo::web {

// Whether the list may be stored: false for an empty list, a list of 256
// characters or more, or any entry that breaks the syntax.
bool ValidateAddressList(const std::string& text);

}  // namespace tabulo::web
