// The font preview cache under Wine, for font_cache_test.sh. The first word
// of the command line chooses what happens:
//   build   checks the cache against the installed faces (building it when
//           missing or damaged) and says "path <Windows path>",
//           "created <n>" (how many times a new file was made),
//           "entries <n>" and "sample <face> <width> <height>" for the
//           first entry;
//   die     loads the cache, deletes its first entry (the file is marked as
//           changed) and ends the process without closing the file, as a
//           crash would: "killed".
#include <cstdio>
#include <string>

#include "demo_startup.h"
#include "xapp.h"
#include "xfontfile_win.h"

namespace {

class CountingHost : public XWinFontFileHost {
 public:
  int creates = 0;
  FontFileErrors CreateNew(std::unique_ptr<XFontFileStorage>* out) override {
    ++creates;
    return XWinFontFileHost::CreateNew(out);
  }
};

class FontCacheDemoApp : public XApp {
 public:
  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    const std::string scenario = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
    CountingHost host;
    XFontFile file(&host);
    file.InitFontFile();
    Say("path %s", host.Path().c_str());
    Say("created %d", host.creates);
    Say("entries %d", static_cast<int>(file.Entries().size()));
    if (file.Entries().empty()) return FALSE;
    const FontFileEntry first = file.Entries().front();
    if (scenario.find("die") != std::string::npos) {
      if (file.OpenFontFile(true) != kFontFileNoError || !file.DeleteEntry(first.name, first.kind)) {
        Say("no change");
        return FALSE;
      }
      Say("killed");
      ::TerminateProcess(::GetCurrentProcess(), 9);
    }
    if (const XFontSample* sample = file.GetFontBitmap(first.name)) {
      XFontBitmapHeader header;
      header.Read(sample->data());
      Say("sample %s %d %d", first.name, header.width, header.height);
    }
    return FALSE;
  }
};

FontCacheDemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-font-cache-demo"); }
