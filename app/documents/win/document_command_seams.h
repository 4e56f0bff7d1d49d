// The document commands the dispatcher reaches: new, open, recent files,
// Save a Copy, Recover, the document's preferences, closing a window, the
// window's mode, and Import and Export Records (whose new database files
// are documents opened and closed here).
#pragma once
#include "command_seam_table.h"
#include "menu_fact_sources.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterDocumentCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// Whether a document's formats differed from the system's in this run.
void DocumentMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

}  // namespace tabulo::app
