// The print run: copies and page loops over the composed pages, the printer
// job's document and pages, the page range, abort handling and the mapping
// of spooler failures to alerts. The device is an interface, so the run's
// decisions hold for any printer (the program drives GDI's spooler).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "page_composition.h"

namespace tabulo::browse {

// One printer job's device: what the spooler answers (negative: its error
// codes) and the drawing of a composed page.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual int StartDoc(const std::string& documentName) = 0;
  virtual int StartPage() = 0;
  virtual int EndPage() = 0;
  virtual int EndDoc() = 0;
  virtual int AbortDoc() = 0;
  // The abort dialog's Cancel or the abort procedure stopping the job.
  virtual bool AbortRequested() = 0;
  virtual void DrawPage(const ComposedPage& page) = 0;
  // The abort dialog's page counter.
  virtual void ShowPageCounter(int32_t counter) {}
};

struct PrintJobSettings {
  std::string documentName;
  int16_t firstPage = 1;
  int16_t lastPage = 9999;
  int16_t copies = 1;
  int32_t numberFrom = 1;
};

struct PrintRunResult {
  int16_t error = 0;  // the run's code: 128 cancelled, spooler codes, alerts of composition
  int16_t alert = 0;  // the alert to show; 0 none
  int32_t pagesOutput = 0;
};

// One copy's pages, made one at a time: each is composed, and drawn on the
// device when it is output (pages before the first asked are only counted).
class PrintPageSource {
 public:
  virtual ~PrintPageSource() = default;
  // An alert refusing the copy, or 0.
  virtual int16_t Prepare() = 0;
  virtual bool empty() const = 0;
  // An alert stopping the run, or 0.
  virtual int16_t NextPage(bool output) = 0;
  virtual bool done() const = 0;
};
using PageSourceFactory = std::function<std::unique_ptr<PrintPageSource>(int32_t numberFrom)>;
// Runs the copies into one printer document. A cancelled or failed job is
// ended with AbortDoc; a job that output no page too; otherwise EndDoc.
PrintRunResult RunPrintPages(const PageSourceFactory& source, PrinterDevice& device, const PrintJobSettings& settings);

// A fresh composition for each copy.
using ComposerFactory = std::function<std::unique_ptr<PageComposer>(const PageComposer::Options&)>;

// The layout's pages through RunPrintPages.
PrintRunResult RunPrintJob(const ComposerFactory& compose, PrinterDevice& device, const PrintJobSettings& settings);

// The alert of a run's error code: 1 cancelled, 2 memory, 809 disk full,
// 810 and 814 file errors, else 600.
int16_t PrintErrorAlert(int16_t code);
// The spooler's EndPage failure as the run's status: -5 memory, -4 disk;
// -3 to -1 stop the job without a code of their own.
int16_t EndPageStatus(int result);

// Resolution: uniform when both directions match or the larger modulo their
// difference is above 20; the zoom that draws 72-dpi layouts on the printer.
bool UniformResolution(int dpiX, int dpiY);
int PrintScale(int dpiX, int dpiY, bool reduced);
// What a tall layout needs so that device coordinates stay within 32,000.
enum class ResolutionLimit { kNone, kPrintQuality300, kReducedResolution };
ResolutionLimit LimitResolution(int layoutHeight, int scale, bool reports, bool ntFamily);

// The printer's page in points from its device capabilities; without a
// device the 612 x 792 sheet with 36-point margins.
struct DeviceCaps {
  int horzRes, vertRes;              // printable area, dots
  int physicalWidth, physicalHeight;  // sheet, dots
  int offsetX, offsetY;              // unprintable left and top, dots
  int dpiX, dpiY;
};
PrinterPage PageFromDevice(const DeviceCaps* caps);

// The printer entry "device,driver,port" to use: the stored one when its
// device still lists its port in the devices section; else the device with
// its last usable port; else the system default. writeBack when the choice
// differs from what is stored.
struct PrinterChoice {
  std::string entry;
  bool writeBack = false;
};
PrinterChoice ChoosePrinterEntry(const std::string& stored, const std::map<std::string, std::string>& devices,
                                 const std::string& windowsDevice);

}  // namespace tabulo::browse
