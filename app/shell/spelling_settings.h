// A document's spelling settings: the form its window keeps them in (the
// spelling block of its DocRecord), the 1570-byte value a file stores them
// in, the checks that put the application's dictionaries in place of ones a
// file names but this machine lacks, and the placement a spelling dialog
// may come back to.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "doc_record.h"

namespace tabulo::shell {

// The key the settings are stored under: [2][11].
extern const uint8_t kSpellSettingsKey[5];

// Check-as-you-type values: 6 beeps, 8 is off, anything else flashes.
constexpr int16_t kTypingCheckBeep = 6, kTypingCheckOff = 8;
// With this dialog mode the dialog's placement is not stored back.
constexpr int16_t kDialogPlacementNotKept = 9;

#pragma pack(push, 2)
// A dictionary file: a name of the Macintosh set (length-prefixed, empty
// when none) and the folder it was found in (ends with a separator).
struct DictionaryFile {
  uint8_t name[256];
  char folder[260];
};
struct SpellingSettings {
  XNRect dialogPlacement;  // all -1: none
  int16_t typingCheck;
  int16_t dialogMode;
  uint8_t unused;
  uint8_t dialogOption;  // the speller dialog's own byte
  int16_t dictSetting1, dictSetting2;
  DictionaryFile mainDictionary, userDictionary;
  int16_t kept;
};
#pragma pack(pop)
static_assert(sizeof(SpellingSettings) <= sizeof(DocRecord::spelling), "the settings fit the window's block");

// No dictionaries, check-as-you-type off, placement not kept, none stored.
SpellingSettings DefaultSpellingSettings();
SpellingSettings SpellingOf(const DocRecord& record);
void SetSpellingOf(DocRecord* record, const SpellingSettings& settings);

std::string DictionaryName(const DictionaryFile& file);
// Empty name and folder for an empty or over-long name.
void SetDictionary(DictionaryFile* file, const std::string& name, const std::string& folder);
bool HasDictionary(const DictionaryFile& file);

// The stored form: the head (the placement and the two words at 8 and 10
// big-endian, the rest as it is) and the two dictionaries as a folder
// (zero-terminated) at 538 and 1054 and a name (length-prefixed) at 798 and
// 1314. Encoding writes only those bytes of `stored` (1570 bytes); decoding
// reads a value of at least 1570 bytes and bounds what it copies.
void EncodeStoredSpellSettings(const SpellingSettings& settings, uint8_t* stored);
SpellingSettings DecodeStoredSpellSettings(const uint8_t* stored);

// Where a dictionary of this name is found (its folder, ending with a
// separator), or empty when none is.
using DictionaryLocator = std::function<std::string(const std::string& name)>;

// A file's dictionaries are looked for by name in the dictionary folders:
// a main dictionary named ".msp" or ".MSP", a user dictionary ".usp" or
// ".USP", a name with a folder in it and a name not found give way to the
// application's dictionary; an empty user dictionary stays empty. The
// application's defaults are never changed by what a file names. True when
// something was replaced.
bool ValidateDictionaries(SpellingSettings* settings, const SpellingSettings& defaults,
                          const DictionaryLocator& locate);

// A dialog placement is kept only while 10 pixels of it lie on a screen of
// this size; otherwise it becomes all -1.
void KeepPlacementOnScreen(XNRect* placement, int screenWidth, int screenHeight);

}  // namespace tabulo::shell
