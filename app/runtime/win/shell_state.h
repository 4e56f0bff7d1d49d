// The application-wide state the shell keeps: the window table, the cursor
// stack and the periodic work, the user name, the loaded libraries and the
// flags other parts of the program read (the application is active, the
// network started). One object, made at start-up and freed at shut-down;
// the program hands it the Windows hosts of the cursors and the periodic
// work (runtime/win/windows_hosts.h, made in program/windows_hosts.cpp).
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "command_seam_table.h"
#include "command_wiring_calls.h"
#include "cursor_stack.h"
#include "doc_record.h"
#include "document_windows_face.h"
#include "main_frame_face.h"
#include "periodic_work.h"
#include "script_engine_calls.h"

namespace tabulo::app {

class TestHooks;
class WindowsFontServices;

struct ShellState {
  ShellState();
  ~ShellState();

  std::unique_ptr<shell::WindowTable> windowTable;
  std::unique_ptr<shell::DocRecord> spareRecord;
  std::unique_ptr<shell::CursorHost> cursorHost;
  std::unique_ptr<shell::CursorStack> cursors;
  std::unique_ptr<shell::TickHost> tickHost;
  std::unique_ptr<shell::PeriodicWork> periodicWork;
  std::unique_ptr<WindowsFontServices> fonts;  // for the documents' font tables
  shell::SeamHandlerTable commandSeams;          // which feature performs each dispatched handler
  MainFrameCalls mainFrame;                      // put in place as the program makes its frame
  ScriptEngineCalls scripts;                     // the script engine's, put in place at start-up
  DocumentWindowCalls documentWindows;           // the document windows', put in place at start-up
  CommandWiringCalls commandWiring;              // the command wiring's and browse mode's, put in place at start-up
  TestHooks* testHooks = nullptr;                // the test variant's (test_hooks.h); none in the product

  HINSTANCE resourceLibrary = nullptr;
  HMODULE speller = nullptr;
  HACCEL accelerators = nullptr;
  HPALETTE drawingPalette = nullptr;  // the application palette ("CLUT256"), owned
  UINT postCommandMessage = 0;  // "OM_POST_WM_COMMAND"
  std::string userName;         // Macintosh character set, at most 31 characters
  bool networkStarted = false;
  int16_t lastAnnouncement = 0;  // the node status last announced: 0, or the module's error
  uint32_t lastAnnouncementAlert = 0;  // tick of the last alert of a failed announcement, 0 for none
  bool quitting = false;         // every document window closed for the quit: no more menu bar rebuilds
  bool graphicsStarted = false;  // the toolbox library attached, QuickDraw initialised
  bool appActive = false;
  bool cursorChangesSuppressed = false;  // raised by the drag handlers for the length of a call
  int messageNesting = 0;       // messages the frames are handling
};

// Null before start-up and after shut-down.
ShellState* Shell();
// The answer `member` of the call table `table` the program put in the
// shell's state, when it gave one; none before start-up and after shut-down.
template <typename Calls, typename Member>
const Member* ShellAnswer(Calls ShellState::*table, Member Calls::*member) {
  const ShellState* state = Shell();
  if (state == nullptr) return nullptr;
  const Member& answer = (state->*table).*member;
  return answer ? &answer : nullptr;
}
// Made once at start-up (a second call hands back the state made first);
// freed at shut-down.
ShellState& MakeShellState(std::unique_ptr<shell::CursorHost> cursorHost, std::unique_ptr<shell::TickHost> tickHost);
void FreeShellState();

}  // namespace tabulo::app
