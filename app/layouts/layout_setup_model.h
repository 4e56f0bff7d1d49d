// The layout setup sheet's model: the layout's name and a copy of its
// settings, edited by the general page (name, listed in the layouts menu,
// printing in columns, fixed page margins, facing pages) and the views page
// (which of form, list and table view the layout offers). Nothing reaches
// the window or the file before the sheet ends with OK; the pages' checks
// run when a page's data are taken.
#pragma once
#include <cstdint>
#include <string>

#include "layout_records.h"

namespace tabulo::layout {

// Alerts of the general page: margins that leave less than 18 points to
// print on; margins inside the printer's unprintable area (accepted); after
// only the margins changed, whether to compute the column width again.
constexpr int16_t kMarginsTooLarge = 3408, kMarginsUnprintable = 3409, kRecomputeColumnWidth = 3419;
constexpr int16_t kLeastPrintableExtent = 18;

// View flags the sheet edits.
constexpr uint16_t kViewNoForm = 0x0002, kViewNoList = 0x0004, kViewNoTable = 0x0008, kViewFixedPageMargins = 0x0040,
                   kViewFacing = 0x0080, kViewDownFirst = 0x0100, kViewPrintColumns = 0x0400;

struct LayoutSetupModel {
  std::string name;
  LayoutSettings settings{};
};

// The page the margins are measured against, in points: the printable
// page's extent and the printer's unprintable margins beyond it (top,
// left, bottom, right).
struct SetupPage {
  int16_t width = 612, height = 792;
  int16_t unprintable[4] = {0, 0, 0, 0};
};

// What the general page's controls hold when its data are taken; margins
// (top, left, bottom, right) in the document unit (0 inch, 1 cm, 2 points).
struct GeneralPageValues {
  std::string name;
  bool listed = true;
  bool downFirst = false;
  bool printInColumns = false;
  int columns = 1;
  bool fixedMargins = false;
  bool facing = false;
  double margins[4] = {0, 0, 0, 0};
  int unit = 2;
};

class SetupQuestions {
 public:
  virtual ~SetupQuestions() = default;
  virtual void ShowAlert(int16_t code) = 0;
  virtual bool Ask(int16_t code) = 0;
};

// The controls' values from the model (margins shown are the printer's
// unprintable ones while fixed margins are off).
GeneralPageValues FillGeneralPage(const LayoutSetupModel& model, const SetupPage& page, int unit);
// Takes the general page's values into the model: 0, or kMarginsTooLarge
// (shown; the page stays open and the model keeps what it had).
int16_t SaveGeneralPage(LayoutSetupModel* model, const GeneralPageValues& values, const SetupPage& page,
                        SetupQuestions& questions);

// The views page: which views are checked, from the flags.
struct ViewsPageValues {
  bool form = true, list = true, table = true;
};
ViewsPageValues FillViewsPage(const LayoutSetupModel& model);
// One view always stays offered: clearing the last checked one checks it again.
void ToggleView(ViewsPageValues* values, int view /* 0 form, 1 list, 2 table */);
// The flags from the views; whether the layout's table settings are to be
// dropped (table view no longer offered) goes to dropTableSettings.
void SaveViewsPage(LayoutSetupModel* model, const ViewsPageValues& values, bool* dropTableSettings);

}  // namespace tabulo::layout
