// The program's plug-in host: one host over the modules of the SYSTEM folder
// beside the program, started after the documents' start-up, called at every
// idle pass and network poll, and unloaded at shut-down. The core's record
// notices reach it from the start.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "editing/plugin_notices.h"
#include "plugin_host.h"
#include "plugin_host_application.h"

namespace tabulo::app {

// The program's plug-in host (its records are the registered plug-ins, in
// the order the preferences' Plug-ins page lists them).
hosts::PlugInHost& ProgramPlugInHost();
// String `number` of plug-in `index`'s own string table; empty when missing.
std::string PlugInString(size_t index, int number);

tabulo::core::PlugInNotices& ProgramPlugInNotices();
// What the host services ask of the program (its documents and windows).
hosts::HostApplication& ProgramPlugInApplication();
// The enabled plug-ins that offer functions: each one's name and function names.
std::vector<std::pair<std::string, std::vector<std::string>>> EnabledPlugInFunctions();
// The program's start-up and shut-down of its plug-ins, and their idle call
// (`level` 0 at idle time, 1 as the network is polled).
void LoadPlugIns();
void UnloadPlugIns();
void IdlePlugIns(int level);
// The registered message a plug-in with waiting work posts to the main
// thread to have its idle call now instead of at the next timer tick.
unsigned PlugInWakeUpMessage();

}  // namespace tabulo::app
