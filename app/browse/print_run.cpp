/*
 * Prints pages through a PrinterDevice and works out the scale, page metrics and printer entry for
 * it. RunPrintJob wraps each composer as a page source for RunPrintPages, which prepares a source,
 * opens the job, and then starts, draws, ends and checks page after page. Job gathers what the
 * device reports; once its error is set, the page and copy loops stop and closing aborts the
 * spooler job. The functions after RunPrintJob are calculations that keep no state.
 */
#include "print_run.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tabulo::browse {
namespace {

constexpr int16_t kCancelled = 128;
constexpr int kDeviceLimit = 32000;

// The state of one job: open, a page open, a page output, aborted, the last
// spooler status.
struct Job {
  PrinterDevice& device;
  bool open = false, pageOpen = false, pageOutput = false, abort = false;
  int16_t status = 0;
  int32_t pagesEnded = 0;
  int16_t error = 0;

  // A refused StartDoc only sets abort; the Check that follows makes it the run's error.
  void Open(const std::string& name) {
    abort = pageOutput = false;
    open = true;
    if (device.StartDoc(name) <= 0) abort = true;
  }
  void Close() {
    // Lets Close be called again after Check has already closed the job. A job that ended no page
    // is aborted as well, for example when the range starts at page 5 of a three-page document.
    if (!open) return;
    // A cancelled or failed job is aborted, so the spooler keeps nothing of it.
    if (error != 0 || abort || !pageOutput) device.AbortDoc();
    else device.EndDoc();
    open = false;
  }
  void StartPage() {
    if (device.StartPage() <= 0) abort = true;
    pageOpen = true;
  }
  void EndPage() {
    pageOpen = false;
    // A cancel that came while the page was drawn leaves the page unended.
    if (error == 0 && !abort && device.AbortRequested()) abort = true;
    if (error != 0 || abort) return;
    int result = device.EndPage();
    pageOutput = true;
    if (result < 0) {
      abort = true;
      // A negative result other than -5 or -4 gives status 0; the abort flag set beside it then
      // makes Check report kCancelled.
      status = EndPageStatus(result);
    } else {
      ++pagesEnded;
    }
  }
  // Turns the spooler status and an abort into the run's error; ends an open
  // page and the job when there is one.
  void Check() {
    // The status goes before the abort flag, so a result of -5 is reported as -108 and not as a
    // cancel.
    int16_t code = status;
    if (code == 0) {
      if (!abort && !device.AbortRequested()) return;
      code = kCancelled;
    }
    pageOpen = false;  // an open page gets no EndPage: the job is given up
    // Must be set before Close, which reads it to choose AbortDoc over EndDoc.
    error = code;
    Close();
  }
};

}  // namespace

int16_t EndPageStatus(int result) {
  if (result == -5) return -108;
  if (result == -4) return -34;
  return 0;
}

int16_t PrintErrorAlert(int16_t code) {
  switch (code) {
    case 0: return 0;
    case kCancelled:
    case -27: return 1;
    case -108: return 2;
    case -61:
    case -46:
    case -45:
    case -44: return 810;
    case -42: return 814;
    case -34:
    case -33: return 809;
    default: return 600;
  }
}

// All copies go into one spooler job. Each copy gets a new source from the factory, so its pages
// and numbering start again. pagesOutput counts the ended pages of all copies together.
PrintRunResult RunPrintPages(const PageSourceFactory& source, PrinterDevice& device, const PrintJobSettings& settings) {
  PrintRunResult result;
  Job job{device};
  const int copies = std::max<int>(settings.copies, 1);
  for (int copy = 1; copy <= copies && job.error == 0; ++copy) {
    // The page geometry and the records are checked before a job is opened.
    std::unique_ptr<PrintPageSource> pages = source(settings.numberFrom);
    int16_t refused = pages->Prepare();
    // empty is asked only after Prepare has succeeded.
    if (refused == 0 && pages->empty()) refused = kAlertNothingToPrint;
    if (refused) {
      // From the second copy on the job is already open, and with the error set Close aborts it
      // whole, earlier copies included.
      job.error = refused;
      result.alert = refused;
      job.Close();
      break;
    }
    if (!job.open && copy == 1) {
      job.Open(settings.documentName);
      job.Check();
      if (job.error) break;
    }
    // Counts pages from 1 in every copy, whatever numberFrom is; the page range is compared with
    // this count, not with the printed numbers. For pages 3 to 4, pages 1 and 2 are composed
    // without output and the loop ends at count 5.
    int32_t pageCounter = 1;
    do {
      device.ShowPageCounter(pageCounter);
      const bool output = pageCounter >= settings.firstPage;
      // A failed StartPage does not stop the drawing; EndPage then returns early and Check ends
      // the run.
      if (output) job.StartPage();
      if (int16_t alert = pages->NextPage(output)) {
        job.error = alert;
        result.alert = alert;
        job.pageOpen = false;
        job.Close();
        break;
      }
      if (output) {
        job.EndPage();
        job.Check();
      }
      ++pageCounter;
    } while (job.error == 0 && pageCounter <= settings.lastPage && !pages->done());
    const bool lastCopy = copy == copies;
    if (job.open && job.error == 0 && lastCopy) {
      job.Close();
      // A cancel still requested after closing becomes the run's error; the Close inside Check
      // finds no open job.
      job.Check();
    }
  }
  if (job.open) job.Close();
  result.error = job.error;
  result.pagesOutput = job.pagesEnded;
  // An alert from the page source is kept; only errors of the job itself are translated.
  if (result.alert == 0) result.alert = PrintErrorAlert(job.error);
  return result;
}

namespace {

// A copy of the layout's pages, composed one at a time and drawn on the device.
class ComposedPages : public PrintPageSource {
 public:
  // Owns its composer but only borrows the device, which must outlive it.
  ComposedPages(std::unique_ptr<PageComposer> composer, PrinterDevice& device)
      : composer_(std::move(composer)), device_(device) {}
  int16_t Prepare() override { return composer_->Prepare(); }
  bool empty() const override { return composer_->empty(); }
  int16_t NextPage(bool output) override {
    // Composed even without output, since this is what moves the composer on to the next page.
    ComposedPage page;
    if (int16_t alert = composer_->ComposePage(&page)) return alert;
    if (output) device_.DrawPage(page);
    return 0;
  }
  bool done() const override { return composer_->done(); }

 private:
  std::unique_ptr<PageComposer> composer_;
  PrinterDevice& device_;
};

}  // namespace

PrintRunResult RunPrintJob(const ComposerFactory& compose, PrinterDevice& device, const PrintJobSettings& settings) {
  return RunPrintPages(
      [&](int32_t numberFrom) -> std::unique_ptr<PrintPageSource> {
        PageComposer::Options options;
        options.numberFrom = numberFrom;
        return std::make_unique<ComposedPages>(compose(options), device);
      },
      device, settings);
}

bool UniformResolution(int dpiX, int dpiY) {
  // Also keeps the remainder below from dividing by zero. For unequal values the remainder
  // decides: 600 by 300 leaves 600 % 300 = 0 and is not uniform, 360 by 250 leaves 360 % 110 = 30
  // and is.
  if (dpiX == dpiY) return true;
  int larger = std::max(dpiX, dpiY), difference = std::abs(dpiX - dpiY);
  return larger % difference > 20;
}

int PrintScale(int dpiX, int dpiY, bool reduced) {
  if (reduced || !UniformResolution(dpiX, dpiY) || dpiX <= 0) return 100;
  // Percent of 72 dpi, rounded: 300 dpi gives 417 and 600 dpi gives 833, the values
  // LimitResolution tests.
  return (dpiX * 100 + 36) / 72;
}

ResolutionLimit LimitResolution(int layoutHeight, int scale, bool reports, bool ntFamily) {
  if (ntFamily && reports && scale >= 833) return ResolutionLimit::kPrintQuality300;
  if (long(layoutHeight) * scale / 100 <= kDeviceLimit) return ResolutionLimit::kNone;
  if (scale == 417) return ResolutionLimit::kPrintQuality300;
  // A layout 5000 high at 833 would reach 41650, over the limit, but 20850 at 417, which fits. One
  // 8000 high still reaches 33360 at 417 and needs the reduced resolution.
  if (long(layoutHeight) * 417 / 100 > kDeviceLimit) return ResolutionLimit::kReducedResolution;
  return ResolutionLimit::kPrintQuality300;
}

PrinterPage PageFromDevice(const DeviceCaps* caps) {
  PrinterPage page;  // without a device: 540 x 720 with 36-point margins
  // Also guards the divisions by the resolution below.
  if (caps == nullptr || caps->dpiX <= 0 || caps->dpiY <= 0) return page;
  // Dots to points, rounded as the 72-dpi mapping rounds.
  auto h = [&](int dots) { return int16_t((dots * 72 + caps->dpiX / 2) / caps->dpiX); };
  auto v = [&](int dots) { return int16_t((dots * 72 + caps->dpiY / 2) / caps->dpiY); };
  page.width = h(caps->horzRes);
  page.height = v(caps->vertRes);
  page.marginLeft = h(caps->offsetX);
  page.marginTop = v(caps->offsetY);
  // Taken as what is left of the rounded paper width, so the margins and the width add up to it
  // exactly. At 300 dpi, 2550 dots of paper, 2400 printable and an offset of 75 give 612 - 576 -
  // 18 = 18.
  page.marginRight = int16_t(h(caps->physicalWidth) - page.width - page.marginLeft);
  page.marginBottom = int16_t(v(caps->physicalHeight) - page.height - page.marginTop);
  return page;
}

namespace {

// Ignores case; the casts are needed because tolower is undefined for negative char values.
bool BeginsWith(const std::string& text, const std::string& start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(start[i])))
      return false;
  return true;
}

bool SameText(const std::string& a, const std::string& b) { return a.size() == b.size() && BeginsWith(a, b); }

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Gives at least one part, an empty one for empty text, and keeps empty parts between commas so
// that positions hold.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(Trim(text.substr(start, comma - start)));
  parts.push_back(Trim(text.substr(start)));
  return parts;
}

bool Usable(const std::string& entry) {
  size_t comma = entry.find(',');
  return !entry.empty() && !BeginsWith(entry, "none") && comma != std::string::npos &&
         !BeginsWith(entry.substr(comma + 1), "pnon");
}

}  // namespace

// Looks the stored name up among the devices. If its driver and port are still listed, the stored
// text is returned unchanged; otherwise the last usable port of that device is taken and marked
// for writing back. Stored "Laser,drv,LPT1:" with "drv,LPT2:,LPT3:" listed becomes
// "Laser,drv,LPT3:".
PrinterChoice ChoosePrinterEntry(const std::string& stored, const std::map<std::string, std::string>& devices,
                                 const std::string& windowsDevice) {
  PrinterChoice choice;
  std::vector<std::string> parts = SplitCommas(stored);
  if (!stored.empty() && parts.size() >= 1) {
    auto line = std::find_if(devices.begin(), devices.end(),
                             [&](const auto& device) { return SameText(device.first, parts[0]); });
    if (line != devices.end()) {
      std::vector<std::string> listed = SplitCommas(line->second);  // driver, port, port...
      std::string lastUsable;
      for (size_t i = 1; i < listed.size(); ++i) {
        std::string candidate = line->first + "," + listed[0] + "," + listed[i];
        if (!Usable(candidate)) continue;
        if (parts.size() >= 3 && SameText(listed[0], parts[1]) && SameText(listed[i], parts[2])) {
          choice.entry = stored;
          return choice;
        }
        lastUsable = candidate;
      }
      if (!lastUsable.empty()) {
        choice.entry = lastUsable;
        choice.writeBack = true;
        return choice;
      }
    }
  }
  // Reached when nothing is stored, the name is not listed or none of its ports is usable. If this
  // entry is unusable too, the choice goes back as constructed.
  if (Usable(windowsDevice)) {
    choice.entry = windowsDevice;
    choice.writeBack = !SameText(windowsDevice, stored);
  }
  return choice;
}

}  // namespace tabulo::browse
