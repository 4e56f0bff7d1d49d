// Spelling in the program: the speller library's entries called by name
// (each with its stand-in result when the library lacks it), the
// dictionaries it is given, and the spelling commands over a browse
// window's records.
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"

namespace tabulo::app {

// The dictionaries the application checks with: found at start-up (the
// registry's choice, the user's application-data folder, the program's
// dictionary folder); empty when none is found.
struct SpellingDictionaries {
  std::string main, user;
};
const SpellingDictionaries& SpellingDefaults();
void InitSpellingDefaults();

// Checks the current record (foundSet false) or every record of the found
// set in the speller's dialog; false when nothing could run.
bool CheckSpellingCommand(shell::DocRecord* doc, bool foundSet);
// After a key typed into a field's text (caret at `caret`): with the
// document's check as one types on (6 beep, 7 flash), a word the key ended
// is checked and a questionable one signalled.
void CheckTypedKey(shell::DocRecord* doc, uint32_t character, const std::string& text, size_t caret);
// Checks the selected text of the field being edited; a replacement changes
// the field's text, stored when the field is left.
bool CheckSelectionCommand(shell::DocRecord* doc);
// Shows the user dictionary through the speller library.
void EditUserDictionaryCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
