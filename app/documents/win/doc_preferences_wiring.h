// A document's own settings in the running program: the settings record
// read (and made when missing) at opening, the layout it asks the window to
// open on, the scripts it performs when it opens and closes, and the Document Preferences command over the file.
#pragma once
#include <cstdint>
#include <vector>

#include "doc_preferences_sheet.h"
#include "doc_record.h"

namespace tabulo::app {

// Where a file keeps its settings record.
extern const uint8_t kDocSettingsKey[5];

// Reads the settings record of the file in `slot` into the window's flags
// word. A file without one gets the defaults, stored unless the file is
// read-only.
void ReadDocSettingsAtOpening(shell::DocRecord* doc, int16_t slot, bool readOnly);

// The layout the file's settings ask a new window to show, made to name an
// existing layout; false when the settings name none.
bool OpeningLayoutKey(const shell::DocRecord* doc, uint8_t* key);
// The script the file's settings name to perform when it opens or closes
// (its id key, length byte first); false when they name none.
enum class DocumentScript { kOpening, kClosing };
bool DocumentScriptKey(const shell::DocRecord* doc, DocumentScript which, uint8_t* key);

void RunDocPreferencesCommand(shell::DocRecord* doc);
// The document's layouts in their order: each one's name as the screen
// shows it and its key.
std::vector<shell::DocPreferenceChoice> LayoutChoicesOf(const shell::DocRecord* doc);

}  // namespace tabulo::app
