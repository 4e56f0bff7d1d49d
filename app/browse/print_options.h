// The print options a document keeps: what to print, the page range, the
// first page number, copies, and the page setup with its printer settings.
// The record lives in memory in machine order; its first 24 bytes are stored
// with the document with their numbers big-endian.
#pragma once
#include <array>
#include <cstdint>

namespace tabulo::browse {

// What a run prints.
enum PrintWhat : uint8_t {
  kPrintBrowsedRecords = 1,
  kPrintCurrentRecord = 2,
  kPrintBlankRecord = 3,
  kPrintScripts = 4,
  kPrintFieldDefinitions = 5,
};

#pragma pack(push, 1)
struct PageSetupRecord {
  uint8_t flags;  // bit 0: print with standard colours
  int16_t page[4];  // top, left, bottom, right in points
  uint8_t refreshLinks;  // the print dialog's link-refresh option
  uint8_t zero[16];
  uint32_t settingsHandle;  // the printer's device settings, memory only
};

struct PrintOptionsRecord {
  int32_t numberFromMinusOne;
  uint8_t printWhat;
  uint8_t blankStyle;  // 1-3
  uint8_t scriptKey[6];  // Pascal string; empty: all scripts
  int16_t firstPage;
  int16_t lastPage;
  int16_t copies;
  int16_t scale;  // percent
  uint8_t portrait;
  uint8_t allPages;
  uint8_t printToFile;
  uint8_t collate;
  uint8_t unused[4];
  PageSetupRecord pageSetup;
};
#pragma pack(pop)
static_assert(sizeof(PageSetupRecord) == 30, "page setup records are 30 bytes");
static_assert(sizeof(PrintOptionsRecord) == 58, "print options records are 58 bytes");

constexpr int kStoredPrintOptionsSize = 24;
constexpr int16_t kLastPossiblePage = 9999;

// Defaults: numbering from 1, the records being browsed, blank style 1, all
// scripts, pages 1-9999, one copy, 100 %, portrait, all pages, collated; the
// page setup a 540 x 720 point page when makePageSetup is set.
void InitPrintOptions(PrintOptionsRecord* options, bool makePageSetup);

// The stored form of the first 24 bytes and back. Reading refuses a value
// shorter than 24 bytes and leaves the rest of the record as it was.
std::array<uint8_t, kStoredPrintOptionsSize> StoredPrintOptions(const PrintOptionsRecord& options);
bool ReadStoredPrintOptions(const uint8_t* stored, int length, PrintOptionsRecord* options);

// Which kinds can be printed now.
struct PrintKinds {
  bool hasRecords = false;      // the window's found set is not empty
  bool hasScripts = false;      // the document has scripts
  bool mayDefine = false;       // the user may see the field definitions
};
bool PrintKindAvailable(PrintWhat what, const PrintKinds& kinds);
// The asked kind when available, else the first available one from 1 to 5;
// 0 when nothing can be printed.
uint8_t AvailablePrintKind(uint8_t asked, const PrintKinds& kinds);

// The run's settings taken from stored options.
struct PrintRunSettings {
  int32_t numberFrom = 1;
  uint8_t printWhat = kPrintBrowsedRecords;
  uint8_t blankStyle = 1;
  uint8_t scriptKey[6] = {};  // the one script to print; empty: all scripts
  int16_t firstPage = 1;
  int16_t lastPage = kLastPossiblePage;
  int16_t copies = 1;
  bool standardColours = false;
  bool refreshLinks = false;  // OLE links brought up to date as they are printed
};
// False when nothing can be printed (alert 203 for the caller).
bool ApplyPrintOptions(const PrintOptionsRecord& options, const PrintKinds& kinds, PrintRunSettings* run);

// The drawing flags a run adds for what it prints: a blank record shows no
// values (0x2000), in the second style with every field boxed (0x4000), in
// the third with the fields' baselines (0x400); other kinds add nothing.
uint32_t PrintKindDrawFlags(uint8_t printWhat, uint8_t blankStyle);

// The page range the print dialog opens with: the stored one, or 1-9999
// when it is reversed or outside 1-9999.
void DialogPageRange(const PrintOptionsRecord& options, int16_t* first, int16_t* last);

}  // namespace tabulo::browse
