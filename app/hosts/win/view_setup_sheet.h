// The view setup sheet of a document a plug-in publishes: the style of the
// generated pages, the layouts of the table, form and search views and how
// the views may sort records. Opened from the file sharing dialog's set-up
// button for a plug-in that uses the built-in view setup, and from the
// plug-in menu.
#pragma once
#include <cstddef>

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app {

// Runs the sheet for the document and the plug-in of `plugInIndex` (its
// Configure button calls that plug-in). The view setup is stored however
// the sheet closes: every change takes effect.
void RunViewSetupSheet(shell::DocRecord& document, size_t plugInIndex);

// Item `item` (counted from 0) of the plug-in menu for the document: the
// plug-in sets itself up for it, or the sheet opens (plugin_menu.h). False
// when no plug-in is behind the item.
bool RunPlugInMenuItem(shell::DocRecord* document, int item);

}  // namespace tabulo::app
