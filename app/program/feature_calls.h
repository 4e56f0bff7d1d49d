// The calls the lower features' views make into the features above them,
// put in place at start-up: browse mode's windows into layout mode, OLE and
// spelling; the text format dialog into layout mode's selection for its
// title and the text commands into browse mode's active field; the
// password check into browse mode when a password's access changed; every
// view into the script engine, and the hosts dialogs and the windows'
// drawing into the document windows; the views into the command wiring and
// the main frame. The one place that ties those features together.
#pragma once

namespace tabulo::app {

void InstallFeatureCalls();
// The main frame's answers put in the shell's state, for the views below it
// (main_frame_face.h); as the frame is made, before any window asks.
void InstallMainFrameCalls();
// The command wiring's answers with the menu facts of every feature and
// browse mode's active field (command_wiring_calls.h); at the start, before
// the first window.
void InstallCommandWiringCalls();
// The program's password check in place of the documents' default (every
// file opened with full access), and the default again at exit.
void InstallDocumentPasswordCheck();
void RemoveDocumentPasswordCheck();

}  // namespace tabulo::app
