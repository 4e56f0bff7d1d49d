/*
 * Lays a layout's parts out over pages, record by record, and lists each placed part with its
 * position, height and record. BuildPartSlotTable first sorts the parts into slots; PageComposer
 * then walks those slots as a state machine, in which Advance picks the next part, FitPart decides
 * whether it fits, splits or waits, and PlacePart or ContinueSplit puts it down. That state
 * outlives a page, so a waiting or split part goes on where the last page ended. Prepare must run
 * before the first ComposePage, as ComposeAllPages does. BreakLevelsOf and OrderGroupsByValue work
 * on the sorted records' groups alone.
 */
#include "page_composition.h"

#include <algorithm>
#include <cstring>

namespace tabulo::browse {
namespace {

using layout::PartRecord;

// Slot and entry of each part type: title header, header, leading grand
// summary, leading sub-summary, body, trailing sub-summary, trailing grand
// summary, footer, title footer. Sub-summaries take their sort level as slot.
constexpr int kSubSummarySlot = 99;
// Indexed by part type, so the order of the rows matters. Entry 1 is the title header or footer or
// a leading summary; entry 0 is the ordinary or trailing part, and the body.
struct SlotOfType {
  int slot, entry;
} const kSlotsOfTypes[] = {{kHeaderSlot, 1},     {kHeaderSlot, 0},       {kGrandSummarySlot, 1},
                           {kSubSummarySlot, 1}, {kBodySlot, 0},         {kSubSummarySlot, 0},
                           {kGrandSummarySlot, 0}, {kFooterSlot, 0},     {kFooterSlot, 1}};
constexpr uint8_t kBodyType = 4, kTrailingSubSummaryType = 5;

uint8_t SlotFlagsOf(const PartRecord& part) {
  uint8_t flags = 0;
  if (part.flags & kPartBreakBefore) flags |= kSlotBreakBefore;
  if (part.flags & kPartBreakEveryN) flags |= kSlotBreakEveryN;
  if (part.flags & kPartRestartNumbers) flags |= kSlotRestartNumbers;
  // This flag is turned round: a part stays together unless it is marked as one that may break.
  if (!(part.flags & kPartMayBreak)) flags |= kSlotKeepTogether;
  if (part.flags & kPartSlides) flags |= kSlotSlides;
  if (part.flags & kPartNoColumnSplit) flags |= kSlotNoColumnSplit;
  return flags;
}

}  // namespace

void BuildPartSlotTable(const std::vector<PartRecord>& parts, bool sorted, const SortLevelOf& levelOf,
                        PartSlotTable* table) {
  for (auto& slot : table->entries)
    for (SlotEntry& entry : slot) entry = SlotEntry{-1, 0, 0, 0, 0, 0};
  table->deepestLevel = 0;
  table->hasBody = false;
  int running = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartRecord& part = parts[i];
    // A deleted part or one of an unknown type takes no slot and adds nothing to the running
    // height.
    if (part.type >= sizeof kSlotsOfTypes / sizeof kSlotsOfTypes[0] || (part.flags & layout::kPartDeleted)) continue;
    int slot = kSlotsOfTypes[part.type].slot, entry = kSlotsOfTypes[part.type].entry;
    if (slot == kSubSummarySlot) {
      // Without a sort, or without a level function, the level becomes 0 and the range test drops
      // the sub-summary.
      slot = sorted && levelOf ? levelOf(part) : 0;
      if (slot < 1 || slot > kDeepestSortLevel) continue;
    }
    SlotEntry& at = table->At(slot, entry);
    at.partIndex = int16_t(i);
    // Kept parts are stacked without gaps: heights 50 and 100 give 0 to 50 and 50 to 150. A
    // negative height counts as 0.
    at.top = int16_t(running);
    at.bottom = int16_t(running + std::max<int>(part.height, 0));
    at.flags = SlotFlagsOf(part);
    if ((part.flags & kPartBreakEveryN) && part.breakCount > 0) {
      at.everyN = part.breakCount;
      at.counter = 1;
    }
    running = at.bottom;
    if (part.type == kBodyType || part.type == kTrailingSubSummaryType) table->hasBody = true;
    if (slot > table->deepestLevel) table->deepestLevel = int16_t(slot);
  }
  // Without a title header or footer the first page uses the ordinary one.
  if (table->At(kHeaderSlot, 1).bottom == 0) table->At(kHeaderSlot, 1) = table->At(kHeaderSlot, 0);
  if (table->At(kFooterSlot, 1).bottom == 0) table->At(kFooterSlot, 1) = table->At(kFooterSlot, 0);
}

// Gives each record the first sort level, counted from 1, at which it differs from the record
// before; the first record and equal neighbours keep kNoBreak. Values (A, x), (A, y), (B, y) give
// kNoBreak, 2, 1.
std::vector<int16_t> BreakLevelsOf(const std::vector<std::vector<std::string>>& sortValues) {
  std::vector<int16_t> levels(sortValues.size(), kNoBreak);
  for (size_t i = 1; i < sortValues.size(); ++i) {
    const auto& a = sortValues[i - 1];
    const auto& b = sortValues[i];
    for (size_t level = 0; level < std::max(a.size(), b.size()); ++level) {
      // A level that one of the two records lacks counts as a change.
      if (level >= a.size() || level >= b.size() || a[level] != b[level]) {
        levels[i] = int16_t(level + 1);
        break;
      }
    }
  }
  return levels;
}

// Reorders the groups of one level within their parent group and returns record indexes. With
// level 2, break levels kNoBreak, 2, 1, 2 and ascending group values 9, 4, 7, 3 the order is 1, 0,
// 3, 2. This needs kNoBreak to be greater than the level, so that such a record joins the group
// before it.
std::vector<size_t> OrderGroupsByValue(const std::vector<int16_t>& breakLevels, int level,
                                       const std::function<double(size_t first)>& groupValue, bool descending) {
  struct Group {
    size_t first, end;
    double value;
  };
  std::vector<size_t> order;
  order.reserve(breakLevels.size());
  std::vector<Group> siblings;
  auto flush = [&] {
    // Stable, so groups of equal value keep the order they came in.
    std::stable_sort(siblings.begin(), siblings.end(), [descending](const Group& a, const Group& b) {
      return descending ? a.value > b.value : a.value < b.value;
    });
    for (const Group& group : siblings)
      for (size_t i = group.first; i < group.end; ++i) order.push_back(i);
    siblings.clear();
  };
  for (size_t i = 0; i < breakLevels.size(); ++i) {
    if (i == 0 || breakLevels[i] <= level) {
      // A record that changes a level above starts a new run of sibling groups.
      if (i > 0 && breakLevels[i] < level) flush();
      siblings.push_back(Group{i, i + 1, groupValue(i)});
    } else {
      siblings.back().end = i + 1;
    }
  }
  flush();
  return order;
}

PageComposer::PageComposer(const std::vector<PartRecord>& parts, const layout::LayoutSettings& settings,
                           const CompositionRecords& records, const SortLevelOf& levelOf,
                           const PrinterPage& printer, Options options, SlideMeasure measure)
    : parts_(parts),
      settings_(settings),
      records_(records),
      printer_(printer),
      options_(options),
      measure_(std::move(measure)) {
  // Built once for the whole run: BreakCheck counts in the table's entries, and those counts must
  // carry over from page to page.
  BuildPartSlotTable(parts, records.sorted, levelOf, &table_);
  shownPage_ = options.numberFrom;
}

int16_t PageComposer::Prepare() {
  const uint16_t view = settings_.viewFlags;
  const int16_t* margins = settings_.margins;  // top, left, bottom, right
  page_ = PageRect{0, 0, printer_.height, printer_.width};
  if (view & kViewFixedMargins) {
    // Layout margins count from the paper's edge, page coordinates from the printable area: a
    // margin of 36 with a printer margin of 18 gives an offset of 18.
    leftOffset_ = int16_t(margins[1] - printer_.marginLeft);
    rightOffset_ = int16_t(margins[3] - printer_.marginRight);
    if (view & kViewFacingPages) {
      mirroredLeft_ = int16_t(margins[3] - printer_.marginLeft);
      mirroredRight_ = int16_t(margins[1] - printer_.marginRight);
    }
    if (options_.preview) {
      // A preview page starts at 0, 0 and carries its size alone; PreviewPageOrigin supplies the
      // place. Width 576 with offsets of 18 gives 0 to 540 here and 18 to 558 in print, 540 wide
      // both times.
      page_.right = int16_t(printer_.width - rightOffset_ - leftOffset_);
      page_.bottom =
          int16_t(printer_.height - margins[2] - margins[0] + printer_.marginBottom + printer_.marginTop);
    } else {
      page_.left = leftOffset_;
      page_.top = int16_t(margins[0] - printer_.marginTop);
      page_.right = int16_t(printer_.width - rightOffset_);
      page_.bottom = int16_t(printer_.height - margins[2] + printer_.marginBottom);
    }
  }
  const int bodyHeight = table_.Height(kBodySlot, 0);
  // Kind 2 is the later pages, kind 1 the first page. With columns both must hold a whole body
  // part; the minimum of more than 18 applies to later pages alone.
  for (int kind : {2, 1}) {
    BodyArea area = BodyAreaOf(kind);
    int room = area.bottom - area.top;
    if ((view & kViewColumns) && room < bodyHeight) return kAlertNoRoomForColumns;
    if (kind == 2 && room <= 18) return kAlertNoRoom;
  }
  return 0;
}

PageComposer::BodyArea PageComposer::BodyAreaOf(int kind) const {
  const int entry = kind == 1 ? 1 : 0;
  BodyArea area{page_.top + table_.Height(kHeaderSlot, entry), page_.bottom};
  // On a page from 0 to 700, a header of 50 and a footer of 30 leave 50 to 670 for the other
  // parts.
  if (table_.At(kFooterSlot, entry).partIndex >= 0) area.bottom -= table_.Height(kFooterSlot, entry);
  return area;
}

void PageComposer::MakeCurrent(int32_t record) {
  current_ = record;
  sortBreak_ = records_.sorted ? record : -1;
  ++recordCounter_;
}

int PageComposer::MeasuredHeight(int slot, int entry, int32_t record) const {
  const SlotEntry& at = table_.At(slot, entry);
  int height = at.bottom - at.top;
  // The measure returns how much sliding takes away: a part of 100 with 30 taken is 70 high.
  if (at.partIndex >= 0 && (at.flags & kSlotSlides) && measure_) height -= measure_(at.partIndex, record);
  return std::max(height, 0);
}

int PageComposer::DrawPart(int slot, int entry, int offset, int column, PageRect rect, int shift) {
  const SlotEntry& at = table_.At(slot, entry);
  int height = at.bottom - offset - at.top;
  if (at.partIndex < 0) return height;
  const bool footer = slot == kFooterSlot;
  // Advance may have made the next record current before the page ended, so the footer takes the
  // record and sort break of the last part drawn.
  const int32_t record = footer ? lastDrawn_ : current_;
  const int32_t sortBreak = footer ? previousSortBreak_ : sortBreak_;
  if (column > 0) {
    // Columns count from 1 and 0 means the full width: with columns 200 wide, column 2 starts 200
    // to the right, cut off at the page's right edge.
    rect.left = int16_t(rect.left + settings_.columnWidth * (column - 1));
    rect.right = int16_t(std::min<int>(rect.left + settings_.columnWidth, page_.right));
  }
  if ((at.flags & kSlotSlides) && slot != kHeaderSlot && !footer) height = MeasuredHeight(slot, entry, record);
  PlacedPart placed{};
  placed.partIndex = at.partIndex;
  placed.slot = int16_t(slot);
  placed.entry = uint8_t(entry);
  placed.record = record;
  placed.position = int16_t(position_);
  placed.splitOffset = int16_t(offset);
  placed.shift = int16_t(shift);
  placed.height = int16_t(height);
  placed.shownPage = shownPage_;
  placed.recordNumber = recordCounter_;
  placed.deepestLevel = table_.deepestLevel;
  placed.rect = rect;
  placed.slides = (at.flags & kSlotSlides) != 0;
  placed.bodyTop = int16_t(body_.top);
  placed.bodyHeight = int16_t(body_.bottom - body_.top);
  placed.sortBreakRecord = sortBreak;
  // With no page given the composition still runs and moves its state on, but records nothing.
  if (out_) out_->parts.push_back(placed);
  if (!footer) {
    lastDrawn_ = current_;
    previousSortBreak_ = sortBreak_;
  }
  return height;
}

bool PageComposer::BreakCheck(bool after) {
  const SlotEntry& at = table_.At(slot_, entry_);
  // Parts without height trigger no breaks, and a full page stops further counting, so a split
  // part is counted with its last piece.
  if (height_ <= 0 || pageFull_) return false;
  bool pending = false;
  if (!after) {
    // At the top of the body area the break has been reached already; breaking again there would
    // leave an empty page.
    if (!breakPending_ && position_ != body_.top && (at.flags & kSlotBreakBefore)) pageFull_ = pending = true;
  } else if (at.flags & kSlotBreakEveryN) {
    SlotEntry& counted = table_.At(slot_, entry_);
    // With N at 3 the counter goes 1, 2, 3 over two placements and the third one ends the page.
    if (counted.everyN > 1 && counted.counter < counted.everyN) {
      ++counted.counter;
    } else {
      // A break after every N restarts every such count.
      for (auto& slot : table_.entries)
        for (SlotEntry& entry : slot)
          entry.counter = int16_t((entry.flags & kSlotBreakEveryN) && entry.everyN > 0 ? 1 : 0);
      pageFull_ = true;
    }
  }
  // The restart waits for a part that is wholly placed or for a page that has just ended;
  // ComposePage applies it to the next page's number.
  if (!restartPending_ && (at.flags & kSlotRestartNumbers) && (pageFull_ || (after && !split_)))
    restartPending_ = true;
  return pending;
}

void PageComposer::FitPart() {
  const uint16_t view = settings_.viewFlags;
  const bool columns = view & kViewColumns;
  const bool downFirst = columns && (view & kViewColumnsDownFirst);
  const bool acrossFirst = columns && !downFirst;
  const SlotEntry& at = table_.At(slot_, entry_);
  const bool noColumnSplit = at.flags & kSlotNoColumnSplit;
  if (columns && noColumnSplit && position_ > body_.bottom) pageFull_ = true;
  if (acrossFirst && slot_ != kBodySlot) {
    // A part that is no body leaves the row of columns, so it starts below the tallest record of
    // that row.
    position_ = std::max(position_, rowBottom_);
    column_ = rowBottom_ = 0;
  }
  height_ = MeasuredHeight(slot_, entry_, current_);
  const bool keep = at.flags & kSlotKeepTogether;
  const bool offTop = position_ != body_.top;
  // In a body area from 0 to 600, a part of 100 at 550 does not fit. If it must stay together, or
  // may move to the next column of a down-first layout, it is held back whole.
  if (offTop && position_ > body_.bottom - height_ && (keep || (downFirst && !noColumnSplit))) pageFull_ = true;
  const int bodyHeight = body_.bottom - body_.top;
  // A part higher than the whole body area is split even if it should stay together, as no page
  // could ever hold it.
  if (bodyHeight < height_ || (!pageFull_ && !keep && position_ > body_.bottom - height_)) {
    split_ = true;
    splitOffset_ = 0;
  }
  // A first page with under 18 of room takes no piece of the part; Prepare has made sure that
  // later pages have more.
  if (split_ && pageCounter_ == 1 && bodyHeight < 18) {
    split_ = false;
    pageFull_ = true;
  }
  if (split_ && columns && noColumnSplit) split_ = false;
  // A leading sub-summary of the deepest level never ends a page without its
  // first record below it.
  if (offTop && !pageFull_ && entry_ == 1 && slot_ >= 1 && slot_ == table_.deepestLevel) {
    const int bodyPart = table_.Height(kBodySlot, 0);
    // The body's full height is tried first, and the sliding measure is asked when that is too
    // high.
    if (height_ + position_ + bodyPart > body_.bottom &&
        height_ + position_ + MeasuredHeight(kBodySlot, 0, current_) > body_.bottom)
      pageFull_ = true;
  }
  // A full column is not yet a full page: the part goes to the top of the next column, which also
  // settles a pending break.
  if (downFirst && pageFull_ && column_ < settings_.columnCount) {
    ++column_;
    pageFull_ = breakPending_ = false;
    position_ = page_.top + headerHeight_;
  }
}

void PageComposer::PlacePart() {
  const uint16_t view = settings_.viewFlags;
  const bool acrossFirst = (view & kViewColumns) && !(view & kViewColumnsDownFirst);
  const bool body = slot_ == kBodySlot;
  if (acrossFirst && body) ++column_;
  const int drawn = DrawPart(slot_, entry_, 0, column_, PageRect{int16_t(body_.top), page_.left, page_.bottom, page_.right}, 0);
  position_ += height_;
  if (acrossFirst && body) {
    // With three columns, a row at 100 and heights 40, 60 and 50, the position returns to 100
    // after the first two records and moves to 160, the tallest one's bottom, after the third.
    if (column_ >= settings_.columnCount) {
      position_ = std::max(position_, rowBottom_);
      column_ = rowBottom_ = 0;
    } else {
      rowBottom_ = std::max(rowBottom_, position_);
      position_ -= drawn;  // the next record goes to the right on the same row
    }
  }
}

void PageComposer::ContinueSplit() {
  DrawPart(slot_, entry_, splitOffset_, column_,
           PageRect{int16_t(body_.top), page_.left, int16_t(body_.bottom), page_.right}, 0);
  // With a body area from 0 to 600, a part of 100 at 550 shows 50 and sets the offset to 50; the
  // next page starts at 0, shows the other 50 and ends the split at position 50.
  if (body_.bottom < position_ + height_ - splitOffset_) {
    splitOffset_ += body_.bottom - position_;
    position_ = body_.bottom;
    pageFull_ = true;
  } else {
    position_ += height_ - splitOffset_;
    split_ = false;
  }
  if ((settings_.viewFlags & kViewColumns) && (table_.At(slot_, entry_).flags & kSlotNoColumnSplit)) split_ = false;
}

// Moves to the next part in print order. With three levels and a next record that breaks at level
// 2, the body is followed by trailing sub-summaries 3 and 2, then, with that record current, by
// leading ones 2 and 3 and its body.
void PageComposer::Advance() {
  const bool sortedRun = records_.sorted && records_.browsed;
  const int deepest = table_.deepestLevel;
  const int32_t count = int32_t(records_.ids.size());
  auto toGrandTrailing = [&] {
    slot_ = kGrandSummarySlot;
    entry_ = 0;
  };
  if (slot_ == kGrandSummarySlot && entry_ == 1) {
    if (sortedRun) {
      slot_ = 1;
      entry_ = 1;
      breakLevel_ = 1;
    } else {
      slot_ = kBodySlot;
      entry_ = 0;
    }
  } else if (slot_ >= 1 && entry_ == 1) {
    if (slot_ < deepest) {
      ++slot_;
    } else {
      slot_ = kBodySlot;
      entry_ = 0;
    }
  } else if (slot_ == kBodySlot) {
    // The next record is only looked at here; trailing sub-summaries still belong to the group
    // that ends, so current_ changes after them.
    next_ = current_ + 1;
    endOfRecords_ = next_ >= count;
    if (sortedRun) {
      // The end of the records closes all groups, as a change at level 1 would.
      breakLevel_ = endOfRecords_ ? 1 : records_.breakLevels[next_];
      if (deepest >= breakLevel_) {
        slot_ = std::min(deepest, kDeepestSortLevel);
        entry_ = 0;
      } else if (endOfRecords_) {
        toGrandTrailing();
        // A break after the last record is dropped, so the trailing grand summary is tried on this
        // page; FitPart marks the page full again if it must wait.
        pageFull_ = false;
      } else {
        MakeCurrent(next_);
      }
    } else if (endOfRecords_) {
      toGrandTrailing();
    } else {
      MakeCurrent(next_);
    }
  } else if (slot_ >= 1 && entry_ == 0) {
    if (slot_ > breakLevel_) {
      --slot_;
    } else if (endOfRecords_) {
      toGrandTrailing();
      pageFull_ = false;
    } else {
      MakeCurrent(next_);
      slot_ = breakLevel_;
      entry_ = 1;
    }
  } else if (slot_ == kGrandSummarySlot && entry_ == 0) {
    done_ = true;
  }
}

int16_t PageComposer::ComposePage(ComposedPage* page) {
  out_ = page;
  const bool first = pageCounter_ == 1;
  body_ = BodyAreaOf(first ? 1 : 2);
  if ((first || options_.preview) && records_.ids.empty()) {
    done_ = true;
    out_ = nullptr;
    return kAlertNothingToPrint;
  }
  if (first) {
    current_ = -1;
    recordCounter_ = 0;
    // With the counter at 0 before this call, the first record gets number 1.
    MakeCurrent(0);
    lastDrawn_ = previousSortBreak_ = -1;
    done_ = endOfRecords_ = split_ = false;
    restartPending_ = false;
    slot_ = kGrandSummarySlot;
    entry_ = 1;
  }
  if (page) {
    page->pageCounter = pageCounter_;
    page->shownPage = shownPage_;
    page->page = page_;
    page->parts.clear();
  }
  // Page start: the header (the title header on the first page).
  column_ = rowBottom_ = 0;
  pageFull_ = false;
  position_ = page_.top;
  const int headerEntry = first ? 1 : 0;
  headerHeight_ = DrawPart(kHeaderSlot, headerEntry, 0, 0, page_, 0);
  if (table_.At(kHeaderSlot, headerEntry).partIndex < 0) headerHeight_ = 0;
  position_ += headerHeight_;
  const uint16_t view = settings_.viewFlags;
  // Down-first layouts fill column 1 at once; across-first ones stay at 0, because PlacePart steps
  // to the next column before it draws a body.
  if ((view & kViewColumns) && (view & kViewColumnsDownFirst)) column_ = 1;
  if (table_.At(kHeaderSlot, headerEntry).flags & kSlotRestartNumbers) restartPending_ = true;

  // A part carried over in pieces must not be fitted again, since that could set its split offset
  // back to 0 and repeat what the last page showed.
  if (!split_) FitPart();
  do {
    if (split_) {
      ContinueSplit();
      BreakCheck(true);
    } else {
      breakPending_ = BreakCheck(false);
      if (!breakPending_) {
        PlacePart();
        BreakCheck(true);
      }
    }
    if (!split_) {
      do {
        if (breakPending_) {
          // The part that asked for the break stays the current one: a down-first layout may put
          // it in the next column, otherwise it opens the next page.
          FitPart();
          break;
        }
        Advance();
        if (done_) break;
        // Slots without a part, or shrunk to nothing, have no height and are passed over until a
        // part with height or the end comes.
        FitPart();
      } while (height_ <= 0);
    }
  } while (!done_ && !pageFull_ && !breakPending_);

  // Page end: the footer at the bottom of the body area.
  const int footerEntry = first ? 1 : 0;
  int shift;
  if (body_.bottom != page_.bottom) {
    // The shift is the gap between the last part and the footer: parts ending at 400 above a body
    // bottom of 670 give 270.
    shift = body_.bottom - position_;
    position_ = body_.bottom;
  } else {
    shift = -position_;
  }
  DrawPart(kFooterSlot, footerEntry, 0, 0, page_, shift);
  if (table_.At(kFooterSlot, footerEntry).flags & kSlotRestartNumbers) restartPending_ = true;
  // Sets the edges for the next page, so it comes after the footer has used the present ones and
  // before the page counter moves on.
  if ((view & kViewFacingPages) && (view & kViewFixedMargins) && !options_.preview) SetFacingEdges(pageCounter_);

  // The page loop's counters: the shown number restarts after a page that asked for it.
  ++pageCounter_;
  // Numbering from 1, a restart asked for on the third page gives the shown numbers 1, 2, 3, 1.
  if (restartPending_) {
    shownPage_ = options_.numberFrom;
    restartPending_ = false;
  } else {
    ++shownPage_;
  }
  out_ = nullptr;
  return 0;
}

void PageComposer::SetFacingEdges(int32_t composedPage) {
  // After an odd page comes an even one, which takes the swapped margins.
  if (composedPage % 2 == 1) {
    page_.left = mirroredLeft_;
    page_.right = int16_t(printer_.width - mirroredRight_);
  } else {
    page_.left = leftOffset_;
    page_.right = int16_t(printer_.width - rightOffset_);
  }
}

SheetOffset PreviewPageOrigin(const layout::LayoutSettings& settings, const PrinterPage& printer, int32_t page) {
  if (!(settings.viewFlags & kViewFixedMargins)) return SheetOffset{printer.marginLeft, printer.marginTop};
  // Page 2 of facing pages starts at the right margin's distance, page 3 at the left margin's
  // again.
  const bool mirrored = (settings.viewFlags & kViewFacingPages) && page % 2 == 0;
  return SheetOffset{mirrored ? settings.margins[3] : settings.margins[1], settings.margins[0]};
}

int16_t ComposeAllPages(PageComposer* composer, std::vector<ComposedPage>* pages, int32_t lastPage) {
  if (int16_t alert = composer->Prepare()) return alert;
  while (!composer->done() && composer->pageCounter() <= lastPage) {
    ComposedPage page;
    // An alert ends the run, and pages composed before it stay in the list.
    if (int16_t alert = composer->ComposePage(&page)) return alert;
    pages->push_back(std::move(page));
  }
  return 0;
}

}  // namespace tabulo::browse
