// The passes over a converted file's content, run once right after the new
// file was first opened:
// - for a file of the release before last (`ConvertVersion2Content`): a
//   marker key, then every field's definition and option record, its
//   calculation formula (compiled again; 05 00 when it no longer compiles),
//   every layout's objects (24-byte entries to 50-byte records, definitions
//   raised to the repetitions a layout shows), every script's steps (codes,
//   flags, options, the start steps of scripts that perform themselves;
//   the references of their options and attached data made into stored
//   file references, the texts new steps start with stored as items);
//   its layouts' part records (32 bytes), its window frame record and the
//   document record it kept under the fields' area (moved to [2][77]);
// - for every converted file: stored file references (catalog kind 3) with
//   ".tq3" names brought to ".tq5" (the old name kept as 'MARI'), field
//   option records widened to 22 bytes, the flags of steps and buttons with
//   code 84 and the layout headers' flags; for a file of the last release,
//   a value list of its own for every relationship sort entry ordered by a
//   field's values.
// What the passes need of the program (compiling, the palette, progress)
// comes with the context. Every record read is held to its stored size.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "old_formulas.h"
#include "old_layout_objects.h"
#include "version_check.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::documents::convert {

struct ContentContext {
  int16_t slot = 0;         // the converted file's root
  // The converted document, for what is stored as named objects (value
  // lists made from fields' lists); null leaves those as they are.
  core::DocRecord* document = nullptr;
  std::string valueListPrefix, valueListSuffix;  // around the field's (or relationship's) name
  std::string oldFileName;  // lookups into the file itself name it
  bool shared = false;      // the document's shared flag (from the old name)
  std::string ownZone;      // this copy's zone: steps' references into it name "*"
  uint8_t language = 0;     // the document's index language and code set
  uint8_t codeSet = 0;
  FormulaFunctionNames names;
  char listSeparator = ',';
  int dateOrder = 0;
  std::function<bool(const std::string& text, std::string* code)> compile;
  ObjectPalette palette;
  std::string versionText = "Pro 5.0";  // the release that opened the file last, [2][8]
  std::function<void()> advance;  // one entry visited
  // The release before last's driver names each stage as it begins: 3
  // fields, 5 layouts, 9 scripts, 6 the files flushed.
  std::function<void(int stage)> stage;
  // The first write the disk refused while the passes ran (0: none); the
  // passes go on with what they can, and the conversion answers it.
  mutable int16_t refused = 0;
  void NoteWrite(int16_t error) const {
    if (refused == 0) refused = error;
  }
  // The name of the script the start-up options' steps are put in.
  std::string startupScriptName;
};

enum ConversionStage : int { kStageFields = 3, kStageLayouts = 5, kStageScripts = 9, kStageFlush = 6 };

// The passes in order; 0 (failures of single records leave them as they are).
int16_t ConvertOldFileContent(const ContentContext& context, VersionClass versionClass);
// The release before last's own passes (the first of the list above).
int16_t ConvertVersion2Content(const ContentContext& context);

// The entries the per-entry passes visit: fields x 2 + scripts + layouts.
int32_t CountVersion2Entries(int16_t slot);

}  // namespace tabulo::documents::convert
