// Find mode of a browse window: the find requests reset to one empty request
// when the mode is entered afresh, the omit mark of a request, the symbols
// of the Symbols pop-up typed into the active field, and the find itself,
// which turns the requests into the found set and goes back to browse mode,
// or, when nothing is found, asks whether to modify the find and puts the
// previous found set back.
#pragma once
#include <cstdint>

#include "command_dispatch.h"
#include "doc_record.h"

namespace tabulo::browse {

// The handler of a command's seam when it is one of find mode's; *handled
// false leaves it to others.
int32_t FindCommandSeam(shell::DocRecord* doc, const shell::SeamCall& call, bool* handled);

// The stored requests replaced by one empty request; the code of making it.
int16_t ResetFindRequests(shell::DocRecord* doc);
// The Find button, Return and Enter in find mode: the active field's
// criterion is committed, then the find runs.
int16_t PressFindButton(shell::DocRecord* doc);
int16_t PerformFind(shell::DocRecord* doc);
// The omit mark of the current request: toggled, or set to value.
void SetFindRequestOmit(shell::DocRecord* doc, bool toggle, bool value);
bool FindRequestOmitted(shell::DocRecord* doc);
// The Symbols pop-up at a screen point; a chosen symbol goes into the active field.
void OpenSymbolsMenu(shell::DocRecord* doc, int x, int y);
// Inserts symbol n (1-based item of the symbols list) into the active field.
bool InsertSymbolInField(shell::DocRecord* doc, int item);

}  // namespace tabulo::browse
