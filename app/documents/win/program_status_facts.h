// The status function's facts that the document's window, the program's
// settings and the copy holding the file answer: the active field and
// portal row, find requests, the page shown, the screen and its colours,
// the keys held, the printer, the language, the password's groups, the
// network in use, and the file's size, users and host.
#pragma once
#include "calc/calc_environment.h"

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app {

void AddWindowStatusFacts(core::DocRecord* document, shell::DocRecord* window, core::CalcStatusFacts* facts);

}  // namespace tabulo::app
