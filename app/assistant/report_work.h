// What a report's pages leave in the assistant work area (241) once the
// model has put it in final order, and what the report builds read of it:
// the groups (241, 14, n) outermost first, each with its break field (1)
// and the summary fields of its leading (254) and trailing (255)
// sub-summaries; the grand totals entry (241, 14, 255) with the summaries
// of the leading (254) and trailing (255) grand summaries; the sort order
// (241, 10). Summary lists hold field keys under number keys 1, 2, ...;
// break fields are field value keys.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sorting/sort_specs.h"

namespace tabulo::assistant {

constexpr uint8_t kGroupsList = 14, kSortList = 10, kLeadingList = 254, kTrailingList = 255, kGrandEntry = 255;

using KeyBytes = std::vector<uint8_t>;  // length byte first

struct ReportWorkGroup {
  KeyBytes breakField;  // a field value key
  std::vector<KeyBytes> leading, trailing;  // summary field keys
};

struct ReportWork {
  std::vector<ReportWorkGroup> groups;
  std::vector<KeyBytes> grandLeading, grandTrailing;
  std::vector<core::SortSpec> sort;
};

// A header or footer place of the report pages: slots 0-2 the header's
// left, centre and right, 3-5 the footer's. Kinds: 0 none, 1 the page
// number, 2 the date, 3 the layout's name, 4 large custom text, 5 custom
// text, 6 the band's picture.
struct ReportItem {
  uint8_t kind = 0;
  std::string text;
};
constexpr size_t kReportItemSlots = 6;
enum ReportItemKind : uint8_t {
  kItemNone = 0, kItemPageNumber = 1, kItemDate = 2, kItemLayoutName = 3, kItemLargeText = 4, kItemText = 5,
  kItemPicture = 6,
};
// A band's picture (one for the header, one for the footer): the file
// chosen and whether the layout keeps only a reference to it.
struct ReportPicture {
  std::string path;
  bool asReference = false;
};
enum ReportBand : size_t { kHeaderBand = 0, kFooterBand = 1 };
constexpr size_t kReportBands = 2;
inline size_t BandOfSlot(size_t slot) { return slot < 3 ? kHeaderBand : kFooterBand; }
// The text an item shows (symbols the record display replaces for the
// page number and the date), and whether it is a symbol.
std::string ReportItemText(const ReportItem& item, const std::string& layoutName);

// Writes the groups, the grand totals entry and the sort order below the
// work area, replacing what was there; false when the file refuses.
[[nodiscard]] bool WriteReportWork(int16_t rootSlot, const ReportWork& work);
// The groups, grand totals and sort order as the work area holds them;
// entries too long for their keys are passed over.
ReportWork ReadReportWork(int16_t rootSlot);

// Takes every break field out of the chosen fields (241, 1); answers
// whether any body column remains. False too when the file refuses.
bool RemoveBreakFieldsFromColumns(int16_t rootSlot, const std::vector<ReportWorkGroup>& groups, bool* refused);

// The document's stored sort order ((10) below its definitions slot)
// replaced by the chosen one; 0, or the file's error. Without a chosen
// sort nothing changes.
[[nodiscard]] int16_t CopyChosenSort(int16_t rootSlot, int16_t definitionsSlot);

// A sort record as the sort page stores it: ascending or descending, the
// field of the file itself, no value list.
core::SortSpec SortRecordOf(const uint8_t* fieldKey, bool descending);

}  // namespace tabulo::assistant
