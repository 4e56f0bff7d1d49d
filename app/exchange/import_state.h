// The record of the running import and the import order it follows. The
// import order has one entry per source column: a mode (0 not imported,
// 1 imported, 2 a match field, imported like 1 into added and replaced
// records) and the target field's key. The state holds the mapping made
// of it: for each column the 1-based index of its target field (0 when
// the column is not stored) and for each target field its key, mode and facts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "import_reader.h"
#include "import_target.h"

namespace tabulo::exchange {

enum ImportMode : uint8_t { kNotImported = 0, kImported = 1, kMatchField = 2 };

struct ImportOrderEntry {
  uint8_t mode = kNotImported;
  std::string fieldKey;  // empty: not imported
};

// Import actions.
enum ImportAction : uint8_t { kImportAdd = 0, kImportReplace = 1, kImportUpdate = 2, kImportUpdateAndAdd = 3 };

struct ImportTargetField {
  std::string key;
  uint8_t mode = kImported;
  ImportFieldFacts facts;
};

struct ImportState {
  ImportCounts counts;
  int32_t mappingEntries = 0;
  int32_t mappedEntries = 0;
  std::vector<int32_t> columnMap;
  std::vector<ImportTargetField> targetFields;
  bool stop = false;
  int32_t currentSourceRecord = 0;
  bool entryOptionsPresent = false;
  uint32_t recordsProcessed = 0;
  uint32_t recordsNotLocked = 0;
};

}  // namespace tabulo::exchange
