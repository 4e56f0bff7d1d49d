// The program's meeting points with the subsystems that are filled in by
// their own parts of the program: documents and files, browse mode,
// scripting and the button steps. Each is a plain function a view below
// the subsystem calls; the subsystem's own views define it (or, for what
// the views below the document windows ask of them, document_windows_face.cpp
// through the answers the document windows put in the shell's state).
//
// Declared here, below the features' views, which fill them in and call
// one another through them without including the program. What only the
// program or the subsystem itself calls is declared beside its definition
// (documents/win/document_windows.h, scripts/win/script_wiring.h,
// hosts/win/plugin_wiring.h).
#pragma once
#include <windows.h>

#include <string>

#include "doc_record.h"
#include "script_engine_calls.h"  // the scripting calls' types, declared there

namespace tabulo::documents {
struct RemoteFile;
}  // namespace tabulo::documents

namespace tabulo::app {

// Documents and files.
// Opens a local database file; the record, or null after an alert.
// `result` (when given) receives the open's result code (0 opened).
// `password` is tried before anyone is asked for one. `mode` is the open's
// mode (0 ordinary; 1 and 2 for another document: the window is made hidden
// and shown minimised without taking the activation); `options` the open's
// option bits 0x02 and 0x10.
shell::DocRecord* OpenDocumentFile(const std::string& path, int16_t* result = nullptr,
                                   const std::string& password = std::string(), uint8_t mode = 0,
                                   uint8_t options = 0);
// The copy hosting a guest document's file (its name, zone and node);
// false for a local document.
bool GuestDocumentHost(const shell::DocRecord& record, documents::RemoteFile* remote);
// Asks the node at `address` for the name of the file it offers (the hosts
// dialog's node rows); false when it offers none or cannot be reached.
bool AskNodeForFileName(const uint8_t* address, std::string* name);
// The window of a document, the full path of a window's file, the window
// holding a path (letter case ignored); null when none.
shell::DocRecord* DocumentWindowOf(const core::DocRecord* document);
std::string DocumentFilePath(const shell::DocRecord& record);
shell::DocRecord* OpenWindowOfPath(const std::string& path);
// Stored file references (the document windows' answers; what only they
// and the views above them call is in documents/win/referenced_files_wiring.h).
// Any file a definition names (a value list's), found or opened in the
// background with the open's options; `forgetFirst`: a failure remembered
// for the name is forgotten, so the file is tried again.
core::DocRecord* OpenReferencedInBackground(core::DocRecord* document, const uint8_t* reference,
                                            const std::string& name, uint8_t options, bool forgetFirst);
// The full path of the file a stored reference of catalog kind `kind`
// names, found where it is now; false when no such file is found.
bool ResolveStoredReferencePath(core::DocRecord* document, int16_t kind, const uint8_t* reference, std::string* path);
// The file the running script step names, as a local path resolved for the
// running document (`documents::StepFilePath`); false when no step names one
// or it leads to no local file.
bool ResolveStepFilePath(bool forCopy, std::string* path);
// The node name of the copy hosting the file a stored reference names,
// when that file is hosted elsewhere; false for a file of this machine or
// one not found.
bool ReferencedFileHost(core::DocRecord* document, const uint8_t* reference, std::string* host);
// Lets every host session of the guest documents go (each once), as the
// network stops; the documents keep their windows without a session.
void ReleaseAllHostSessions();
// The close of the window's close box and the close command: closed when
// allowed; the menu bar is rebuilt afterwards.
void CloseDocWindowChecked(shell::DocRecord* record);
bool SetDocWindowMode(shell::DocRecord* record, uint8_t mode);
// Makes the file exclusive to the window or shared again (toggle: the
// opposite of now); a file that is shared by no one is always let go.
bool SetDocExclusive(shell::DocRecord* record, bool toggle, bool exclusive);
shell::DocRecord* FrontDocument();
// The document a dispatched command acts on: the one it was given for,
// else the front one.
inline shell::DocRecord* CommandTarget(shell::DocRecord* given) { return given != nullptr ? given : FrontDocument(); }
shell::DocRecord* DocRecordOfWindow(HWND frame);

// Scripting (app/scripts/win): the one script engine of the program, through
// the answers it gives the shell's state (script_engine_calls.h).
bool ScriptRunning();
// While an Export Records step runs its command: the step's file, type,
// options and kept export settings; null otherwise.
const exchange::ExportScriptStep* RunningExportStep();
// The same of an Import Records step.
const exchange::ImportScriptStep* RunningImportStep();
// The item stored with the running step (a Replace step's options, in
// stored order); false when it has none or no script runs.
bool RunningStepItem(std::string* item);
bool ScriptPaused();
// The document that script steps without a named document act on.
inline void SetScriptCurrentDocument(shell::DocRecord*) {}
void HaltScript();
void ResumePausedScript();
// The window of the document whose script is paused (its status area shows
// Continue), null when no script is paused; whether the paused script lets
// the user cancel it (its status area shows Cancel too).
shell::DocRecord* PausedScriptWindow();
bool PausedScriptCancelAllowed();
// A timed pause's start and length in seconds (start 0: it waits for the user).
uint32_t ScriptPauseStart();
uint32_t ScriptPauseLength();
// A closing document leaves the call stack and the run state.
void ForgetDocumentInScripts(shell::DocRecord* record);
// Performs a script of the document, its id key given; the result code, 0
// when it started (104 no such script, 2 too deeply nested).
constexpr int16_t kNoScriptEngine = -1;
// With runNow its first step runs at once; else the periodic work runs it
// (a script a document's opening or closing performs).
int16_t PerformScript(shell::DocRecord* record, const uint8_t* id, bool runNow = true);
// A click on a layout button of the window: the step its group marker
// keeps runs (a field step naming no field, while none is being entered, is
// refused with alert 4100); the step's result.
int16_t PerformButtonStep(shell::DocRecord* record, const layout::LayoutObjectRecord& group, bool fieldBeingEntered);
// A plug-in's request to perform a script of the document (its id key):
// refused (false) while a script runs or the active field cannot be left;
// the script runs to its end without dialogs.
bool PerformScriptForPlugIn(core::DocRecord* document, const uint8_t* id);
// The button definition dialog on a copy of a button's group marker: true
// after OK with the marker's step, options and key set; `square` becomes
// the shape chosen when `shapes` (the button has a body to reshape).
bool DefineButtonStep(shell::DocRecord* record, layout::LayoutObjectRecord* marker, bool shapes, bool* square);

// Browse mode: the front document's record number entry ended and its
// active field left (`commit`: its text stored); false when the field
// refuses to leave; true without browse mode (command_wiring_calls.h).
bool ExitActiveField(bool commit, bool ask);
// Layout mode: CommitLayoutChanges and the pointer tool (layout/win/layout_mode.h).

}  // namespace tabulo::app
