// The program's network transport: the module the stored preferences choose
// (in the SYSTEM folder beside the program) is loaded and started with the
// user's name at the end of start-up, its progress shown on the start-up
// status; the main frame hands it the socket messages of its range and the
// periodic timer its idle pass; shut-down stops and unloads it.
#pragma once
#include <windows.h>

#include <string>

namespace tabulo::app {

// Applies the stored network choice and the flush interval (start-up, and
// again when the preferences are accepted).
void ApplyNetworkPreferences();
// Starts the chosen transport; true when the network runs. `showStatus`
// shows "Starting the network: ..." and the outcome on the start-up status;
// `failure` gets the module's text when it does not start.
bool StartProgramNetwork(HWND mainWindow, bool showStatus, std::string* failure = nullptr);
void StopProgramNetwork();
// Messages 1049-1074 of the main frame: true when the transport took one.
bool TransportMessage(UINT message, WPARAM wParam, LPARAM lParam);
void IdleProgramNetwork();

}  // namespace tabulo::app
