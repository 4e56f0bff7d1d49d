// Defaults of the stored window record, the usage figures and temporary
// file names of a document window.
#include "window_records.h"

#include <algorithm>
#include <cstring>

namespace tabulo::shell {
namespace {

// Indexes into DocInfoRecord::longs. The last two are the starts of runs, one counter for each
// platform: opens take longs 17 to 37, seconds 38 to 58.
enum InfoLong {
  kTotalSecondsOpen = 0,
  kClosesAsHost = 1,
  kLongestSession = 2,
  kOpensAsGuest = 3,
  kTotalGuests = 4,
  kCurrentGuests = 5,
  kMostGuests = 6,
  kMostRecords = 7,
  kOpensAsHost = 8,
  kCreationTime = 11,
  kLowestVersionStart = 13,
  kLowestVersion = 15,
  kHighestVersion = 16,
  kOpensPerPlatform = 17,
  kSecondsPerPlatform = 38,
};
// Also the distance between the two runs above (17 + 21 = 38), so a larger count would make the
// opens run into the seconds.
constexpr int kPlatformCount = 21;

}  // namespace

void MakeDefaultWindowRecord(const WindowRecordDefaults& defaults, StoredWindowRecord* out) {
  // Read before the memset, which would wipe the one byte the caller keeps; `out` must therefore
  // come in with that byte already set.
  uint8_t keptByte3 = out->viewBytes[1];
  std::memset(out, 0, sizeof *out);
  out->length = 33;
  out->viewBytes[1] = keptByte3;
  const XNRect& r = defaults.clientRect;
  int16_t rect[4] = {r.top, r.left, r.bottom, r.right};
  std::memcpy(out->rect, rect, sizeof rect);
  std::memcpy(out->rectCopy, rect, sizeof rect);
  out->docFlags = kNewWindowFlags | (defaults.appMaximized ? uint32_t(kDocWindowMaximized) : 0u);
  // The rulers start in the system's measure: inches (0) where it is the
  // U.S. one, else centimetres (1).
  out->formatByte2 = defaults.measuresInUSUnits ? 0 : 1;
  out->formatByte3 = 2;
  out->formatWord0 = 6;
  out->scrollOrigin[0] = 50;  // v
  out->scrollOrigin[1] = 40;  // h
}

// Unlike MakeDefaultWindowRecord this takes nothing from `out`: what isn't assigned below is
// stored as zero.
void ReadWindowRecordOf(const DocRecord& record, const WindowPlacementState& placement, const uint8_t viewBytes[2],
                        const uint8_t defaultFormat[6], StoredWindowRecord* out) {
  std::memset(out, 0, sizeof *out);
  out->length = 33;
  out->sortState = record.sortState;
  out->viewBytes[0] = viewBytes[0];
  out->viewBytes[1] = viewBytes[1];
  int16_t rect[4] = {placement.rect.top, placement.rect.left, placement.rect.bottom, placement.rect.right};
  std::memcpy(out->rect, rect, sizeof rect);
  std::memcpy(out->rectCopy, rect, sizeof rect);
  // Both window state bits are cleared first, so the placement alone decides them and at most one
  // is set; minimized wins when both are true.
  uint32_t flags = record.docFlags & ~(kDocWindowMinimized | kDocWindowMaximized | kDocNotStoredBits);
  if (placement.minimized) flags |= kDocWindowMinimized;
  else if (placement.maximized) flags |= kDocWindowMaximized;
  out->docFlags = flags;
  // The first byte is the high one: bytes 0x01 and 0x2C give 300.
  out->formatWord0 = uint16_t(defaultFormat[0] << 8 | defaultFormat[1]);
  out->formatByte2 = defaultFormat[2];
  out->formatByte3 = defaultFormat[3];
  out->formatByte4 = defaultFormat[4];
  out->formatByte5 = defaultFormat[5];
  out->scrollOrigin[0] = record.scrollOrigin.v;
  out->scrollOrigin[1] = record.scrollOrigin.h;
}

// The comparisons run on the 32-bit value, before it is narrowed: 70000 gives 216, not the 4464 a
// plain cast would leave.
int16_t ClampGridSpacing(int32_t points) {
  constexpr int16_t kLowest = 1, kHighest = 216;
  if (points < 2) return kLowest;
  if (points > kHighest - 1) return kHighest;
  return int16_t(points);
}

void ReadRulerSettings(const StoredWindowRecord& stored, DocRecord* record) {
  constexpr uint8_t kLastUnit = 2;
  // The stored word is read as signed, so 0x8000 and above turn negative and come out as 1, not
  // 216.
  record->gridSpacing = ClampGridSpacing(int16_t(stored.formatWord0));
  record->rulerUnit = stored.formatByte2 <= kLastUnit ? stored.formatByte2 : 0;
  record->gridSpacingUnit = stored.formatByte3 <= kLastUnit ? stored.formatByte3 : 0;
}

// The version word is compared whole: NT 3.51 is 0x0333 and gives 4, NT 4.0 is 0x0400 and gives
// 15. Each result must stay below kPlatformCount, as it picks a counter in UpdateUsageFigures.
int PlatformIndex(SystemKind kind, uint16_t version) {
  switch (kind) {
    case SystemKind::kNT: return version < 0x0400 ? 4 : 15;
    case SystemKind::kWin95: return version < 0x0500 ? 5 : 14;
    case SystemKind::kWin32s: return 6;
    default: return 0;
  }
}

// The lowest version starts at the top of the signed range so that the first open's std::min
// replaces it; a zero would stay the lowest for good.
void MakeNewInfoRecord(uint32_t creationTime, DocInfoRecord* out) {
  std::memset(out, 0, sizeof *out);
  out->longs[kLowestVersionStart] = 0x7FFFFFFF;
  out->longs[kLowestVersion] = 0x7FFFFFFF;
  out->longs[kCreationTime] = creationTime;
}

void UpdateUsageFigures(const UsageEvent& event, const DocOpenState& openState, DocInfoRecord* info) {
  uint32_t* l = info->longs;
  // The stamp is kept twice, and is taken only when both copies agree; otherwise the creation time
  // already in the record stays.
  if (openState.creationStamp[0] == openState.creationStamp[1]) l[kCreationTime] = openState.creationStamp[0];
  // Keeps both per-platform accesses inside their runs: an index of 40 counts as 20, the last
  // platform.
  int platform = std::clamp(event.platformIndex, 0, kPlatformCount - 1);
  if (event.opening) {
    if (event.openedHere) {
      if (!event.noCount) ++l[kOpensAsHost];
      // Guests still counted from before this open go into the total before the count restarts;
      // zeroing first would add nothing.
      l[kTotalGuests] += l[kCurrentGuests];
      l[kCurrentGuests] = 0;
    } else {
      ++l[kOpensAsGuest];
      ++l[kCurrentGuests];
      l[kMostGuests] = std::max(l[kMostGuests], l[kCurrentGuests]);
    }
    l[kLowestVersion] = std::min<uint32_t>(l[kLowestVersion], event.windowsVersion);
    l[kHighestVersion] = std::max<uint32_t>(l[kHighestVersion], event.windowsVersion);
    ++l[kOpensPerPlatform + platform];
  } else {
    uint32_t seconds = event.now - event.openedAt;
    if (event.openedHere) {
      l[kTotalSecondsOpen] += seconds;
      l[kLongestSession] = std::max(l[kLongestSession], seconds);
      ++l[kClosesAsHost];
    } else if (l[kCurrentGuests] > 0) {
      // Reached only above zero, since the count is unsigned and would wrap to 4294967295.
      --l[kCurrentGuests];
    }
    l[kSecondsPerPlatform + platform] += seconds;
  }
  // The sign is tested before the cast: a count of -1 would otherwise become the highest possible
  // figure and stay there.
  if (event.recordCount > 0) l[kMostRecords] = std::max<uint32_t>(l[kMostRecords], uint32_t(event.recordCount));
}

// A name without a dot is taken whole, and one that starts with a dot leaves only the counter. "Q1
// Sales.dat" with counter 0 gives "Q1_Sales0".
std::string MakeTempFileName(const std::string& documentName, int counter) {
  std::string base = documentName.substr(0, documentName.find('.'));
  if (base.size() > 28) base.resize(28);
  for (char& c : base) {
    bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!keep) c = '_';
  }
  return base + std::to_string(counter);
}

}  // namespace tabulo::shell
