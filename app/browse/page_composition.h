// Page composition: turns a layout's parts and the records to print into
// pages. Printing and preview run the same composition, so page breaks,
// sub-summaries, columns and page numbers agree on paper and on screen. The
// composer only decides where each part goes (a list of placed parts per
// page); drawing a page replays that list.
//
// All lengths are points (72 per inch); positions run down the page.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout_records.h"

namespace tabulo::browse {

// Slots of the part slot table: -3 header, -2 body, -1 grand summaries,
// 0 footer, 1..50 sub-summaries by sort level. Entry 1 is the title header or
// footer, or the leading summary; entry 0 the ordinary header or footer, or the
// trailing summary.
constexpr int kHeaderSlot = -3;
constexpr int kBodySlot = -2;
constexpr int kGrandSummarySlot = -1;
constexpr int kFooterSlot = 0;
constexpr int kDeepestSortLevel = 50;
constexpr int kSlotCount = 54;

// Slot flags.
constexpr uint8_t kSlotBreakBefore = 0x01;
constexpr uint8_t kSlotBreakEveryN = 0x02;
constexpr uint8_t kSlotRestartNumbers = 0x04;
constexpr uint8_t kSlotKeepTogether = 0x08;
constexpr uint8_t kSlotSlides = 0x10;
constexpr uint8_t kSlotNoColumnSplit = 0x20;

// Flag bits of a part record's flag word (low byte first).
constexpr uint16_t kPartBreakBefore = 0x0001;
constexpr uint16_t kPartBreakEveryN = 0x0002;
constexpr uint16_t kPartRestartNumbers = 0x0004;
constexpr uint16_t kPartMayBreak = 0x0040;
constexpr uint16_t kPartSlides = 0x0080;
constexpr uint16_t kPartNoColumnSplit = 0x0100;

// Layout view flags composition reads.
constexpr uint16_t kViewFixedMargins = 0x0040;
constexpr uint16_t kViewFacingPages = 0x0080;
constexpr uint16_t kViewColumnsDownFirst = 0x0100;
constexpr uint16_t kViewColumns = 0x0400;

// Alerts of composition.
constexpr int16_t kAlertNothingToPrint = 203;
constexpr int16_t kAlertNoRoom = 601;
constexpr int16_t kAlertNoRoomForColumns = 602;

#pragma pack(push, 1)
struct SlotEntry {
  int16_t partIndex;  // -1: no such part
  int16_t top;
  int16_t bottom;
  uint8_t flags;
  int16_t everyN;
  int16_t counter;
};
#pragma pack(pop)
static_assert(sizeof(SlotEntry) == 11, "slot entries are 11 bytes");

struct PartSlotTable {
  SlotEntry entries[kSlotCount][2];
  int16_t deepestLevel = 0;  // deepest sort level with a sub-summary part
  bool hasBody = false;      // a body or trailing sub-summary exists

  SlotEntry& At(int slot, int entry) { return entries[slot + 3][entry]; }
  const SlotEntry& At(int slot, int entry) const { return entries[slot + 3][entry]; }
  int Height(int slot, int entry) const { return At(slot, entry).bottom - At(slot, entry).top; }
};

// Sort level (from 1) of a sub-summary's break field in the current sort
// order; 0 when the field is not sorted on.
using SortLevelOf = std::function<int(const layout::PartRecord& part)>;

// Parts of unknown type, and sub-summaries whose break field is not sorted
// on (or all of them when the records are not sorted), get no slot.
void BuildPartSlotTable(const std::vector<layout::PartRecord>& parts, bool sorted, const SortLevelOf& levelOf,
                        PartSlotTable* table);

// The records of a run in print order. breakLevels[i] is the outermost sort
// level whose value differs between record i - 1 and record i, kNoBreak when
// none does (entry 0 is not read).
constexpr int16_t kNoBreak = 0x7FFF;
struct CompositionRecords {
  std::vector<int32_t> ids;
  std::vector<int16_t> breakLevels;
  bool sorted = false;
  bool browsed = true;  // the records being browsed (not one current or blank record)
};
// Break levels of records from their sort values, outermost level first.
std::vector<int16_t> BreakLevelsOf(const std::vector<std::vector<std::string>>& sortValues);

// A sort order that reorders groups by a summary field: the groups at `level`
// (runs of records sharing the values of the sort levels up to it) put in
// the order of a value each group has, within the group they belong to one
// level up; equal values keep their order. groupValue is asked once per
// group with the index of its first record. The result is the records'
// indexes in their new order.
std::vector<size_t> OrderGroupsByValue(const std::vector<int16_t>& breakLevels, int level,
                                       const std::function<double(size_t first)>& groupValue, bool descending);

struct PageRect {
  int16_t top, left, bottom, right;
};

// The printer's page: printable size and unprintable margins (points).
struct PrinterPage {
  int16_t width = 540;
  int16_t height = 720;
  int16_t marginTop = 36, marginLeft = 36, marginBottom = 36, marginRight = 36;
};

struct PlacedPart {
  int16_t partIndex;
  int16_t slot;
  uint8_t entry;
  int32_t record;  // index into the run's records; -1 none
  int16_t position;
  int16_t splitOffset;
  int16_t shift;
  int16_t height;  // drawn height
  int32_t shownPage;
  int32_t recordNumber;
  int16_t deepestLevel;
  PageRect rect;  // column offset applied
  bool slides;
  int16_t bodyTop;
  int16_t bodyHeight;
  int32_t sortBreakRecord;  // record whose group the summaries show; -1 none
};

struct ComposedPage {
  int32_t pageCounter = 0;
  int32_t shownPage = 0;
  PageRect page{};
  std::vector<PlacedPart> parts;
};

// Points a sliding part loses for a record (its objects slid up).
using SlideMeasure = std::function<int(int16_t partIndex, int32_t record)>;

class PageComposer {
 public:
  struct Options {
    bool preview = false;
    int32_t numberFrom = 1;  // first shown page number
  };

  PageComposer(const std::vector<layout::PartRecord>& parts, const layout::LayoutSettings& settings,
               const CompositionRecords& records, const SortLevelOf& levelOf, const PrinterPage& printer,
               Options options, SlideMeasure measure = nullptr);

  // Page geometry and the room check: 0, kAlertNoRoom or kAlertNoRoomForColumns.
  int16_t Prepare();
  // Composes the next page. 0, or kAlertNothingToPrint when there are no records.
  int16_t ComposePage(ComposedPage* page);
  bool done() const { return done_; }
  bool empty() const { return records_.ids.empty(); }
  int32_t pageCounter() const { return pageCounter_; }
  const PageRect& pageRect() const { return page_; }
  const PartSlotTable& table() const { return table_; }

 private:
  struct BodyArea {
    int top, bottom;
  };
  BodyArea BodyAreaOf(int kind) const;
  void FitPart();
  bool BreakCheck(bool after);
  void PlacePart();
  void ContinueSplit();
  void Advance();
  void MakeCurrent(int32_t record);
  int MeasuredHeight(int slot, int entry, int32_t record) const;
  int DrawPart(int slot, int entry, int offset, int column, PageRect rect, int shift);
  void SetFacingEdges(int32_t composedPage);

  const std::vector<layout::PartRecord>& parts_;
  layout::LayoutSettings settings_;
  const CompositionRecords& records_;
  PrinterPage printer_;
  Options options_;
  SlideMeasure measure_;
  PartSlotTable table_;

  PageRect page_{};
  int16_t leftOffset_ = 0, rightOffset_ = 0, mirroredLeft_ = 0, mirroredRight_ = 0;

  // Part cursor.
  int slot_ = kGrandSummarySlot, entry_ = 1;
  int height_ = 0, splitOffset_ = 0, breakLevel_ = 0;
  bool done_ = false, endOfRecords_ = false, split_ = false;
  int32_t next_ = -1;  // record stepped to but not yet current

  // Page walker.
  int column_ = 0, rowBottom_ = 0, headerHeight_ = 0;
  BodyArea body_{0, 0};
  bool pageFull_ = false;

  int position_ = 0;
  bool breakPending_ = false, restartPending_ = false;
  int32_t pageCounter_ = 1, shownPage_ = 1, recordCounter_ = 0;
  int32_t current_ = -1, lastDrawn_ = -1, sortBreak_ = -1, previousSortBreak_ = -1;
  ComposedPage* out_ = nullptr;
};

// Where the page's point (0, 0) lies on the sheet preview shows, in points
// from the sheet's top left: with fixed margins the layout's top and left
// margins (on even pages of facing pages the right margin), else the
// printer's unprintable margins.
struct SheetOffset {
  int h, v;
};
SheetOffset PreviewPageOrigin(const layout::LayoutSettings& settings, const PrinterPage& printer, int32_t page);

// Composes pages until the records are done or lastPage is composed.
int16_t ComposeAllPages(PageComposer* composer, std::vector<ComposedPage>* pages, int32_t lastPage = 9999);

}  // namespace tabulo::browse
