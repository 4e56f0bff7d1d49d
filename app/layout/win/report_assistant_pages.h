// The layout assistant's report pages: the report kind, the grouping, the
// sort order, the sub-totals and grand totals, the header and footer places
// and the script; each reads and writes the report choices of the
// assistant's model (report_choices.h), which Finish hands to the report
// builds.
#pragma once
#include <afxwin.h>

#include <memory>
#include <vector>

#include "layout_assistant_page.h"

namespace tabulo::app {

constexpr UINT kReportLayoutTemplate = 5110, kGroupTemplate = 5105, kSortTemplate = 5104, kSubTotalsTemplate = 5108,
               kGrandTotalsTemplate = 5107, kHeaderFooterTemplate = 5111, kScriptTemplate = 5112,
               kReportFinishTemplate = 5113;

// The report pages, in no particular order (the model says which shows).
std::vector<std::unique_ptr<CPropertyPage>> MakeReportPages();
// The template of the report page the model shows; 0 for another page.
UINT ReportPageTemplate(const LayoutAssistantModel& choices);

}  // namespace tabulo::app
