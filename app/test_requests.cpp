// The test requests: an alert by code and a progress timeline on the real
// clock, each logged with what the user answered.
#include "test_requests.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "alert_wiring.h"
#include "param_texts.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

constexpr int16_t kCompactionProgress = 7088;

// Opens and closes the file for each line, so a finished line can be read while an alert or the
// timeline is still up. Without a path nothing is written.
void Log(const std::string& line) {
  const char* path = std::getenv("TABULO_TEST_LOG");
  if (path == nullptr || *path == 0) return;
  if (FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
  }
}

// Time is counted in sixtieths of a second: 2 seconds give a maximum of 120. With zero or fewer
// seconds the loop is skipped and the log says finished at 0.
void RunProgress(int seconds) {
  shell::DocRecord* front = FrontDocument();
  std::string name = front != nullptr ? std::string(reinterpret_cast<const char*>(front->fileSpec + 1),
                                                    front->fileSpec[0])
                                      : std::string();
  // A counted string: the length byte is capped at 255, and only that many characters are copied
  // after it.
  unsigned char text[256] = {uint8_t(std::min<size_t>(name.size(), 255))};
  name.copy(reinterpret_cast<char*>(text + 1), text[0]);
  SetDialogParamTexts(text, nullptr, nullptr, nullptr);
  shell::Progress& progress = ProgressWindows();
  shell::ProgressRecord* record = nullptr;
  int32_t maximum = seconds * 60;
  progress.NewProgress(&record, true, kCompactionProgress, 0, maximum);
  uint32_t start = ::GetTickCount();
  int32_t value = 0, windowAt = -1;
  bool goOn = true;
  while (goOn && value < maximum) {
    // 1500 ms give 90. The last step can land beyond the maximum, so the call below gets the
    // smaller of the two.
    value = int32_t((::GetTickCount() - start) * 60 / 1000);
    goOn = progress.CheckUserAbort(record, std::min(value, maximum));
    // windowAt stays -1 until the record first has a window, so that moment is logged once.
    if (windowAt < 0 && shell::IsRealProgress(record) && record->window != nullptr) {
      windowAt = value;
      Log("progress window " + std::to_string(windowAt));
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);  // the work of one step
  }
  // Read before DisposeProgress is handed the record; -1 stands for no real progress record.
  int32_t shown = shell::IsRealProgress(record) ? record->value : -1;
  Log(std::string(goOn ? "progress finished " : "progress cancelled ") + std::to_string(value) + " shown " +
      std::to_string(shown));
  progress.DisposeProgress(&record);
}

}  // namespace

void RunTestRequests() {
  if (const char* code = std::getenv("TABULO_TEST_ALERT"); code != nullptr && *code != 0) {
    if (const char* text = std::getenv("TABULO_TEST_ALERT_TEXT")) Alerts().SetAlertParamTexts(text);
    Log("alert " + std::string(code));
    // Text that does not start with a number becomes code 0.
    ShowErrorAlert(int16_t(std::atoi(code)));
    Log("alert closed");
  }
  if (const char* seconds = std::getenv("TABULO_TEST_PROGRESS"); seconds != nullptr && *seconds != 0)
    RunProgress(std::atoi(seconds));
}

}  // namespace tabulo::app
