// The maintenance passes' progress display.
#include "maintenance/progress_display.h"

#include <cstring>

namespace tabulo::engine {

ProgressDisplay::ProgressDisplay(int16_t title, bool cancelAllowed, const NetFileBlock* file, int32_t maximum)
    : procs_(EngineProgressProcs()) {
  // With no procedures registered, handle_ stays null and the later calls do nothing, so a pass
  // needs no test of its own.
  if (!procs_) return;
  if (procs_->newProgress) procs_->newProgress(&handle_, cancelAllowed, title, 0, maximum);
  if (procs_->setProgressParams) {
    static const unsigned char kEmpty[1] = {0};
    unsigned char name[256] = {0};
    if (file && file->spec) {
      // The length goes in byte 0 and the characters follow from byte 1; without a file spec the
      // name stays empty.
      name[0] = file->spec->nameLength;
      memcpy(name + 1, file->spec->name, file->spec->nameLength);
    }
    procs_->setProgressParams(handle_, name, kEmpty, kEmpty, kEmpty);
  }
}

ProgressDisplay::~ProgressDisplay() {
  // After Keep() the display stays open, and ending it falls to whoever took the handle.
  if (procs_ && procs_->disposeProgress && !kept_) procs_->disposeProgress(&handle_);
}

// Without a poll procedure the result is false, so a loop that stops on true, as in SqueezeFile,
// runs on.
bool ProgressDisplay::Step(int32_t value) {
  // The poll answers true to go on and false once the user has cancelled.
  return procs_ && procs_->checkUserAbort && !procs_->checkUserAbort(handle_, value);
}

void ProgressDisplay::Range(int32_t value, int32_t maximum) {
  if (procs_ && procs_->setProgressRange) procs_->setProgressRange(handle_, value, maximum);
}

void ProgressDisplay::Text(int16_t line, int16_t stringList, int16_t item) {
  if (procs_ && procs_->setProgressText) procs_->setProgressText(handle_, line, stringList, item);
}

void ProgressDisplay::ShowNow() {
  if (procs_ && procs_->showProgressNow) procs_->showProgressNow(handle_);
}

}  // namespace tabulo::engine
