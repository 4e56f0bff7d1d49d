/*
 * Carries the print options between the packed record in memory, its 24 stored bytes and the
 * settings of one run. Defaults are filled in first, stored bytes can then be read over them, and
 * ApplyPrintOptions turns the result into run settings. Reading corrects nothing but an impossible
 * script key length. The kind, blank style, page range and copies are brought into range only when
 * a run takes them, so a record itself may hold odd values. The functions share no state.
 */
#include "print_options.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"

namespace tabulo::browse {

// The cleared bytes count as defaults too: numberFromMinusOne 0 numbers from 1, and an empty
// scriptKey means all scripts.
void InitPrintOptions(PrintOptionsRecord* options, bool makePageSetup) {
  std::memset(options, 0, sizeof *options);
  options->printWhat = kPrintBrowsedRecords;
  options->blankStyle = 1;
  options->firstPage = 1;
  options->lastPage = kLastPossiblePage;
  options->copies = 1;
  options->scale = 100;
  options->portrait = 1;
  options->allPages = 1;
  options->collate = 1;
  if (makePageSetup) {
    // Top and left stay 0 from the memset, so bottom and right are the page's height and width.
    options->pageSetup.page[2] = 720;
    options->pageSetup.page[3] = 540;
  }
}

// The offsets equal those of the packed record, but the numbers are written big-endian on any
// machine. ReadStoredPrintOptions repeats the same offsets, so the two must change together.
std::array<uint8_t, kStoredPrintOptionsSize> StoredPrintOptions(const PrintOptionsRecord& options) {
  std::array<uint8_t, kStoredPrintOptionsSize> stored{};
  WriteBig32(&stored[0], uint32_t(options.numberFromMinusOne));
  stored[4] = options.printWhat;
  stored[5] = options.blankStyle;
  std::memcpy(&stored[6], options.scriptKey, sizeof options.scriptKey);
  WriteBig16(&stored[12], uint16_t(options.firstPage));
  WriteBig16(&stored[14], uint16_t(options.lastPage));
  WriteBig16(&stored[16], uint16_t(options.copies));
  WriteBig16(&stored[18], uint16_t(options.scale));
  stored[20] = options.portrait;
  stored[21] = options.allPages;
  stored[22] = options.printToFile;
  stored[23] = options.collate;
  return stored;
}

bool ReadStoredPrintOptions(const uint8_t* stored, int length, PrintOptionsRecord* options) {
  // Refused before anything is written, so defaults set beforehand survive.
  if (!stored || length < kStoredPrintOptionsSize) return false;
  options->numberFromMinusOne = int32_t(ReadBig32(&stored[0]));
  options->printWhat = stored[4];
  options->blankStyle = stored[5];
  std::memcpy(options->scriptKey, &stored[6], sizeof options->scriptKey);
  if (options->scriptKey[0] > sizeof options->scriptKey - 1) options->scriptKey[0] = 0;  // no key that long
  options->firstPage = int16_t(ReadBig16(&stored[12]));
  options->lastPage = int16_t(ReadBig16(&stored[14]));
  options->copies = int16_t(ReadBig16(&stored[16]));
  options->scale = int16_t(ReadBig16(&stored[18]));
  options->portrait = stored[20];
  options->allPages = stored[21];
  options->printToFile = stored[22];
  options->collate = stored[23];
  return true;
}

bool PrintKindAvailable(PrintWhat what, const PrintKinds& kinds) {
  switch (what) {
    case kPrintBrowsedRecords:
    case kPrintCurrentRecord:
    case kPrintBlankRecord:
      return kinds.hasRecords;
    case kPrintScripts:
      return kinds.hasScripts;
    case kPrintFieldDefinitions:
      return kinds.mayDefine;
  }
  return false;
}

uint8_t AvailablePrintKind(uint8_t asked, const PrintKinds& kinds) {
  // The range test comes before the cast, so only real kinds reach PrintKindAvailable. Asked for 4
  // without scripts but with records, the loop below gives 1.
  if (asked >= kPrintBrowsedRecords && asked <= kPrintFieldDefinitions && PrintKindAvailable(PrintWhat(asked), kinds))
    return asked;
  for (uint8_t kind = kPrintBrowsedRecords; kind <= kPrintFieldDefinitions; ++kind)
    if (PrintKindAvailable(PrintWhat(kind), kinds)) return kind;
  return 0;
}

bool ApplyPrintOptions(const PrintOptionsRecord& options, const PrintKinds& kinds, PrintRunSettings* run) {
  run->numberFrom = options.numberFromMinusOne + 1;
  run->printWhat = AvailablePrintKind(options.printWhat, kinds);
  // A stored 0 becomes style 1, a stored 7 style 3.
  run->blankStyle = uint8_t(std::clamp<int>(options.blankStyle, 1, 3));
  std::memcpy(run->scriptKey, options.scriptKey, sizeof run->scriptKey);
  // The first byte is the length and at most 5 bytes follow it; a larger length empties the key,
  // which then selects all scripts.
  if (run->scriptKey[0] > sizeof run->scriptKey - 1) run->scriptKey[0] = 0;
  DialogPageRange(options, &run->firstPage, &run->lastPage);
  // Overrides the range just read, whatever it was.
  if (options.allPages) {
    run->firstPage = 1;
    run->lastPage = kLastPossiblePage;
  }
  run->copies = std::max<int16_t>(options.copies, 1);
  run->standardColours = options.pageSetup.flags & 0x01;
  run->refreshLinks = options.pageSetup.refreshLinks != 0;
  return run->printWhat != 0;
}

uint32_t PrintKindDrawFlags(uint8_t printWhat, uint8_t blankStyle) {
  if (printWhat != kPrintBlankRecord) return 0;
  constexpr uint32_t kBlank = 0x2000, kBoxes = 0x4000, kUnderlines = 0x400;
  // Style 2 gives 0x6000, style 3 gives 0x2400, any other 0x2000.
  return blankStyle == 2 ? kBlank | kBoxes : blankStyle == 3 ? kBlank | kUnderlines : kBlank;
}

void DialogPageRange(const PrintOptionsRecord& options, int16_t* first, int16_t* last) {
  *first = options.firstPage;
  *last = options.lastPage;
  // One bad end resets both: 5 to 3 becomes 1 to 9999. A last page below 1 needs no test of its
  // own, as it is below first or first is below 1 too.
  if (*first > *last || *first < 1 || *last > kLastPossiblePage) {
    *first = 1;
    *last = kLastPossiblePage;
  }
}

}  // namespace tabulo::browse
