/*
 * Moves spelling settings between the packed struct, the spelling block of a DocRecord and the
 * stored bytes, and checks what came from a file. Decoding starts from the defaults and lays the
 * stored head and both dictionaries over them. ValidateDictionaries works on settings in place:
 * Accept rewrites a dictionary with the folder the locator reports, and a refused one gives way to
 * the default. Nothing is kept between calls.
 */
#include "spelling_settings.h"

#include <algorithm>
#include <cstring>

#include "stored_records.h"
#include "stored_values.h"

namespace tabulo::shell {
namespace {

// The struct's bytes ahead of mainDictionary: 8 of placement, 4 for the two check words, 2 single
// bytes and 4 for the dictSetting words. They are copied as one block, so reordering those members
// changes the stored format.
constexpr size_t kHeadSize = 18;
// The four fields adjoin: 538 + 260 = 798, 798 + 256 = 1054, 1054 + 260 = 1314, and 1314 + 256 =
// 1570 ends the value.
constexpr size_t kMainFolderAt = 538, kMainNameAt = 798, kUserFolderAt = 1054, kUserNameAt = 1314;
constexpr size_t kFolderSize = 260, kNameSize = 256;
// The placement's four words and the two check words.
constexpr StoredField kHeadNumbers[] = {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}};

// Clearing first ends the folder with a zero and leaves no old bytes behind a shorter text.
void EncodeDictionary(const DictionaryFile& file, uint8_t* folder, uint8_t* name) {
  std::memset(folder, 0, kFolderSize);
  std::memcpy(folder, file.folder, strnlen(file.folder, kFolderSize - 1));
  std::memset(name, 0, kNameSize);
  std::memcpy(name, file.name, size_t(file.name[0]) + 1);
}

void DecodeDictionary(const uint8_t* folder, const uint8_t* name, DictionaryFile* file) {
  std::memset(file, 0, sizeof *file);
  // At most 259 bytes are taken, so a stored folder without a zero still ends in one here.
  std::memcpy(file->folder, folder, strnlen(reinterpret_cast<const char*>(folder), kFolderSize - 1));
  std::memcpy(file->name, name, size_t(name[0]) + 1);
}

bool HoldsEither(const std::string& text, const char* lower, const char* upper) {
  return text.find(lower) != std::string::npos || text.find(upper) != std::string::npos;
}

// A dictionary the file names, accepted when its name is not of the refused
// kind and it is found in the dictionary folders (where it is then read from).
bool Accept(DictionaryFile* file, const char* lower, const char* upper, const DictionaryLocator& locate) {
  // A copy, since SetDictionary clears the file before it writes the name back.
  const std::string name = DictionaryName(*file);
  if (name.empty() || HoldsEither(name, lower, upper) || HoldsEither(file->folder, lower, upper)) return false;
  if (name.find_first_of("\\/:") != std::string::npos) return false;
  const std::string folder = locate(name);
  if (folder.empty()) return false;
  SetDictionary(file, name, folder);
  return true;
}

}  // namespace

const uint8_t kSpellSettingsKey[5] = {4, 1, 2, 1, 11};

SpellingSettings DefaultSpellingSettings() {
  SpellingSettings settings;
  std::memset(&settings, 0, sizeof settings);
  settings.dialogPlacement = {-1, -1, -1, -1};
  settings.typingCheck = kTypingCheckOff;
  settings.dialogMode = kDialogPlacementNotKept;
  return settings;
}

SpellingSettings SpellingOf(const DocRecord& record) {
  SpellingSettings settings;
  std::memcpy(&settings, record.spelling, sizeof settings);
  return settings;
}

void SetSpellingOf(DocRecord* record, const SpellingSettings& settings) {
  std::memcpy(record->spelling, &settings, sizeof settings);
}

std::string DictionaryName(const DictionaryFile& file) {
  return std::string(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
}

void SetDictionary(DictionaryFile* file, const std::string& name, const std::string& folder) {
  std::memset(file, 0, sizeof *file);
  // The entry is already cleared, so a refusal leaves it empty. A name of 255 characters still
  // fits its length byte, and a folder of 259 leaves room for the zero.
  if (name.empty() || name.size() >= kNameSize || folder.size() >= kFolderSize) return;
  file->name[0] = uint8_t(name.size());
  std::memcpy(file->name + 1, name.data(), name.size());
  std::memcpy(file->folder, folder.data(), folder.size());
}

bool HasDictionary(const DictionaryFile& file) { return file.name[0] != 0; }

void EncodeStoredSpellSettings(const SpellingSettings& settings, uint8_t* stored) {
  std::memcpy(stored, &settings, kHeadSize);
  SwapStoredFields(stored, kHeadNumbers, sizeof kHeadNumbers / sizeof kHeadNumbers[0]);
  EncodeDictionary(settings.mainDictionary, stored + kMainFolderAt, stored + kMainNameAt);
  EncodeDictionary(settings.userDictionary, stored + kUserFolderAt, stored + kUserNameAt);
}

SpellingSettings DecodeStoredSpellSettings(const uint8_t* stored) {
  // Gives kept, which is not stored, its default.
  SpellingSettings settings = DefaultSpellingSettings();
  uint8_t head[kHeadSize];
  std::memcpy(head, stored, kHeadSize);
  SwapStoredFields(head, kHeadNumbers, sizeof kHeadNumbers / sizeof kHeadNumbers[0]);
  std::memcpy(&settings, head, kHeadSize);
  DecodeDictionary(stored + kMainFolderAt, stored + kMainNameAt, &settings.mainDictionary);
  DecodeDictionary(stored + kUserFolderAt, stored + kUserNameAt, &settings.userDictionary);
  return settings;
}

bool ValidateDictionaries(SpellingSettings* settings, const SpellingSettings& defaults,
                          const DictionaryLocator& locate) {
  bool replaced = false;
  if (!Accept(&settings->mainDictionary, ".msp", ".MSP", locate)) {
    // A refused dictionary is still as the file gave it, because Accept writes only on success.
    // One that already equals the default is not reported as replaced.
    replaced = replaced || std::memcmp(&settings->mainDictionary, &defaults.mainDictionary, sizeof(DictionaryFile)) != 0;
    settings->mainDictionary = defaults.mainDictionary;
  }
  if (HasDictionary(settings->userDictionary) && !Accept(&settings->userDictionary, ".usp", ".USP", locate)) {
    replaced = replaced || std::memcmp(&settings->userDictionary, &defaults.userDictionary, sizeof(DictionaryFile)) != 0;
    settings->userDictionary = defaults.userDictionary;
  }
  return replaced;
}

void KeepPlacementOnScreen(XNRect* placement, int screenWidth, int screenHeight) {
  const XNRect& r = *placement;
  // With a screen width of 800, a left edge of 790 is kept and 791 is dropped.
  if (r.bottom >= 10 && r.top <= screenHeight - 10 && r.right >= 10 && r.left <= screenWidth - 10) return;
  *placement = {-1, -1, -1, -1};
}

}  // namespace tabulo::shell
