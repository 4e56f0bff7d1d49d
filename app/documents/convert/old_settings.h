// Settings a document or script keeps, as files of the earlier releases
// store them, brought to this release's forms.
//
// The release before last's own forms, read here, are:
// - start-up options ([2][24]): a flags byte (0x01 and 0x04 ask for steps
//   at opening, 0x02 qualifies the first, 0x08 and 0x10 are the document's
//   smart-quotes and picture-copy flags), the script performed at opening
//   and a second script, each a script's key in 6 bytes (length first);
// - spelling settings: [2][11][1] a 12-byte head (the dialog's placement as
//   four big-endian words top, left, bottom, right, then the check-as-you-
//   type and dialog-mode words), [2][11][2] and [2][11][3] the main and the
//   user dictionary as 134-byte file reference records; an older file keeps
//   all three one after the other in one value at [2][11];
// - sort entries ([10][n]): a flags byte (0x01 ascending, 0x02 descending,
//   0x04 in the order of the field's list of values, 0x08 a summary) and the
//   field's key (length first, at most 5 bytes); the sort language of all
//   entries is a decimal text at [2][12];
// - page setup ([2][2]): a 2-byte header and the 120-byte print record,
//   whose job holds the first and last page and the copies as big-endian
//   words at 62, 64 and 66 of the record;
// - import and export settings ([2][9]): a version byte, the import type
//   byte and three option bytes (the action, the option bits, the character
//   set), the export type byte and two option bytes (the format flag, the
//   character set); a record of an earlier version lacks some, which read
//   as zero: the import options below version 4, the export type below 5,
//   the export options below 7;
// - list area [11] (the import and export field order): one sub-tree per
//   entry whose [1] holds the field's key (length first).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "old_script_steps.h"
#include "spelling_settings.h"

namespace tabulo::documents::convert {

// The stored import source (a large value) with its typed header: "ODBC",
// a 16-bit version 1 and the old leading 32-bit word, then the old content
// from its seventh byte on (three Pascal strings and a text with a 16-bit
// length), 4 bytes longer than before. A source shorter than the old
// header, or one that already has the typed header, is returned as it is.
std::string TypedImportSource(const std::string& old);

// The start-up options in this release's terms.
struct StartupOptions {
  uint16_t flags = 0;            // the settings record's flags: the old 0x08 and 0x10
  std::string openingScript;     // the old record's script key (length first), empty for none
  std::string secondScript;
  // The steps of the start-up script to make; none: the old record's
  // script (if any) stays the one performed at opening.
  std::vector<ConvertedStep> steps;
};
// False when the record is too short, names a key longer than 5 bytes, or
// is of this release's size (the open makes one for a file without any).
bool ReadVersion2StartupOptions(const std::string& old, StartupOptions* options);

// The spelling settings of the head and the two dictionaries' records:
// the placement and both words taken, each dictionary a local file of the
// record's name (its extension changed) and folder (in the Windows
// character set, ending with a separator). False for a head shorter than
// 12 bytes; a dictionary record that cannot be read names none.
bool ReadVersion2SpellSettings(const std::string& head, const std::string& mainRef, const std::string& userRef,
                               shell::SpellingSettings* settings);
// The older single record split into its head and two records.
bool SplitVersion2SpellRecord(const std::string& single, std::string* head, std::string* mainRef,
                              std::string* userRef);

// An old sort entry in this release's 15 + n bytes: `language` (0 for the
// document's own) sets flag 0x10; an entry in the order of the field's
// values names `valueList` (length first) and, without one, sorts
// ascending. Empty when the entry cannot be read.
std::string ConvertVersion2SortEntry(const std::string& old, uint8_t language, const std::string& valueList);

// The job of an old print record: the first and last page and the copies;
// false when the record is too short or they are out of range (pages 1 to
// 9999, last not before first, 1 to 9999 copies).
struct OldPrintJob {
  int16_t firstPage = 1, lastPage = 9999, copies = 1;
};
bool ReadVersion2PrintJob(const std::string& old, OldPrintJob* job);

// The import and export settings in this release's stored forms: the
// import setting (8 bytes, its type from the import type table) and the
// export setting (7 bytes, its type from the export table); values out of
// range take the defaults. False for a record shorter than its version says.
bool ConvertVersion2ExchangeSettings(const std::string& old, std::string* importSetting, std::string* exportSetting);

// An entry of the field order in this release's form: the include option
// and the field's key; empty for a key that is empty or longer than 5 bytes.
std::string ConvertVersion2OrderEntry(const std::string& fieldKey);

}  // namespace tabulo::documents::convert
