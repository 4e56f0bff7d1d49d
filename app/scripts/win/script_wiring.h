// What the program and the scripts' own commands ask of the script engine:
// the periodic work's steps, the Scripts menu and Define Scripts, and the
// engine's answers to the views below it, which the program puts in the
// shell's state (runtime/win/script_engine_calls.h; the views call them
// through runtime/win/subsystem_seams.h).
#pragma once
#include <windows.h>

#include <cstdint>

#include "doc_record.h"
#include "script_engine_calls.h"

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
// The button definition dialog (define_scripts_wiring.cpp), as the engine
// answers DefineButtonStep.
bool DefineButtonStepDialog(shell::DocRecord* window, layout::LayoutObjectRecord* marker, bool shapes, bool* square);
// The engine's answers: whether a script runs or is paused, the running
// step's parts, performing a script, a button's step or a plug-in's script,
// and the button definition dialog.
ScriptEngineCalls ScriptEngineAnswers();

}  // namespace tabulo::app
