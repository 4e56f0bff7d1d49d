// A document's own settings in the running program: the settings record
// read (and made when missing) at opening, the layout it asks the window to
// open on, the scripts it performs when it opens and closes, and the Document Preferences command over the file.
#pragma once
#include <cstdint>
#include <vector>

#include "doc_preferences_sheet.h"
#include "doc_record.h"

namespace tabulo::app {

// Reads the settings record of the file in `slot` into the window's flags
// word. A file without one gets the defaults, stored unless the file is
// read-only.
void ReadDocSettingsAtOpening(shell::DocRecord* doc, int16_t slot, bool readOnly);

// The script the file's settings name to perform when it opens or closes
// (its id key, length byte first); false when they name none.
enum class DocumentScript { kOpening, kClosing };
bool DocumentScriptKey(const shell::DocRecord* doc, DocumentScript which, uint8_t* key);

void RunDocPreferencesCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
