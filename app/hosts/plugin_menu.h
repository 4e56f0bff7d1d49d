// The plug-in menu of the command dispatcher (its item n is command
// 0x8100 + n): the enabled plug-ins of version digit '3' or above, in the
// order of the plug-in table. A plug-in of digit '4' sets itself up for the
// document (configure call 6); the others use the view setup sheet.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "plugin_host.h"

namespace tabulo::hosts {

struct PlugInMenuChoice {
  bool found = false;
  size_t plugIn = 0;       // its index in the plug-in table
  bool configure = false;  // its own configuration; else the view setup sheet
};

// The plug-in behind item `item` (counted from 0); not found past the last.
PlugInMenuChoice PlugInOfMenuItem(const std::vector<PlugInRecord>& records, int item);

// Performs item `item` for `document`: the configure call with the document,
// or `viewSetup` with the plug-in's index. False when no plug-in is behind it.
bool PerformPlugInMenuItem(PlugInHost& host, int item, intptr_t document,
                           const std::function<void(size_t plugIn)>& viewSetup);

}  // namespace tabulo::hosts
