// Settings of earlier releases' files (old_settings.h).
#include "old_settings.h"

#include "export_order.h"
#include "import_source_input.h"
#include "import_type_setting.h"
#include "old_file_names.h"
#include "old_file_refs.h"

namespace tabulo::documents::convert {
namespace {

// Reads settings records of earlier releases and builds this release's values or bytes from them,
// each function working on its own arguments with no shared state. Sizes are checked before fields
// are read, and a record that cannot be used gives false or an empty string, except that an import
// source is then returned unchanged. `SplitVersion2SpellRecord` prepares the three inputs of
// `ReadVersion2SpellSettings`. Start-up options come out as `ConvertedStep` values, and the
// exchange settings use the type tables of the script step conversion.
const char kTypedHeader[] = {'O', 'D', 'B', 'C', 0, 1};
// The array has no terminating zero, so its size is exactly 6 and the comparison covers the
// version bytes 0 and 1 too.
constexpr size_t kTypedHeaderBytes = sizeof kTypedHeader;
constexpr size_t kOldHeaderBytes = 6, kLeadingWordBytes = 4;

// Start-up options: flags, then two 6-byte keys.
constexpr size_t kStartupBytes = 13, kCurrentSettingsBytes = 53, kStartupKeyAt = 1, kStartupKeyField = 6, kKeyLimit = 5;
constexpr uint8_t kStartupFirstStep = 0x01, kStartupFirstQualified = 0x02, kStartupSecondStep = 0x04;
constexpr uint16_t kKeptDocumentFlags = 0x18;
constexpr uint8_t kFirstStartupCode = 29, kSecondStartupCode = 31, kPerformCode = 1;
constexpr uint32_t kFirstStartupFlags = 0x80, kUnqualifiedFlag = 0x400, kSecondStartupFlags = 0x400,
                   kPerformFlags = 0x210;

constexpr size_t kSpellHeadBytes = 12;

constexpr uint8_t kSortAscending = 0x01, kSortDescending = 0x02, kSortByValues = 0x04, kSortSummary = 0x08,
                  kSortLanguageGiven = 0x10;
constexpr size_t kSortKeyField = 6;

constexpr size_t kPrintHeaderBytes = 2, kPrintRecordBytes = 120, kJobAt = 62;
constexpr int kPageLimit = 9999;

// Versions of the exchange record and the fields each brought.
constexpr uint8_t kImportOptionsVersion = 4, kExportTypeVersion = 5, kExportOptionsVersion = 7;
constexpr size_t kExchangeBytes = 8;
constexpr char kIncluded = 1;

// Packs the characters first to last from the high byte down, so "TABS" gives 0x54414253. The text
// must hold four characters.
exchange::FileTypeCode TypeCode(const std::string& four) {
  return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
         uint8_t(four[3]);
}

// Nothing is checked here; callers must make sure that `at + 1` lies inside the data.
uint16_t SettingWord(const std::string& data, size_t at) { return uint16_t(uint8_t(data[at]) << 8 | uint8_t(data[at + 1])); }

// A key in its 6-byte field, length first; false when it claims more.
bool KeyInField(const std::string& data, size_t at, std::string* key) {
  // The key keeps its length byte, while a zero length gives an empty string, so callers can test
  // `empty()`. `assign` stops at the end of the data without an error, so a cut key is not noticed
  // here.
  const size_t length = uint8_t(data[at]);
  if (length > kKeyLimit) return false;
  key->assign(data, at, length == 0 ? 0 : length + 1);
  return true;
}

ConvertedStep StartupStep(uint8_t code, uint32_t flags, const std::string& options = "") {
  ConvertedStep step;
  step.code = code;
  step.flags = flags;
  step.options = options;
  return step;
}

void TakeDictionary(const std::string& record, shell::DictionaryFile* file) {
  const Version2FileRef ref =
      ParseVersion2FileRef(reinterpret_cast<const uint8_t*>(record.data()), record.size(), false);
  // A reference without a usable name clears the dictionary instead of failing the whole read.
  // Below, an empty folder stays empty, since a lone separator would mean the root.
  if (!ref.valid || ref.inList || ref.name.empty()) return shell::SetDictionary(file, "", "");
  std::string folder = MacToWindowsText(ref.folder);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  shell::SetDictionary(file, ChangeNameExtension(ref.name), folder);
}

}  // namespace

std::string TypedImportSource(const std::string& old) {
  const std::string typed(kTypedHeader, kTypedHeaderBytes);
  if (old.size() < kOldHeaderBytes || old.compare(0, kTypedHeaderBytes, typed) == 0) return old;
  // Old bytes 4 and 5 are dropped and six header bytes added: a 10-byte source becomes 6 + 4 + 4 =
  // 14 bytes. The result starts with the typed header, so converting it again returns it
  // unchanged.
  return typed + old.substr(0, kLeadingWordBytes) + old.substr(kOldHeaderBytes);
}

bool ReadVersion2StartupOptions(const std::string& old, StartupOptions* options) {
  *options = StartupOptions{};
  // A record of this release's size is the one the open made for a file
  // that had none.
  if (old.size() < kStartupBytes || old.size() >= kCurrentSettingsBytes) return false;
  const uint8_t flags = uint8_t(old[0]);
  // When the second key is refused, `openingScript` may already be filled, so the options count
  // only when the result is true.
  if (!KeyInField(old, kStartupKeyAt, &options->openingScript) ||
      !KeyInField(old, kStartupKeyAt + kStartupKeyField, &options->secondScript))
    return false;
  options->flags = uint16_t(flags & kKeptDocumentFlags);
  if (!(flags & (kStartupFirstStep | kStartupSecondStep))) return true;
  // The order of the steps is the order in which they will run. Flags 0x05 give code 29 with 0x480
  // and code 31 with 0x400; with 0x07 the first has 0x80 only. The opening script comes last as a
  // perform step, so that it still runs after them.
  if (flags & kStartupFirstStep)
    options->steps.push_back(StartupStep(
        kFirstStartupCode, kFirstStartupFlags | ((flags & kStartupFirstQualified) ? 0 : kUnqualifiedFlag)));
  if (flags & kStartupSecondStep) options->steps.push_back(StartupStep(kSecondStartupCode, kSecondStartupFlags));
  if (!options->openingScript.empty())
    options->steps.push_back(StartupStep(kPerformCode, kPerformFlags, options->openingScript));
  return true;
}

bool ReadVersion2SpellSettings(const std::string& head, const std::string& mainRef, const std::string& userRef,
                               shell::SpellingSettings* settings) {
  if (head.size() < kSpellHeadBytes) return false;
  *settings = shell::DefaultSpellingSettings();
  // The words are signed, so a placement left of or above the origin survives: 0xFFF6 is read as
  // -10. Settings not assigned here keep their defaults.
  settings->dialogPlacement.top = int16_t(SettingWord(head, 0));
  settings->dialogPlacement.left = int16_t(SettingWord(head, 2));
  settings->dialogPlacement.bottom = int16_t(SettingWord(head, 4));
  settings->dialogPlacement.right = int16_t(SettingWord(head, 6));
  settings->typingCheck = int16_t(SettingWord(head, 8));
  settings->dialogMode = int16_t(SettingWord(head, 10));
  TakeDictionary(mainRef, &settings->mainDictionary);
  TakeDictionary(userRef, &settings->userDictionary);
  return true;
}

bool SplitVersion2SpellRecord(const std::string& single, std::string* head, std::string* mainRef,
                              std::string* userRef) {
  // The main record starts at 12 and the user record at 146. `substr` throws for a start past the
  // end, hence the size test for the user record; a shorter value may leave either record cut or
  // empty.
  if (single.size() < kSpellHeadBytes) return false;
  *head = single.substr(0, kSpellHeadBytes);
  *mainRef = single.substr(kSpellHeadBytes, kVersion2FileRefBytes);
  *userRef = single.size() > kSpellHeadBytes + kVersion2FileRefBytes
                 ? single.substr(kSpellHeadBytes + kVersion2FileRefBytes, kVersion2FileRefBytes)
                 : std::string();
  return true;
}

std::string ConvertVersion2SortEntry(const std::string& old, uint8_t language, const std::string& valueList) {
  std::string field;
  // The zero padding makes a cut key come out at its full claimed length, so the size test can
  // refuse it. For four bytes with key length 4, `field` has 5 bytes against the 3 present;
  // without padding it would be cut to 3 and pass.
  if (old.size() < 2 || !KeyInField(old + std::string(kSortKeyField, '\0'), 1, &field) || field.empty() ||
      field.size() > old.size() - 1)
    return "";
  uint8_t flags = uint8_t(old[0]) & (kSortAscending | kSortDescending | kSortByValues | kSortSummary);
  const bool byValues = (flags & kSortByValues) && !valueList.empty() && valueList.size() <= kSortKeyField;
  // Exactly one direction: an order of values without its list sorts ascending.
  uint8_t direction = byValues ? kSortByValues : (flags & kSortDescending) ? kSortDescending : kSortAscending;
  flags = uint8_t(direction | (flags & kSortSummary) | (language != 0 ? kSortLanguageGiven : 0));
  std::string entry(2 + 2 * kSortKeyField, '\0');
  entry[0] = char(language);
  entry[1] = char(flags);
  entry.replace(2, field.size(), field);
  // The list's key starts at byte 14, after the language, the flags, the field key and six zero
  // bytes. Without a list one zero byte stands there as an empty key.
  return entry + (byValues ? valueList : std::string(1, '\0'));
}

bool ReadVersion2PrintJob(const std::string& old, OldPrintJob* job) {
  if (old.size() < kPrintHeaderBytes + kPrintRecordBytes) return false;
  const size_t at = kPrintHeaderBytes + kJobAt;
  const int first = int16_t(SettingWord(old, at)), last = int16_t(SettingWord(old, at + 2)), copies = int16_t(SettingWord(old, at + 4));
  // Words from 0x8000 up are negative here and fail the lower limits. `job` is written only after
  // every test has passed.
  if (first < 1 || first > kPageLimit || last < first || last > kPageLimit || copies < 1 || copies > kPageLimit)
    return false;
  job->firstPage = int16_t(first);
  job->lastPage = int16_t(last);
  job->copies = int16_t(copies);
  return true;
}

bool ConvertVersion2ExchangeSettings(const std::string& old, std::string* importSetting, std::string* exportSetting) {
  if (old.empty()) return false;
  const uint8_t version = uint8_t(old[0]);
  std::string fields = old.substr(0, kExchangeBytes);
  fields.resize(kExchangeBytes, '\0');
  // Bytes the version does not define are cleared even when the record holds them. A version 5
  // record needs 6 bytes, and its bytes 6 and 7 read as zero whatever they contain.
  if (version < kImportOptionsVersion) fields.replace(2, 3, 3, '\0');
  if (version < kExportTypeVersion) fields[5] = '\0';
  if (version < kExportOptionsVersion) fields.replace(6, 2, 2, '\0');
  // What the version names must be there.
  const size_t needed = version >= kExportOptionsVersion ? 8 : version >= kExportTypeVersion ? 6
                        : version >= kImportOptionsVersion ? 5 : 2;
  if (old.size() < needed) return false;
  exchange::ImportTypeSetting in;
  in.code = TypeCode(ImportFileType(uint8_t(fields[1])));
  // An unknown action or character set is skipped, which leaves the default of the setting in
  // place.
  if (uint8_t(fields[2]) <= exchange::kImportUpdateAndAdd) in.action = uint8_t(fields[2]);
  in.options = uint8_t(fields[3]) & 3;
  if (uint8_t(fields[4]) <= exchange::kImportWhole) in.characterSet = uint8_t(fields[4]);
  uint8_t inBytes[exchange::kImportTypeSettingSize];
  exchange::PackImportTypeSetting(in, inBytes);
  importSetting->assign(reinterpret_cast<const char*>(inBytes), sizeof inBytes);
  exchange::ExportFormatSetting out;
  out.code = TypeCode(ExportFileType(uint8_t(fields[5])));
  out.formatFlag = fields[6] != 0;
  if (uint8_t(fields[7]) <= exchange::kExportDos437) out.characterSet = uint8_t(fields[7]);
  uint8_t outBytes[exchange::kExportFormatSettingSize];
  exchange::PackExportFormatSetting(out, outBytes);
  exportSetting->assign(reinterpret_cast<const char*>(outBytes), sizeof outBytes);
  return true;
}

std::string ConvertVersion2OrderEntry(const std::string& fieldKey) {
  if (fieldKey.empty() || uint8_t(fieldKey[0]) == 0 || uint8_t(fieldKey[0]) > kKeyLimit ||
      size_t(uint8_t(fieldKey[0])) + 1 > fieldKey.size())
    return "";
  // Bytes after the key are dropped: 2, a, b, x becomes 1, 2, a, b.
  return std::string(1, kIncluded) + fieldKey.substr(0, size_t(uint8_t(fieldKey[0])) + 1);
}

}  // namespace tabulo::documents::convert
