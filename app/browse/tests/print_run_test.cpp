// The print run against a device that records the spooler calls: page
// ranges, copies in one document, cancelling, spooler failures; the printer's
// page, scale and entry.
#include "print_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_parts.h"

namespace tabulo::browse {
namespace {

using layout::PartRecord;

// Stands in for the printer: each spooler call is logged by name into one string, so a test can
// compare the exact order of a whole job. Calls succeed with 1 unless a test arms the EndPage
// failure or the cancel before the run.
class RecordingDevice : public PrinterDevice {
 public:
  std::string calls;
  int endPageResult = 1;
  int failOnPage = 0;    // EndPage of this output page answers endPageResult
  // 0 means the user never cancels.
  int cancelAfter = 0;   // the user cancels after this many pages were drawn
  int drawn = 0;
  int StartDoc(const std::string& name) override { return Add("StartDoc(" + name + ")", 1); }
  int StartPage() override { return Add("StartPage", 1); }
  // The failing page is picked by the count of pages drawn, not by its page number, so with pages
  // 3 to 4 a value of 1 fails page 3. Zero turns the failure off.
  int EndPage() override { return Add("EndPage", failOnPage && drawn == failOnPage ? endPageResult : 1); }
  int EndDoc() override { return Add("EndDoc", 1); }
  int AbortDoc() override { return Add("AbortDoc", 1); }
  // The answer stays true once the count is reached, so it does not matter how often or how late
  // the run asks.
  bool AbortRequested() override { return cancelAfter > 0 && drawn >= cancelAfter; }
  void DrawPage(const ComposedPage& page) override {
    // Counts on across copies. It must rise here, before the run asks about cancelling or ends the
    // page, since both answers depend on it.
    ++drawn;
    std::string records;
    // Only body parts name records. Their index counts from 0, so index 2 is logged as 3; numbers
    // are joined without a separator, which stays readable with one record to a page.
    for (const PlacedPart& placed : page.parts)
      if (placed.slot == kBodySlot) records += std::to_string(placed.record + 1);
    Add("Draw#" + std::to_string(page.shownPage) + ":" + records, 0);
  }

 private:
  int Add(const std::string& call, int result) {
    // One space between calls and none in front, because the expected strings are compared
    // character for character.
    calls += (calls.empty() ? "" : " ") + call;
    return result;
  }
};

// Six pages of one record each (a body of 600 points on a 720-point page).
struct SixPages {
  std::vector<PartRecord> parts;
  CompositionRecords records;
  layout::LayoutSettings settings{};
  // A count of 0 leaves the record list empty, which the case without a job needs.
  SixPages(int count = 6) {
    PartRecord body;
    layout::InitPartRecord(&body, 4);
    // Two such bodies need 1200 points, more than the page has, so each record starts a new page
    // and page n shows record n.
    body.height = 600;
    parts.push_back(body);
    layout::RecomputePartTops(&parts);
    for (int i = 1; i <= count; ++i) records.ids.push_back(i);
    // Runs after the ids are filled, so that there is one break level for each record.
    records.breakLevels.assign(records.ids.size(), kNoBreak);
  }
  // The returned function keeps a pointer to this object, so the object must outlive each use of
  // it.
  ComposerFactory Factory() {
    return [this](const PageComposer::Options& options) {
      return std::make_unique<PageComposer>(parts, settings, records, nullptr, PrinterPage{}, options);
    };
  }
};

TEST(PrintRunTest, PagesCopiesAndFailures) {
  struct Case {
    const char* name;
    // A last page of 9999 lies far beyond the six pages and so prints to the end.
    int16_t first, last, copies;
    int cancelAfter, failOnPage, endPageResult;
    int records;
    std::string calls;
    int16_t alert;
    // Counts pages that were ended successfully, over all copies: pages 2 to 3 twice give 4, while
    // a cancel or failure on the second page leaves 1.
    int32_t pages;
  } cases[] = {
      {"all pages", 1, 9999, 1, 0, 0, 0, 6,
       "StartDoc(Doc) StartPage Draw#1:1 EndPage StartPage Draw#2:2 EndPage StartPage Draw#3:3 EndPage "
       "StartPage Draw#4:4 EndPage StartPage Draw#5:5 EndPage StartPage Draw#6:6 EndPage EndDoc",
       0, 6},
      {"pages 3 to 4 of 6: composed from page 1, numbered 3 and 4", 3, 4, 1, 0, 0, 0, 6,
       "StartDoc(Doc) StartPage Draw#3:3 EndPage StartPage Draw#4:4 EndPage EndDoc", 0, 2},
      {"two copies make one document; numbers restart", 2, 3, 2, 0, 0, 0, 6,
       "StartDoc(Doc) StartPage Draw#2:2 EndPage StartPage Draw#3:3 EndPage StartPage Draw#2:2 EndPage "
       "StartPage Draw#3:3 EndPage EndDoc",
       0, 4},
      {"cancelled while page 2 is drawn: the page is not ended, the job aborted", 1, 9999, 1, 2, 0, 0, 6,
       "StartDoc(Doc) StartPage Draw#1:1 EndPage StartPage Draw#2:2 AbortDoc", 1, 1},
      {"out of disk at EndPage", 1, 9999, 1, 0, 2, -4, 6,
       "StartDoc(Doc) StartPage Draw#1:1 EndPage StartPage Draw#2:2 EndPage AbortDoc", 809, 1},
      {"out of memory at EndPage", 1, 9999, 1, 0, 1, -5, 6,
       "StartDoc(Doc) StartPage Draw#1:1 EndPage AbortDoc", 2, 0},
      {"a page range beyond the last page outputs nothing", 7, 9, 1, 0, 0, 0, 6, "StartDoc(Doc) AbortDoc", 0, 0},
      {"no records: no job", 1, 9999, 1, 0, 0, 0, 0, "", 203, 0},
  };
  for (const Case& c : cases) {
    // Layout and device are made anew for each case, as the log and the drawn count only grow.
    SixPages layout(c.records);
    RecordingDevice device;
    device.cancelAfter = c.cancelAfter;
    device.failOnPage = c.failOnPage;
    device.endPageResult = c.endPageResult;
    PrintJobSettings settings;
    settings.documentName = "Doc";
    settings.firstPage = c.first;
    settings.lastPage = c.last;
    settings.copies = c.copies;
    PrintRunResult result = RunPrintJob(layout.Factory(), device, settings);
    EXPECT_EQ(device.calls, c.calls) << c.name;
    EXPECT_EQ(result.alert, c.alert) << c.name;
    EXPECT_EQ(result.pagesOutput, c.pages) << c.name;
  }
}

TEST(PrintRunTest, ErrorAlerts) {
  struct Case {
    int16_t code, alert;
  } cases[] = {{0, 0},     {128, 1},   {-27, 1},   {-108, 2},  {-61, 810}, {-46, 810}, {-45, 810},
               {-44, 810}, {-42, 814}, {-34, 809}, {-33, 809}, {-1, 600},  {601, 600}};
  for (const Case& c : cases) EXPECT_EQ(PrintErrorAlert(c.code), c.alert) << c.code;
  // EndPage answers become error codes first and alerts second: -5 gives -108 and so alert 2, -4
  // gives -34 and so alert 809. An answer of -2 becomes 0, which raises no alert.
  EXPECT_EQ(EndPageStatus(-5), -108);
  EXPECT_EQ(EndPageStatus(-4), -34);
  EXPECT_EQ(EndPageStatus(-2), 0);
}

// The scale is a rounded percentage of 72 dpi: 600 * 100 / 72 gives 833 and 300 gives 417. Reduced
// or non-uniform resolutions stay at 100. At 160 x 100 the result 222 comes from the horizontal
// value.
TEST(PrintRunTest, ScaleAndResolutionLimits) {
  struct Case {
    int dpiX, dpiY;
    bool reduced, uniform;
    int scale;
  } cases[] = {
      {600, 600, false, true, 833}, {300, 300, false, true, 417}, {300, 300, true, true, 100},
      {72, 72, false, true, 100},   {600, 300, false, false, 100},  // 600 % 300 = 0
      {600, 590, false, false, 100},                                // 600 % 10 = 0
      {110, 80, false, false, 100},                                 // 110 % 30 = 20: not above 20
      {160, 100, false, true, 222},                                 // 160 % 60 = 40
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UniformResolution(c.dpiX, c.dpiY), c.uniform) << c.dpiX << "x" << c.dpiY;
    EXPECT_EQ(PrintScale(c.dpiX, c.dpiY, c.reduced), c.scale) << c.dpiX << "x" << c.dpiY;
  }
  // Height times scale over 100 shows the sizes at stake: 7000 at 417 makes 29190 and passes, 8000
  // at 417 makes 33360 and gets 300 dpi quality, 8000 at 833 makes 66640 and gets reduced
  // resolution. With reports, 3000 at 833, only 24990, is limited too.
  struct Limit {
    int height, scale;
    bool reports;
    ResolutionLimit limit;
  } limits[] = {
      {3000, 833, true, ResolutionLimit::kPrintQuality300},  {38, 833, false, ResolutionLimit::kNone},
      {4000, 833, false, ResolutionLimit::kPrintQuality300}, {8000, 833, false, ResolutionLimit::kReducedResolution},
      {8000, 417, false, ResolutionLimit::kPrintQuality300}, {7000, 417, false, ResolutionLimit::kNone},
  };
  for (const Limit& l : limits)
    EXPECT_EQ(LimitResolution(l.height, l.scale, l.reports, true), l.limit) << l.height << " " << l.scale;
}

TEST(PrintRunTest, PageFromTheDevice) {
  // A4 at 300 dpi with 75-dot (18-point) unprintable margins.
  DeviceCaps a4{2330, 3358, 2480, 3508, 75, 75, 300, 300};
  // Dots become points by 72 / 300: 2330 gives 559 and 3358 gives 806, both rounded. The right
  // margin is what remains of the sheet, 2480 - 2330 - 75 = 75 dots, or 18 points; the bottom one
  // works the same way.
  PrinterPage page = PageFromDevice(&a4);
  EXPECT_EQ((std::vector<int>{page.width, page.height, page.marginTop, page.marginLeft, page.marginBottom,
                              page.marginRight}),
            (std::vector<int>{559, 806, 18, 18, 18, 18}));
  // Without a device the page is a US Letter sheet, 612 x 792 points, less 36 on each side.
  page = PageFromDevice(nullptr);
  EXPECT_EQ((std::vector<int>{page.width, page.height, page.marginTop, page.marginLeft, page.marginBottom,
                              page.marginRight}),
            (std::vector<int>{540, 720, 36, 36, 36, 36}));
}

TEST(PrintRunTest, PrinterEntry) {
  // Each device name maps to its driver followed by its ports, so one printer can have several
  // valid entries.
  const std::map<std::string, std::string> devices = {{"Wine PS", "winspool,FILE:,LPT1:"},
                                                      {"None Printer", "winspool,LPT2:"}};
  struct Case {
    std::string stored, windows, entry;
    bool writeBack;
  } cases[] = {
      {"Wine PS,winspool,LPT1:", "", "Wine PS,winspool,LPT1:", false},
      {"wine ps,WINSPOOL,lpt1:", "", "wine ps,WINSPOOL,lpt1:", false},
      {"Wine PS,winspool,COM9:", "", "Wine PS,winspool,LPT1:", true},  // its port is gone: the last listed
      {"Old,winspool,LPT1:", "Wine PS,winspool,FILE:", "Wine PS,winspool,FILE:", true},
      {"", "Wine PS,winspool,FILE:", "Wine PS,winspool,FILE:", true},
      {"None Printer,winspool,LPT2:", "", "", false},
      {"", "none,winspool,LPT1:", "", false},
      {"", "Foo,PNONE", "", false},
  };
  for (const Case& c : cases) {
    // A stored entry that matches a device, whatever its case, is kept as written. Otherwise the
    // port is replaced or the Windows default taken, and only such a replacement is to be written
    // back; an empty result never is.
    PrinterChoice choice = ChoosePrinterEntry(c.stored, devices, c.windows);
    EXPECT_EQ(choice.entry, c.entry) << c.stored << " / " << c.windows;
    EXPECT_EQ(choice.writeBack, c.writeBack) << c.stored << " / " << c.windows;
  }
}

}  // namespace
}  // namespace tabulo::browse
