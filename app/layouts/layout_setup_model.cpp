// The layout setup sheet's model (layout_setup_model.h).
#include "layout_setup_model.h"

#include <algorithm>
#include <cmath>

#include "doc_units.h"

namespace tabulo::layout {
namespace {

// The settings' margins, the page's unprintable margins and the sheet's values share this index
// order, so one loop over 0 to 3 pairs them.
enum Side { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };

void SetFlag(uint16_t* flags, uint16_t flag, bool on) {
  if (on) *flags |= flag;
  else *flags &= uint16_t(~flag);
}

// Clamping before rounding keeps a huge typed margin inside 16 bits: 40000 points becomes 32767.
// Halves round away from zero, so 35.5 becomes 36.
int16_t WholePoints(double value, int unit) {
  return int16_t(std::lround(std::clamp(shell::UnitToPoints(value, unit), -32768.0, 32767.0)));
}

}  // namespace

GeneralPageValues FillGeneralPage(const LayoutSetupModel& model, const SetupPage& page, int unit) {
  GeneralPageValues values;
  const uint16_t flags = model.settings.viewFlags;
  values.name = model.name;
  values.listed = (flags & kViewHidden) == 0;
  values.downFirst = (flags & kViewDownFirst) != 0;
  values.printInColumns = (flags & kViewPrintColumns) != 0;
  values.columns = model.settings.columnCount;
  values.fixedMargins = (flags & kViewFixedPageMargins) != 0;
  values.facing = (flags & kViewFacing) != 0;
  values.unit = unit;
  for (int side = 0; side < 4; ++side) {
    const int16_t points = values.fixedMargins ? model.settings.margins[side] : page.unprintable[side];
    values.margins[side] = shell::PointsToUnit(points, unit);
  }
  return values;
}

int16_t SaveGeneralPage(LayoutSetupModel* model, const GeneralPageValues& values, const SetupPage& page,
                        SetupQuestions& questions) {
  // All edits go to this copy. The model is assigned only at the end, so the early return for
  // oversized margins leaves it untouched.
  LayoutSettings settings = model->settings;
  const int columns = std::clamp(values.columns, 1, 99);
  // Compared before the lines below overwrite the old count and flag. It is also true whenever
  // column printing was off until now, even with an equal count.
  const bool columnsChanged = columns != settings.columnCount || (settings.viewFlags & kViewPrintColumns) == 0;
  settings.columnCount = uint16_t(columns);
  SetFlag(&settings.viewFlags, kViewFixedPageMargins, values.fixedMargins);
  SetFlag(&settings.viewFlags, kViewFacing, values.facing);
  SetFlag(&settings.viewFlags, kViewDownFirst, values.downFirst);
  SetFlag(&settings.viewFlags, kViewPrintColumns, values.printInColumns);
  SetFlag(&settings.viewFlags, kViewHidden, !values.listed);
  if (!values.fixedMargins) {
    // The stored margins are left alone here, so they reappear when fixed margins are turned on
    // again. A 612-point page with 2 columns gives 306.
    if (columnsChanged) settings.columnWidth = uint16_t(std::max(0, int(page.width) / columns));
  } else {
    int16_t margins[4];
    for (int side = 0; side < 4; ++side) margins[side] = WholePoints(values.margins[side], values.unit);
    // Only left and right count, since top and bottom do not affect the column width. With changed
    // columns the width is recomputed without asking.
    const bool marginsChanged =
        !columnsChanged && (margins[kLeft] != settings.margins[kLeft] || margins[kRight] != settings.margins[kRight]);
    // Printable width plus both unprintable strips is the full paper, from which the new margins
    // are taken: 612 + 0 + 0 - 36 - 36 = 540, or 270 for each of 2 columns.
    const int printableWidth = page.width + page.unprintable[kLeft] + page.unprintable[kRight] - margins[kLeft] -
                               margins[kRight];
    const int printableHeight = page.height + page.unprintable[kTop] + page.unprintable[kBottom] - margins[kTop] -
                                margins[kBottom];
    if (printableWidth < kLeastPrintableExtent || printableHeight < kLeastPrintableExtent) {
      questions.ShowAlert(kMarginsTooLarge);
      return kMarginsTooLarge;
    }
    for (int side = 0; side < 4; ++side)
      if (margins[side] < page.unprintable[side]) {
        // One alert covers however many sides are too small, and saving goes on.
        questions.ShowAlert(kMarginsUnprintable);
        break;
      }
    std::copy(margins, margins + 4, settings.margins);
    const uint16_t width = uint16_t(printableWidth / columns);
    if (columnsChanged || (marginsChanged && questions.Ask(kRecomputeColumnWidth))) settings.columnWidth = width;
  }
  // An empty name is kept as a single space.
  model->name = values.name.empty() ? std::string(" ") : values.name.substr(0, 63);
  model->settings = settings;
  return 0;
}

ViewsPageValues FillViewsPage(const LayoutSetupModel& model) {
  const uint16_t flags = model.settings.viewFlags;
  return ViewsPageValues{(flags & kViewNoForm) == 0, (flags & kViewNoList) == 0, (flags & kViewNoTable) == 0};
}

void ToggleView(ViewsPageValues* values, int view) {
  bool* checks[3] = {&values->form, &values->list, &values->table};
  if (view < 0 || view > 2) return;
  *checks[view] = !*checks[view];
  // Only the view just cleared can have been the last one, so checking it again is enough.
  if (!values->form && !values->list && !values->table) *checks[view] = true;
}

void SaveViewsPage(LayoutSetupModel* model, const ViewsPageValues& values, bool* dropTableSettings) {
  uint16_t& flags = model->settings.viewFlags;
  flags &= uint16_t(~(kViewNoForm | kViewNoList | kViewNoTable));
  // Set when form view is dropped: the first view still offered, list before table, then gets its
  // bit set.
  bool switchPending = false;
  if (!values.form) {
    flags |= kViewNoForm;
    switchPending = true;
  }
  if (!values.list) {
    flags |= kViewNoList;
    flags &= uint16_t(~kViewListBit);
  } else if (switchPending) {
    flags |= kViewListBit;
    switchPending = false;
  }
  *dropTableSettings = !values.table;
  if (!values.table) {
    flags |= kViewNoTable;
    flags &= uint16_t(~kViewTableBit);
  } else if (switchPending) {
    flags |= kViewTableBit;
  }
  // The table bit never stands without the list bit. With only table offered, the list bit cleared
  // above is set again here.
  if ((flags & kViewTableBit) != 0) flags |= kViewListBit;
}

}  // namespace tabulo::layout
