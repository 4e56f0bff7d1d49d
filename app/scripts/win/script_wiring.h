// What the program and the scripts' own commands ask of the script engine:
// the periodic work's steps, the Scripts menu and Define Scripts. (What the
// views below ask of it is in runtime/win/subsystem_seams.h.)
#pragma once
#include <windows.h>

#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// The periodic work's steps: whether a step is ready, and running it.
bool FetchScriptStep();
void RunScriptStep();
// The Scripts menu's item `index` (from 0) of the document: the script at
// that position among those shown in the menu.
int16_t PerformScriptByMenuIndex(shell::DocRecord* record, int index);
// The Scripts menu after its fixed items: the document's shown scripts.
void RefreshScriptsMenu(shell::DocRecord* record, HMENU menu, int fixedItems);
// Scripts > Define Scripts on the document; a script the dialog performs
// runs when it has closed.
bool DefineScriptsCommand(shell::DocRecord* record);

}  // namespace tabulo::app
