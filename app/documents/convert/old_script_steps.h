// Script steps of files of the release before last turned into this
// release's step records, and the change every converted file's steps of
// code 84 get. An old step is a length byte, its code, 16-bit flags and its
// options from byte 4; a new one (`StepRecord`) a length byte, its code,
// 32-bit flags, an option block at 6 and a second block at 22. Attached
// data (steps 57, 63, 64) is edited only where its size holds every offset
// the edit touches; a short step or short data is left as it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "old_file_refs.h"

namespace tabulo::documents::convert {

// A step in memory while a script is converted.
struct ConvertedStep {
  uint8_t code = 0;
  uint32_t flags = 0;
  std::string options;          // the option block: its length byte and data
  bool hasFileRef = false;      // `fileRef` (with `zone` when given) becomes the step's reference
  Version2FileRef fileRef;
  std::string fileRefKey;       // the stored reference made for it (kept at byte 22)
  bool hasZone = false;
  std::string zone;
  bool newText = false;         // `text` replaces the attached text
  std::string text;
  bool selfCall = false;
  bool keptAsIs = false;        // too short to read: stored again unchanged
  std::string oldBytes;
};

// Flags of this release's steps the conversion sets or reads.
enum : uint32_t {
  kStepSecondBlock = 0x02,
  kStepFileRef = 0x08,
  kStepRestoreOrRefresh = 0x40,
  kStepShowDialog = 0x80,
  kStepTextAttached = 0x4000,
  kStepOptionInSecond = 0x10000,
};

// Steps 1 to 5 of one old step: its code, flags and options; `scriptKey`
// is the key of the script holding it (a self-call compares with it).
ConvertedStep ConvertVersion2Step(const uint8_t* old, size_t length, const std::string& scriptKey);
// The common code changes of step 5 (also made for buttons' steps).
void ApplyCommonStepChanges(ConvertedStep* step);

// The attached data of steps 57, 63 and 64. `convertRef` turns a 134-byte
// record into a stored reference's key (empty for none); false when the data
// is too short for the edit (left as it is).
using ConvertRefFn = std::string (*)(const Version2FileRef& ref, void* context);
bool ConvertAttachedData(ConvertedStep* step, std::string* data, ConvertRefFn convertRef, void* context,
                         std::string* fileRefKey);

// Step 7: code-80 steps before the steps of code 29 to 31 with flag 0x40,
// number options of the self-calls, and one code-71 step per self-call at
// the start.
std::vector<ConvertedStep> RebuildStepList(const std::vector<ConvertedStep>& steps);

// The stored record of a step: length from its flags, the option block at
// 6 (at 22 when the flags keep it there), the reference key at 22.
std::string StepRecordBytes(const ConvertedStep& step, const std::string& fileRefKey);
// The number in a step's number option (-1 when it holds none).
int StepNumberOption(const ConvertedStep& step);

// Code 84's flags in every converted file.
uint32_t ConvertStep84Flags(uint32_t flags, bool shared);

// The four-character file types of old import and export type bytes.
std::string ImportFileType(uint8_t old);
std::string ExportFileType(uint8_t old);

}  // namespace tabulo::documents::convert
