// The program's plug-in host: one host over the modules of the SYSTEM folder
// beside the program, started after the documents' start-up, called at every
// idle pass and network poll, and unloaded at shut-down. The core's record
// notices reach it from the start.
#pragma once
#include "editing/plugin_notices.h"

namespace tabulo::app {

tabulo::core::PlugInNotices& ProgramPlugInNotices();

}  // namespace tabulo::app
