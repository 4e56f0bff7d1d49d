// A new database filled from a foreign file: a text field for each field
// the source names (a merge file's header, a DIF file's labels; cleaned
// until the name rules take them) or, when it names none, one generic field
// for each of its columns; then every source record added; then a columnar
// layout of every field made and made the file's current layout. A filter
// module's source gives fields of the names, data types and storage kinds
// it defines (else generic text ones), its calculations' formulas compiled
// once every field exists (field numbers resolved to names), the records it
// asks to show (reply 312) as the file's found set, and keeps its profile
// (the choices made) as the file's stored one; its layouts, value lists and
// field options are not taken here.
//
// The caller creates the file and opens the document on it, and counts the
// source with its reader first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "import_run.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::exchange {

struct ForeignSourceFacts {
  FileTypeCode type = 0;
  std::string displayName;   // the source's name, in the alerts
  int32_t fieldCount = 0;    // as the reader counted
  int32_t recordCount = 0;   // as the reader counted (0 or less: unknown)
  std::string genericName;   // item 31 of list 1600
  std::string layoutPrefix;  // the new layout's name before its number
  // A module's value list is named by the field's name between these
  // (items 5 and 6 of list 1950).
  std::string valueListPrefix, valueListSuffix;
};

struct ForeignConversionOutcome {
  int16_t error = 0;  // 0, or the file's error (fields, layout)
  std::vector<std::string> fieldNames;
  ImportOutcome import;
};

// `document` a local document on the new, empty file.
ForeignConversionOutcome FillDatabaseFromSource(core::DocRecord* document, ImportReader& reader,
                                                const ForeignSourceFacts& facts, ImportAlerts& alerts);

}  // namespace tabulo::exchange
