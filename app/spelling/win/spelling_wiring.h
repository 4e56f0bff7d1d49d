// Spelling in the program: the speller library's entries called by name
// (each with its stand-in result when the library lacks it), the
// dictionaries it is given, and the spelling commands over a browse
// window's records.
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"
#include "spelling_settings.h"

namespace tabulo::app {

// The application's spelling settings: the dictionaries found at start-up
// (the registry's choice, the user's application-data folder, the
// program's dictionary folder; none when not found), checking as one types
// off, the dialog's placement not kept.
const shell::SpellingSettings& SpellingDefaults();
void InitSpellingDefaults();
// On opening a document: a guest, or a file without stored settings, takes
// the application's; a file's own have their dictionaries found by name in
// the dictionary folders. Then spelling is set up with report.
void LoadDocumentSpellSettings(shell::DocRecord* doc, bool guest);
// Loads or unloads the dictionaries and checking as one types by the
// document's settings; with `report`, a missing main dictionary is told.
void SetupDocumentSpelling(shell::DocRecord* doc, bool report);
// The document's settings (the application's when null) name a main, a user dictionary.
bool HasMainDictionary(const shell::DocRecord* doc);
bool HasUserDictionary(const shell::DocRecord* doc);
// Stores the window's settings in its file (not into a read-only one).
void StoreDocumentSpellSettings(shell::DocRecord* doc);

// Checks the current record (foundSet false) or every record of the found
// set in the speller's dialog; false when nothing could run.
bool CheckSpellingCommand(shell::DocRecord* doc, bool foundSet);
// Checks the text objects of the window's layout in layout mode; a
// replacement is stored in the object's text, written to the file with the
// layout's other changes. False when nothing could run.
bool CheckLayoutSpelling(shell::DocRecord* doc);
// After a key typed into a field's text (caret at `caret`): with the
// document's check as one types on (6 beep, 7 flash), a word the key ended
// is checked and a questionable one signalled.
void CheckTypedKey(shell::DocRecord* doc, uint32_t character, const std::string& text, size_t caret);
// After a field's changed text (caret at `caret`) was stored: the word
// before the caret is checked as when a space had ended it.
void CheckLastWordOnCommit(shell::DocRecord* doc, const std::string& text, size_t caret);
// Checks the selected text of the field being edited; a replacement changes
// the field's text, stored when the field is left.
bool CheckSelectionCommand(shell::DocRecord* doc);
// Shows the user dictionary through the speller library.
void EditUserDictionaryCommand(shell::DocRecord* doc);
// The speller's choice of dictionaries, kept in the document's settings.
void ChooseDictionariesCommand(shell::DocRecord* doc);
// Checks the word the last key ended when it was found questionable.
bool CheckTypedWordCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
